// The platform on the C library: the build for every architecture without a
// runtime of argecho's own, and the one the sanitizers can instrument.
#include "platform.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// Every build asks for 64-bit file offsets (_FILE_OFFSET_BITS): on a 32-bit
// target, fstat of a FIFO whose inode number needs more than 32 bits would
// fail otherwise, and a non-blocking output would count as unwaitable.
static_assert(sizeof(decltype(stat::st_ino)) == 8, "inode numbers must be 64 bits");
static_assert(sizeof(off_t) == 8, "file offsets must be 64 bits");

namespace argecho::platform {
namespace {

// Asks for every whole page inside the block in one request. A kernel that
// does not know the request leaves the pages to be faulted in as usual.
void takeAllPagesAtOnce(char* storage, std::size_t size) noexcept {
  if (size < kAllPagesAtOnceFrom) {
    return;
  }
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const auto offsetInPage = [page](const char* byte) {
    return reinterpret_cast<std::uintptr_t>(byte) % page;
  };
  char* const firstPage = storage + (page - offsetInPage(storage)) % page;
  char* const endOfPages = storage + size - offsetInPage(storage + size);
  if (endOfPages <= firstPage) {
    return;
  }
  ::madvise(firstPage, static_cast<std::size_t>(endOfPages - firstPage), MADV_POPULATE_WRITE);
}

int errorOf(int result) noexcept { return result < 0 ? errno : 0; }

}  // namespace

Outcome<std::size_t> writeBytes(int descriptor, const char* bytes, std::size_t count) noexcept {
  const ssize_t taken = ::write(descriptor, bytes, count);
  if (taken < 0) {
    return {.value = 0, .error = errno};
  }
  return {.value = static_cast<std::size_t>(taken), .error = 0};
}

Outcome<bool> isNonBlocking(int descriptor) noexcept {
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0) {
    return {.value = false, .error = errno};
  }
  return {.value = (flags & O_NONBLOCK) != 0, .error = 0};
}

Outcome<FileKind> kindOf(int descriptor) noexcept {
  struct stat status = {};
  if (::fstat(descriptor, &status) != 0) {
    return {.value = FileKind::other, .error = errno};
  }
  if (S_ISFIFO(status.st_mode)) {
    return {.value = FileKind::fifo, .error = 0};
  }
  if (S_ISSOCK(status.st_mode)) {
    return {.value = FileKind::socket, .error = 0};
  }
  if (S_ISCHR(status.st_mode)) {
    return {.value = FileKind::characterDevice, .error = 0};
  }
  return {.value = FileKind::other, .error = 0};
}

Outcome<Wake> awaitWritable(int descriptor, bool askForRoom, int boundMilliseconds) noexcept {
  pollfd request{.fd = descriptor, .events = askForRoom ? short{POLLOUT} : short{0}, .revents = 0};
  if (::poll(&request, 1, boundMilliseconds) < 0) {
    return {.value = Wake::timedOut, .error = errno};
  }
  if ((request.revents & POLLOUT) != 0) {
    return {.value = Wake::room, .error = 0};
  }
  if ((request.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
    return {.value = Wake::hungUpOrFailed, .error = 0};
  }
  return {.value = Wake::timedOut, .error = 0};
}

int sleepFor(int milliseconds) noexcept {
  const timespec duration{.tv_sec = milliseconds / 1000,
                          .tv_nsec = static_cast<long>(milliseconds % 1000) * 1'000'000};
  return ::clock_nanosleep(CLOCK_MONOTONIC, 0, &duration, nullptr);
}

Outcome<Memory> obtainMemory(std::size_t size) noexcept {
  auto* const storage = static_cast<char*>(std::malloc(size));
  if (storage == nullptr) {
    return {.value = {.bytes = nullptr, .extent = 0}, .error = ENOMEM};
  }
  takeAllPagesAtOnce(storage, size);
  return {.value = {.bytes = storage, .extent = size}, .error = 0};
}

void releaseMemory(Memory memory) noexcept { std::free(memory.bytes); }

// The compiler vectorises the loop wherever the build's baseline has vectors.
void copySpacingNuls(char* target, const char* source, std::size_t count) noexcept {
  std::replace_copy(source, source + count, target, '\0', ' ');
}

int unblockSignal(int signal) noexcept {
  sigset_t set;
  ::sigemptyset(&set);
  ::sigaddset(&set, signal);
  return ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

int restoreDefaultAction(int signal) noexcept {
  struct sigaction defaultAction = {};
  defaultAction.sa_handler = SIG_DFL;
  return errorOf(::sigaction(signal, &defaultAction, nullptr));
}

// The signal for the calling thread, by the one call that raise makes for
// it. Debian's C library for sh4 loses tgkill's number in its raise to the
// getpid call that gives the first argument, and makes getpid again: there
// raise sends nothing.
int raiseSignal(int signal) noexcept { return errorOf(::tgkill(::getpid(), ::gettid(), signal)); }

void yieldProcessor() noexcept { ::sched_yield(); }

// A policy may refuse exit_group, and the C library's _exit need not survive
// that (from glibc 2.41 on it executes hlt, which faults in user mode): the
// calls are made here. In a process of one thread, exit ends the process as
// well; refused both, it cannot go on and traps. Under the sanitizers, whose
// leak check runs among the exit handlers that this skips, the check is
// made first.
void exitProcess(int status) noexcept {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_leak_check();
#endif
  ::syscall(SYS_exit_group, status);
  ::syscall(SYS_exit, status);
  __builtin_trap();
}

}  // namespace argecho::platform
