// The line floor: the cheapest run that still does everything argecho's
// line requires, so that the benchmarks can show what argecho spends beyond
// it. Standard output's flags are read once; the arguments, which exec lays
// back to back, are copied in one pass with their NULs turned into spaces,
// the last one's end found sixteen bytes at a time; the line is held where
// argecho holds it, in the frame when short and in the runtime's own memory
// otherwise, huge pages and all; one write; the exit. It trusts exec's
// layout, which argecho checks, and it prints what argecho prints.
//
// Built on the runtime's own entry, start-up and system calls, which are
// already the cheapest this processor allows (the floor's), and compiled
// for the processor's vector unit wherever one is found in every processor
// that runs the build (i386: SSE2, as bench/run's machine has).
#include <cstddef>
#include <cstdint>

#include "kernel.hpp"
#include "platform.hpp"

namespace {

using Byte = unsigned char;
using Lane = Byte __attribute__((vector_size(16)));
constexpr std::size_t kLaneBytes = sizeof(Lane);
constexpr std::size_t kInsideBytes = 240;  // as argecho's line object holds
constexpr int kStandardOutput = 1;

// Lanes are loaded where they are used and never passed or returned by
// value: where the baseline has no vector registers (32-bit PowerPC), a
// vector argument would change the ABI.
bool holdsNul(const Byte* bytes) noexcept {
  Lane lane;
  __builtin_memcpy(&lane, bytes, kLaneBytes);
  const auto found = lane == Lane{};
  std::uint64_t halves[2];
  __builtin_memcpy(halves, &found, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

// An aligned lane never crosses a page, so reading all of the one that
// holds the NUL cannot fault.
std::size_t lengthOf(const char* string) noexcept {
  const auto* next = reinterpret_cast<const Byte*>(string);
  while (reinterpret_cast<std::uintptr_t>(next) % kLaneBytes != 0 && *next != 0) {
    ++next;
  }
  if (*next != 0) {
    while (!holdsNul(next)) {
      next += kLaneBytes;
    }
    while (*next != 0) {
      ++next;
    }
  }
  return static_cast<std::size_t>(next - reinterpret_cast<const Byte*>(string));
}

void copyLaneSpacingNuls(Byte* target, const Byte* source) noexcept {
  Lane lane;
  __builtin_memcpy(&lane, source, kLaneBytes);
  const Lane spaces = Lane{} + ' ';
  lane |= reinterpret_cast<Lane>(lane == Lane{}) & spaces;
  __builtin_memcpy(target, &lane, kLaneBytes);
}

// The last lane overlaps the one before it rather than reading past the
// block, which may end at the top of the stack.
void copySpacingNuls(Byte* target, const Byte* source, std::size_t count) noexcept {
  if (count < kLaneBytes) {
    for (std::size_t index = 0; index != count; ++index) {
      target[index] = source[index] == 0 ? Byte{' '} : source[index];
    }
    return;
  }
  for (std::size_t index = 0; index < count - kLaneBytes; index += kLaneBytes) {
    copyLaneSpacingNuls(target + index, source + index);
  }
  copyLaneSpacingNuls(target + count - kLaneBytes, source + count - kLaneBytes);
}

}  // namespace

int main(int argc, char* argv[]) {
  (void)argecho::kernel::fcntl(kStandardOutput, argecho::kernel::kGetStatusFlags);
  const auto count = static_cast<std::size_t>(argc);
  const char* const last = count == 0 ? nullptr : argv[count - 1];
  const std::size_t blockLength =
      count == 0 ? 0 : static_cast<std::size_t>(last + lengthOf(last) - argv[0]);
  const std::size_t lineLength = blockLength + 3;
  char inside[kInsideBytes];
  char* line = inside;
  if (lineLength > kInsideBytes) {
    const argecho::platform::Outcome<argecho::platform::Memory> memory =
        argecho::platform::obtainMemory(lineLength);
    if (memory.error != 0) {
      return 1;
    }
    line = memory.value.bytes;
  }
  line[0] = '[';
  copySpacingNuls(reinterpret_cast<Byte*>(line + 1), reinterpret_cast<const Byte*>(argv[0]),
                  blockLength);
  line[lineLength - 2] = ']';
  line[lineLength - 1] = '\n';
  const argecho::Outcome<std::size_t> written =
      argecho::kernel::write(kStandardOutput, line, lineLength);
  return written.error == 0 && written.value == lineLength ? 0 : 1;
}
