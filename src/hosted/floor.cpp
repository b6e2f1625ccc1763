// The floor of argecho on the C library: the C library's start-up, one
// write of "[]\n" and the end. Under a memory limit it shows what the C
// library needs before any of argecho's own code could run.
#include <unistd.h>

int main() {
  constexpr char kLine[] = "[]\n";
  constexpr auto kLength = static_cast<ssize_t>(sizeof kLine - 1);
  return ::write(STDOUT_FILENO, kLine, kLength) == kLength ? 0 : 1;
}
