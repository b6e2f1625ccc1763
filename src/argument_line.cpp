#include "argument_line.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace argecho {
namespace {

constexpr char kOpening = '[';
constexpr char kSeparator = ' ';
constexpr char kClosing = ']';
constexpr char kEnd = '\n';
constexpr std::size_t kFixedBytes = 3;  // the two brackets and the line feed

// Most arguments are short, and for them a look at a few bytes costs less
// than a call to the library's vector scan. Reads nothing past the NUL.
std::size_t lengthOf(const char* argument) noexcept {
  constexpr std::size_t kShort = 16;
  for (std::size_t length = 0; length != kShort; ++length) {
    if (argument[length] == '\0') {
      return length;
    }
  }
  return kShort + std::strlen(argument + kShort);
}

struct Layout {
  std::size_t lineLength;
  // Whether each argument starts right after the previous one's NUL, as the
  // kernel lays them out at exec.
  bool backToBack;
};

// The fixed bytes, one separator between neighbours, and the arguments.
Layout measure(ArgumentVector arguments) noexcept {
  Layout layout{.lineLength = kFixedBytes + (arguments.empty() ? 0 : arguments.size() - 1),
                .backToBack = !arguments.empty()};
  for (std::size_t index = 0; index != arguments.size(); ++index) {
    const std::size_t size = lengthOf(arguments[index]);
    layout.lineLength += size;
    if (index + 1 != arguments.size()) {
      layout.backToBack = layout.backToBack && arguments[index] + size + 1 == arguments[index + 1];
    }
  }
  return layout;
}

// Arguments laid out back to back are one block whose NULs stand exactly
// where the separators go: one pass over it copies the whole line.
char* copyBlock(char* next, ArgumentVector arguments, std::size_t blockLength) noexcept {
  const char* const block = arguments.front();
  return std::transform(block, block + blockLength, next,
                        [](char byte) { return byte == '\0' ? kSeparator : byte; });
}

char* copyEach(char* next, ArgumentVector arguments) noexcept {
  for (std::size_t index = 0; index != arguments.size(); ++index) {
    if (index != 0) {
      *next++ = kSeparator;
    }
    const std::size_t size = lengthOf(arguments[index]);
    std::memcpy(next, arguments[index], size);
    next += size;
  }
  return next;
}

// Taking a large buffer's pages one fault at a time costs more than filling
// them; one request for all of them at once does not. Only whole pages that
// lie inside the buffer are asked for, and a kernel that does not know the
// request simply leaves the pages to be faulted in.
void takeAllPagesAtOnce(char* storage, std::size_t length) noexcept {
  constexpr std::size_t kWorthItFrom = std::size_t{64} * 1024;
  constexpr std::size_t kPage = 4096;
  if (length < kWorthItFrom) {
    return;
  }
  const auto offsetInPage = [](const char* byte) {
    return reinterpret_cast<std::uintptr_t>(byte) % kPage;
  };
  char* const firstPage = storage + (kPage - offsetInPage(storage)) % kPage;
  char* const endOfPages = storage + length - offsetInPage(storage + length);
  ::madvise(firstPage, static_cast<std::size_t>(endOfPages - firstPage), MADV_POPULATE_WRITE);
}

}  // namespace

ArgumentLine formatArgumentLine(ArgumentVector arguments) noexcept {
  const Layout layout = measure(arguments);
  // Not zeroed: every byte is written below.
  auto* const storage = static_cast<char*>(std::malloc(layout.lineLength));
  if (storage == nullptr) {
    return {nullptr, 0};
  }
  takeAllPagesAtOnce(storage, layout.lineLength);
  char* next = storage;
  *next++ = kOpening;
  next = layout.backToBack ? copyBlock(next, arguments, layout.lineLength - kFixedBytes)
                           : copyEach(next, arguments);
  *next++ = kClosing;
  *next = kEnd;
  return {storage, layout.lineLength};
}

}  // namespace argecho
