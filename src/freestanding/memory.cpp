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
// lanes. Reads a whole block, as measureString explains. Always inlined, so
// that each path compiles it for its own processor; for the same reason no
// vector is passed to or returned from a call.
__attribute__((no_sanitize("address"), always_inline)) inline bool holdsNul(
    const Byte* aligned) noexcept {
  Lane lanes[kLanesPerBlock];
  __builtin_memcpy(lanes, __builtin_assume_aligned(aligned, kLaneBytes), kBlockBytes);
  const Lane nul{};
  const auto found = (lanes[0] == nul) | (lanes[1] == nul) | (lanes[2] == nul) | (lanes[3] == nul);
  std::uint64_t halves[2];
  __builtin_memcpy(halves, &found, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

// Byte by byte up to a 64-byte boundary, then a block at a time. An aligned
// block never crosses a page, so reading all of the one that holds the NUL
// cannot fault, though it reads past the string's end; that is why the
// address sanitizer is told to look away wherever this is inlined.
__attribute__((no_sanitize("address"), always_inline)) inline std::size_t measureInLanes(
    const char* string) noexcept {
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

// The word's one test: the top bit of each byte that is not 0, and no
// other bit. A byte's low seven bits plus 0x7f carry into its top bit
// exactly when any of them is set, and never into the next byte.
using Word = std::uintptr_t;
constexpr Word kLowBits = ~Word{0} / 0xff * 0x7f;
constexpr Word kTopBits = ~Word{0} / 0xff * 0x80;

[[gnu::always_inline, maybe_unused]] inline Word nonNulTopBits(Word word) noexcept {
  return (((word & kLowBits) + kLowBits) | word) & kTopBits;
}

[[gnu::always_inline, maybe_unused]] inline Word loadAligned(const Byte* aligned) noexcept {
  Word word;
  __builtin_memcpy(&word, __builtin_assume_aligned(aligned, sizeof(Word)), sizeof word);
  return word;
}

[[gnu::always_inline, maybe_unused]] inline void storeAligned(Byte* aligned, Word word) noexcept {
  __builtin_memcpy(__builtin_assume_aligned(aligned, sizeof(Word)), &word, sizeof word);
}

// Every byte of the word that lies before the first `count` in memory
// turned to 0xff, so that none of them reads as a NUL.
[[gnu::always_inline, maybe_unused]] inline Word markedBefore(std::size_t count) noexcept {
  constexpr std::size_t kBits = 8;
  if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
    return (Word{1} << (count * kBits)) - 1;
  } else {
    return ~(~Word{0} >> (count * kBits));
  }
}

// From the aligned word that holds the string's first byte, whose bytes
// before it are marked as not NUL, then, from a boundary of two, two
// aligned words at a time, the bytes of the first pair that holds the NUL
// last. Neither an aligned word nor an aligned pair crosses a page, so
// reading all of the one that holds the NUL cannot fault, though it reads
// past the string's end and before its start; that is why the address
// sanitizer is told to look away.
__attribute__((no_sanitize("address"), always_inline, unused)) inline std::size_t measureInWords(
    const char* string) noexcept {
  constexpr std::size_t kPair = 2 * sizeof(Word);
  const auto* const start = reinterpret_cast<const Byte*>(string);
  const std::size_t lead = reinterpret_cast<std::uintptr_t>(start) % sizeof(Word);
  const Byte* aligned = start - lead;
  if (nonNulTopBits(loadAligned(aligned) | markedBefore(lead)) == kTopBits) {
    aligned += sizeof(Word);
    if (reinterpret_cast<std::uintptr_t>(aligned) % kPair == 0 ||
        nonNulTopBits(loadAligned(aligned)) == kTopBits) {
      aligned = reinterpret_cast<const Byte*>(
          (reinterpret_cast<std::uintptr_t>(aligned) + sizeof(Word)) / kPair * kPair);
      while ((nonNulTopBits(loadAligned(aligned)) &
              nonNulTopBits(loadAligned(aligned + sizeof(Word)))) == kTopBits) {
        aligned += kPair;
      }
    }
  }
  const Byte* next = aligned < start ? start : aligned;
  while (*next != 0) {
    ++next;
  }
  return static_cast<std::size_t>(next - start);
}

// Each NUL byte of a word or a lane turned into a space: in a word, the
// top bit that a NUL lacks, shifted down twice, is exactly the space's bit.
// Both change the unit in place: a lane passed by value would change the
// ABI where the baseline has no vector registers.
[[gnu::always_inline, maybe_unused]] inline void spaceNuls(Word& word) noexcept {
  word |= (nonNulTopBits(word) ^ kTopBits) >> 2;
}

[[gnu::always_inline, maybe_unused]] inline void spaceNuls(Lane& lane) noexcept {
  const Lane spaces = Lane{} + ' ';
  lane |= reinterpret_cast<Lane>(lane == Lane{}) & spaces;
}

[[gnu::always_inline]] inline void copyBytesSpacingNuls(Byte* target, const Byte* source,
                                                        std::size_t count) noexcept {
  for (std::size_t index = 0; index != count; ++index) {
    target[index] = source[index] == 0 ? Byte{' '} : source[index];
  }
}

template <typename Unit>
[[gnu::always_inline]] inline void copyUnitSpacingNuls(Byte* target, const Byte* source) noexcept {
  Unit unit;
  __builtin_memcpy(&unit, source, sizeof unit);
  spaceNuls(unit);
  __builtin_memcpy(target, &unit, sizeof unit);
}

// A unit at a time, loads and stores wherever they fall; the last unit
// overlaps the one before it rather than reading past the source, which may
// end at the top of the stack.
template <typename Unit>
[[gnu::always_inline]] inline void copySpacingNulsIn(Byte* target, const Byte* source,
                                                     std::size_t count) noexcept {
  if (count < sizeof(Unit)) {
    copyBytesSpacingNuls(target, source, count);
    return;
  }
  for (std::size_t index = 0; index < count - sizeof(Unit); index += sizeof(Unit)) {
    copyUnitSpacingNuls<Unit>(target + index, source + index);
  }
  copyUnitSpacingNuls<Unit>(target + count - sizeof(Unit), source + count - sizeof(Unit));
}

// Words, aligned in both blocks where the two share their offset within a
// word, as the line and the arguments do: a processor that must, or that
// the compiler fears it may, load an unaligned word a byte at a time
// (SPARC, MIPS, ARMv5, RISC-V) then loads and stores whole words, two at a
// time. The bytes before the first aligned word and after the last are
// copied one at a time; a block of a few words is copied as it falls.
[[gnu::always_inline]] inline void copyAlignedWordSpacingNuls(Byte* target,
                                                              const Byte* source) noexcept {
  Word word = loadAligned(source);
  spaceNuls(word);
  storeAligned(target, word);
}

[[gnu::always_inline, maybe_unused]] inline void copySpacingNulsInWords(
    Byte* target, const Byte* source, std::size_t count) noexcept {
  constexpr std::size_t kPair = 2 * sizeof(Word);
  const auto offset = reinterpret_cast<std::uintptr_t>(source) % sizeof(Word);
  if (reinterpret_cast<std::uintptr_t>(target) % sizeof(Word) != offset || count < 2 * kPair) {
    copySpacingNulsIn<Word>(target, source, count);
    return;
  }
  const std::size_t lead = (sizeof(Word) - offset) % sizeof(Word);
  copyBytesSpacingNuls(target, source, lead);
  std::size_t index = lead;
  for (; count - index >= kPair; index += kPair) {
    copyAlignedWordSpacingNuls(target + index, source + index);
    copyAlignedWordSpacingNuls(target + index + sizeof(Word), source + index + sizeof(Word));
  }
  if (count - index >= sizeof(Word)) {
    copyAlignedWordSpacingNuls(target + index, source + index);
    index += sizeof(Word);
  }
  copyBytesSpacingNuls(target + index, source + index, count - index);
}

// The unit the baseline scans and copies in: a lane where every processor
// the build runs on has vector registers for it, a word elsewhere (i386's
// i686, armhf, riscv64, s390x's z196, MIPS, SPARC, 32-bit and big-endian
// PowerPC, m68k), where the compiler would spell a lane out a byte at a
// time.
#if defined(__SSE2__) || defined(__ARM_NEON) || defined(__VSX__) || defined(__VX__)
__attribute__((no_sanitize("address"))) std::size_t measureOnBaseline(const char* string) noexcept {
  return measureInLanes(string);
}

void copyOnBaseline(Byte* target, const Byte* source, std::size_t count) noexcept {
  copySpacingNulsIn<Lane>(target, source, count);
}
#else
__attribute__((no_sanitize("address"))) std::size_t measureOnBaseline(const char* string) noexcept {
  return measureInWords(string);
}

void copyOnBaseline(Byte* target, const Byte* source, std::size_t count) noexcept {
  copySpacingNulsInWords(target, source, count);
}
#endif

#if defined(__i386__) && !defined(__SSE2__)
// i386's baseline, i686, does not promise SSE2, which every x86-64
// processor has and nearly every 32-bit one in use; the kernel names it in
// AT_HWCAP, bit 26 (CPUID's EDX).
constexpr std::uintptr_t kVectorUnitBits = std::uintptr_t{1} << 26;
constexpr bool kSecondPath = true;

__attribute__((target("sse2"), no_sanitize("address"))) std::size_t measureWithVectorUnit(
    const char* string) noexcept {
  return measureInLanes(string);
}

__attribute__((target("sse2"))) void copyWithVectorUnit(Byte* target, const Byte* source,
                                                        std::size_t count) noexcept {
  copySpacingNulsIn<Lane>(target, source, count);
}
#elif defined(__arm__) && defined(__ARM_PCS_VFP) && !defined(__ARM_NEON)
// armhf's baseline, ARMv7 with VFPv3-D16, does not promise NEON, which
// nearly every ARMv7 processor that runs it has; the kernel names it in
// AT_HWCAP, bit 12.
constexpr std::uintptr_t kVectorUnitBits = std::uintptr_t{1} << 12;
constexpr bool kSecondPath = true;

__attribute__((target("fpu=neon"), no_sanitize("address"))) std::size_t measureWithVectorUnit(
    const char* string) noexcept {
  return measureInLanes(string);
}

__attribute__((target("fpu=neon"))) void copyWithVectorUnit(Byte* target, const Byte* source,
                                                            std::size_t count) noexcept {
  copySpacingNulsIn<Lane>(target, source, count);
}
#else
// Elsewhere one path, the baseline's, which vectorUnitIn never leaves; the
// second name is there for the callers that name both. (s390x's vector
// facility, which its baseline does not promise either, could have a
// second path chosen the same way; doc/performance.md says why it has
// none yet.)
constexpr std::uintptr_t kVectorUnitBits = 0;
constexpr bool kSecondPath = false;

std::size_t measureWithVectorUnit(const char* string) noexcept { return measureOnBaseline(string); }

void copyWithVectorUnit(Byte* target, const Byte* source, std::size_t count) noexcept {
  copyOnBaseline(target, source, count);
}
#endif

// The process's choice, made once by start-up: zero, the baseline, until then.
Path chosenPath;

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

std::size_t measureString(const char* string) noexcept {
  return measureStringOn(chosenPath, string);
}

void copySpacingNuls(char* target, const char* source, std::size_t count) noexcept {
  copySpacingNulsOn(chosenPath, target, source, count);
}

bool vectorUnitIn(std::uintptr_t hardwareCapabilities) noexcept {
  return kSecondPath && (hardwareCapabilities & kVectorUnitBits) == kVectorUnitBits;
}

void keepPath(Path path) noexcept { chosenPath = path; }

std::size_t measureStringOn(Path path, const char* string) noexcept {
  return path == Path::vectorUnit ? measureWithVectorUnit(string) : measureOnBaseline(string);
}

void copySpacingNulsOn(Path path, char* target, const char* source, std::size_t count) noexcept {
  auto* const to = reinterpret_cast<Byte*>(target);
  const auto* const from = reinterpret_cast<const Byte*>(source);
  if (path == Path::vectorUnit) {
    copyWithVectorUnit(to, from, count);
  } else {
    copyOnBaseline(to, from, count);
  }
}

}  // namespace argecho::runtime
