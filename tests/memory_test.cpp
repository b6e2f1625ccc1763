// The string length of the runtime without a C library, which measures every
// argument: wherever a string starts and ends relative to the aligned blocks
// that it reads whole.
#include "memory.hpp"

#include <cstddef>
#include <cstring>

#include "gtest/gtest.h"

namespace argecho {
namespace {

constexpr std::size_t kBlock = 64;

TEST(MeasureString, FindsTheNulAtEveryAlignmentAndLengthWithinTwoBlocks) {
  alignas(kBlock) char storage[4 * kBlock];
  for (std::size_t alignment = 0; alignment != kBlock; ++alignment) {
    for (std::size_t length = 0; length <= 2 * kBlock; ++length) {
      std::memset(storage, 'm', sizeof storage);
      storage[sizeof storage - 1] = '\0';
      char* const string = storage + alignment;
      string[length] = '\0';
      ASSERT_EQ(runtime::measureString(string), length)
          << "starting " << alignment << " bytes into a block";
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

}  // namespace
}  // namespace argecho
