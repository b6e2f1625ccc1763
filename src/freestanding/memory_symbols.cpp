// The C names the compiler's emitted calls and the line's measuring link to.
#include <cstddef>

#include "memory.hpp"

extern "C" {

void* memcpy(void* target, const void* source, std::size_t count) {
  return argecho::runtime::copyBytes(target, source, count);
}

void* memmove(void* target, const void* source, std::size_t count) {
  return argecho::runtime::moveBytes(target, source, count);
}

void* memset(void* target, int value, std::size_t count) {
  return argecho::runtime::fillBytes(target, value, count);
}

int memcmp(const void* left, const void* right, std::size_t count) {
  return argecho::runtime::compareBytes(left, right, count);
}

std::size_t strlen(const char* string) { return argecho::runtime::measureString(string); }

}  // extern "C"
