// Which argecho the tests run, chosen by ARGECHO_UNDER_TEST: a built one,
// "freestanding" or "hosted", once for each runtime, or "installed", the
// program that ARGECHO_PROGRAM_UNDER_TEST named when the tests were
// configured.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace argecho::testing {

struct ProgramUnderTest {
  std::string_view name;
  // "freestanding" or "hosted".
  std::string_view runtime;
  std::string path;
  // Whether the program itself runs under AddressSanitizer.
  bool addressSanitized;
  // Whether it is a static position-independent executable.
  bool staticPie;
};

const ProgramUnderTest& programUnderTest();

[[nodiscard]] inline bool freestandingUnderTest() {
  return programUnderTest().runtime == "freestanding";
}

// The user-mode emulator that runs a cross build's programs, empty for a
// native build. Under it the program's invocation name is passed with -0.
// ARGECHO_TEST_EMULATOR, where set, names it instead, as space-separated
// words: empty where a cross build's tests run on the target itself, inside
// a virtual machine of the target's own architecture.
const std::vector<std::string>& emulator();

[[nodiscard]] inline bool underEmulation() { return !emulator().empty(); }

// The program that only writes "[]\n" on the runtime under test, where
// there is one: without a C library, or on it and linked as argecho is.
std::optional<std::string> floorProgram();

// The full path of a command found on PATH, if any.
std::optional<std::string> findCommand(std::string_view name);

}  // namespace argecho::testing
