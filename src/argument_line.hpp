// Rendering of the argument vector as the one line argecho prints.
//
// The line is '[', the arguments joined by single spaces, ']' and '\n'. Every
// argument is copied byte for byte: nothing is quoted, escaped, decoded or
// truncated, so an argument holding a space or a bracket reads like two, and
// one holding a line feed spreads the line over several.
#pragma once

#include <cstddef>
#include <span>

#include "platform.hpp"

namespace argecho {

// The argument strings as the process received them, invocation name first.
// A view: the bytes are never copied except into the line.
using ArgumentVector = std::span<const char* const>;

// The bytes of one rendered line, owned. A short line is kept inside the
// object itself, so that it costs no request for memory at all; the object
// therefore stays where it was made and is neither copied nor moved.
class ArgumentLine {
 public:
  // The longest line kept inside the object. Most command lines fit; a
  // longer one takes memory from the platform.
  static constexpr std::size_t kInsideBytes = 240;

  ArgumentLine(const ArgumentLine&) = delete;
  ArgumentLine& operator=(const ArgumentLine&) = delete;
  ~ArgumentLine();

  // The whole line; empty only when no memory could be had for it, since a
  // rendered line is never shorter than "[]\n".
  [[nodiscard]] std::span<const char> bytes() const noexcept { return {line_, size_}; }

 private:
  explicit ArgumentLine(ArgumentVector arguments) noexcept;

  [[nodiscard]] bool heldInside() const noexcept { return storage_.bytes == inside_; }

  // Room to start the line where its copy is quickest, wherever it is held.
  static constexpr std::size_t kSlack = platform::kCopyAlignment - 1;

  platform::Memory storage_{.bytes = nullptr, .extent = 0};
  char* line_ = nullptr;
  std::size_t size_ = 0;
  char inside_[kInsideBytes + kSlack];  // not zeroed: every byte used is written

  friend ArgumentLine formatArgumentLine(ArgumentVector arguments) noexcept;
};

// Renders the arguments in one pass into one buffer sized up front. The same
// arguments always give the same bytes; the only failure is running out of
// memory, which gives an empty line. A line too long for a size_t to count,
// which only a vector built in the process can ask for, fails the same way.
[[nodiscard]] ArgumentLine formatArgumentLine(ArgumentVector arguments) noexcept;

}  // namespace argecho
