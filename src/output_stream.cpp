#include "output_stream.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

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
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    return false;
  }
  return S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode) || S_ISCHR(status.st_mode);
}

// Any wake, POLLERR and POLLHUP included, sends the caller back to write,
// which reports the real state of the stream (EPIPE for a vanished reader).
int waitUntilWritable(int descriptor) noexcept {
  pollfd request{.fd = descriptor, .events = POLLOUT, .revents = 0};
  while (::poll(&request, 1, -1) < 0) {
    if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

void yieldTimes(int count) noexcept {
  for (int turn = 0; turn != count; ++turn) {
    ::sched_yield();
  }
}

}  // namespace

OutputStream inspectOutputStream(int descriptor) noexcept {
  const int flags = ::fcntl(descriptor, F_GETFL);
  const bool nonBlocking = flags != -1 && (flags & O_NONBLOCK) != 0;
  return {.descriptor = descriptor, .mayWait = nonBlocking && pollTracksRoom(descriptor)};
}

WriteResult writeAll(OutputStream output, std::span<const char> bytes) noexcept {
  std::size_t written = 0;
  while (written != bytes.size()) {
    const ssize_t taken =
        ::write(output.descriptor, bytes.data() + written, bytes.size() - written);
    if (taken > 0) {
      written += static_cast<std::size_t>(taken);
      continue;
    }
    if (taken == 0) {
      return {.written = written, .error = ENOSPC};
    }
    const int error = errno;
    if (error == EINTR) {
      continue;
    }
    if (error == EAGAIN && output.mayWait) {
      if (const int waitError = waitUntilWritable(output.descriptor); waitError != 0) {
        return {.written = written, .error = waitError};
      }
      continue;
    }
    if (error == EPIPE) {
      dieOfBrokenPipe();
    }
    return {.written = written, .error = error};
  }
  return {.written = written, .error = 0};
}

void dieOfBrokenPipe() noexcept {
  // A SIGPIPE that the failed write left pending is delivered on unblocking.
  sigset_t brokenPipe;
  ::sigemptyset(&brokenPipe);
  ::sigaddset(&brokenPipe, SIGPIPE);
  ::pthread_sigmask(SIG_UNBLOCK, &brokenPipe, nullptr);
  std::raise(SIGPIPE);
  // Under an inherited "ignore" the process is still here: give delivery a
  // moment, then restore the default action and raise again.
  yieldTimes(3);
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  ::sigaction(SIGPIPE, &defaultAction, nullptr);
  std::raise(SIGPIPE);
  yieldTimes(3);
  ::_exit(2);
}

}  // namespace argecho
