// The stack protector of the runtime without a C library: a program built on
// it with argecho's flags overruns a buffer in main's frame with one word, up
// to the top of its stack, so that every copy of the canary on the stack is
// rewritten alike. The reference lies off the stack, so the check must still
// catch the overrun and end the process by the trap, not let main return
// into the overrun's chosen address. The check must also read the reference
// where start-up sets it: changed under a frame, it must trap at that
// frame's return. The same probe divides as the runtime does, which on some
// processors is code that the runtime brings itself.
#include <sys/auxv.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "argecho_child.hpp"
#include "built_programs.hpp"
#include "case_name.hpp"
#include "gtest/gtest.h"

namespace argecho::testing {
namespace {

using argecho::testing::PrintTo;

// What __builtin_trap raises on the target, as its descriptor says: an
// undefined instruction (SIGILL) or a breakpoint (SIGTRAP).
std::string trapOf() { return "killed by " ARGECHO_TARGET_TRAP_SIGNAL; }

struct ProbeCase {
  const char* name;
  std::vector<std::string> arguments;
  bool traps;
  bool needsTheProtector;
};

class StackProtector : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(StackProtector, CatchesAnOverrunUpToTheTopOfTheStack) {
  if (!freestandingUnderTest()) {
    GTEST_SKIP() << "the C library's stack protector is the C library's to test";
  }
  // Where GCC has no stack protector (the descriptor's stack_protector=none),
  // nothing checks a frame, and an overrun is not caught: the run without
  // one still must end well.
  if (GetParam().needsTheProtector && !ARGECHO_TARGET_STACK_PROTECTED) {
    GTEST_SKIP() << "not on this architecture: its GCC has no stack protector";
  }
  const std::string probe = kStackProbeProgram;
  // An emulator may report the trap on standard error: not checked here.
  const Ending ending =
      ArgechoChild({.arguments = GetParam().arguments, .program = probe}).waitUnchecked();
  EXPECT_EQ(ending.status, GetParam().traps ? trapOf() : "exit 0");
}

// The reference value comes from the kernel's random bytes, anew each run,
// with a NUL at its lowest address so that no string overrun can copy it;
// the page size is the kernel's own, as the auxiliary vector gives it. The
// auxiliary vector lies past the environment, which start-up walks over:
// whatever its size, none included.
struct EnvironmentCase {
  const char* name;
  std::vector<std::string> environment;
};

class StartValues : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(StartValues, ComeFromTheKernel) {
  if (!freestandingUnderTest()) {
    GTEST_SKIP() << "the C library's start-up is the C library's to test";
  }
  std::vector<std::string> canaries;
  for (int run = 0; run != 2; ++run) {
    Channel pipe = makePipe();
    ArgechoChild child({.arguments = {"stack_probe", "start-values"},
                        .program = kStackProbeProgram,
                        .standardOutput = pipe.writer.get(),
                        .environment = GetParam().environment});
    pipe.writer.reset();
    const std::string values = readArrived(pipe.reader.get());
    ASSERT_EQ(child.wait().status, "exit 0");
    ASSERT_EQ(values.size(), 2 * sizeof(std::uintptr_t));
    const std::string canary = values.substr(0, sizeof(std::uintptr_t));
    EXPECT_EQ(canary.front(), '\0') << "the byte at the lowest address";
    EXPECT_NE(canary, std::string(sizeof(std::uintptr_t), '\0'));
    canaries.push_back(canary);
    std::uintptr_t pageSize = 0;
    std::memcpy(&pageSize, values.data() + sizeof(std::uintptr_t), sizeof pageSize);
    EXPECT_EQ(pageSize, ::getauxval(AT_PAGESZ));
  }
  EXPECT_NE(canaries[0], canaries[1]) << "the same reference value twice";
}

// The runtime's own programs divide as the compiler does on the C library:
// the quotient and remainder of an unsigned word, whose top bit the divisor
// or the dividend may have, where no instruction may give them.
struct DivisionCase {
  const char* name;
  std::size_t dividend;
  std::size_t divisor;
};

class RuntimeDivision : public ::testing::TestWithParam<DivisionCase> {};

TEST_P(RuntimeDivision, GivesTheQuotientAndTheRemainder) {
  if (!freestandingUnderTest()) {
    GTEST_SKIP() << "the C library's division is the C library's to test";
  }
  const DivisionCase& division = GetParam();
  Channel pipe = makePipe();
  ArgechoChild child({.arguments = {"stack_probe", "divide", std::to_string(division.dividend),
                                    std::to_string(division.divisor)},
                      .program = kStackProbeProgram,
                      .standardOutput = pipe.writer.get()});
  pipe.writer.reset();
  const std::string values = readArrived(pipe.reader.get());
  ASSERT_EQ(child.wait().status, "exit 0");
  std::size_t answer[2] = {};
  ASSERT_EQ(values.size(), sizeof answer);
  std::memcpy(answer, values.data(), sizeof answer);
  EXPECT_EQ(answer[0], division.dividend / division.divisor) << "the quotient";
  EXPECT_EQ(answer[1], division.dividend % division.divisor) << "the remainder";
}

constexpr std::size_t kLargest = std::numeric_limits<std::size_t>::max();
constexpr std::size_t kTopBit = kLargest / 2 + 1;

INSTANTIATE_TEST_SUITE_P(Operands, RuntimeDivision,
                         ::testing::Values(DivisionCase{"SmallerByLarger", 5, 7},
                                           DivisionCase{"SizeToPages", 100'000 + 8191, 8192},
                                           DivisionCase{"WholePages", 3 * 8192, 8192},
                                           DivisionCase{"ByOne", kLargest, 1},
                                           DivisionCase{"LargestBySeven", kLargest, 7},
                                           DivisionCase{"DivisorWithTheTopBit", kLargest,
                                                        kTopBit + 12345},
                                           DivisionCase{"EqualLargest", kLargest, kLargest}),
                         CaseName());

INSTANTIATE_TEST_SUITE_P(
    Environments, StartValues,
    ::testing::Values(EnvironmentCase{"None", {}}, EnvironmentCase{"OneEntry", {"A=1"}},
                      EnvironmentCase{"TwoEntries", {"A=1", "B=2"}},
                      EnvironmentCase{"ThreeEntries", {"A=1", "B=2", "C=3"}},
                      EnvironmentCase{"FourEntries", {"A=1", "B=2", "C=3", "D=4"}}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Probe, StackProtector,
    ::testing::Values(
        ProbeCase{"NoOverrunExitsNormally", {"stack_probe"}, false, false},
        ProbeCase{"OverrunTraps", {"stack_probe", "overrun"}, true, true},
        ProbeCase{
            "ReferenceChangedUnderAFrameTraps", {"stack_probe", "reference-changed"}, true, true},
        // What the protector's failure calls, on its own: the signal that
        // the descriptor's trap_signal names, with a protector or without.
        ProbeCase{"TheRuntimesTrapRaisesItsSignal", {"stack_probe", "trap"}, true, false}),
    CaseName());

}  // namespace
}  // namespace argecho::testing
