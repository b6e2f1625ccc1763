/* The cost of a process on this C library: start, write "[]\n", end. */
#include <unistd.h>

int main(void) {
  static const char line[] = "[]\n";
  return write(STDOUT_FILENO, line, sizeof line - 1) == (ssize_t)(sizeof line - 1) ? 0 : 1;
}
