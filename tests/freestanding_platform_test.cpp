// The platform of the program without a C library, run inside this process
// on its own system-call wrappers: how it asks for the line's memory, and
// how it tells the kinds of output apart.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "architecture.hpp"
#include "case_name.hpp"
#include "descriptors.hpp"
#include "gtest/gtest.h"
#include "kernel.hpp"
#include "platform.hpp"
#include "program_under_test.hpp"

namespace argecho {
namespace {

using argecho::testing::PrintTo;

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

// --- Huge pages where the kernel's mapping lies off their boundary ----------

// Takes every free range of the address space as inaccessible mappings,
// largest first, so that the kernel has nowhere left to map but the hole
// that a test opens; all of it is given back on destruction. While it
// lasts, nothing may allocate: the C library's allocator has no room left.
class AddressSpaceTaken {
 public:
  AddressSpaceTaken() {
    constexpr std::size_t kLargestTry = std::size_t{1} << (8 * sizeof(void*) - 2);
    for (std::size_t size = kLargestTry; size >= page() && count_ != taken_.size();) {
      void* const at =
          ::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
      if (at == MAP_FAILED) {
        size /= 2;
      } else {
        taken_[count_++] = {.bytes = static_cast<char*>(at), .size = size};
      }
    }
  }
  AddressSpaceTaken(const AddressSpaceTaken&) = delete;
  AddressSpaceTaken& operator=(const AddressSpaceTaken&) = delete;
  ~AddressSpaceTaken() {
    for (std::size_t index = 0; index != count_; ++index) {
      ::munmap(taken_[index].bytes, taken_[index].size);
    }
  }

  // Gives back `size` bytes, `offset` past a huge-page boundary inside one
  // taken range, with taken bytes on either side; null if no range is large
  // enough.
  char* openHole(std::size_t size, std::size_t offset) {
    for (std::size_t index = 0; index != count_; ++index) {
      const Range& range = taken_[index];
      const auto first = reinterpret_cast<std::uintptr_t>(range.bytes);
      const std::uintptr_t boundary = roundUp(first, hugePage()) + hugePage();
      if (boundary + offset + size + page() <= first + range.size) {
        char* const hole = range.bytes + (boundary - first) + offset;
        return ::munmap(hole, size) == 0 ? hole : nullptr;
      }
    }
    return nullptr;
  }

