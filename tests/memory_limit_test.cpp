// Short of memory: under any address-space or data limit at which the floor
// runs (a process on the same runtime that only writes "[]\n": with no C
// library, or the C library's start-up and nothing more), and with the same
// headroom beyond argecho's own, larger image, argecho writes its whole line
// with status 0 or nothing with status 1. Never a crash, a partial line or a
// byte on standard error, at any limit of the sweep. Below the floor's needs
// the kernel refuses the program or, on the C library, its start-up ends the
// process before argecho's code runs, as that library does.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "argecho_child.hpp"
#include "case_name.hpp"
#include "elf_file.hpp"
#include "gtest/gtest.h"
#include "reference_line.hpp"
#include "same_bytes.hpp"

namespace argecho::testing {
namespace {

using argecho::testing::PrintTo;

// The kernel's page, the unit in which memory is mapped and limits bite.
const rlim_t kPage = static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));

rlim_t roundUpToPage(rlim_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }
rlim_t roundDownToPage(rlim_t bytes) { return bytes / kPage * kPage; }

// How many limits a sweep tries: ARGECHO_TEST_SWEEP_STEPS, where set, for
// a target emulated whole, on which each run is slow.
rlim_t sweepSteps() {
  const char* const chosen = std::getenv("ARGECHO_TEST_SWEEP_STEPS");
  const rlim_t steps = chosen != nullptr ? std::strtoul(chosen, nullptr, 10) : 0;
  return steps > 0 ? steps : 64;
}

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

// The least limit at which the floor starts and ends with status 0, to the
// page or to a sixteenth of the line, whichever is more: far less than the
// room the line takes. Doubled from a quarter mebibyte until the floor runs,
// then halved back, since each run is slow where the whole machine is
// emulated.
rlim_t floorNeeds(const std::string& floor, const std::vector<std::string>& arguments,
                  Limit limit) {
  const rlim_t closeEnough = std::max(kPage, roundUpToPage(referenceLine(arguments).size() / 16));
  const auto floorRuns = [&](rlim_t bytes) {
    return runUnder(floor, arguments, limit, bytes).ending.status == "exit 0";
  };
  if (floorRuns(0)) {
    return 0;
  }
  constexpr rlim_t kMost = rlim_t{1} << 30;
  rlim_t fails = 0;
  rlim_t runs = rlim_t{256} << 10;
  while (runs < kMost && !floorRuns(runs)) {
    fails = runs;
    runs *= 2;
  }
  while (runs - fails > closeEnough) {
    const rlim_t middle = roundDownToPage((fails + runs) / 2);
    (floorRuns(middle) ? runs : fails) = middle;
  }
  return runs;
}

// The least limit at which argecho is sure to start: what the floor needs
// with these arguments, and room for argecho's larger image.
rlim_t leastLimitToStart(const std::vector<std::string>& arguments, Limit limit) {
  const std::optional<std::string> floor = floorProgram();
  if (!floor) {
    throw std::logic_error("no floor program was built for the " +
                           std::string(programUnderTest().runtime) + " runtime");
  }
  const rlim_t largerImage =
      ElfFile(programUnderTest().path).loadedBytes(kPage) - ElfFile(*floor).loadedBytes(kPage);
  return floorNeeds(*floor, arguments, limit) + largerImage;
}

const char* whyNoLimitCanBeTested() {
  if (underEmulation()) {
    return "under emulation the limits would fall on the emulator's own memory";
  }
  if (programUnderTest().addressSanitized) {
    return "AddressSanitizer reserves more address space than any such limit allows";
  }
  return nullptr;
}

// Where argecho starts but the line it must lay out does not fit, it ends
// quietly with status 1: not a crash, and not a partial line.
TEST(Memory, NoRoomForTheLineEndsWithStatusOneAndNothingWritten) {
  if (const char* const reason = whyNoLimitCanBeTested(); reason != nullptr) {
    GTEST_SKIP() << reason;
  }
  const std::vector<std::string> arguments = argumentsOfOverOneMebibyte();
  const rlim_t limit = leastLimitToStart(arguments, Limit::addressSpace);
  const LimitedRun run = runUnder(programUnderTest().path, arguments, Limit::addressSpace, limit);
  EXPECT_EQ(run.ending.status, "exit 1") << "at an address-space limit of " << limit << " bytes";
  EXPECT_EQ(run.arrived, "");
  EXPECT_EQ(run.ending.standardError, "");
}

struct LimitCase {
  const char* name;
  Limit limit;
  std::vector<std::string> (*makeArguments)();
};

class MemoryLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(MemoryLimit, WholeLineWithStatusZeroOrNothingWithStatusOne) {
  if (const char* const reason = whyNoLimitCanBeTested(); reason != nullptr) {
    GTEST_SKIP() << reason;
  }
  const std::vector<std::string> arguments = GetParam().makeArguments();
  const std::string line = referenceLine(arguments);
  const rlim_t lowest = leastLimitToStart(arguments, GetParam().limit);
  // From no room for the line to room for it twice over.
  const rlim_t span = roundUpToPage(2 * line.size()) + 64 * kPage;
  const rlim_t step = roundUpToPage(span / sweepSteps());
  // Below it the kernel, or the C library's start-up, may end the run
  // before argecho's code does, as they decide; whatever ends it, no part of
  // the line arrives without the rest.
  for (const rlim_t bytes : {roundDownToPage(lowest / 4), roundDownToPage(lowest / 2),
                             lowest > kPage ? lowest - kPage : 0}) {
    const LimitedRun run = runUnder(programUnderTest().path, arguments, GetParam().limit, bytes);
    EXPECT_TRUE(run.arrived.empty() || (run.ending.status == "exit 0" && run.arrived == line))
        << run.arrived.size() << " bytes arrived, " << run.ending.status << ", at a limit of "
        << bytes << " bytes, below the floor's";
  }
  std::string lastStatus;
  for (rlim_t bytes = lowest; bytes <= lowest + span; bytes += step) {
    const LimitedRun run = runUnder(programUnderTest().path, arguments, GetParam().limit, bytes);
    SCOPED_TRACE("at a limit of " + std::to_string(bytes) + " bytes, " +
                 std::to_string(bytes - lowest) + " above the floor's");
    EXPECT_EQ(run.ending.standardError, "");
    if (run.ending.status == "exit 0") {
      EXPECT_PRED_FORMAT2(sameBytes, run.arrived, line) << "the line arrived incomplete or changed";
    } else {
      EXPECT_EQ(run.ending.status, "exit 1");
      EXPECT_EQ(run.arrived, "");
    }
    lastStatus = run.ending.status;
  }
  EXPECT_EQ(lastStatus, "exit 0") << "the line never arrived, even with room for it";
}

// --- The memory a long line takes -------------------------------------------

// The most memory PID has had resident at once since its exec, in KiB, from
// /proc/PID/status; 0 if it cannot be read. The child's rusage would count
// the copy of this process that it was before the exec.
long residentPeakKibibytes(pid_t pid) {
  const UniqueFd status(
      ::open(("/proc/" + std::to_string(pid) + "/status").c_str(), O_RDONLY | O_CLOEXEC));
  if (!status.valid()) {
    return 0;
  }
  const std::string text = readArrived(status.get());
  const std::string key = "VmHWM:";
  const std::size_t at = text.find(key);
  return at == std::string::npos ? 0 : std::stol(text.substr(at + key.size()));
}

// Fills a blocking pipe so that its next write blocks.
void fill(int writer) {
  setNonBlocking(writer);
  const std::string chunk(4096, 'f');
  while (::write(writer, chunk.data(), chunk.size()) > 0) {
  }
  ::fcntl(writer, F_SETFL, ::fcntl(writer, F_GETFL) & ~O_NONBLOCK);
}

// The peak of PROGRAM, run with ARGUMENTS into a full pipe, where it sleeps
// in its first write with all its memory taken: whatever it maps for the
// line, it has mapped by then.
long peakBeforeTheFirstWrite(const std::string& program,
                             const std::vector<std::string>& arguments) {
  Channel pipe = makePipe();
  fill(pipe.writer.get());
  ArgechoChild child(
      {.arguments = arguments, .program = program, .standardOutput = pipe.writer.get()});
  pipe.writer.reset();
  // Until the exec, the child is a copy of this process.
  const std::filesystem::path image = "/proc/" + std::to_string(child.pid()) + "/exe";
  const std::filesystem::path wanted = std::filesystem::canonical(program);
  std::error_code unreadable;
  while (!child.hasEnded() && std::filesystem::read_symlink(image, unreadable) != wanted) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const bool asleep = child.waitUntilAsleep();
  const long peak = residentPeakKibibytes(child.pid());
  (void)readArrived(pipe.reader.get());
  EXPECT_EQ(child.wait().status, "exit 0") << program;
  EXPECT_TRUE(asleep) << program << " ended without writing to a full pipe";
  return peak;
}

// The line's block is the one large thing argecho holds beyond what any
// process on its runtime holds: with the same arguments on its stack, the
// floor's peak is the yardstick, and argecho's may exceed it by the line,
// rounded up to a 2 MiB huge page where it lies on one, and a little code
// and data. A block mapped twice, or one left mapped beside the one used,
// would add the line again.
TEST(Memory, ALongLineIsHeldOnce) {
  if (const char* const reason = whyNoLimitCanBeTested(); reason != nullptr) {
    GTEST_SKIP() << reason;
  }
  const std::optional<std::string> floor = floorProgram();
  ASSERT_TRUE(floor) << "no floor program was built for the " << programUnderTest().runtime
                     << " runtime";
  // More than half a huge page beyond any rounding's reach: 13 of the
  // largest arguments the kernel takes, 1.6 MiB.
  std::vector<std::string> arguments{"argecho"};
  for (char fill = 'a'; fill != 'a' + 13; ++fill) {
    arguments.emplace_back(131'071, fill);
  }
  constexpr long kHugePage = 2 * 1024;
  constexpr long kCodeAndData = 512;
  const long lineKibibytes = static_cast<long>(referenceLine(arguments).size() / 1024);
  const long floorPeak = peakBeforeTheFirstWrite(*floor, arguments);
  const long argechoPeak = peakBeforeTheFirstWrite(programUnderTest().path, arguments);
  ASSERT_GT(floorPeak, lineKibibytes) << "the floor's peak cannot hold its own arguments";
  EXPECT_LE(argechoPeak - floorPeak, std::max(lineKibibytes, kHugePage) + kCodeAndData)
      << "KiB beyond the floor's " << floorPeak << " KiB, for a line of " << lineKibibytes
      << " KiB";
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
