// The platform of the program without a C library, run inside this process
// on its own system-call wrappers: how it asks for the line's memory.
#include <sys/mman.h>
#include <sys/prctl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

#include "architecture.hpp"
#include "case_name.hpp"
#include "gtest/gtest.h"
#include "kernel.hpp"
#include "platform.hpp"

namespace argecho {
namespace {

constexpr std::size_t kLargest = ~std::size_t{0};

std::size_t page() { return kernel::pageSize(); }

std::size_t hugePage() { return kernel::Architecture::transparentHugePageSize(page()); }

// What the platform rounds a large block up to: huge pages where the
// architecture has them, pages elsewhere.
std::size_t roundingUnit() { return hugePage() > page() ? hugePage() : page(); }

std::size_t roundUp(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

struct SizeCase {
  const char* name;
  std::size_t (*size)();
};

class UnroundableSize : public ::testing::TestWithParam<SizeCase> {};

// Each size lies where rounding it up to pages, to huge pages, or to huge
// pages with one more for alignment, would wrap past the largest size.
TEST_P(UnroundableSize, IsRefusedForWantOfMemory) {
  const platform::Outcome<platform::Memory> memory = platform::obtainMemory(GetParam().size());
  EXPECT_EQ(memory.error, ENOMEM);
  EXPECT_EQ(memory.value.bytes, nullptr);
  EXPECT_EQ(memory.value.extent, 0U);
}

INSTANTIATE_TEST_SUITE_P(
    NearTheLargest, UnroundableSize,
    ::testing::Values(
        SizeCase{"Largest", [] { return kLargest; }},
        SizeCase{"WrapsWhenRoundedToPages", [] { return kLargest - page() + 2; }},
        SizeCase{"WrapsWhenRoundedToTheUnit", [] { return kLargest - roundingUnit() + 2; }},
        SizeCase{"WrapsWithTheAlignmentUnit", [] { return kLargest - 2 * roundingUnit() + 2; }},
        SizeCase{"LargestThatRoundsButCannotBeMapped",
                 [] { return kLargest - 2 * roundingUnit() + 1; }}),
    argecho::testing::CaseName());

TEST(Memory, IsWritableAndAsLargeAsAskedFor) {
  for (const std::size_t size : {std::size_t{1}, std::size_t{100'000}, 3 * roundingUnit() + 1}) {
    const platform::Outcome<platform::Memory> memory = platform::obtainMemory(size);
    ASSERT_EQ(memory.error, 0) << size;
    EXPECT_GE(memory.value.extent, size);
    std::memset(memory.value.bytes, 0x5a, size);
    EXPECT_EQ(memory.value.bytes[size - 1], 0x5a);
    platform::releaseMemory(memory.value);
  }
}

// A process may have transparent huge pages turned off (a service manager or
// a container does it with PR_SET_THP_DISABLE, which exec keeps). A line
// laid out for huge pages then lies on small ones, and none of the extent's
// pages past the line's own may be brought in.
TEST(Memory, WithoutHugePagesNothingPastTheLineIsResident) {
  if (hugePage() == 0) {
    GTEST_SKIP() << "this architecture lays no line on huge pages";
  }
  if (::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0) {
    GTEST_SKIP() << "huge pages cannot be turned off here: " << std::strerror(errno)
                 << " (qemu-user does not pass the request on)";
  }
  for (const std::size_t size :
       {hugePage() / 2 + 1, hugePage() / 2 + hugePage() / 16, hugePage() + hugePage() / 4}) {
    const platform::Outcome<platform::Memory> memory = platform::obtainMemory(size);
    ASSERT_EQ(memory.error, 0) << size;
    std::vector<unsigned char> resident(memory.value.extent / page());
    ASSERT_EQ(::mincore(memory.value.bytes, memory.value.extent, resident.data()), 0);
    const std::size_t linePages = roundUp(size, page()) / page();
    const auto pastTheLine =
        std::count_if(resident.begin() + static_cast<std::ptrdiff_t>(linePages), resident.end(),
                      [](unsigned char state) { return (state & 1) != 0; });
    EXPECT_EQ(pastTheLine, 0) << "of " << resident.size() - linePages << " pages past a line of "
                              << size << " bytes";
    platform::releaseMemory(memory.value);
  }
  ::prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
}

}  // namespace
}  // namespace argecho
