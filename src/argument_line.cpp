#include "argument_line.hpp"

#include <cstring>

namespace argecho {
namespace {

constexpr char kOpening = '[';
constexpr char kSeparator = ' ';
constexpr char kClosing = ']';
constexpr char kEnd = '\n';

// Three fixed bytes, one separator between neighbours, and the arguments.
std::size_t lineLength(ArgumentVector arguments) noexcept {
  std::size_t length = 3 + (arguments.empty() ? 0 : arguments.size() - 1);
  for (const char* argument : arguments) {
    length += std::strlen(argument);
  }
  return length;
}

}  // namespace

ArgumentLine formatArgumentLine(ArgumentVector arguments) noexcept {
  const std::size_t length = lineLength(arguments);
  // Not zeroed: every byte is written below.
  auto* const storage = static_cast<char*>(std::malloc(length));
  if (storage == nullptr) {
    return {nullptr, 0};
  }
  char* next = storage;
  *next++ = kOpening;
  for (std::size_t index = 0; index != arguments.size(); ++index) {
    if (index != 0) {
      *next++ = kSeparator;
    }
    const std::size_t size = std::strlen(arguments[index]);
    std::memcpy(next, arguments[index], size);
    next += size;
  }
  *next++ = kClosing;
  *next = kEnd;
  return {storage, length};
}

}  // namespace argecho
