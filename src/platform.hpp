// The operating system as argecho uses it: the few calls the write path, the
// broken-pipe ending and the line's memory need. Each call gives back its
// result as an Outcome (outcome.hpp): the value and the error number that
// stopped it.
//
// Two implementations keep this contract: one on the C library, and one
// that makes the system calls itself, for a process with no C library.
#pragma once

#include <cstddef>

#include "outcome.hpp"

namespace argecho::platform {

using argecho::Outcome;

// What poll can be asked about; everything else is `other`.
enum class FileKind { fifo, socket, characterDevice, other };

// One write request; the count taken, which may be less than asked for.
[[nodiscard]] Outcome<std::size_t> writeBytes(int descriptor, const char* bytes,
                                              std::size_t count) noexcept;

// Whether the descriptor's status flags show O_NONBLOCK. Reads, never sets.
[[nodiscard]] Outcome<bool> isNonBlocking(int descriptor) noexcept;

[[nodiscard]] Outcome<FileKind> kindOf(int descriptor) noexcept;

// What ended a wait on a descriptor: room for more bytes, a hang-up or an
// error on it, or neither before the bound passed.
enum class Wake { room, hungUpOrFailed, timedOut };

// Sleeps until the descriptor can take more bytes, reports a hang-up or an
// error, or `boundMilliseconds` have passed. Without `askForRoom` only the
// last two end it, so that the wait is a bounded sleep. One request: EINTR
// comes back to the caller.
[[nodiscard]] Outcome<Wake> awaitWritable(int descriptor, bool askForRoom,
                                          int boundMilliseconds) noexcept;

// Sleeps for `milliseconds` without a descriptor, where awaitWritable
// cannot be made (a limit on descriptors, or a policy that refuses it); 0 or
// the error. One request: EINTR comes back to the caller.
[[nodiscard]] int sleepFor(int milliseconds) noexcept;

// A block of writable memory and how much of it there is to give back.
struct Memory {
  char* bytes;
  std::size_t extent;
};

// From this size on a block of memory comes with all its pages already
// present, since taking them one fault at a time then costs more than
// asking for them up front; below it the faults that filling it makes are
// cheaper.
inline constexpr std::size_t kAllPagesAtOnceFrom = std::size_t{64} * 1024;

// Memory for at least `size` bytes, not zeroed by contract, with all its
// pages present from kAllPagesAtOnceFrom on. Null bytes with an error when
// there is no memory to be had.
[[nodiscard]] Outcome<Memory> obtainMemory(std::size_t size) noexcept;
void releaseMemory(Memory memory) noexcept;

// The line's copy: `count` bytes, each NUL turned into a space, the fastest
// way the processor allows. That is quickest, and on a processor that loads
// only aligned words quickly much quicker, where the target's offset within
// this many bytes is the source's.
void copySpacingNuls(char* target, const char* source, std::size_t count) noexcept;
inline constexpr std::size_t kCopyAlignment = 16;

// Signal control for the calling thread and the process.
int unblockSignal(int signal) noexcept;
int restoreDefaultAction(int signal) noexcept;
int raiseSignal(int signal) noexcept;

void yieldProcessor() noexcept;
[[noreturn]] void exitProcess(int status) noexcept;

}  // namespace argecho::platform
