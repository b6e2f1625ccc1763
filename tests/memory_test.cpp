// The line's scan and copy in the runtime without a C library, on each path
// this processor can run: the string length, which measures every argument,
// wherever a string starts and ends relative to the aligned blocks that it
// reads whole; and the copy that turns NULs into spaces, wherever its source
// and target start relative to its words and lanes, at every length about
// them, for every byte value.
#include "memory.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "gtest/gtest.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace argecho {
namespace {

using runtime::Path;

constexpr std::size_t kBlock = 64;

// The kernel's own AT_HWCAP, from /proc/self/auxv: the C library's
// getauxval answers x86 processes with bits of its own instead.
std::uintptr_t kernelHardwareCapabilities() {
  constexpr std::uintptr_t kAtHardwareCapabilities = 16;
  std::ifstream auxiliaryVector("/proc/self/auxv", std::ios::binary);
  std::array<std::uintptr_t, 2> pair{};
  while (auxiliaryVector.read(reinterpret_cast<char*>(pair.data()), sizeof pair)) {
    if (pair[0] == kAtHardwareCapabilities) {
      return pair[1];
    }
  }
  return 0;
}

// The baseline, and the vector unit's path where this processor has it.
std::vector<Path> runnablePaths() {
  std::vector<Path> paths{Path::baseline};
  if (runtime::vectorUnitIn(kernelHardwareCapabilities())) {
    paths.push_back(Path::vectorUnit);
  }
  return paths;
}

const char* nameOf(Path path) { return path == Path::baseline ? "baseline" : "vector unit"; }

// One page of memory between two that no access may touch: whatever reads
// or writes a byte before its first or after its last faults there.
class GuardedPage {
 public:
  GuardedPage()
      : size_(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))),
        mapping_(::mmap(nullptr, 3 * size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {
    if (mapping_ != MAP_FAILED) {
      usable_ = ::mprotect(first(), size_, PROT_READ | PROT_WRITE) == 0;
    }
  }
  GuardedPage(const GuardedPage&) = delete;
  GuardedPage& operator=(const GuardedPage&) = delete;
  ~GuardedPage() {
    if (mapping_ != MAP_FAILED) {
      ::munmap(mapping_, 3 * size_);
    }
  }

  [[nodiscard]] bool usable() const { return usable_; }
  [[nodiscard]] unsigned char* first() const {
    return static_cast<unsigned char*>(mapping_) + size_;
  }
  [[nodiscard]] unsigned char* end() const { return first() + size_; }
  [[nodiscard]] std::size_t size() const { return size_; }

 private:
  std::size_t size_;
  void* mapping_;
  bool usable_ = false;
};

TEST(MeasureString, FindsTheNulAtEveryAlignmentAndLengthWithinTwoBlocks) {
  for (const Path path : runnablePaths()) {
    alignas(kBlock) char storage[4 * kBlock];
    for (std::size_t alignment = 0; alignment != kBlock; ++alignment) {
      for (std::size_t length = 0; length <= 2 * kBlock; ++length) {
        std::memset(storage, 'm', sizeof storage);
        storage[sizeof storage - 1] = '\0';
        char* const string = storage + alignment;
        string[length] = '\0';
        ASSERT_EQ(runtime::measureStringOn(path, string), length)
            << nameOf(path) << ", starting " << alignment << " bytes into a block";
      }
    }
  }
}

// The scan reads whole aligned units, past the NUL and before the string's
// first byte: never so far that it leaves the string's page. Strings that
// end at the page's last byte and strings that start at its first, of
// every length about the units' sizes, and so starting or ending at every
// offset within them; a read beyond either end faults.
TEST(MeasureString, ReadsNothingOutsideThePagesThatHoldTheString) {
  const GuardedPage page;
  ASSERT_TRUE(page.usable());
  auto* const bytes = reinterpret_cast<char*>(page.first());
  for (const Path path : runnablePaths()) {
    for (std::size_t length = 0; length <= 4 * kBlock; ++length) {
      std::memset(bytes, 'm', page.size());
      char* const last = bytes + page.size() - 1;
      *last = '\0';
      ASSERT_EQ(runtime::measureStringOn(path, last - length), length)
          << nameOf(path) << ", ending at the page's last byte";
      bytes[length] = '\0';
      ASSERT_EQ(runtime::measureStringOn(path, bytes), length)
          << nameOf(path) << ", starting at the page's first byte";
    }
  }
}

// The copy reads only its source and writes only its target, however the
// two fall within the units: a source and a target that end at their
// pages' last bytes, or start at their first, of every length about the
// units' sizes, with the other block at every offset within a lane.
TEST(CopySpacingNuls, TouchesNothingOutsideThePagesThatHoldItsBlocks) {
  const GuardedPage from;
  const GuardedPage to;
  ASSERT_TRUE(from.usable() && to.usable());
  constexpr std::size_t kLane = 16;
  for (const Path path : runnablePaths()) {
    for (std::size_t length = 0; length <= 4 * kBlock; ++length) {
      for (std::size_t shift = 0; shift != kLane; ++shift) {
        const struct {
          unsigned char* source;
          unsigned char* target;
          const char* where;
        } placements[] = {
            {from.end() - length, to.end() - length - shift, "ending at the source's page end"},
            {from.end() - length - shift, to.end() - length, "ending at the target's page end"},
            {from.first(), to.first() + shift, "starting at the source's page"},
            {from.first() + shift, to.first(), "starting at the target's page"},
        };
        for (const auto& placement : placements) {
          // NULs, and one other byte in the middle, which must stay.
          std::vector<unsigned char> expected(length, ' ');
          std::memset(placement.source, 0, length);
          if (length != 0) {
            placement.source[length / 2] = 'm';
            expected[length / 2] = 'm';
          }
          runtime::copySpacingNulsOn(path, reinterpret_cast<char*>(placement.target),
                                     reinterpret_cast<const char*>(placement.source), length);
          ASSERT_TRUE(std::equal(expected.begin(), expected.end(), placement.target))
              << nameOf(path) << ", " << length << " bytes " << placement.where << ", shifted "
              << shift;
        }
      }
    }
  }
}

// Every byte but NUL is copied as it is: the values on each side of the
// word's masks (0x01, 0x7f, 0x80, 0x81, 0xff) and a space that is already
// one, each beside NULs and beside each other.
std::vector<unsigned char> sourcePattern(std::size_t length, std::size_t seed) {
  static constexpr std::array<unsigned char, 12> kBytes = {0x00, 0x01, 0x7f, 0x80, 0x81, 0xff,
                                                           0x20, 0x00, 0x00, 0xa0, 0x5b, 0x00};
  std::vector<unsigned char> bytes(length);
  for (std::size_t index = 0; index != length; ++index) {
    bytes[index] = kBytes[(index * 7 + seed) % kBytes.size()];
  }
  return bytes;
}

TEST(CopySpacingNuls, MatchesTheReferenceAtEveryAlignmentAndLengthAndTouchesNothingElse) {
  constexpr std::size_t kLongest = 2 * kBlock + 17;
  constexpr unsigned char kGuard = 0xa5;
  for (const Path path : runnablePaths()) {
    for (std::size_t length = 0; length <= kLongest; ++length) {
      for (std::size_t sourceAlignment = 0; sourceAlignment != 16; ++sourceAlignment) {
        for (std::size_t targetAlignment = 0; targetAlignment != 16; ++targetAlignment) {
          const std::vector<unsigned char> pattern = sourcePattern(length, sourceAlignment);
          alignas(16) unsigned char source[kLongest + 16];
          alignas(16) unsigned char target[kLongest + 48];
          std::copy(pattern.begin(), pattern.end(), source + sourceAlignment);
          std::fill(std::begin(target), std::end(target), kGuard);
          unsigned char* const into = target + 16 + targetAlignment;
          runtime::copySpacingNulsOn(path, reinterpret_cast<char*>(into),
                                     reinterpret_cast<const char*>(source + sourceAlignment),
                                     length);
          std::vector<unsigned char> expected(pattern);
          std::replace(expected.begin(), expected.end(), static_cast<unsigned char>(0),
                       static_cast<unsigned char>(' '));
          const auto where = [&] {
            return ::testing::Message() << nameOf(path) << ", " << length << " bytes from "
                                        << sourceAlignment << " into " << targetAlignment;
          };
          ASSERT_TRUE(std::equal(expected.begin(), expected.end(), into)) << where();
          ASSERT_TRUE(std::all_of(target, into, [](unsigned char b) { return b == kGuard; }))
              << where();
          ASSERT_TRUE(std::all_of(into + length, std::end(target), [](unsigned char b) {
            return b == kGuard;
          })) << where();
        }
      }
    }
  }
}

// A block is read as four lanes of sixteen bytes, each tested for a NUL:
// every run of NULs that a lane can hold, alone in a block of other bytes,
// from one NUL to a whole lane of them, as consecutive empty arguments lay
// out. The string starts a block before, so that the block is read whole.
TEST(MeasureString, FindsEveryRunOfNulsInEveryLaneOfABlock) {
  constexpr std::size_t kLane = 16;
  alignas(kBlock) char storage[3 * kBlock];
  for (std::size_t lane = 0; lane != kBlock / kLane; ++lane) {
    for (std::size_t first = 0; first != kLane; ++first) {
      for (std::size_t end = first + 1; end <= kLane; ++end) {
        std::memset(storage, 'm', sizeof storage);
        storage[sizeof storage - 1] = '\0';
        char* const block = storage + kBlock;
        std::memset(block + lane * kLane + first, '\0', end - first);
        ASSERT_EQ(runtime::measureString(storage + 1), kBlock - 1 + lane * kLane + first)
            << "NULs at bytes " << first << " to " << end - 1 << " of lane " << lane;
      }
    }
  }
}

// On i386 the vector unit's path is taken exactly where the processor has
// SSE2, as its own CPUID says (leaf 1, EDX), which an emulator's processor
// model sets as it sets AT_HWCAP. Beside SSE2's bit lie SSE's and
// self-snoop's; the processor models that CI runs this on have each without
// SSE2 or SSE2 without it, where an emulator may run SSE2's instructions all
// the same. (x86-64's baseline has SSE2: it has one path.)
TEST(VectorUnit, IsChosenExactlyWhereTheProcessorHasSse2) {
#if defined(__i386__)
  unsigned int eax = 0;
  unsigned int ebx = 0;
  unsigned int ecx = 0;
  unsigned int edx = 0;
  ASSERT_NE(__get_cpuid(1, &eax, &ebx, &ecx, &edx), 0) << "the processor has no CPUID leaf 1";
  const bool hasSse2 = (edx & bit_SSE2) != 0;
  EXPECT_EQ(runtime::vectorUnitIn(kernelHardwareCapabilities()), hasSse2)
      << "AT_HWCAP " << std::hex << kernelHardwareCapabilities() << ", CPUID EDX " << edx;
#else
  GTEST_SKIP() << "only i386 has a vector unit's path chosen by SSE2";
#endif
}

}  // namespace
}  // namespace argecho
