// Paths that no real descriptor reaches, reached from outside: strace makes
// a chosen system call fail or return a chosen value without running it.
// And, since no sanitizer can instrument a program without a C library,
// the program run under valgrind's memcheck.
#include <fcntl.h>

#include <functional>
#include <string>
#include <vector>

#include "argecho_child.hpp"
#include "case_name.hpp"
#include "gtest/gtest.h"
#include "reference_line.hpp"

namespace argecho::testing {
namespace {

struct FaultCase {
  const char* name;
  // strace's -e inject=... expressions.
  std::vector<std::string> injections;
  bool nonBlockingOutput;
  const char* status;
  bool lineArrives;
  // A fault that only the program without a C library can be given from
  // outside; why, for the other.
  const char* onlyFreestandingBecause = nullptr;
};

class InjectedFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(InjectedFault, EndsAsTheFaultRequires) {
  const FaultCase& fault = GetParam();
  if (underEmulation()) {
    GTEST_SKIP() << "under emulation strace would trace the emulator, not the program";
  }
  if (fault.onlyFreestandingBecause != nullptr && !freestandingUnderTest()) {
    GTEST_SKIP() << fault.onlyFreestandingBecause;
  }
  const std::optional<std::string> strace = findCommand("strace");
  if (!strace) {
    GTEST_SKIP() << "strace is not installed";
  }
  std::vector<std::string> launcher{*strace, "-f", "-qq", "-o", "/dev/null"};
  if (programUnderTest().addressSanitized) {
    // LeakSanitizer cannot work under a tracer, and says so on standard error.
    launcher.insert(launcher.end(), {"-E", "ASAN_OPTIONS=detect_leaks=0"});
  }
  for (const std::string& injection : fault.injections) {
    launcher.insert(launcher.end(), {"-e", "inject=" + injection});
  }
  launcher.emplace_back("--");
  Channel pipe = makePipe();
  if (fault.nonBlockingOutput) {
    setNonBlocking(pipe.writer.get());
  }
  // Longer than a line kept inside its object, so that it takes memory.
  const Launch launch{.arguments = {"argecho", "under", "a", "fault", std::string(4096, 'f')},
                      .launcher = launcher,
                      .standardOutput = pipe.writer.get()};
  ArgechoChild child(launch);
  pipe.writer.reset();
  const std::string arrived = readArrived(pipe.reader.get());
  EXPECT_EQ(child.wait().status, fault.status);
  EXPECT_EQ(arrived, fault.lineArrives ? referenceLine(argumentsAsReceived(launch)) : "");
}

INSTANTIATE_TEST_SUITE_P(
    Strace, InjectedFault,
    ::testing::Values(
        FaultCase{"WriteTakesNothing", {"write:retval=0"}, false, "exit 1", false},
        FaultCase{"EpipeWithoutTheKernelsSignal",
                  {"write:error=EPIPE"},
                  false,
                  "killed by SIGPIPE",
                  false},
        FaultCase{"SigpipeCannotBeRaised",
                  {"write:error=EPIPE", "tgkill:error=EPERM"},
                  false,
                  "exit 2",
                  false},
        FaultCase{
            "InterruptedWriteIsRepeated", {"write:error=EINTR:when=1"}, false, "exit 0", true},
        FaultCase{"WouldBlockWhereItMayNotWait", {"write:error=EAGAIN"}, false, "exit 1", false},
        FaultCase{"WouldBlockThenWritable", {"write:error=EAGAIN:when=1"}, true, "exit 0", true},
        FaultCase{
            "WaitFails", {"write:error=EAGAIN", "poll,ppoll:error=ENOMEM"}, true, "exit 1", false},
        FaultCase{"WaitInterrupted",
                  {"write:error=EAGAIN:when=1", "poll,ppoll:error=EINTR:when=1"},
                  true,
                  "exit 0",
                  true},
        FaultCase{"UnreadableStatusFlagsCountAsBlocking",
                  {"fcntl:error=EBADF", "write:error=EAGAIN"},
                  false,
                  "exit 1",
                  false},
        FaultCase{"NoMemoryForTheLine",
                  {"mmap:error=ENOMEM"},
                  false,
                  "exit 1",
                  false,
                  "the C library's allocator falls back to the program break"}),
    CaseName());

// --- memcheck -----------------------------------------------------------

struct MemcheckCase {
  const char* name;
  std::vector<std::string> (*makeArguments)();
  std::function<Channel()> makeOutput;
  const char* status;
};

class Memcheck : public ::testing::TestWithParam<MemcheckCase> {};

TEST_P(Memcheck, FindsNoError) {
  if (!freestandingUnderTest()) {
    GTEST_SKIP() << "the hosted program is checked by the sanitizers instead";
  }
  if (underEmulation()) {
    GTEST_SKIP() << "under emulation valgrind would check the emulator, not the program";
  }
  const std::optional<std::string> valgrind = findCommand("valgrind");
  if (!valgrind) {
    GTEST_SKIP() << "valgrind is not installed";
  }
  Channel output = GetParam().makeOutput();
  // Any error is reported on standard error, which every run checks is empty.
  const Launch launch{
      .arguments = GetParam().makeArguments(),
      .launcher = {*valgrind, "--quiet", "--tool=memcheck", "--error-exitcode=99", "--"},
      .standardOutput = output.writer.get()};
  ArgechoChild child(launch);
  output.writer.reset();
  if (output.reader.valid()) {
    EXPECT_TRUE(readArrived(output.reader.get()) == referenceLine(argumentsAsReceived(launch)));
  }
  EXPECT_EQ(child.wait().status, GetParam().status);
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
