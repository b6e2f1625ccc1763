// Built so that the compiler cannot turn these loops back into calls to the
// very functions they implement (no builtins, no loop-to-library-call
// patterns); it may still vectorise them.
#include "memory.hpp"

#include <cstdint>

namespace argecho::runtime {
namespace {

using Byte = unsigned char;

// Sixteen bytes: one SSE2 or NEON register, which every x86-64 and aarch64
// processor has.
using Lane = Byte __attribute__((vector_size(16)));
constexpr std::size_t kLaneBytes = sizeof(Lane);
constexpr std::size_t kLanesPerBlock = 4;
constexpr std::size_t kBlockBytes = kLaneBytes * kLanesPerBlock;

// Whether any of the 64 aligned bytes is a NUL, with one test for all four
// lanes. Reads a whole block, as measureString explains. The lanes are
// loaded here rather than returned by a helper: where a target has no
// vector registers (i386 before SSE2) a vector return would change the ABI.
__attribute__((no_sanitize("address"))) bool holdsNul(const Byte* aligned) noexcept {
  Lane lanes[kLanesPerBlock];
  __builtin_memcpy(lanes, __builtin_assume_aligned(aligned, kLaneBytes), kBlockBytes);
  const Lane nul{};
  const auto found = (lanes[0] == nul) | (lanes[1] == nul) | (lanes[2] == nul) | (lanes[3] == nul);
  std::uint64_t halves[2];
  __builtin_memcpy(halves, &found, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

}  // namespace

void* copyBytes(void* target, const void* source, std::size_t count) noexcept {
  auto* __restrict to = static_cast<Byte*>(target);
  const auto* __restrict from = static_cast<const Byte*>(source);
  for (std::size_t index = 0; index != count; ++index) {
    to[index] = from[index];
  }
  return target;
}

void* moveBytes(void* target, const void* source, std::size_t count) noexcept {
  auto* const to = static_cast<Byte*>(target);
  const auto* const from = static_cast<const Byte*>(source);
  // Compared as integers: the two blocks need not belong to one object.
  if (reinterpret_cast<std::uintptr_t>(to) <= reinterpret_cast<std::uintptr_t>(from)) {
    for (std::size_t index = 0; index != count; ++index) {
      to[index] = from[index];
    }
  } else {
    for (std::size_t index = count; index != 0; --index) {
      to[index - 1] = from[index - 1];
    }
  }
  return target;
}

void* fillBytes(void* target, int value, std::size_t count) noexcept {
  auto* const to = static_cast<Byte*>(target);
  const auto fill = static_cast<Byte>(value);
  for (std::size_t index = 0; index != count; ++index) {
    to[index] = fill;
  }
  return target;
}

int compareBytes(const void* left, const void* right, std::size_t count) noexcept {
  const auto* const first = static_cast<const Byte*>(left);
  const auto* const second = static_cast<const Byte*>(right);
  for (std::size_t index = 0; index != count; ++index) {
    if (first[index] != second[index]) {
      return first[index] < second[index] ? -1 : 1;
    }
  }
  return 0;
}

// Byte by byte up to a 64-byte boundary, then a block at a time. An aligned
// block never crosses a page, so reading all of the one that holds the NUL
// cannot fault, though it reads past the string's end; that is why the
// address sanitizer is told to look away here.
__attribute__((no_sanitize("address"))) std::size_t measureString(const char* string) noexcept {
  const auto* next = reinterpret_cast<const Byte*>(string);
  while (reinterpret_cast<std::uintptr_t>(next) % kBlockBytes != 0) {
    if (*next == 0) {
      return static_cast<std::size_t>(next - reinterpret_cast<const Byte*>(string));
    }
    ++next;
  }
  while (!holdsNul(next)) {
    next += kBlockBytes;
  }
  while (*next != 0) {
    ++next;
  }
  return static_cast<std::size_t>(next - reinterpret_cast<const Byte*>(string));
}

}  // namespace argecho::runtime
