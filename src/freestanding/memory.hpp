// The memory functions a program without a C library must bring: the
// compiler emits calls to memcpy, memmove, memset and memcmp on its own, and
// the line's measuring calls strlen. Each keeps the C library's contract.
// Beside them the line's own copy, which turns each NUL into a space.
#pragma once

#include <cstddef>
#include <cstdint>

namespace argecho::runtime {

void* copyBytes(void* target, const void* source, std::size_t count) noexcept;
void* moveBytes(void* target, const void* source, std::size_t count) noexcept;
void* fillBytes(void* target, int value, std::size_t count) noexcept;
int compareBytes(const void* left, const void* right, std::size_t count) noexcept;
std::size_t measureString(const char* string) noexcept;
// Copies `count` bytes, each NUL turned into a space.
void copySpacingNuls(char* target, const char* source, std::size_t count) noexcept;

// The line's scan and copy take one of two paths: the build's baseline, and
// where that baseline does not promise the processor's vector unit (SSE2 on
// i386, NEON on armhf) one for the unit, which only a processor that has it
// may run.
// Elsewhere there is one path, the baseline's, which uses the widest unit
// the baseline has, and both names take it.
enum class Path : bool { baseline, vectorUnit };

// Whether the processor whose AT_HWCAP bits these are can take a second,
// vector path: never where there is none. Start-up asks once and keeps the
// answer, which the two functions above follow from then on. Until then
// they take the baseline.
[[nodiscard]] bool vectorUnitIn(std::uintptr_t hardwareCapabilities) noexcept;
void keepPath(Path path) noexcept;

std::size_t measureStringOn(Path path, const char* string) noexcept;
void copySpacingNulsOn(Path path, char* target, const char* source, std::size_t count) noexcept;

}  // namespace argecho::runtime
