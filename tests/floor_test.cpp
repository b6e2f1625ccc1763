// The floors that the memory limits and every benchmark ratio stand on:
// each must print exactly what argecho prints with no arguments, on standard
// output alone, and end with status 0, or the yardstick measures something
// else.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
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

// --- The line floor at its edges ----------------------------------------------

// What the line floor and argecho each printed, and how each ended.
struct BothRuns {
  std::string printed[2];
  std::string status[2];
  std::string expected[2];
};

const char* lineFloorSkipReason() {
  if (programUnderTest().runtime != "freestanding") {
    return "the line floor is built on the runtime without the C library";
  }
  if (std::string_view(kLineFloorProgram).empty()) {
    return "this build has no line floor";
  }
  return nullptr;
}

// A folder of its own in which each program is named by a short path, made
// the working folder while it lives, so that exec lays the program's path,
// the last string on the stack, in a few bytes below its top.
class ShortPaths {
 public:
  ShortPaths() : folder_(::testing::TempDir() + "argecho-short-XXXXXX") {
    if (::mkdtemp(folder_.data()) == nullptr) {
      ADD_FAILURE() << "mkdtemp: errno " << errno;
    }
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
  }
  ShortPaths(const ShortPaths&) = delete;
  ShortPaths& operator=(const ShortPaths&) = delete;
  ~ShortPaths() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }

  // "./" and `length` letters, a link to `program`, in place of the last.
  static std::string pathTo(const std::string& program, std::size_t length) {
    const std::string path = "./" + std::string(length, 'p');
    std::filesystem::remove(path);
    std::filesystem::create_symlink(program, path);
    return path;
  }

 private:
  std::string folder_;
  std::filesystem::path previous_;
};

BothRuns runBoth(std::size_t pathLength, const Launch& launch) {
  BothRuns runs;
  const std::string programs[2] = {kLineFloorProgram, programUnderTest().path};
  for (int run = 0; run != 2; ++run) {
    Launch shortLaunch = launch;
    shortLaunch.program = ShortPaths::pathTo(programs[run], pathLength);
    shortLaunch.arguments.front() = shortLaunch.program;
    Channel pipe = makePipe();
    shortLaunch.standardOutput = pipe.writer.get();
    ArgechoChild child(shortLaunch);
    pipe.writer.reset();
    runs.printed[run] = readArrived(pipe.reader.get());
    runs.status[run] = child.wait().status;
    runs.expected[run] = referenceLine(shortLaunch.arguments);
  }
  return runs;
}

// The strings lie back from the stack's top: the last argument's NUL moves
// down by one byte for each byte added to the environment or the program's
// path. Moved so through 64 bytes from just below the top, with no
// environment at first, the NUL falls on every byte of a 16-byte lane and
// of a 64-byte block, in the lanes right below the top too, which a lane
// read off its alignment would cross.
TEST(LineFloorAtTheStacksTop, FindsTheLastNulOnEveryByteOfALane) {
  if (const char* const reason = lineFloorSkipReason(); reason != nullptr) {
    GTEST_SKIP() << reason;
  }
  const ShortPaths paths;
  const std::vector<std::string> arguments{"", "at", "the", "top", std::string(150, 't')};
  constexpr std::size_t kLongestPath = 4;
  constexpr std::size_t kShortestEntry = 3;  // "E=" and its NUL
  for (std::size_t shift = 0; shift != 64; ++shift) {
    const std::size_t pathLength = shift < kLongestPath ? 1 + shift : 1;
    std::vector<std::string> environment;
    if (shift >= kLongestPath) {
      environment.push_back("E=" + std::string(shift - kShortestEntry, 'e'));
    }
    const Launch launch{.arguments = arguments, .environment = environment};
    const BothRuns runs = runBoth(pathLength, launch);
    for (int run = 0; run != 2; ++run) {
      const char* const which = run == 0 ? "the line floor" : "argecho";
      ASSERT_EQ(runs.status[run], "exit 0") << which << ", the NUL moved by " << shift;
      ASSERT_PRED_FORMAT2(sameBytes, runs.printed[run], runs.expected[run])
          << which << ", the NUL moved by " << shift;
    }
  }
}

// With no memory to be had for a line longer than the frame holds, each
// ends with status 1 and writes nothing: neither may lay the line in the
// frame instead.
TEST(LineFloorWithoutMemory, EndsWithStatusOneAndWritesNothing) {
  if (const char* const reason = lineFloorSkipReason(); reason != nullptr) {
    GTEST_SKIP() << reason;
  }
  if (underEmulation()) {
    GTEST_SKIP() << "under emulation strace would trace the emulator, not the program";
  }
  const std::optional<std::string> strace = findCommand("strace");
  if (!strace) {
    GTEST_SKIP() << "strace is not installed";
  }
  const std::string programs[2] = {kLineFloorProgram, programUnderTest().path};
  for (const std::string& program : programs) {
    Channel pipe = makePipe();
    ArgechoChild child({.arguments = {"line-floor", std::string(3000, 'm')},
                        .program = program,
                        .launcher = {*strace, "-f", "-qq", "-o", "/dev/null", "-e",
                                     "inject=mmap,?mmap2:error=ENOMEM", "--"},
                        .standardOutput = pipe.writer.get(),
                        .deadline = kMustEndPromptly});
    pipe.writer.reset();
    const std::string arrived = readArrived(pipe.reader.get());
    EXPECT_EQ(child.wait().status, "exit 1") << program;
    EXPECT_EQ(arrived.size(), 0U) << program;
  }
}

}  // namespace
}  // namespace argecho::testing
