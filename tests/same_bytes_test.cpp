#include "same_bytes.hpp"

#include <string>

#include "gtest/gtest.h"

namespace argecho::testing {
namespace {

// What a failing comparison of a long line prints must fit on a screen,
// whatever the line's length, and still say where the two part.
TEST(SameBytes, AFailureOfAMegabyteLineSaysWhereItDiffersInAFewLines) {
  const std::string expected = "[argecho " + std::string(1 << 20, 'q') + " z]\n";
  std::string actual = expected;
  actual[actual.size() - 2] = '>';
  const std::string report = sameBytes("actual", "expected", actual, expected).message();
  EXPECT_LE(report.size(), 4096U) << report.substr(0, 200);
  EXPECT_NE(report.find("from byte " + std::to_string(expected.size() - 2)), std::string::npos)
      << report;
  EXPECT_NE(report.find("q z>\\n\""), std::string::npos) << report;
  EXPECT_NE(report.find("q z]\\n\""), std::string::npos) << report;
}

TEST(SameBytes, ALineCutShortGivesBothLengths) {
  const std::string expected(100'000, 'x');
  const std::string report =
      sameBytes("actual", "expected", expected.substr(0, 65'536), expected).message();
  EXPECT_NE(report.find("from byte 65536: 65536 bytes against 100000"), std::string::npos)
      << report;
  EXPECT_LE(report.size(), 4096U);
}

TEST(SameBytes, EqualBytesPass) {
  EXPECT_TRUE(sameBytes("actual", "expected", std::string("a\0b", 3), std::string("a\0b", 3)));
  EXPECT_FALSE(sameBytes("actual", "expected", std::string("a\0b", 3), std::string("a\0c", 3)));
}

}  // namespace
}  // namespace argecho::testing
