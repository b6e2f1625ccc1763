// Rendering of the argument vector as the one line argecho prints.
//
// The line is '[', the arguments joined by single spaces, ']' and '\n'. Every
// argument is copied byte for byte: nothing is quoted, escaped, decoded or
// truncated, so an argument holding a space or a bracket reads like two, and
// one holding a line feed spreads the line over several.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <span>

namespace argecho {

// The argument strings as the process received them, invocation name first.
// A view: the bytes are never copied except into the line.
using ArgumentVector = std::span<const char* const>;

// The bytes of one rendered line, owned.
class ArgumentLine {
 public:
  // The whole line; empty only when no memory could be had for it, since a
  // rendered line is never shorter than "[]\n".
  [[nodiscard]] std::span<const char> bytes() const noexcept { return {storage_.get(), size_}; }

 private:
  struct FreeStorage {
    void operator()(char* storage) const noexcept { std::free(storage); }
  };

  ArgumentLine(char* storage, std::size_t size) noexcept : storage_(storage), size_(size) {}

  std::unique_ptr<char[], FreeStorage> storage_;
  std::size_t size_;

  friend ArgumentLine formatArgumentLine(ArgumentVector arguments) noexcept;
};

// Renders the arguments in one pass into one buffer sized up front. The same
// arguments always give the same bytes; the only failure is running out of
// memory, which gives an empty line.
[[nodiscard]] ArgumentLine formatArgumentLine(ArgumentVector arguments) noexcept;

}  // namespace argecho
