// Paths that no real descriptor reaches, reached from outside: strace makes
// a chosen system call fail or return a chosen value without running it.
// And, since no sanitizer can instrument a program without a C library,
// the program run under valgrind's memcheck.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "argecho_child.hpp"
#include "case_name.hpp"
#include "gtest/gtest.h"
#include "reference_line.hpp"
#include "same_bytes.hpp"
#if __has_include("kernel_values.hpp")
#include "kernel_values.hpp"
#endif

namespace argecho::testing {
namespace {

using argecho::testing::PrintTo;

// What the traced program writes to.
enum class Output {
  pipe,
  nonBlockingPipe,
  // A non-blocking pipe drained in small pieces, so that the program must
  // wait on it again and again.
  slowNonBlockingPipe,
  fullDevice,
  noReader,
  // A socket may refuse with EAGAIN while blocking, when its send timeout
  // runs out: waiting on it depends on its flags.
  nonBlockingSocket,
  // A regular file, read once the program has ended.
  regularFile,
  // A non-blocking pipe whose reader takes 64 KiB, stops for longer than the
  // program's pauses take to double up to their bound, then reads the rest.
  stalledNonBlockingPipe,
};

constexpr std::size_t kBeforeTheStall = 64 * 1024;
constexpr int kSlowPipeBytes = 64 * 1024;
// The pauses reach their bound after 1 + 2 + ... + 512 ms of sleep, and a
// loaded machine, or an emulated one in a VM, adds its own delay to each
// (1.5 s in all has been seen): the stall leaves room for several times that.
constexpr std::chrono::milliseconds kReaderStall{5000};

// Reads at least `bytes`, or up to the end of the stream.
std::string readAtLeast(int descriptor, std::size_t bytes) {
  std::string arrived;
  std::array<char, 4096> buffer{};
  while (arrived.size() < bytes) {
    const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
    if (got == 0 || (got < 0 && errno != EINTR)) {
      break;
    }
    arrived.append(buffer.data(), static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
  }
  return arrived;
}

// The stall comes only while the stream goes on: a program that has ended
// has nothing to wait out.
std::string readWithAStall(int descriptor) {
  std::string arrived = readAtLeast(descriptor, kBeforeTheStall);
  if (arrived.size() < kBeforeTheStall) {
    return arrived;
  }
  std::this_thread::sleep_for(kReaderStall);
  return arrived + readArrived(descriptor);
}

// Longer than a line kept inside its object, so that it takes memory.
std::vector<std::string> lineOfSomeKibibytes() {
  return {"argecho", "under", "a", "fault", std::string(4096, 'f')};
}

// Starts the program under strace with the given injections, its standard
// output of the given kind, and reports how it ended and what arrived.
class TracedRun {
 public:
  TracedRun(const std::string& strace, const std::vector<std::string>& traceOptions, Output output,
            std::vector<std::string> arguments,
            BrokenPipeSignal brokenPipe = BrokenPipeSignal::defaultAction,
            std::chrono::seconds deadline = Launch{}.deadline)
      : output_(makeOutput(output)) {
    std::vector<std::string> launcher{strace, "-f", "-qq"};
    if (programUnderTest().addressSanitized) {
      // LeakSanitizer cannot work under a tracer, and says so on standard error.
      launcher.insert(launcher.end(), {"-E", "ASAN_OPTIONS=detect_leaks=0"});
    }
    launcher.insert(launcher.end(), traceOptions.begin(), traceOptions.end());
    launcher.emplace_back("--");
    launch_ = {.arguments = std::move(arguments),
               .launcher = launcher,
               .standardOutput = output_.writer.get(),
               .brokenPipe = brokenPipe,
               .deadline = deadline};
    ArgechoChild child(launch_);
    output_.writer.reset();
    if (output == Output::regularFile) {
      ending_ = child.wait();
      arrived_ = readArrived(output_.reader.get());
      return;
    }
    if (output_.reader.valid()) {
      arrived_ = output == Output::slowNonBlockingPipe      ? readSlowly(output_.reader.get())
                 : output == Output::stalledNonBlockingPipe ? readWithAStall(output_.reader.get())
                                                            : readArrived(output_.reader.get());
    }
    ending_ = child.wait();
  }

  [[nodiscard]] const std::string& status() const { return ending_.status; }
  [[nodiscard]] const std::string& arrived() const { return arrived_; }
  [[nodiscard]] std::string wholeLine() const {
    return referenceLine(argumentsAsReceived(launch_));
  }

 private:
  static Channel makeOutput(Output output) {
    switch (output) {
      case Output::pipe:
        return makePipe();
      case Output::nonBlockingPipe:
      case Output::stalledNonBlockingPipe: {
        Channel pipe = makePipe();
        setNonBlocking(pipe.writer.get());
        return pipe;
      }
      case Output::slowNonBlockingPipe: {
        // 64 KiB, as a pipe holds on 4 KiB pages, where one of 16 or 64 KiB
        // pages holds up to a mebibyte: the line must still go in pieces.
        Channel pipe = makePipe();
        EXPECT_GE(::fcntl(pipe.writer.get(), F_SETPIPE_SZ, kSlowPipeBytes), 0)
            << "fcntl F_SETPIPE_SZ: errno " << errno;
        setNonBlocking(pipe.writer.get());
        return pipe;
      }
      case Output::fullDevice:
        return {.reader = UniqueFd(), .writer = openPath("/dev/full", O_WRONLY)};
      case Output::noReader: {
        Channel pipe = makePipe();
        pipe.reader.reset();
        return pipe;
      }
      case Output::nonBlockingSocket: {
        Channel socket = makeStreamSocketPair();
        setNonBlocking(socket.writer.get());
        return socket;
      }
      case Output::regularFile:
        return makeRegularFile();
    }
    return {};
  }

  Channel output_;
  Launch launch_;
  Ending ending_;
  std::string arrived_;
};

std::optional<std::string> straceOrSkipReason(std::string& reason) {
  if (underEmulation()) {
    reason = "under emulation strace would trace the emulator, not the program";
    return std::nullopt;
  }
  std::optional<std::string> strace = findCommand("strace");
  if (!strace) {
    reason = "strace is not installed";
  }
  return strace;
}

const char* applicableEverywhere() { return nullptr; }

const char* hostedAllocatorHasTheBreak() {
  return freestandingUnderTest() ? nullptr
                                 : "the C library's allocator falls back to the program break";
}

// The C library's fstat asks statx itself where the kernel's stat has no
// 64-bit times, on every 32-bit target and on MIPS's n64, and fails when
// statx is refused for any reason but ENOSYS; elsewhere it asks fstat, but
// where its port began with statx alone (below).
#ifdef __mips__
constexpr bool kTargetIsMips = true;
#else
constexpr bool kTargetIsMips = false;
#endif
constexpr bool kFstatAsksStatx = sizeof(void*) == 4 || kTargetIsMips;

// Where the C library's port began with statx alone, its fstat asks statx
// and nothing else, whatever the kernel answers: the descriptor's
// hosted_statx_alone.
#ifdef ARGECHO_TARGET_HOSTED_STATX_ALONE
constexpr bool kHostedStatxAlone = true;
#else
constexpr bool kHostedStatxAlone = false;
#endif

const char* hostedAsksNoStatx() {
  return freestandingUnderTest() || kHostedStatxAlone
             ? nullptr
             : "the C library's build asks fstat alone, and cannot tell its output's kind "
               "without it";
}

const char* hostedStatxAlone() {
  return freestandingUnderTest() || !kHostedStatxAlone
             ? nullptr
             : "the C library's fstat asks statx alone, and cannot tell its output's kind "
               "without it";
}

const char* hostedFstatAsksStatx() {
  if (const char* const reason = hostedStatxAlone(); reason != nullptr) {
    return reason;
  }
  return freestandingUnderTest() || !kFstatAsksStatx
             ? nullptr
             : "where the kernel's stat has no 64-bit times (32-bit targets, MIPS) the C "
               "library's fstat asks statx itself, and fails when it is refused for any reason "
               "but ENOSYS";
}

// How the program under test ends when it traps: argecho's own runtime by
// its architecture's trap, the descriptor's trap_signal; the C library's
// build by the compiler's, which is another on some architectures (SPARC's
// is a software trap; s390x's Linux tells a tracer, as strace is here,
// SIGTRAP for GCC's) and changes with the compiler (GCC 16's on LoongArch
// is an undefined instruction), so it is seen here, from the same compiler.
constexpr const char* kByItsTrap = "killed by its trap";
std::string trapEnding() {
  return freestandingUnderTest() ? "killed by " ARGECHO_TARGET_TRAP_SIGNAL
                                 : endingByTheCompilersTrap();
}

// Whether the runtime's call table, where the build has one, has fstat, its
// stand-in for a refused statx: the generic table of the newest
// architectures may have statx alone.
template <typename Calls>
constexpr bool kTableHasFstat = requires {
  Calls::fstat;  // fstat64 on a 32-bit table
};
#if __has_include("kernel_values.hpp")
constexpr bool kRuntimeHasFstat = kTableHasFstat<kernel::Call>;
#else
constexpr bool kRuntimeHasFstat = true;
#endif

const char* runtimeHasFstat() {
  return freestandingUnderTest() && !kRuntimeHasFstat
             ? "the runtime's call table has statx alone, which every kernel of that table "
               "has: refused, it leaves the output's kind unknown, and an unknown kind is "
               "never waited on"
             : nullptr;
}

const char* statxHasAStandIn() {
  const char* const reason = runtimeHasFstat();
  return reason != nullptr ? reason : hostedFstatAsksStatx();
}

// A kernel without statx, which only a table with fstat beside it can have.
const char* statxMayBeMissing() {
  const char* const reason = runtimeHasFstat();
  return reason != nullptr ? reason : hostedStatxAlone();
}

// What of the line reaches the output.
enum class Arrival {
  nothing,
  wholeLine,
  // A write whose count strace makes up takes nothing in truth.
  allButTheFirstByte,
};

struct FaultCase {
  const char* name;
  // strace's -e inject=... expressions.
  std::vector<std::string> injections;
  Output output;
  const char* status;
  Arrival arrival;
  std::vector<std::string> (*makeArguments)() = lineOfSomeKibibytes;
  // Why the fault cannot be given from outside to the program under test,
  // or nullptr where it can.
  const char* (*notApplicableBecause)() = applicableEverywhere;
};

class InjectedFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(InjectedFault, EndsAsTheFaultRequires) {
  const FaultCase& fault = GetParam();
  std::string skipReason;
  const std::optional<std::string> strace = straceOrSkipReason(skipReason);
  if (!strace) {
    GTEST_SKIP() << skipReason;
  }
  if (const char* const reason = fault.notApplicableBecause(); reason != nullptr) {
    GTEST_SKIP() << reason;
  }
  std::vector<std::string> traceOptions{"-o", "/dev/null"};
  for (const std::string& injection : fault.injections) {
    traceOptions.insert(traceOptions.end(), {"-e", "inject=" + injection});
  }
  // No run here that fails has anything to wait for: it must end at once,
  // however the fault repeats.
  const TracedRun run(
      *strace, traceOptions, fault.output, fault.makeArguments(), BrokenPipeSignal::defaultAction,
      std::string_view(fault.status) == "exit 0" ? Launch{}.deadline : kMustEndPromptly);
  EXPECT_EQ(run.status(),
            std::string_view(fault.status) == kByItsTrap ? trapEnding() : fault.status);
  const std::string expected = fault.arrival == Arrival::nothing     ? ""
                               : fault.arrival == Arrival::wholeLine ? run.wholeLine()
                                                                     : run.wholeLine().substr(1);
  EXPECT_TRUE(run.arrived() == expected)
      << run.arrived().size() << " bytes arrived of " << expected.size();
}

// The calls that wait for room, or sleep, as either runtime makes them on
// any architecture: the C library's poll may be poll or ppoll, and a 32-bit
// target's have 64-bit time; "?" lets strace pass a name it does not know
// for the architecture.
const std::string kWaitCalls = "?poll,?ppoll,?ppoll_time64";
const std::string kSleepCalls = "?nanosleep,?clock_nanosleep,?clock_nanosleep_time64";

// Linux before 4.11 has no statx, a kernel without transparent huge pages
// or before 5.14 knows neither madvise request the program makes, and one
// before 5.1 has no calls with 64-bit time on a 32-bit target.
const std::vector<std::string> kOldKernel{"statx:error=ENOSYS", "madvise:error=EINVAL",
                                          "?ppoll_time64,?clock_nanosleep_time64:error=ENOSYS"};

INSTANTIATE_TEST_SUITE_P(
    Strace, InjectedFault,
    ::testing::Values(
        FaultCase{
            "WriteTakesNothing", {"write:retval=0"}, Output::pipe, "exit 1", Arrival::nothing},
        FaultCase{"EpipeWithoutTheKernelsSignal",
                  {"write:error=EPIPE"},
                  Output::pipe,
                  "killed by SIGPIPE",
                  Arrival::nothing},
        FaultCase{"SigpipeCannotBeRaised",
                  {"write:error=EPIPE", "tgkill:error=EPERM"},
                  Output::pipe,
                  "exit 2",
                  Arrival::nothing},
        FaultCase{"InterruptedWriteIsRepeated",
                  {"write:error=EINTR:when=1"},
                  Output::pipe,
                  "exit 0",
                  Arrival::wholeLine},
        // A count of one is a write like any other, not a full device.
        FaultCase{"WriteTakesOneByte",
                  {"write:retval=1:when=1"},
                  Output::pipe,
                  "exit 0",
                  Arrival::allButTheFirstByte},
        FaultCase{"WouldBlockThenWritable",
                  {"write:error=EAGAIN:when=1"},
                  Output::nonBlockingPipe,
                  "exit 0",
                  Arrival::wholeLine},
        // A limit on descriptors (RLIMIT_NOFILE 0) or a policy refuses the
        // wait, and a kernel without the old 32-bit time calls does not know
        // it: sleeps stand in for it.
        FaultCase{"WaitCannotBeMade",
                  {kWaitCalls + ":error=EINVAL"},
                  Output::slowNonBlockingPipe,
                  "exit 0",
                  Arrival::wholeLine,
                  argumentsOfOverOneMebibyte},
        FaultCase{"WaitRefusedByPolicy",
                  {kWaitCalls + ":error=EPERM"},
                  Output::slowNonBlockingPipe,
                  "exit 0",
                  Arrival::wholeLine,
                  argumentsOfOverOneMebibyte},
        // With neither a wait nor a sleep, trying on would be a busy loop.
        FaultCase{"NeitherWaitNorSleepCanBeMade",
                  {"write:error=EAGAIN", kWaitCalls + ":error=EPERM", kSleepCalls + ":error=EPERM"},
                  Output::nonBlockingPipe,
                  "exit 1",
                  Arrival::nothing},
        FaultCase{"WaitInterrupted",
                  {"write:error=EAGAIN:when=1", kWaitCalls + ":error=EINTR:when=1"},
                  Output::nonBlockingPipe,
                  "exit 0",
                  Arrival::wholeLine},
        FaultCase{"UnreadableStatusFlagsCountAsBlocking",
                  {"fcntl,?fcntl64:error=EBADF", "write:error=EAGAIN"},
                  Output::nonBlockingSocket,
                  "exit 1",
                  Arrival::nothing},
        FaultCase{"NoMemoryForTheLine",
                  {"mmap,?mmap2:error=ENOMEM"},
                  Output::pipe,
                  "exit 1",
                  Arrival::nothing,
                  lineOfSomeKibibytes,
                  hostedAllocatorHasTheBreak},
        FaultCase{"OldKernelSlowReader", kOldKernel, Output::slowNonBlockingPipe, "exit 0",
                  Arrival::wholeLine, argumentsOfOverOneMebibyte, statxMayBeMissing},
        FaultCase{"OldKernelFullDevice", kOldKernel, Output::fullDevice, "exit 1", Arrival::nothing,
                  argumentsOfOverOneMebibyte},
        FaultCase{"OldKernelNoReader", kOldKernel, Output::noReader, "killed by SIGPIPE",
                  Arrival::nothing, argumentsOfOverOneMebibyte},
        FaultCase{"StatxRefusedByPolicy",
                  {"statx:error=EPERM"},
                  Output::slowNonBlockingPipe,
                  "exit 0",
                  Arrival::wholeLine,
                  argumentsOfOverOneMebibyte,
                  statxHasAStandIn},
        FaultCase{"MadviseRefusedByPolicy",
                  {"madvise:error=EPERM"},
                  Output::pipe,
                  "exit 0",
                  Arrival::wholeLine,
                  argumentsOfOverOneMebibyte},
        // poll tracks no room for a regular file: a refusal there, which a
        // file system may give, cannot be waited out, whatever the flags.
        FaultCase{"RegularFileRefuses",
                  {"write:error=EAGAIN"},
                  Output::regularFile,
                  "exit 1",
                  Arrival::nothing},
        // A write that takes nothing says nothing of errno, which a call
        // that failed before it left set.
        FaultCase{"WriteTakesNothingAfterAFailedCall",
                  {"fcntl,?fcntl64:error=EINTR", "write:retval=0"},
                  Output::pipe,
                  "exit 1",
                  Arrival::nothing},
        // Where statx answers, fstat is never needed, and a policy may refuse
        // it.
        FaultCase{"FstatRefusedWhereStatxAnswers",
                  {"?fstat,?fstat64:error=EPERM"},
                  Output::slowNonBlockingPipe,
                  "exit 0",
                  Arrival::wholeLine,
                  argumentsOfOverOneMebibyte,
                  hostedAsksNoStatx},
        // A wait that ends at its bound is no failure, even where no sleep
        // could stand in for it.
        FaultCase{"WaitsTimeOutWhileSleepsAreRefused",
                  {kSleepCalls + ":error=EPERM"},
                  Output::stalledNonBlockingPipe,
                  "exit 0",
                  Arrival::wholeLine,
                  argumentsOfOverOneMebibyte},
        FaultCase{"ExitGroupRefused",
                  {"exit_group:error=EPERM"},
                  Output::pipe,
                  "exit 0",
                  Arrival::wholeLine},
        // With no way left to end, the process must not go on: it traps at
        // once, where a loop would spin until the deadline kills it.
        FaultCase{"EveryExitRefused",
                  {"exit_group,exit:error=EPERM"},
                  Output::pipe,
                  kByItsTrap,
                  Arrival::wholeLine}),
    CaseName());

// The lines of a trace that record CALL, one for each time it was made: the
// name and its parenthesis, at the start or after the process number.
std::vector<std::string> linesOfCall(const std::string& traceFile, const std::string& call) {
  const std::string made = call + "(";
  std::vector<std::string> lines;
  std::istringstream trace(readArrived(openPath(traceFile.c_str(), O_RDONLY).get()));
  for (std::string line; std::getline(trace, line);) {
    const std::size_t at = line.find(made);
    if (at != std::string::npos && (at == 0 || line[at - 1] == ' ')) {
      lines.push_back(line);
    }
  }
  return lines;
}

// --- The wait's bound --------------------------------------------------------

// Each wait lasts at most a second, so that a stream that stops taking bytes
// without a word (a socket whose peer shuts down reading) is tried again
// that soon. Read from the timeouts the program hands the kernel, after the
// one descriptor: ppoll's {tv_sec=S, tv_nsec=N}, poll's milliseconds.
std::vector<long long> waitTimeoutsInMilliseconds(const std::string& traceFile) {
  const std::string afterTheDescriptor = "], 1, ";
  const std::string seconds = "{tv_sec=";
  const std::string nanoseconds = "tv_nsec=";
  std::vector<long long> timeouts;
  for (const char* call : {"ppoll", "ppoll_time64", "poll"}) {
    for (const std::string& line : linesOfCall(traceFile, call)) {
      const std::size_t at = line.find(afterTheDescriptor);
      if (at == std::string::npos) {
        ADD_FAILURE() << "a wait on no descriptor: " << line;
        continue;
      }
      const std::string timeout = line.substr(at + afterTheDescriptor.size());
      if (timeout.starts_with(seconds)) {
        const std::size_t nanosecondsAt = timeout.find(nanoseconds) + nanoseconds.size();
        timeouts.push_back(std::stoll(timeout.substr(seconds.size())) * 1000 +
                           std::stoll(timeout.substr(nanosecondsAt)) / 1'000'000);
      } else {
        timeouts.push_back(std::stoll(timeout));
      }
    }
  }
  return timeouts;
}

TEST(WaitBound, EveryWaitLastsAtMostASecond) {
  std::string skipReason;
  const std::optional<std::string> strace = straceOrSkipReason(skipReason);
  if (!strace) {
    GTEST_SKIP() << skipReason;
  }
  const TemporaryFile traceFile("argecho-waits");
  const TracedRun run(*strace, {"-o", traceFile.path(), "-e", "trace=" + kWaitCalls},
                      Output::slowNonBlockingPipe, argumentsOfOverOneMebibyte());
  EXPECT_EQ(run.status(), "exit 0");
  const std::vector<long long> timeouts = waitTimeoutsInMilliseconds(traceFile.path());
  ASSERT_FALSE(timeouts.empty()) << "a slow reader made the program wait for none";
  EXPECT_LE(*std::max_element(timeouts.begin(), timeouts.end()), 1000);
}

// --- The pauses that stand in for refused waits -----------------------------

// What the trace records of the program's writes and sleeps, in order: a
// write's count taken (0 for a refusal), or a sleep's duration.
struct WriteOrPause {
  bool isPause;
  long long value;
};

// The first {tv_sec=S, tv_nsec=N} of a line, in milliseconds.
long long durationInMilliseconds(const std::string& line) {
  const std::string seconds = "{tv_sec=";
  const std::string nanoseconds = "tv_nsec=";
  const std::size_t secondsAt = line.find(seconds);
  const std::size_t nanosecondsAt = line.find(nanoseconds, secondsAt);
  if (secondsAt == std::string::npos || nanosecondsAt == std::string::npos) {
    ADD_FAILURE() << "a sleep without its duration: " << line;
    return 0;
  }
  return std::stoll(line.substr(secondsAt + seconds.size())) * 1000 +
         std::stoll(line.substr(nanosecondsAt + nanoseconds.size())) / 1'000'000;
}

std::vector<WriteOrPause> writesAndPauses(const std::string& traceFile) {
  std::vector<WriteOrPause> events;
  std::istringstream trace(readArrived(openPath(traceFile.c_str(), O_RDONLY).get()));
  for (std::string line; std::getline(trace, line);) {
    line.erase(0, line.find_first_not_of("0123456789 "));
    const std::string name = line.substr(0, line.find('('));
    const std::size_t result = line.rfind(") = ");
    if (name == "write" && result != std::string::npos) {
      events.push_back(
          {.isPause = false, .value = std::max(0LL, std::stoll(line.substr(result + 4)))});
    } else if (name.find("nanosleep") != std::string::npos) {
      events.push_back({.isPause = true, .value = durationInMilliseconds(line)});
    }
  }
  return events;
}

// Traces the program's writes and sleeps, its waits refused by a policy, on
// a non-blocking pipe read as `output` says.
std::vector<WriteOrPause> pausesWithWaitsRefused(Output output, const TemporaryFile& traceFile) {
  std::string skipReason;
  const std::optional<std::string> strace = straceOrSkipReason(skipReason);
  if (!strace) {
    return {};
  }
  const TracedRun run(
      *strace,
      {"-o", traceFile.path(), "-e", "trace=write," + kSleepCalls + "," + kWaitCalls, "-e",
       "inject=" + kWaitCalls + ":error=EPERM"},
      output, argumentsOfOverOneMebibyte());
  EXPECT_EQ(run.status(), "exit 0");
  EXPECT_TRUE(run.arrived() == run.wholeLine())
      << run.arrived().size() << " bytes arrived of " << run.wholeLine().size();
  return writesAndPauses(traceFile.path());
}

constexpr long long kFirstPause = 1;
constexpr long long kLongestPause = 1000;

// Each pause is the first again once the stream has taken bytes, and twice
// the last one otherwise, up to the wait's bound: a reader that stops for
// seconds costs the program a wake a second, and the line goes on within a
// second of its reading on. One refused write, one pause.
TEST(PausesWithWaitsRefused, DoubleUpToASecondAndStartAgainOnProgress) {
  std::string skipReason;
  if (!straceOrSkipReason(skipReason)) {
    GTEST_SKIP() << skipReason;
  }
  const TemporaryFile traceFile("argecho-pauses");
  const std::vector<WriteOrPause> events =
      pausesWithWaitsRefused(Output::stalledNonBlockingPipe, traceFile);
  long long expected = kFirstPause;
  long long longest = 0;
  bool pausedSinceTheLastWrite = false;
  for (std::size_t index = 0; index != events.size(); ++index) {
    const WriteOrPause& event = events[index];
    if (!event.isPause) {
      pausedSinceTheLastWrite = false;
      expected = event.value > 0 ? kFirstPause : expected;
      continue;
    }
    ASSERT_FALSE(pausedSinceTheLastWrite) << "two pauses for one refused write, at event " << index;
    ASSERT_EQ(event.value, expected) << "pause at event " << index << " of " << events.size();
    pausedSinceTheLastWrite = true;
    longest = std::max(longest, event.value);
    expected = std::min(2 * expected, kLongestPause);
  }
  EXPECT_EQ(longest, kLongestPause) << "the reader's stall never brought the pause to its bound";
}

// With a reader that takes a piece every fraction of a millisecond, each
// piece costs the program about the first pause, or a doubling or two of it
// where a loaded machine slows the reader: the line goes at the reader's
// pace, where pauses that went on doubling would reach a second a piece.
TEST(PausesWithWaitsRefused, KeepUpWithASlowReader) {
  std::string skipReason;
  if (!straceOrSkipReason(skipReason)) {
    GTEST_SKIP() << skipReason;
  }
  const TemporaryFile traceFile("argecho-pace");
  const std::vector<WriteOrPause> events =
      pausesWithWaitsRefused(Output::slowNonBlockingPipe, traceFile);
  long long paused = 0;
  long long pieces = 0;
  for (const WriteOrPause& event : events) {
    paused += event.isPause ? event.value : 0;
    pieces += !event.isPause && event.value > 0 ? 1 : 0;
  }
  ASSERT_GT(pieces, 16) << "the line went in too few pieces to be paced";
  constexpr long long kPausePerPieceAtMost = 10;
  EXPECT_LE(paused, kPausePerPieceAtMost * pieces)
      << paused << " ms of pauses for " << pieces << " pieces written";
}

// --- A stream that claims room it never gives --------------------------------

// poll reports room, and every write is refused. That is a live output that
// never takes the line, like a blocking pipe whose reader never reads: the
// program waits on it for as long as it stays open, asleep, trying again a
// few times a second at most, and ends with status 1 once it hangs up.
TEST(ClaimedRoom, NeverGivenIsWaitedOnAsleepUntilTheOutputHangsUp) {
  std::string skipReason;
  const std::optional<std::string> strace = straceOrSkipReason(skipReason);
  if (!strace) {
    GTEST_SKIP() << skipReason;
  }
  const TemporaryFile traceFile("argecho-refused");
  Channel pipe = makePipe();
  ArgechoChild child({.arguments = lineOfSomeKibibytes(),
                      .launcher = {*strace, "-f", "-qq", "-o", traceFile.path(), "-e",
                                   "trace=write", "-e", "inject=write:error=EAGAIN", "--"},
                      .standardOutput = pipe.writer.get()});
  pipe.writer.reset();
  // Three seconds from the first write, which an emulated machine under
  // load may take many seconds to reach.
  const auto writesSoFar = [&traceFile] { return linesOfCall(traceFile.path(), "write").size(); };
  ASSERT_TRUE(child.awaitWhileRunning([&] { return writesSoFar() != 0; },
                                      std::chrono::milliseconds(100), std::chrono::minutes(1)))
      << "the program made no write (" << stateOf(child) << ")";
  const std::size_t before = writesSoFar();
  // Three seconds, or until the program gives up.
  (void)child.awaitWhileRunning([] { return false; }, std::chrono::milliseconds(10),
                                std::chrono::seconds(3));
  EXPECT_FALSE(child.hasEnded()) << "the program gave up on a live output (" << stateOf(child)
                                 << ")";
  const std::size_t writes = writesSoFar() - before;
  EXPECT_GE(writes, 3U) << "the program stopped trying";
  EXPECT_LE(writes, 60U) << "writes in three seconds: the program spins";
  pipe.reader.reset();
  EXPECT_EQ(child.wait().status, "exit 1");
}

// --- A wake that another writer takes ----------------------------------------

// Writers that share one output are all woken when it has room, and one of
// them takes it: each other's write is refused again at once. That loss
// alone must cost a writer no sleep, only the next wait, or many writers on
// one slow reader would each sleep after every wake they lose. The test is
// the other writer: with the pipe full, it frees one page, and once the
// program has been woken for it, fills it again while strace holds the
// program's next write back for two seconds.
TEST(StolenWake, CostsNoSleepOnlyTheNextWait) {
  std::string skipReason;
  const std::optional<std::string> strace = straceOrSkipReason(skipReason);
  if (!strace) {
    GTEST_SKIP() << skipReason;
  }
  // A pipe frees room a whole buffer, one page, at a time: on a kernel with
  // 16 or 64 KiB pages, less read frees nothing.
  const auto kPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::string page(kPage, 'p');
  Channel pipe = makePipe();
  setNonBlocking(pipe.writer.get());
  std::string filler;
  while (::write(pipe.writer.get(), page.data(), kPage) == static_cast<ssize_t>(kPage)) {
    filler += page;
  }
  const TemporaryFile traceFile("argecho-stolen");
  std::vector<std::string> launcher{*strace, "-f", "-qq", "-o", traceFile.path()};
  if (programUnderTest().addressSanitized) {
    // LeakSanitizer cannot work under a tracer, and says so on standard error.
    launcher.insert(launcher.end(), {"-E", "ASAN_OPTIONS=detect_leaks=0"});
  }
  launcher.insert(launcher.end(), {"-e", "trace=write," + kWaitCalls, "-e",
                                   "inject=write:delay_enter=2000000:when=2", "--"});
  const Launch launch{.arguments = {"argecho", "a", "stolen", "wake"},
                      .launcher = launcher,
                      .standardOutput = pipe.writer.get()};
  ArgechoChild child(launch);
  const auto linesSaying = [&traceFile](const std::string& text) {
    const std::string trace = readArrived(openPath(traceFile.path().c_str(), O_RDONLY).get());
    std::ptrdiff_t count = 0;
    for (std::size_t at = trace.find(text); at != std::string::npos;
         at = trace.find(text, at + 1)) {
      ++count;
    }
    return count;
  };
  const auto refusals = [&linesSaying] { return linesSaying("EAGAIN"); };
  ASSERT_TRUE(child.awaitWhileRunning([&] { return refusals() != 0; },
                                      std::chrono::milliseconds(100), std::chrono::minutes(1)))
      << "the program's first write was not refused (" << stateOf(child) << ")";
  ASSERT_EQ(refusals(), 1) << "the program's first write was not refused";
  // The page is taken back only once the program has seen the room, and
  // long before its delayed write is made.
  std::string drained(kPage, '\0');
  ASSERT_EQ(::read(pipe.reader.get(), drained.data(), kPage), static_cast<ssize_t>(kPage));
  ASSERT_TRUE(child.awaitWhileRunning([&] { return linesSaying("revents=POLLOUT") != 0; },
                                      std::chrono::milliseconds(1), std::chrono::minutes(1)))
      << "the program was not woken for the room (" << stateOf(child) << ")";
  ASSERT_EQ(::write(pipe.writer.get(), page.data(), kPage), static_cast<ssize_t>(kPage))
      << "the program's delayed write took the room first";
  EXPECT_TRUE(child.awaitWhileRunning([&] { return refusals() >= 2; },
                                      std::chrono::milliseconds(100), std::chrono::minutes(1)))
      << "the write after the wake was not refused (" << stateOf(child) << ")";
  // The pipe drains only once the program has asked again whether it has
  // room: drained sooner, on a loaded machine, it would give that look the
  // room that the test makes, and a sleep that no lost wake caused.
  const auto asksForRoom = [&linesSaying] { return linesSaying("[{fd=1, events=POLLOUT}"); };
  EXPECT_TRUE(child.awaitWhileRunning([&] { return asksForRoom() >= 2; },
                                      std::chrono::milliseconds(100), std::chrono::minutes(1)))
      << "the program did not wait again (" << stateOf(child) << ")";
  pipe.writer.reset();
  const std::string arrived = drained + readArrived(pipe.reader.get());
  EXPECT_EQ(child.wait().status, "exit 0");
  EXPECT_PRED_FORMAT2(sameBytes, arrived,
                      filler + page + referenceLine(argumentsAsReceived(launch)));
  std::vector<std::string> sleeps;
  for (const char* call : {"poll", "ppoll", "ppoll_time64"}) {
    for (const std::string& line : linesOfCall(traceFile.path(), call)) {
      if (line.find("events=0}") != std::string::npos) {
        sleeps.push_back(line);
      }
    }
  }
  EXPECT_TRUE(sleeps.empty()) << "a lost wake made the program sleep: " << sleeps.front();
}

// --- A FIFO whose reader is replaced mid-line --------------------------------

// A FIFO's reader may leave and another open it while the program waits:
// the program is woken by the hang-up, and by its next write the FIFO has a
// reader again, which takes a page and then pauses past a wait's bound. The
// new reader's progress shows the stream alive again: the program must wait
// for it and deliver the whole line, not count the hang-up it saw before.
// strace holds the write after the hang-up back, so that the new reader can
// come in between.
TEST(ReplacedFifoReader, StillGetsTheWholeLine) {
  std::string skipReason;
  const std::optional<std::string> strace = straceOrSkipReason(skipReason);
  if (!strace) {
    GTEST_SKIP() << skipReason;
  }
  const TemporaryFile fifo("argecho-fifo");
  ASSERT_EQ(::unlink(fifo.path().c_str()), 0);
  ASSERT_EQ(::mkfifo(fifo.path().c_str(), 0600), 0) << "mkfifo: errno " << errno;
  UniqueFd firstReader = openPath(fifo.path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  UniqueFd writer = openPath(fifo.path().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  const TemporaryFile traceFile("argecho-fifo-trace");
  std::vector<std::string> launcher{*strace, "-f", "-qq", "-o", traceFile.path()};
  if (programUnderTest().addressSanitized) {
    // LeakSanitizer cannot work under a tracer, and says so on standard error.
    launcher.insert(launcher.end(), {"-E", "ASAN_OPTIONS=detect_leaks=0"});
  }
  // The first write fills the FIFO, the second is refused, and the third,
  // after the hang-up, is held back.
  launcher.insert(launcher.end(), {"-e", "trace=write," + kWaitCalls, "-e",
                                   "inject=write:delay_enter=2000000:when=3", "--"});
  const Launch launch{.arguments = argumentsOfOverOneMebibyte(),
                      .launcher = launcher,
                      .standardOutput = writer.get()};
  ArgechoChild child(launch);
  writer.reset();
  const auto timesTraceSays = [&traceFile](const std::string& text) {
    const std::string trace = readArrived(openPath(traceFile.path().c_str(), O_RDONLY).get());
    int count = 0;
    for (std::size_t at = trace.find(text); at != std::string::npos;
         at = trace.find(text, at + 1)) {
      ++count;
    }
    return count;
  };
  const auto traceSays = [&timesTraceSays](const std::string& text) {
    return timesTraceSays(text) != 0;
  };
  ASSERT_TRUE(child.awaitWhileRunning([&] { return traceSays("EAGAIN"); },
                                      std::chrono::milliseconds(10), std::chrono::minutes(1)))
      << "the program's write into the full FIFO was not refused (" << stateOf(child) << ")";
  firstReader.reset();
  ASSERT_TRUE(child.awaitWhileRunning([&] { return traceSays("revents=POLLERR"); },
                                      std::chrono::milliseconds(1), std::chrono::minutes(1)))
      << "the program was not woken by the reader's leaving (" << stateOf(child) << ")";
  // A pipe frees room a whole buffer, one page, at a time.
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  UniqueFd secondReader = openPath(fifo.path().c_str(), O_RDONLY | O_CLOEXEC);
  std::string arrived(page, '\0');
  ASSERT_EQ(::read(secondReader.get(), arrived.data(), page), static_cast<ssize_t>(page));
  // The held write takes the page; the next is refused, and the reader
  // pauses past two of the program's waits.
  EXPECT_TRUE(child.awaitWhileRunning([&] { return timesTraceSays("EAGAIN") >= 2; },
                                      std::chrono::milliseconds(10), std::chrono::minutes(1)))
      << "the program's write after the page was not refused (" << stateOf(child) << ")";
  (void)child.awaitWhileRunning([] { return false; }, std::chrono::milliseconds(10),
                                std::chrono::milliseconds(2500));
  arrived += readArrived(secondReader.get());
  EXPECT_EQ(child.wait().status, "exit 0");
  EXPECT_PRED_FORMAT2(sameBytes, arrived, referenceLine(argumentsAsReceived(launch)));
}

// --- Every call refused -----------------------------------------------------

// A container's policy may refuse any system call. Whichever call the
// program makes is refused, every time it is made, the run must still end in
// one of the documented ways, with nothing on standard error: the whole line
// and status 0, status 1, SIGPIPE, or status 2. The calls are those that a
// run without faults makes, as strace lists them.
struct RefusalScenario {
  const char* name;
  Output output;
  BrokenPipeSignal brokenPipe;
};

class EveryCallRefused : public ::testing::TestWithParam<RefusalScenario> {};

// The names of the calls in a trace, each once, but for the exec that
// started the program; each line is a process number, a name and its
// parenthesis.
std::vector<std::string> callsMade(const std::string& traceFile) {
  std::vector<std::string> calls;
  std::istringstream trace(readArrived(openPath(traceFile.c_str(), O_RDONLY).get()));
  for (std::string line; std::getline(trace, line);) {
    line.erase(0, line.find_first_not_of("0123456789 "));
    const std::string name = line.substr(0, line.find('('));
    if (!name.empty() && name.size() != line.size() &&
        name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos &&
        name != "execve" && std::find(calls.begin(), calls.end(), name) == calls.end()) {
      calls.push_back(name);
    }
  }
  return calls;
}

bool documentedEnding(const std::string& status) {
  return status == "exit 0" || status == "exit 1" || status == "killed by SIGPIPE" ||
         status == "exit 2";
}

TEST_P(EveryCallRefused, EndsInADocumentedWay) {
  if (!freestandingUnderTest()) {
    GTEST_SKIP() << "the C library's start-up makes calls whose refusal it does not survive";
  }
  std::string skipReason;
  const std::optional<std::string> strace = straceOrSkipReason(skipReason);
  if (!strace) {
    GTEST_SKIP() << skipReason;
  }
  const RefusalScenario& scenario = GetParam();
  const TemporaryFile traceFile("argecho-calls");
  {
    const TracedRun run(*strace, {"-o", traceFile.path()}, scenario.output,
                        argumentsOfOverOneMebibyte(), scenario.brokenPipe);
  }
  const std::vector<std::string> calls = callsMade(traceFile.path());
  ASSERT_GE(calls.size(), 3U) << "the trace listed too few calls to be the program's";
  for (const std::string& call : calls) {
    SCOPED_TRACE(call + " refused");
    const TracedRun run(*strace, {"-o", "/dev/null", "-e", "inject=" + call + ":error=EPERM"},
                        scenario.output, argumentsOfOverOneMebibyte(), scenario.brokenPipe);
    EXPECT_TRUE(documentedEnding(run.status())) << run.status();
    if (run.status() == "exit 0") {
      EXPECT_TRUE(run.arrived() == run.wholeLine()) << "status 0 without the whole line";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Policies, EveryCallRefused,
    ::testing::Values(RefusalScenario{"SlowNonBlockingReader", Output::slowNonBlockingPipe,
                                      BrokenPipeSignal::defaultAction},
                      RefusalScenario{"NoReaderWithSigpipeIgnored", Output::noReader,
                                      BrokenPipeSignal::ignored}),
    CaseName());

// --- The broken-pipe ending's yields ----------------------------------------

// The calls of a trace in the order made, each line a process number, a
// name and its parenthesis.
std::vector<std::string> callSequence(const std::string& traceFile) {
  std::vector<std::string> calls;
  std::istringstream trace(readArrived(openPath(traceFile.c_str(), O_RDONLY).get()));
  for (std::string line; std::getline(trace, line);) {
    line.erase(0, line.find_first_not_of("0123456789 "));
    if (const std::size_t parenthesis = line.find('('); parenthesis != std::string::npos) {
      calls.push_back(line.substr(0, parenthesis));
    }
  }
  return calls;
}

// After each raise of SIGPIPE that leaves the process running, the ending
// yields three times before its next step, so that a signal raised but
// still pending is delivered first. With every raise refused, both sets of
// yields show, each where it belongs.
TEST(BrokenPipeEnding, YieldsThreeTimesAfterEachRaiseThatLeavesItRunning) {
  std::string skipReason;
  const std::optional<std::string> strace = straceOrSkipReason(skipReason);
  if (!strace) {
    GTEST_SKIP() << skipReason;
  }
  const TemporaryFile traceFile("argecho-ending");
  {
    const TracedRun run(
        *strace,
        {"-o", traceFile.path(), "-e", "trace=write,tgkill,rt_sigaction,sched_yield,exit_group",
         "-e", "inject=write:error=EPIPE", "-e", "inject=tgkill:error=EPERM"},
        Output::pipe, lineOfSomeKibibytes(), BrokenPipeSignal::defaultAction, kMustEndPromptly);
    ASSERT_EQ(run.status(), "exit 2");
  }
  std::vector<std::string> calls = callSequence(traceFile.path());
  calls.erase(calls.begin(), std::find(calls.begin(), calls.end(), "tgkill"));
  const std::vector<std::string> expected{
      "tgkill", "sched_yield", "sched_yield", "sched_yield", "rt_sigaction",
      "tgkill", "sched_yield", "sched_yield", "sched_yield", "exit_group"};
  EXPECT_EQ(calls, expected);
}

// --- memcheck -----------------------------------------------------------

struct MemcheckCase {
  const char* name;
  std::vector<std::string> (*makeArguments)();
  std::function<Channel()> makeOutput;
  const char* status;
};

class Memcheck : public ::testing::TestWithParam<MemcheckCase> {};

// What valgrind wrote on standard error, but for its warnings of a call it
// does not know (o32's calls with 64-bit time, in valgrind 3.19): it answers
// ENOSYS to those, and the runtime goes on as on a kernel without them.
std::string memcheckReport(const std::string& standardError) {
  std::istringstream lines(standardError);
  std::string report;
  int warningLinesLeft = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("WARNING: unhandled") != std::string::npos &&
        line.find(" syscall: ") != std::string::npos) {
      warningLinesLeft = 5;
    }
    if (warningLinesLeft > 0) {
      --warningLinesLeft;
      continue;
    }
    report += line + '\n';
  }
  return report;
}

TEST_P(Memcheck, FindsNoError) {
  if (!freestandingUnderTest()) {
    GTEST_SKIP() << (programUnderTest().addressSanitized
                         ? "the program runs under AddressSanitizer, beside which memcheck cannot"
                         : "memcheck checks the program without a C library; AddressSanitizer "
                           "checks the same code on the C library, on x86-64");
  }
  if (underEmulation()) {
    GTEST_SKIP() << "under emulation valgrind would check the emulator, not the program";
  }
  const std::optional<std::string> valgrind = findCommand("valgrind");
  if (!valgrind) {
    GTEST_SKIP() << "valgrind is not installed";
  }
  Channel output = GetParam().makeOutput();
  // Any error makes the status 99 and is reported on standard error, which
  // must hold nothing else either.
  const Launch launch{
      .arguments = GetParam().makeArguments(),
      .launcher = {*valgrind, "--quiet", "--tool=memcheck", "--error-exitcode=99", "--"},
      .standardOutput = output.writer.get()};
  ArgechoChild child(launch);
  output.writer.reset();
  if (output.reader.valid()) {
    EXPECT_PRED_FORMAT2(sameBytes, readArrived(output.reader.get()),
                        referenceLine(argumentsAsReceived(launch)));
  }
  const Ending ending = child.waitUnchecked();
  EXPECT_EQ(ending.status, GetParam().status);
  EXPECT_EQ(memcheckReport(ending.standardError), "");
}

std::vector<std::string> fewArguments() { return {"argecho", "", "a b", "\x80\xff"}; }

Channel fullDevice() { return {.reader = UniqueFd(), .writer = openPath("/dev/full", O_WRONLY)}; }

Channel nonBlockingPipe() {
  Channel pipe = makePipe();
  setNonBlocking(pipe.writer.get());
  return pipe;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Memcheck,
    ::testing::Values(MemcheckCase{"FewArgumentsToAPipe", fewArguments, makePipe, "exit 0"},
                      MemcheckCase{"LongLineToANonBlockingPipe", argumentsOfOverOneMebibyte,
                                   nonBlockingPipe, "exit 0"},
                      MemcheckCase{"FullDevice", fewArguments, fullDevice, "exit 1"},
                      MemcheckCase{"Closed", fewArguments, [] { return Channel{}; }, "exit 1"}),
    CaseName());

}  // namespace
}  // namespace argecho::testing
