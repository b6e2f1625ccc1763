// The platform of the program without a C library, run inside this process
// on its own system-call wrappers: how it asks for the line's memory.
#include <sys/auxv.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "case_name.hpp"
#include "gtest/gtest.h"
#include "platform.hpp"
#include "process.hpp"

// What the program's start-up code keeps, in this process that has its own.
std::size_t argecho::runtime::pageSize() noexcept { return ::getauxval(AT_PAGESZ); }

namespace argecho {
namespace {

constexpr std::size_t kLargest = ~std::size_t{0};
constexpr std::size_t kHugePage = std::size_t{2} << 20;

struct SizeCase {
  const char* name;
  std::size_t size;
};

class UnroundableSize : public ::testing::TestWithParam<SizeCase> {};

// Each size lies where rounding it up to pages, to huge pages, or to huge
// pages with one more for alignment, would wrap past the largest size.
TEST_P(UnroundableSize, IsRefusedForWantOfMemory) {
  const platform::Outcome<platform::Memory> memory = platform::obtainMemory(GetParam().size);
  EXPECT_EQ(memory.error, ENOMEM);
  EXPECT_EQ(memory.value.bytes, nullptr);
  EXPECT_EQ(memory.value.extent, 0U);
}

INSTANTIATE_TEST_SUITE_P(
    NearTheLargest, UnroundableSize,
    ::testing::Values(SizeCase{"Largest", kLargest},
                      SizeCase{"WrapsWhenRoundedToPages", kLargest - 4094},
                      SizeCase{"WrapsWhenRoundedToHugePages", kLargest - kHugePage + 2},
                      SizeCase{"WrapsWithTheAlignmentPage", kLargest - 2 * kHugePage + 2},
                      SizeCase{"LargestThatRoundsButCannotBeMapped", kLargest - 2 * kHugePage + 1}),
    argecho::testing::CaseName());

TEST(Memory, IsWritableAndAsLargeAsAskedFor) {
  for (const std::size_t size : {std::size_t{1}, std::size_t{100'000}, 3 * kHugePage + 1}) {
    const platform::Outcome<platform::Memory> memory = platform::obtainMemory(size);
    ASSERT_EQ(memory.error, 0) << size;
    EXPECT_GE(memory.value.extent, size);
    std::memset(memory.value.bytes, 0x5a, size);
    EXPECT_EQ(memory.value.bytes[size - 1], 0x5a);
    platform::releaseMemory(memory.value);
  }
}

}  // namespace
}  // namespace argecho
