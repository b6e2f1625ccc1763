// The stack protector of the runtime without a C library: a program built on
// it with argecho's flags overruns a buffer in main's frame with one word, up
// to the top of its stack, so that every copy of the canary on the stack is
// rewritten alike. The reference lies off the stack, so the check must still
// catch the overrun and end the process by the trap, not let main return
// into the overrun's chosen address.
#include <elf.h>

#include <csignal>
#include <string>

#include "argecho_child.hpp"
#include "built_programs.hpp"
#include "case_name.hpp"
#include "elf_file.hpp"
#include "gtest/gtest.h"

namespace argecho::testing {
namespace {

// What __builtin_trap raises on each architecture: an undefined instruction
// on x86-64 and s390x, a breakpoint elsewhere.
std::string trapOf(const ElfFile& program) {
  const auto machine = program.header().e_machine;
  return machine == EM_X86_64 || machine == EM_386 || machine == EM_S390 || machine == EM_ARM
             ? "killed by SIGILL"
             : "killed by SIGTRAP";
}

struct ProbeCase {
  const char* name;
  std::vector<std::string> arguments;
  bool overrun;
};

class StackProtector : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(StackProtector, CatchesAnOverrunUpToTheTopOfTheStack) {
  if (!freestandingUnderTest()) {
    GTEST_SKIP() << "the C library's stack protector is the C library's to test";
  }
  const std::string probe = kStackProbeProgram;
  // An emulator may report the trap on standard error: not checked here.
  const Ending ending =
      ArgechoChild({.arguments = GetParam().arguments, .program = probe}).waitUnchecked();
  EXPECT_EQ(ending.status, GetParam().overrun ? trapOf(ElfFile(probe)) : "exit 0");
}

INSTANTIATE_TEST_SUITE_P(
    Probe, StackProtector,
    ::testing::Values(ProbeCase{"NoOverrunExitsNormally", {"stack_probe"}, false},
                      ProbeCase{"OverrunTraps", {"stack_probe", "overrun"}, true}),
    CaseName());

}  // namespace
}  // namespace argecho::testing
