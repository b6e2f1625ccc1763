// Linux's system calls as argecho makes them with no C library: each a thin
// typed wrapper over one call that turns the kernel's -errno answer into an
// error number beside the result. There is no errno variable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel_start_values.hpp"
#include "kernel_values.hpp"
#include "outcome.hpp"

namespace argecho::kernel {

using argecho::Outcome;

// The call numbers (Call) and the flag values, from the target's own
// kernel headers: see kernel_values.in.

// A 32-bit table has two of each call that takes a time: one with 64-bit
// time ("time64", Linux 5.1 on) and the old one with 32-bit time, which a
// kernel built without COMPAT_32BIT_TIME lacks. A 64-bit table has one, which
// takes 64-bit time. CALLS is the architecture's table.
template <typename Calls>
concept HasTime64Calls = requires {
  Calls::ppollTime64;
  Calls::clockNanosleepTime64;
};

// Most tables have fstat (fstat64 on 32-bit ones) beside statx; the generic
// table of the newest architectures may have statx alone.
template <typename Calls>
concept HasFstatCall = requires {
  Calls::fstat;  // fstat64 on a 32-bit table
};

[[nodiscard]] Outcome<std::size_t> write(int descriptor, const char* bytes,
                                         std::size_t count) noexcept;
// fcntl with a command that takes no argument, such as F_GETFL.
[[nodiscard]] Outcome<unsigned> fcntl(int descriptor, int command) noexcept;
// The file type bits of the descriptor's mode, by statx with STATX_TYPE.
[[nodiscard]] Outcome<unsigned> fileTypeByStatx(int descriptor) noexcept;
// The same bits by fstat, which older kernels have where statx is younger;
// ENOSYS, as a kernel answers a call it lacks, where the table has none.
[[nodiscard]] Outcome<unsigned> fileTypeByFstat(int descriptor) noexcept;
// ppoll on one descriptor for `events`, for at most `milliseconds`, the
// signal mask left alone; the events that woke it, none on the timeout.
[[nodiscard]] Outcome<short> pollOne(int descriptor, short events, int milliseconds) noexcept;
// clock_nanosleep on the monotonic clock for `milliseconds`.
int sleep(int milliseconds) noexcept;
[[nodiscard]] Outcome<void*> mapMemory(std::size_t size, int protection, int flags) noexcept;
int unmapMemory(void* start, std::size_t size) noexcept;
int advise(void* start, std::size_t size, int advice) noexcept;
int unblockSignal(int signal) noexcept;
int setDefaultAction(int signal) noexcept;
// Raises `signal` at the calling thread, as tgkill(getpid(), gettid()).
int raiseSignal(int signal) noexcept;
void yield() noexcept;
// Each returns only when refused, with the error.
int exitGroup(int status) noexcept;
int exitThread(int status) noexcept;
// Ends the process: exit_group, which a policy may refuse, then exit, which
// in a process of one thread ends it as well. Refused both, the process
// cannot go on: it traps.
[[noreturn]] void endProcess(int status) noexcept;

}  // namespace argecho::kernel
