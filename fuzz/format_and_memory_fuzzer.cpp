// Checks, on inputs libFuzzer makes up, that formatArgumentLine renders
// arguments scattered and back to back exactly as the plain definition of the
// line does, and that the runtime's memory functions agree with the C
// library's, its copy of the line's block with the C++ library's.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "memory.hpp"
#include "reference_line.hpp"
#include "render_line.hpp"

namespace {

void require(bool holds) {
  if (!holds) {
    std::abort();
  }
}

// The input's NULs split it into arguments, empty ones included.
void checkLine(std::span<const std::uint8_t> input) {
  const std::string block(input.begin(), input.end());
  std::vector<std::string> arguments;
  for (std::size_t start = 0; start <= block.size();) {
    const std::size_t end = std::min(block.find('\0', start), block.size());
    arguments.push_back(block.substr(start, end - start));
    start = end + 1;
  }
  if (!block.empty() && block.back() == '\0') {
    arguments.pop_back();
  }
  const std::string expected = argecho::testing::referenceLine(arguments);
  for (const auto layout :
       {argecho::testing::Layout::scattered, argecho::testing::Layout::backToBack}) {
    require(argecho::testing::renderLine(arguments, layout) == expected);
  }
}

// Two offsets and a count taken from the input's first bytes, inside a
// buffer that holds the input twice over.
struct Span {
  std::size_t target;
  std::size_t source;
  std::size_t count;
};

Span spanWithin(std::span<const std::uint8_t> input, std::size_t size) {
  const auto at = [&](std::size_t index) -> std::size_t {
    return index < input.size() ? input[index] : 0;
  };
  const std::size_t target = size == 0 ? 0 : (at(0) | at(1) << 8) % size;
  const std::size_t source = size == 0 ? 0 : (at(2) | at(3) << 8) % size;
  const std::size_t room = size - std::max(target, source);
  const std::size_t count = room == 0 ? 0 : (at(4) | at(5) << 8) % (room + 1);
  return {.target = target, .source = source, .count = count};
}

void checkMemoryFunctions(std::span<const std::uint8_t> input) {
  using namespace argecho::runtime;
  std::vector<std::uint8_t> original(input.begin(), input.end());
  original.insert(original.end(), input.begin(), input.end());
  const std::size_t size = original.size();
  if (size == 0) {
    return;  // the C library's functions may not be given null pointers
  }
  const Span span = spanWithin(input, size);

  std::vector<std::uint8_t> ours = original;
  std::vector<std::uint8_t> theirs = original;
  const bool apart =
      span.target + span.count <= span.source || span.source + span.count <= span.target;
  if (apart) {
    copyBytes(ours.data() + span.target, ours.data() + span.source, span.count);
    std::memcpy(theirs.data() + span.target, theirs.data() + span.source, span.count);
    require(ours == theirs);
  }
  moveBytes(ours.data() + span.target, ours.data() + span.source, span.count);
  std::memmove(theirs.data() + span.target, theirs.data() + span.source, span.count);
  require(ours == theirs);

  const int fill = input.empty() ? 0 : input.back();
  fillBytes(ours.data() + span.target, fill, span.count);
  std::memset(theirs.data() + span.target, fill, span.count);
  require(ours == theirs);

  // Into another buffer, as the line is copied.
  {
    std::vector<std::uint8_t> spaced = original;
    std::vector<std::uint8_t> expected = original;
    copySpacingNuls(reinterpret_cast<char*>(spaced.data() + span.target),
                    reinterpret_cast<const char*>(original.data() + span.source), span.count);
    std::replace_copy(original.begin() + static_cast<std::ptrdiff_t>(span.source),
                      original.begin() + static_cast<std::ptrdiff_t>(span.source + span.count),
                      expected.begin() + static_cast<std::ptrdiff_t>(span.target), std::uint8_t{0},
                      std::uint8_t{' '});
    require(spaced == expected);
  }

  const int ourOrder =
      compareBytes(original.data() + span.target, original.data() + span.source, span.count);
  const int theirOrder =
      std::memcmp(original.data() + span.target, original.data() + span.source, span.count);
  require((ourOrder < 0) == (theirOrder < 0) && (ourOrder > 0) == (theirOrder > 0));

  // Strings that start at every offset of a block, so that the block scan
  // meets every alignment.
  std::string string(original.begin(), original.end());
  string.push_back('\0');
  for (std::size_t start = 0; start < std::min<std::size_t>(string.size(), 64); ++start) {
    require(measureString(string.c_str() + start) == std::strlen(string.c_str() + start));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::span<const std::uint8_t> input(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    checkLine(input);
  } else {
    checkMemoryFunctions(input);
  }
  return 0;
}
