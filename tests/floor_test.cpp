// The floors that the memory limits and every benchmark ratio stand on:
// each must print exactly what argecho prints with no arguments, on standard
// output alone, and end with status 0, or the yardstick measures something
// else.
#include <string>
#include <string_view>
#include <vector>

#include "argecho_child.hpp"
#include "built_programs.hpp"
#include "case_name.hpp"
#include "gtest/gtest.h"
#include "reference_line.hpp"
#include "same_bytes.hpp"

namespace argecho::testing {
namespace {

using argecho::testing::PrintTo;

struct FloorCase {
  const char* name;
  // The runtime whose floor it is: it runs with that runtime's suite.
  std::string_view runtime;
  const char* path;
};

class Floor : public ::testing::TestWithParam<FloorCase> {};

TEST_P(Floor, PrintsTheEmptyLineAndEndsWithStatusZero) {
  const FloorCase& floor = GetParam();
  if (floor.runtime != programUnderTest().runtime) {
    GTEST_SKIP() << "this floor is tested with the " << floor.runtime << " program";
  }
  if (std::string_view(floor.path).empty()) {
    GTEST_SKIP() << "this build has no such floor";
  }
  Channel pipe = makePipe();
  ArgechoChild child(
      {.arguments = {"floor"}, .program = floor.path, .standardOutput = pipe.writer.get()});
  pipe.writer.reset();
  const std::string arrived = readArrived(pipe.reader.get());
  EXPECT_EQ(child.wait().status, "exit 0");
  EXPECT_EQ(arrived, "[]\n");
}

INSTANTIATE_TEST_SUITE_P(
    Yardsticks, Floor,
    ::testing::Values(FloorCase{"WithoutTheCLibrary", "freestanding", kFloorProgram},
                      FloorCase{"OnTheCLibrary", "hosted", kHostedFloorProgram}),
    CaseName());

// The line floor does what the line requires and nothing more; it measures
// argecho's own cost only while it prints what argecho prints, for every
// shape of argument vector that a benchmark hands both.
struct LineCase {
  const char* name;
  std::vector<std::string> arguments;
};

class LineFloor : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineFloor, PrintsWhatArgechoPrintsAndEndsWithStatusZero) {
  if (programUnderTest().runtime != "freestanding") {
    GTEST_SKIP() << "the line floor is built on the runtime without the C library";
  }
  if (std::string_view(kLineFloorProgram).empty()) {
    GTEST_SKIP() << "this build has no line floor";
  }
  const std::vector<std::string>& arguments = GetParam().arguments;
  if (arguments.empty() && underEmulation()) {
    GTEST_SKIP() << "a user-mode emulator hands the program its path as its name";
  }
  std::string printed[2];
  const std::string programs[2] = {kLineFloorProgram, programUnderTest().path};
  for (int run = 0; run != 2; ++run) {
    Channel pipe = makePipe();
    ArgechoChild child(
        {.arguments = arguments, .program = programs[run], .standardOutput = pipe.writer.get()});
    pipe.writer.reset();
    printed[run] = readArrived(pipe.reader.get());
    EXPECT_EQ(child.wait().status, "exit 0") << programs[run];
  }
  EXPECT_PRED_FORMAT2(sameBytes, printed[0], referenceLine(arguments));
  EXPECT_PRED_FORMAT2(sameBytes, printed[0], printed[1]);
}

std::vector<std::string> manyShortArguments() {
  std::vector<std::string> arguments(20'000, "x");
  arguments.front() = "line-floor";
  return arguments;
}

INSTANTIATE_TEST_SUITE_P(
    Yardsticks, LineFloor,
    ::testing::Values(LineCase{"InvocationNameAlone", {"line-floor"}}, LineCase{"EmptyVector", {}},
                      LineCase{"EmptyArguments", {"line-floor", "", "a", "", ""}},
                      LineCase{"ShortArguments", {"line-floor", "one", "two words", "[x]"}},
                      LineCase{"LongArguments", argumentsOfOverOneMebibyte()},
                      LineCase{"ManyShortArguments", manyShortArguments()}),
    CaseName());

}  // namespace
}  // namespace argecho::testing
