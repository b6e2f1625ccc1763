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

}  // namespace
}  // namespace argecho
