// The floors that the memory limits and every benchmark ratio stand on:
// each must print exactly what argecho prints with no arguments, on standard
// output alone, and end with status 0, or the yardstick measures something
// else.
#include <string>
#include <string_view>

#include "argecho_child.hpp"
#include "built_programs.hpp"
#include "case_name.hpp"
#include "gtest/gtest.h"

namespace argecho::testing {
namespace {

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

}  // namespace
}  // namespace argecho::testing
