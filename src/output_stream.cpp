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

// A refusal with EAGAIN on an output that was blocking at the start. A
// blocking pipe, FIFO or terminal never refuses so: another process that
// shares the open file has made it non-blocking since, if only for a moment,
// and it may be waited on whatever its flags say by now. A blocking socket
// refuses so when its send timeout runs out, which is the starter's word to
// give up; one that is non-blocking now may be waited on.
OutputStream inspectAfterRefusal(int descriptor) noexcept {
  const platform::Outcome<platform::FileKind> kind = platform::kindOf(descriptor);
  if (kind.error != 0 || kind.value == platform::FileKind::other) {
    return {.descriptor = descriptor, .mayWait = false};
  }
  if (kind.value != platform::FileKind::socket) {
    return {.descriptor = descriptor, .mayWait = true};
  }
  const platform::Outcome<bool> nonBlocking = platform::isNonBlocking(descriptor);
  return {.descriptor = descriptor, .mayWait = nonBlocking.error == 0 && nonBlocking.value};
}

// Every wait is bounded, so that the write is tried again at least this
// often. A stream socket whose peer shuts down reading is never reported
// writable again, nor hung up, though a write would now fail with EPIPE: the
// next try notices it within this bound. A second is well inside what a
// caller waits before it calls a program hung, and costs a sleeping process
// one wake a second beyond its reader's own pace.
constexpr int kWaitBoundMilliseconds = 1000;

// A wake for room that the write refused can be another writer's doing, which
// filled the stream in between; the same a bound later is a stream that
// claims room it never gives.
constexpr int kRoomRefusalsToGiveUp = 2;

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
  // How the last wait since the stream last took bytes ended, and how many
  // of those waits it ended by claiming room that the write then refused.
  platform::Wake previous = platform::Wake::bound;
  int roomRefused = 0;
  while (written != bytes.size()) {
    const platform::Outcome<std::size_t> taken =
        platform::writeBytes(output.descriptor, bytes.data() + written, bytes.size() - written);
    if (taken.error == 0 && taken.value > 0) {
      written += taken.value;
      previous = platform::Wake::bound;
      roomRefused = 0;
      continue;
    }
    if (taken.error == 0) {
      return {.written = written, .error = ENOSPC};
    }
    if (taken.error == EINTR) {
      continue;
    }
    if (taken.error == EAGAIN && !output.mayWait) {
      output = inspectAfterRefusal(output.descriptor);
    }
    if (taken.error == EAGAIN && output.mayWait) {
      // Hung up or failed, and still refusing; or claiming room and refusing
      // it again after a bounded sleep: it will never take the line.
      if (previous == platform::Wake::trouble ||
          (previous == platform::Wake::room && ++roomRefused == kRoomRefusalsToGiveUp)) {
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
