#include "output_stream.hpp"

#include <cerrno>
#include <csignal>

#include "platform.hpp"

namespace argecho {
namespace {

// poll can wait only where it tracks the room a write needs: pipes, FIFOs,
// sockets and character devices such as terminals. For regular files and
// block devices it reports "writable" at once, always, so waiting on them
// would turn a refusal into a busy loop; there EAGAIN is a plain failure.
// A character device whose driver has no poll of its own is reported always
// writable too, but such a driver has no room to wait for and so never
// refuses with EAGAIN.
bool pollTracksRoom(int descriptor) noexcept {
  const platform::Outcome<platform::FileKind> kind = platform::kindOf(descriptor);
  return kind.error == 0 && kind.value != platform::FileKind::other;
}

// Every wait is bounded, so that the write is tried again at least this
// often. A stream socket whose peer shuts down reading is never reported
// writable again, nor hung up, though a write would now fail with EPIPE: the
// next try notices it within this bound. A second is well inside what a
// caller waits before it calls a program hung, and costs a sleeping process
// one wake a second beyond its reader's own pace.
constexpr int kWaitBoundMilliseconds = 1000;

// Sleeps until the stream reports room, trouble or the bound. After a wake
// for room that the write still refused, it sleeps out the bound instead of
// asking for room again: a stream that keeps claiming room it does not give
// must not make the program spin.
platform::Outcome<platform::Wake> waitForRoom(int descriptor, platform::Wake previous) noexcept {
  const bool askForRoom = previous != platform::Wake::room;
  platform::Outcome<platform::Wake> wake{};
  do {
    wake = platform::awaitWritable(descriptor, askForRoom, kWaitBoundMilliseconds);
  } while (wake.error == EINTR);
  return wake;
}

void yieldTimes(int count) noexcept {
  for (int turn = 0; turn != count; ++turn) {
    platform::yieldProcessor();
  }
}

}  // namespace

OutputStream inspectOutputStream(int descriptor) noexcept {
  const platform::Outcome<bool> nonBlocking = platform::isNonBlocking(descriptor);
  return {.descriptor = descriptor,
          .mayWait = nonBlocking.error == 0 && nonBlocking.value && pollTracksRoom(descriptor)};
}

WriteResult writeAll(OutputStream output, std::span<const char> bytes) noexcept {
  std::size_t written = 0;
  // How the last wait since the stream last took bytes ended.
  platform::Wake previous = platform::Wake::bound;
  while (written != bytes.size()) {
    const platform::Outcome<std::size_t> taken =
        platform::writeBytes(output.descriptor, bytes.data() + written, bytes.size() - written);
    if (taken.error == 0 && taken.value > 0) {
      written += taken.value;
      previous = platform::Wake::bound;
      continue;
    }
    if (taken.error == 0) {
      return {.written = written, .error = ENOSPC};
    }
    if (taken.error == EINTR) {
      continue;
    }
    if (taken.error == EAGAIN && !output.mayWait) {
      // Another process that shares the open file may have made it
      // non-blocking since the start; a blocking one never refuses so.
      output = inspectOutputStream(output.descriptor);
    }
    if (taken.error == EAGAIN && output.mayWait) {
      // Hung up or failed, and still refusing: it will never take the line.
      if (previous == platform::Wake::trouble) {
        return {.written = written, .error = EAGAIN};
      }
      const platform::Outcome<platform::Wake> wake = waitForRoom(output.descriptor, previous);
      if (wake.error != 0) {
        return {.written = written, .error = wake.error};
      }
      previous = wake.value;
      continue;
    }
    if (taken.error == EPIPE) {
      dieOfBrokenPipe();
    }
    return {.written = written, .error = taken.error};
  }
  return {.written = written, .error = 0};
}

void dieOfBrokenPipe() noexcept {
  // A SIGPIPE that the failed write left pending is delivered on unblocking.
  (void)platform::unblockSignal(SIGPIPE);
  (void)platform::raiseSignal(SIGPIPE);
  // Under an inherited "ignore" the process is still here: give delivery a
  // moment, then restore the default action and raise again.
  yieldTimes(3);
  (void)platform::restoreDefaultAction(SIGPIPE);
  (void)platform::raiseSignal(SIGPIPE);
  yieldTimes(3);
  platform::exitProcess(2);
}

}  // namespace argecho
