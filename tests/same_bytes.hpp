#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "gtest/gtest.h"

namespace argecho::testing {

// How many bytes either side of the first difference a failure shows: enough
// to recognise the place, few enough that a failure of a line of megabytes
// still fits on a screen.
inline constexpr std::size_t kExcerptReach = 40;

inline std::size_t firstDifference(std::string_view actual, std::string_view expected) {
  const auto [inActual, inExpected] =
      std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  return static_cast<std::size_t>(inActual - actual.begin());
}

// The bytes as a C string literal would spell them, so that a line feed, a
// control byte or a high byte shows as itself.
inline std::string spelled(std::string_view bytes) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string spelling;
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    if (byte == '\n') {
      spelling += "\\n";
    } else if (byte == '\\' || byte == '"') {
      spelling += {'\\', byte};
    } else if (code < 0x20 || code >= 0x7f) {
      spelling += {'\\', 'x', kHex[code >> 4], kHex[code & 0xf]};
    } else {
      spelling += byte;
    }
  }
  return spelling;
}

// BYTES from kExcerptReach before OFFSET to kExcerptReach after it, quoted,
// with "..." where it is cut.
inline std::string excerptAround(std::string_view bytes, std::size_t offset) {
  const std::size_t from = offset > kExcerptReach ? offset - kExcerptReach : 0;
  const std::string_view excerpt = bytes.substr(std::min(from, bytes.size()), 2 * kExcerptReach);
  return (from > 0 ? "..." : "") + ('"' + spelled(excerpt) + '"') +
         (from + excerpt.size() < bytes.size() ? "..." : "");
}

// For EXPECT_PRED_FORMAT2 and ASSERT_PRED_FORMAT2: whether two byte strings
// are equal, and where they are not, the offset of the first byte that
// differs, both lengths and a short excerpt of each around it, rather than
// both strings whole, which can run to megabytes.
inline ::testing::AssertionResult sameBytes(const char* actualExpression,
                                            const char* expectedExpression, std::string_view actual,
                                            std::string_view expected) {
  if (actual == expected) {
    return ::testing::AssertionSuccess();
  }
  const std::size_t offset = firstDifference(actual, expected);
  return ::testing::AssertionFailure()
         << actualExpression << " and " << expectedExpression << " differ from byte " << offset
         << ": " << actual.size() << " bytes against " << expected.size() << "\n  "
         << actualExpression << ": " << excerptAround(actual, offset) << "\n  "
         << expectedExpression << ": " << excerptAround(expected, offset);
}

}  // namespace argecho::testing
