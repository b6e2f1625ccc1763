// Short of memory: under any address-space or data limit at which the floor
// (a process with no C library that only writes "[]\n") runs, and with the
// same headroom beyond argecho's own, larger image, argecho writes its whole
// line with status 0 or nothing with status 1. Never a crash, a partial
// line or a byte on standard error, at any limit of the sweep.
#include <unistd.h>

#include <string>
#include <vector>

#include "argecho_child.hpp"
#include "case_name.hpp"
#include "elf_file.hpp"
#include "gtest/gtest.h"
#include "reference_line.hpp"

namespace argecho::testing {
namespace {

// The kernel's page, the unit in which memory is mapped and limits bite.
const rlim_t kPage = static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));

rlim_t roundUpToPage(rlim_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }

enum class Limit { addressSpace, data };

struct LimitedRun {
  Ending ending;
  std::string arrived;
};

LimitedRun runUnder(const std::string& program, const std::vector<std::string>& arguments,
                    Limit limit, rlim_t bytes) {
  Channel pipe = makePipe();
  Launch launch{.arguments = arguments, .program = program, .standardOutput = pipe.writer.get()};
  (limit == Limit::addressSpace ? launch.addressSpaceLimit : launch.dataLimit) = bytes;
  ArgechoChild child(launch);
  pipe.writer.reset();
  std::string arrived = readArrived(pipe.reader.get());
  return {.ending = child.waitUnchecked(), .arrived = std::move(arrived)};
}

// The least limit at which the floor starts and ends with status 0.
rlim_t floorNeeds(const std::string& floor, const std::vector<std::string>& arguments,
                  Limit limit) {
  rlim_t fails = 0;
  rlim_t runs = rlim_t{1} << 30;
  if (runUnder(floor, arguments, limit, fails).ending.status == "exit 0") {
    return 0;
  }
  while (runs - fails > kPage) {
    const rlim_t middle = (fails + runs) / 2 / kPage * kPage;
    (runUnder(floor, arguments, limit, middle).ending.status == "exit 0" ? runs : fails) = middle;
  }
  return runs;
}

struct LimitCase {
  const char* name;
  Limit limit;
  std::vector<std::string> (*makeArguments)();
};

class MemoryLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(MemoryLimit, WholeLineWithStatusZeroOrNothingWithStatusOne) {
  if (!freestandingUnderTest()) {
    GTEST_SKIP() << "the C library's own start-up fails under such limits before main, and "
                    "says so on standard error";
  }
  if (underEmulation()) {
    GTEST_SKIP() << "under emulation the limits would fall on the emulator's own memory";
  }
  const std::optional<std::string> floor = floorProgram();
  ASSERT_TRUE(floor.has_value()) << "no floor program was built";
  const std::vector<std::string> arguments = GetParam().makeArguments();
  const std::string line = referenceLine(arguments);
  const rlim_t largerImage =
      ElfFile(programUnderTest().path).loadedBytes(kPage) - ElfFile(*floor).loadedBytes(kPage);
  const rlim_t lowest = floorNeeds(*floor, arguments, GetParam().limit) + largerImage;
  // From no room for the line to room for it twice over.
  const rlim_t span = roundUpToPage(2 * line.size()) + 64 * kPage;
  constexpr rlim_t kSteps = 64;
  const rlim_t step = roundUpToPage(span / kSteps);
  std::string lastStatus;
  for (rlim_t bytes = lowest; bytes <= lowest + span; bytes += step) {
    const LimitedRun run = runUnder(programUnderTest().path, arguments, GetParam().limit, bytes);
    SCOPED_TRACE("at a limit of " + std::to_string(bytes) + " bytes, " +
                 std::to_string(bytes - lowest) + " above the floor's");
    EXPECT_EQ(run.ending.standardError, "");
    if (run.ending.status == "exit 0") {
      EXPECT_TRUE(run.arrived == line) << "the line arrived incomplete or changed";
    } else {
      EXPECT_EQ(run.ending.status, "exit 1");
      EXPECT_EQ(run.arrived, "");
    }
    lastStatus = run.ending.status;
  }
  EXPECT_EQ(lastStatus, "exit 0") << "the line never arrived, even with room for it";
}

std::vector<std::string> shortArguments() { return {"argecho", "short", "line"}; }

INSTANTIATE_TEST_SUITE_P(
    Sweeps, MemoryLimit,
    ::testing::Values(LimitCase{"AddressSpaceShortLine", Limit::addressSpace, shortArguments},
                      LimitCase{"AddressSpaceLongLine", Limit::addressSpace,
                                argumentsOfOverOneMebibyte},
                      LimitCase{"DataShortLine", Limit::data, shortArguments},
                      LimitCase{"DataLongLine", Limit::data, argumentsOfOverOneMebibyte}),
    CaseName());

}  // namespace
}  // namespace argecho::testing
