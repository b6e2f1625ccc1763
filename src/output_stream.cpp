#include "output_stream.hpp"

#include <algorithm>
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

// The first of the sleeps that stand in for a wait where the stream cannot
// be asked for room, or claims room that it then refuses; each one after it
// is twice as long, up to the bound.
constexpr int kFirstSleepMilliseconds = 1;

platform::Outcome<platform::Wake> awaitUninterrupted(int descriptor, bool askForRoom,
                                                     int milliseconds) noexcept {
  platform::Outcome<platform::Wake> wake{};
  do {
    wake = platform::awaitWritable(descriptor, askForRoom, milliseconds);
  } while (wake.error == EINTR);
  return wake;
}

int sleepUninterrupted(int milliseconds) noexcept {
  int error = 0;
  do {
    error = platform::sleepFor(milliseconds);
  } while (error == EINTR);
  return error;
}

// How the refusals of a live stream are waited out, from the last time it
// took bytes. The run never ends here because the stream is slow or shared:
// only a stream that hung up or failed and still refuses gives up, and only
// a process that can neither wait nor sleep stops trying, since it could go
// on only by spinning.
class RefusalWaiter {
 public:
  explicit RefusalWaiter(int descriptor) noexcept : descriptor_(descriptor) {}

  // The stream took bytes: it is alive, and the next refusal starts afresh.
  void streamTookBytes() noexcept {
    lastWake_ = platform::Wake::timedOut;
    nextSleep_ = kFirstSleepMilliseconds;
  }

  // Whether the last wait ended on a hang-up or an error that the refusal
  // since shows to be lasting: the stream will never take the line.
  [[nodiscard]] bool streamIsLost() const noexcept {
    return lastWake_ == platform::Wake::hungUpOrFailed;
  }

  // Waits until the write is worth trying again; 0, or the error that left
  // no way to wait at all.
  int waitAfterRefusal() noexcept {
    if (lastWake_ == platform::Wake::room && stillClaimsRoom()) {
      return sleepBackingOff();
    }
    const platform::Outcome<platform::Wake> wake =
        awaitUninterrupted(descriptor_, /*askForRoom=*/true, kWaitBoundMilliseconds);
    if (wake.error != 0) {
      return sleepBackingOff();
    }
    lastWake_ = wake.value;
    return 0;
  }

 private:
  // After a wake for room that the write then refused: another writer that
  // shares the stream may have taken the room first, since a wake reaches
  // every writer and one wins. Then the stream is full again, and a look
  // that does not sleep finds no room: the usual wait follows, at once. A
  // stream that still claims room it refuses is slept on instead; so is
  // one that cannot be looked at.
  bool stillClaimsRoom() noexcept {
    const platform::Outcome<platform::Wake> look =
        awaitUninterrupted(descriptor_, /*askForRoom=*/true, 0);
    if (look.error != 0 || look.value == platform::Wake::room) {
      return true;
    }
    nextSleep_ = kFirstSleepMilliseconds;
    return false;
  }

  // A sleep that still ends on a hang-up or an error, or, where even that
  // cannot be asked for, a plain one; each twice the last, up to the bound,
  // so that a stream that never gives room costs a few wakes a second.
  int sleepBackingOff() noexcept {
    const int milliseconds = nextSleep_;
    nextSleep_ = std::min(2 * nextSleep_, kWaitBoundMilliseconds);
    const platform::Outcome<platform::Wake> wake =
        awaitUninterrupted(descriptor_, /*askForRoom=*/false, milliseconds);
    if (wake.error == 0) {
      lastWake_ = wake.value;
      return 0;
    }
    lastWake_ = platform::Wake::timedOut;
    return sleepUninterrupted(milliseconds);
  }

  int descriptor_;
  platform::Wake lastWake_ = platform::Wake::timedOut;
  int nextSleep_ = kFirstSleepMilliseconds;
};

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
  RefusalWaiter waiter(output.descriptor);
  while (written != bytes.size()) {
    const platform::Outcome<std::size_t> taken =
        platform::writeBytes(output.descriptor, bytes.data() + written, bytes.size() - written);
    if (taken.error == 0 && taken.value > 0) {
      written += taken.value;
      waiter.streamTookBytes();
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
      if (waiter.streamIsLost()) {
        return {.written = written, .error = EAGAIN};
      }
      if (const int error = waiter.waitAfterRefusal(); error != 0) {
        return {.written = written, .error = error};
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
  // Under an inherited "ignore" the process is still here, and so it is
  // where the raise was refused. Each raise that leaves it running is
  // followed by three yields, which give a signal raised but still pending
  // the chance to be delivered before the next step: here, before the
  // default action is restored and the signal raised again; below, before
  // the process gives up on the signal and exits with status 2.
  yieldTimes(3);
  (void)platform::restoreDefaultAction(SIGPIPE);
  (void)platform::raiseSignal(SIGPIPE);
  yieldTimes(3);
  platform::exitProcess(2);
}

}  // namespace argecho
