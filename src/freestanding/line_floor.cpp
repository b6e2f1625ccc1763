// The line floor: the cheapest run that still does everything argecho's
// line requires, so that the benchmarks can show what argecho spends beyond
// it. Standard output's flags are read once. The line's length is the sum
// of the arguments' lengths, since a line is sized before it is built; each
// is found as argecho finds it, by the compiler's own strlen where it has
// one (s390x's search instruction) and the runtime's scan elsewhere. The
// arguments, which exec lays back to back, are copied in one pass by the
// runtime's own copy, with their NULs turned into spaces. The line is held
// where argecho holds it, in the frame when short and in the runtime's own
// memory otherwise, huge pages and all, starting where the copy is
// quickest; one write; the exit. It trusts exec's layout, which argecho
// checks, and it prints what argecho prints.
//
// Built on the runtime's own entry, start-up, system calls, scan and copy,
// which are already the cheapest this processor allows, on the path that
// start-up chose for it as it does for argecho.
#include <cstddef>
#include <cstdint>

#include "argument_line.hpp"
#include "kernel.hpp"
#include "memory.hpp"
#include "platform.hpp"

namespace {

constexpr int kStandardOutput = 1;
constexpr std::size_t kFixedBytes = 3;  // the two brackets and the line feed
constexpr std::size_t kSlack = argecho::platform::kCopyAlignment - 1;

std::size_t lineLengthOf(const char* const* arguments, std::size_t count) noexcept {
  std::size_t length = kFixedBytes + (count == 0 ? 0 : count - 1);
  for (std::size_t index = 0; index != count; ++index) {
    length += __builtin_strlen(arguments[index]);
  }
  return length;
}

// As argecho's line starts: where the copy, one byte in, has its target
// share the arguments' offset within the copy's alignment.
std::size_t alignedStart(const char* storage, const char* block) noexcept {
  const auto target = reinterpret_cast<std::uintptr_t>(storage) + 1;
  const auto source = reinterpret_cast<std::uintptr_t>(block);
  return (source - target) % argecho::platform::kCopyAlignment;
}

}  // namespace

int main(int argc, char* argv[]) {
  (void)argecho::kernel::fcntl(kStandardOutput, argecho::kernel::kGetStatusFlags);
  const auto count = static_cast<std::size_t>(argc);
  const std::size_t lineLength = lineLengthOf(argv, count);
  char inside[argecho::ArgumentLine::kInsideBytes + kSlack];
  char* storage = inside;
  if (lineLength > argecho::ArgumentLine::kInsideBytes) {
    const argecho::platform::Outcome<argecho::platform::Memory> memory =
        argecho::platform::obtainMemory(lineLength + kSlack);
    if (memory.error != 0) {
      return 1;
    }
    storage = memory.value.bytes;
  }
  char* line = storage;
  if (count != 0) {
    line += alignedStart(storage, argv[0]);
    argecho::runtime::copySpacingNuls(line + 1, argv[0], lineLength - kFixedBytes);
  }
  line[0] = '[';
  line[lineLength - 2] = ']';
  line[lineLength - 1] = '\n';
  const argecho::Outcome<std::size_t> written =
      argecho::kernel::write(kStandardOutput, line, lineLength);
  return written.error == 0 && written.value == lineLength ? 0 : 1;
}
