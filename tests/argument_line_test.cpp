/*
 * Checks the exact bytes an argument vector turns into: an opening bracket, the elements with one
 * space between neighbours, a closing bracket and a line feed. Table cases and random vectors go
 * through `render`, which places the strings in memory by the chosen `Layout`; the tests of
 * shared, reordered or very long storage build their pointers by hand and call
 * `formatArgumentLine` themselves. Expected bytes come from literals, from strings built in the
 * test, or, for random vectors, from `referenceLine`. Two further tests look past the text, at
 * where the line is stored and at how a length too large to count ends.
 */
#include "argument_line.hpp"

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "case_name.hpp"
#include "gtest/gtest.h"
#include "reference_line.hpp"
#include "render_line.hpp"
#include "same_bytes.hpp"

namespace argecho {
namespace {

using testing::Layout;
using testing::PrintTo;
using testing::sameBytes;

std::string render(const std::vector<std::string>& arguments, Layout layout) {
  return testing::renderLine(arguments, layout);
}

struct FormatCase {
  // Becomes part of the test's name through `CaseName`, so within one table it must be unique and
  // made of letters and digits only, or GoogleTest refuses the suite.
  const char* name;
  std::vector<std::string> arguments;
  std::string expected;
};

// Each case runs under both layouts, so an expected line may depend only on the strings and not on
// where they lie.
class LineFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(LineFormat, RendersExactBytesFromScatteredArguments) {
  EXPECT_PRED_FORMAT2(sameBytes, render(GetParam().arguments, Layout::scattered),
                      GetParam().expected);
}

TEST_P(LineFormat, RendersExactBytesFromArgumentsBackToBack) {
  EXPECT_PRED_FORMAT2(sameBytes, render(GetParam().arguments, Layout::backToBack),
                      GetParam().expected);
}

// The empty cases pin down the separator rule: n elements give n - 1 spaces, whatever their
// lengths. Three empty strings thus give two spaces, while an empty vector and a single empty
// string both give "[]".
const FormatCase kFormatCases[] = {
    {"EmptyVector", {}, "[]\n"},
    {"OneElement", {"argecho"}, "[argecho]\n"},
    {"SeveralElements", {"argecho", "a", "bc"}, "[argecho a bc]\n"},
    {"OneEmptyElement", {""}, "[]\n"},
    {"EmptyFirst", {"", "x"}, "[ x]\n"},
    {"EmptyMiddle", {"a", "", "b"}, "[a  b]\n"},
    {"EmptyLast", {"a", ""}, "[a ]\n"},
    {"ThreeEmptyInARow", {"a", "", "", "", "b"}, "[a    b]\n"},
    {"OnlyEmpties", {"", "", ""}, "[  ]\n"},
    {"SpaceInsideIsNotQuoted", {"a b", "c"}, "[a b c]\n"},
    {"Brackets", {"[", "]x[", "]"}, "[[ ]x[ ]]\n"},
    {"Tab", {"a\tb"}, "[a\tb]\n"},
    {"LineFeed", {"a\nb", "c"}, "[a\nb c]\n"},
    {"CarriageReturn", {"a\r"}, "[a\r]\n"},
    {"ControlBytes", {"\x01\x1b[0m\x7f"}, "[\x01\x1b[0m\x7f]\n"},
    {"HighBytes", {"\x80\xfe\xff", "\xc3\xa9"}, "[\x80\xfe\xff \xc3\xa9]\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LineFormat, ::testing::ValuesIn(kFormatCases),
                         argecho::testing::CaseName());

TEST(LineFormat, SpaceInsideAnElementReadsLikeTwoElements) {
  EXPECT_PRED_FORMAT2(sameBytes, render({"a b", "c"}, Layout::scattered),
                      render({"a", "b", "c"}, Layout::scattered));
}

TEST(LineFormat, LongElementIsNotTruncated) {
  // The whole line is 300,013 bytes: 9 before the long element, 300,000 in it and 4 after. That is
  // far more than fits inside an `ArgumentLine`.
  const std::string longArgument(300'000, 'q');
  for (const Layout layout : {Layout::scattered, Layout::backToBack}) {
    EXPECT_PRED_FORMAT2(sameBytes, render({"argecho", longArgument, "z"}, layout),
                        "[argecho " + longArgument + " z]\n");
  }
}

// Arguments that share one block without lying back to back in order.
TEST(LineFormat, ArgumentsInOneBlockOutOfOrderRenderInVectorOrder) {
  // The length is given because construction from a plain literal would stop at the first NUL. The
  // 14 bytes include the literal's own terminator, which ends "three"; the strings start at
  // offsets 0, 4 and 8.
  const std::string block("one\0two\0three", 14);
  const std::vector<const char*> pointers{block.data() + 4, block.data(), block.data() + 8,
                                          block.data() + 4};
  const ArgumentLine line = formatArgumentLine(pointers);
  EXPECT_PRED_FORMAT2(sameBytes, std::string(line.bytes().begin(), line.bytes().end()),
                      "[two one three two]\n");
}

// A vector built in a process may name one string twice, or point into the
// middle of another: no pointer's neighbour tells where its string ends.
struct SharedStorageCase {
  const char* name;
  std::vector<std::size_t> offsets;
  std::string expected;
};

class SharedStorage : public ::testing::TestWithParam<SharedStorageCase> {};

TEST_P(SharedStorage, EachPointerRendersItsOwnString) {
  // Offset 0 is "xy", 1 is its tail "y", 2 is the NUL itself and so an empty string, and 3 is "z",
  // ended by the fifth byte.
  const std::string block("xy\0z", 5);
  std::vector<const char*> pointers;
  for (const std::size_t offset : GetParam().offsets) {
    pointers.push_back(block.data() + offset);
  }
  const ArgumentLine line = formatArgumentLine(pointers);
  EXPECT_PRED_FORMAT2(sameBytes, std::string(line.bytes().begin(), line.bytes().end()),
                      GetParam().expected);
}

// Taking the byte before the next pointer as a string's end works for offsets 0 and 3, giving two
// bytes for "xy". For 0 and 1 it would give none, and for 3 and 3 a negative length. The last two
// cases mix fitting and misleading neighbours in either order.
INSTANTIATE_TEST_SUITE_P(
    Vectors, SharedStorage,
    ::testing::Values(SharedStorageCase{"OneStringTwice", {0, 0}, "[xy xy]\n"},
                      SharedStorageCase{"EmptyStringTwice", {2, 2}, "[ ]\n"},
                      SharedStorageCase{"TailOfThePrevious", {0, 1}, "[xy y]\n"},
                      SharedStorageCase{"TailThenWhole", {1, 0}, "[y xy]\n"},
                      SharedStorageCase{"BackToBackThenRepeated", {0, 3, 3, 0}, "[xy z z xy]\n"},
                      SharedStorageCase{"RepeatedThenBackToBack", {0, 0, 3}, "[xy xy z]\n"}),
    argecho::testing::CaseName());

// A line of up to ArgumentLine::kInsideBytes is kept inside the object: a
// command line that short must cost no request for memory. One byte more
// takes memory.
TEST(LineStorage, ShortLinesLieInsideTheObjectAndLongerOnesDoNot) {
  constexpr std::size_t kInside = ArgumentLine::kInsideBytes;
  // The lower bound keeps `kInside - 1` at 3 or more, so that the subtraction of 3 below cannot
  // wrap; the upper bound makes 4096 a length that must lie outside.
  static_assert(kInside > 3 && kInside < 4096);
  const std::size_t lineLengths[] = {3, kInside - 1, kInside, kInside + 1, 4096};
  for (const std::size_t lineLength : lineLengths) {
    // Two brackets and the line feed take three bytes, and a single argument has no separator.
    const std::string argument(lineLength - 3, 'i');
    const std::vector<const char*> pointers{argument.c_str()};
    const ArgumentLine line = formatArgumentLine(pointers);
    ASSERT_EQ(line.bytes().size(), lineLength);
    const auto* const object = reinterpret_cast<const char*>(&line);
    // Compares addresses: the line is inside when its first byte falls within the object's own
    // `sizeof` bytes.
    const bool inside = line.bytes().data() >= object && line.bytes().data() < object + sizeof line;
    EXPECT_EQ(inside, lineLength <= kInside) << "a line of " << lineLength << " bytes";
  }
}

// exec keeps a real vector far below it, but a vector built in a process
// can name one string often enough that the line's length passes what a
// size_t counts. That is a line no memory could hold: it must fail as one,
// not wrap to a short length and overrun the buffer.
TEST(LineFormat, LineLongerThanASizeCanCountFailsAsNoMemoryWould) {
  if constexpr (sizeof(std::size_t) > 4) {
    GTEST_SKIP() << "only a 32-bit size_t can be passed by a vector that fits in memory";
  }
#ifdef ARGECHO_EMULATED_PROCESSOR
  GTEST_SKIP() << "the 4 GiB it scans take a minute of an emulated processor: i386's suite, "
                  "which runs natively, runs it";
#endif
  const std::string element(std::size_t{4} << 20, 'w');
  // With a 32-bit size_t this is 1023 + 2 = 1025 elements of 4 MiB, or 4 GiB and 4 MiB of text.
  // With 1024 spaces and 3 framing bytes, a wrapped length would be a plausible 4,195,331.
  const std::size_t count = ~std::size_t{0} / element.size() + 2;
  // Every pointer names the same string, so the test itself needs little more than 4 MiB.
  const std::vector<const char*> pointers(count, element.c_str());
  const ArgumentLine line = formatArgumentLine(pointers);
  // No bytes can only mean failure, since even an empty vector renders as "[]" and a line feed.
  EXPECT_TRUE(line.bytes().empty()) << line.bytes().size() << " bytes rendered";
}

std::vector<std::string> randomArguments(std::mt19937& random) {
  std::uniform_int_distribution<std::size_t> count(0, 12);
  std::uniform_int_distribution<std::size_t> length(0, 40);
  // Starts at 1 because a NUL would end the argument early once it is passed as a C string. Drawn
  // as int, since the standard distributions are not defined for character types.
  std::uniform_int_distribution<int> byte(1, 255);
  std::vector<std::string> arguments(count(random));
  for (std::string& argument : arguments) {
    argument.resize(length(random));
    for (char& c : argument) {
      c = static_cast<char>(byte(random));
    }
  }
  return arguments;
}

TEST(LineFormat, MatchesReferenceOnRandomVectors) {
  // Fixed so that a failure can be repeated. The generator's state carries over from round to
  // round, so reaching a failing round means replaying those before it.
  constexpr unsigned kSeed = 20261230;
  std::mt19937 random(kSeed);
  for (int round = 0; round != 5000; ++round) {
    const std::vector<std::string> arguments = randomArguments(random);
    const Layout layout = round % 2 == 0 ? Layout::scattered : Layout::backToBack;
    ASSERT_PRED_FORMAT2(sameBytes, render(arguments, layout), testing::referenceLine(arguments))
        << "seed " << kSeed << ", round " << round;
  }
}

}  // namespace
}  // namespace argecho
