// Which built argecho the child-process tests run: the suite runs once for
// each runtime, chosen by ARGECHO_UNDER_TEST (freestanding or hosted).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace argecho::testing {

struct ProgramUnderTest {
  std::string_view runtime;
  std::string path;
  // Whether the program itself runs under AddressSanitizer.
  bool addressSanitized;
};

const ProgramUnderTest& programUnderTest();

[[nodiscard]] inline bool freestandingUnderTest() {
  return programUnderTest().runtime == "freestanding";
}

// The no-C-library program that only writes "[]\n", where there is one.
std::optional<std::string> floorProgram();

// The full path of a command found on PATH, if any.
std::optional<std::string> findCommand(std::string_view name);

}  // namespace argecho::testing
