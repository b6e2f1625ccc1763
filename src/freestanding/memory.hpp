// The memory functions a program without a C library must bring: the
// compiler emits calls to memcpy, memmove, memset and memcmp on its own, and
// the line's measuring calls strlen. Each keeps the C library's contract.
#pragma once

#include <cstddef>

namespace argecho::runtime {

void* copyBytes(void* target, const void* source, std::size_t count) noexcept;
void* moveBytes(void* target, const void* source, std::size_t count) noexcept;
void* fillBytes(void* target, int value, std::size_t count) noexcept;
int compareBytes(const void* left, const void* right, std::size_t count) noexcept;
std::size_t measureString(const char* string) noexcept;

}  // namespace argecho::runtime
