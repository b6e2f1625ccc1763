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

// Any wake, POLLERR and POLLHUP included, sends the caller back to write,
// which reports the real state of the stream (EPIPE for a vanished reader).
int waitUntilWritable(int descriptor) noexcept {
  int error = 0;
  do {
    error = platform::awaitWritable(descriptor);
  } while (error == EINTR);
  return error;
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
  while (written != bytes.size()) {
    const platform::Outcome<std::size_t> taken =
        platform::writeBytes(output.descriptor, bytes.data() + written, bytes.size() - written);
    if (taken.error == 0 && taken.value > 0) {
      written += taken.value;
      continue;
    }
    if (taken.error == 0) {
      return {.written = written, .error = ENOSPC};
    }
    if (taken.error == EINTR) {
      continue;
    }
    if (taken.error == EAGAIN && output.mayWait) {
      if (const int waitError = waitUntilWritable(output.descriptor); waitError != 0) {
        return {.written = written, .error = waitError};
      }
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
