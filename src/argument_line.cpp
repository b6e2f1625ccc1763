#include "argument_line.hpp"

#include <cstdint>
#include <cstring>
#include <limits>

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
  // Whether the length fits in a size_t at all.
  bool representable;
};

// The fixed bytes, one separator between neighbours, and the arguments. The
// separators cannot overflow, since the argument pointers alone take more
// bytes than there are separators; the arguments' lengths can, on a 32-bit
// target, when one string is named many times over.
Layout measure(ArgumentVector arguments) noexcept {
  Layout layout{.lineLength = kFixedBytes + (arguments.empty() ? 0 : arguments.size() - 1),
                .backToBack = !arguments.empty(),
                .representable = true};
  for (std::size_t index = 0; index != arguments.size(); ++index) {
    const std::size_t size = lengthOf(arguments[index]);
    if (size > std::numeric_limits<std::size_t>::max() - layout.lineLength) {
      layout.representable = false;
      return layout;
    }
    layout.lineLength += size;
    if (index + 1 != arguments.size()) {
      layout.backToBack = layout.backToBack && arguments[index] + size + 1 == arguments[index + 1];
    }
  }
  return layout;
}

// Arguments laid out back to back are one block whose NULs stand exactly
// where the separators go: one pass over it copies the whole line.
static_assert(kSeparator == ' ', "the platform's copy turns NULs into spaces");
char* copyBlock(char* next, ArgumentVector arguments, std::size_t blockLength) noexcept {
  platform::copySpacingNuls(next, arguments.front(), blockLength);
  return next + blockLength;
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

// How far into the storage the line starts so that the block's copy, one
// byte in, has the target share the source's offset within the copy's
// alignment.
std::size_t alignedStart(const char* storage, const char* block) noexcept {
  const auto target = reinterpret_cast<std::uintptr_t>(storage) + 1;
  const auto source = reinterpret_cast<std::uintptr_t>(block);
  return (source - target) % platform::kCopyAlignment;
}

}  // namespace

ArgumentLine::ArgumentLine(ArgumentVector arguments) noexcept {
  const Layout layout = measure(arguments);
  // A line longer than memory can address needs more memory than there is.
  if (!layout.representable) {
    return;
  }
  if (layout.lineLength <= kInsideBytes) {
    storage_ = {.bytes = inside_, .extent = sizeof inside_};
  } else {
    const platform::Outcome<platform::Memory> memory =
        platform::obtainMemory(layout.lineLength + kSlack);
    if (memory.error != 0) {
      return;
    }
    storage_ = memory.value;
  }
  line_ = storage_.bytes;
  if (layout.backToBack) {
    line_ += alignedStart(storage_.bytes, arguments.front());
  }
  size_ = layout.lineLength;
  char* next = line_;
  *next++ = kOpening;
  next = layout.backToBack ? copyBlock(next, arguments, layout.lineLength - kFixedBytes)
                           : copyEach(next, arguments);
  *next++ = kClosing;
  *next = kEnd;
}

ArgumentLine::~ArgumentLine() {
  if (storage_.bytes != nullptr && !heldInside()) {
    platform::releaseMemory(storage_);
  }
}

// Made in place in the caller's object: a returned prvalue is never moved.
ArgumentLine formatArgumentLine(ArgumentVector arguments) noexcept {
  return ArgumentLine(arguments);
}

}  // namespace argecho