 private:
  struct Range {
    char* bytes;
    std::size_t size;
  };
  std::array<Range, 4096> taken_{};
  std::size_t count_ = 0;
};

// Whether every page of the range is mapped: mincore answers ENOMEM for any
// that is not.
bool mapped(const char* bytes, std::size_t size) {
  unsigned char state[1];
  for (std::size_t at = 0; at < size; at += page()) {
    if (::mincore(const_cast<char*>(bytes + at), 1, state) != 0) {
      return false;
    }
  }
  return true;
}

bool unmapped(const char* bytes, std::size_t size) {
  unsigned char state[1];
  for (std::size_t at = 0; at < size; at += page()) {
    if (::mincore(const_cast<char*>(bytes + at), 1, state) == 0 || errno != ENOMEM) {
      return false;
    }
  }
  return true;
}

// What the platform made of a hole: gathered while the address space is
// taken, judged once it is given back.
struct TrimSeen {
  bool holeOpened;
  platform::Outcome<platform::Memory> memory;
  char* hole;
  bool blockMapped;
  bool leadGivenBack;
  bool tailGivenBack;
  bool neighboursKept;
};

// The stack must not need to grow while the address space is taken.
[[gnu::noinline]] void growTheStack() {
  volatile char reserve[256 * 1024];
  reserve[0] = 0;
  reserve[sizeof reserve - 1] = 0;
}

TrimSeen trimOfAHole(std::size_t size, std::size_t offset) {
  const std::size_t extent = roundUp(size, hugePage());
  const std::size_t mapping = extent + hugePage();
  growTheStack();
  (void)mapped(reinterpret_cast<const char*>(&growTheStack), 1);
  TrimSeen seen{};
  AddressSpaceTaken taken;
  seen.hole = taken.openHole(mapping, offset);
  seen.holeOpened = seen.hole != nullptr;
  if (!seen.holeOpened) {
    return seen;
  }
  seen.memory = platform::obtainMemory(size);
  if (seen.memory.error != 0) {
    return seen;
  }
  char* const block = seen.memory.value.bytes;
  char* const end = seen.hole + mapping;
  seen.blockMapped = block >= seen.hole && block + extent <= end && mapped(block, extent);
  seen.leadGivenBack =
      seen.blockMapped && unmapped(seen.hole, static_cast<std::size_t>(block - seen.hole));
  seen.tailGivenBack = seen.blockMapped &&
                       unmapped(block + extent, static_cast<std::size_t>(end - (block + extent)));
  seen.neighboursKept = mapped(seen.hole - page(), page()) && mapped(end, page());
  if (seen.blockMapped) {
    std::memset(block, 0x5a, size);
    platform::releaseMemory(seen.memory.value);
  }
  return seen;
}

// A kernel that aligns large anonymous mappings to huge pages maps the
// padded block on a boundary, and the trim then gives back nothing; one that
// does not, or that has no room to, hands over a mapping anywhere. The hole
// is the only room left, so the mapping lies off the boundary by `offset`:
// the platform must keep the aligned huge pages inside and give back exactly
// the bytes before and after them, and nothing of its neighbours.
TEST(Memory, OffTheHugePageBoundaryKeepsTheAlignedPagesAndGivesBackTheRest) {
  if (hugePage() == 0) {
    GTEST_SKIP() << "this architecture lays no line on huge pages";
  }
  if (testing::underEmulation()) {
    GTEST_SKIP() << "an emulator keeps its own account of the address space, which taking "
                    "all of it would fill";
  }
  for (const std::size_t offset : {page(), hugePage() / 2, hugePage() - page()}) {
    SCOPED_TRACE("a mapping " + std::to_string(offset) + " bytes past a huge-page boundary");
    const std::size_t size = hugePage() + hugePage() / 4;
    const TrimSeen seen = trimOfAHole(size, offset);
    ASSERT_TRUE(seen.holeOpened) << "no taken range held the hole";
    ASSERT_EQ(seen.memory.error, 0);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(seen.memory.value.bytes) % hugePage(), 0U);
    EXPECT_EQ(seen.memory.value.extent, roundUp(size, hugePage()));
    EXPECT_TRUE(seen.blockMapped) << "the block is not all mapped inside the hole";
    EXPECT_TRUE(seen.leadGivenBack) << "bytes before the aligned block are still mapped";
    EXPECT_TRUE(seen.tailGivenBack) << "bytes after the aligned block are still mapped";
    EXPECT_TRUE(seen.neighboursKept) << "the trim unmapped memory that the platform never had";
  }
}

// --- The kinds of output ---------------------------------------------------

struct KindCase {
  const char* name;
  std::function<testing::UniqueFd()> makeOutput;
  platform::FileKind kind;
  int error;
};

class OutputKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(OutputKind, IsTheFileTypeTheKernelReports) {
  const testing::UniqueFd output = GetParam().makeOutput();
  const platform::Outcome<platform::FileKind> kind = platform::kindOf(output.get());
  EXPECT_EQ(kind.error, GetParam().error);
  if (GetParam().error == 0) {
    EXPECT_EQ(kind.value, GetParam().kind);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, OutputKind,
    ::testing::Values(
        KindCase{"Pipe", [] { return testing::makePipe().writer; }, platform::FileKind::fifo, 0},
        KindCase{"StreamSocket", [] { return testing::makeStreamSocketPair().writer; },
                 platform::FileKind::socket, 0},
        KindCase{"Terminal", [] { return testing::makeTerminal().writer; },
                 platform::FileKind::characterDevice, 0},
        KindCase{"DevNull", [] { return testing::openPath("/dev/null", O_WRONLY); },
                 platform::FileKind::characterDevice, 0},
        KindCase{"RegularFile", [] { return testing::makeRegularFile().writer; },
                 platform::FileKind::other, 0},
        KindCase{"Directory", [] { return testing::openPath("/", O_RDONLY); },
                 platform::FileKind::other, 0},
        KindCase{"Closed", [] { return testing::UniqueFd(); }, platform::FileKind::other, EBADF}),
    argecho::testing::CaseName());

}  // namespace
}  // namespace argecho
