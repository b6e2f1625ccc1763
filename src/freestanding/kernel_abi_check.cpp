// The kernel's interface as the runtime writes it down by hand, checked at
// build time against the kernel's own headers for the target (its UAPI, the
// C library's linux-libc-dev, or the cross toolchain's): every call number,
// flag value and structure layout the runtime uses. Nothing here is linked
// into a program; the runtime itself includes none of these headers.
#include <asm/signal.h>
#include <asm/stat.h>
#include <asm/unistd.h>
#include <linux/auxvec.h>
#include <linux/fcntl.h>
#include <linux/mman.h>
#include <linux/poll.h>
#include <linux/stat.h>
#include <linux/time.h>
#include <linux/time_types.h>

#include <cstddef>

#include "architecture.hpp"
#include "kernel.hpp"
#include "kernel_layouts.hpp"
#include "start.hpp"
#include "system_call.hpp"

namespace argecho::kernel {
namespace {

constexpr long number(Call call) { return static_cast<long>(call); }

// The 32-bit tables have a call of their own for a 64-bit file size or
// offset beside the old one; the runtime makes that one.
#ifdef __NR_mmap2
constexpr long kMapCall = __NR_mmap2;
#else
constexpr long kMapCall = __NR_mmap;
#endif
#ifdef __NR_fstat64
constexpr long kStatusCall = __NR_fstat64;
using UapiStat = struct stat64;
#else
constexpr long kStatusCall = __NR_fstat;
using UapiStat = struct stat;
#endif
#ifdef __NR_fcntl64
constexpr long kControlCall = __NR_fcntl64;
#else
constexpr long kControlCall = __NR_fcntl;
#endif

static_assert(number(Call::write) == __NR_write);
static_assert(number(Call::fcntl) == kControlCall);
static_assert(number(Call::fstat) == kStatusCall);
static_assert(number(Call::statx) == __NR_statx);
static_assert(number(Call::ppoll) == __NR_ppoll);
static_assert(number(Call::clockNanosleep) == __NR_clock_nanosleep);
// A 32-bit table names the calls with 64-bit time, and the runtime makes them.
#ifdef __NR_ppoll_time64
static_assert(number(Call::ppollTime64) == __NR_ppoll_time64);
static_assert(number(Call::clockNanosleepTime64) == __NR_clock_nanosleep_time64);
#else
static_assert(!HasTime64Calls<Call>);
#endif
static_assert(number(Call::mmap) == kMapCall);
static_assert(number(Call::munmap) == __NR_munmap);
static_assert(number(Call::madvise) == __NR_madvise);
static_assert(number(Call::rtSigprocmask) == __NR_rt_sigprocmask);
static_assert(number(Call::rtSigaction) == __NR_rt_sigaction);
static_assert(number(Call::getpid) == __NR_getpid);
static_assert(number(Call::gettid) == __NR_gettid);
static_assert(number(Call::tgkill) == __NR_tgkill);
static_assert(number(Call::schedYield) == __NR_sched_yield);
static_assert(number(Call::exitGroup) == __NR_exit_group);
static_assert(number(Call::exit) == __NR_exit);

static_assert(kGetStatusFlags == F_GETFL);
static_assert(kNonBlocking == O_NONBLOCK);
static_assert(kEmptyPath == AT_EMPTY_PATH);
static_assert(kFileTypeMask == S_IFMT);
static_assert(kFifo == S_IFIFO);
static_assert(kCharacterDevice == S_IFCHR);
static_assert(kSocket == S_IFSOCK);
static_assert(kStatxType == STATX_TYPE);
static_assert(kMonotonicClock == CLOCK_MONOTONIC);
static_assert(kPollOut == POLLOUT);
static_assert(kPollTrouble == (POLLERR | POLLHUP | POLLNVAL));
static_assert(kProtectReadWrite == (PROT_READ | PROT_WRITE));
static_assert(kMapPrivateAnonymous == (MAP_PRIVATE | MAP_ANONYMOUS));
static_assert(kMapPopulate == MAP_POPULATE);
static_assert(kAdviseHugePage == MADV_HUGEPAGE);
static_assert(kAdvisePopulateWrite == MADV_POPULATE_WRITE);
static_assert(kUnblock == SIG_UNBLOCK);
// The signal set that rt_sigaction and rt_sigprocmask take is _NSIG bits:
// 128 on MIPS, where an 8-byte set would have the kernel read past it. The
// UAPI of x86, ARM and s390x leaves _NSIG to the kernel (64 there) and
// gives only the old calls' 32-bit NSIG.
#ifdef _NSIG
static_assert(kSignalSetBytes == _NSIG / 8);
#else
static_assert(kSignalSetBytes == 8);
#endif

static_assert(runtime::kAtPageSize == AT_PAGESZ);
static_assert(runtime::kAtRandom == AT_RANDOM);
#ifdef AT_SYSINFO
static_assert(runtime::kAtSystemInformation == AT_SYSINFO);
#endif

static_assert(sizeof(KernelStatx) == sizeof(struct statx));
static_assert(offsetof(KernelStatx, mask) == offsetof(struct statx, stx_mask));
static_assert(offsetof(KernelStatx, mode) == offsetof(struct statx, stx_mode));
static_assert(sizeof(KernelStat) == sizeof(UapiStat));
static_assert(offsetof(KernelStat, mode) == offsetof(UapiStat, st_mode));
static_assert(sizeof(KernelPollRequest) == sizeof(struct pollfd));
static_assert(offsetof(KernelPollRequest, events) == offsetof(struct pollfd, events));
static_assert(offsetof(KernelPollRequest, returnedEvents) == offsetof(struct pollfd, revents));
// ppoll without a 64-bit time in its name takes the old timespec of longs.
static_assert(sizeof(KernelTimeout) == sizeof(struct __kernel_old_timespec));
static_assert(offsetof(KernelTimeout, nanoseconds) ==
              offsetof(struct __kernel_old_timespec, tv_nsec));
static_assert(sizeof(KernelTimeout64) == sizeof(struct __kernel_timespec));
static_assert(offsetof(KernelTimeout64, nanoseconds) ==
              offsetof(struct __kernel_timespec, tv_nsec));

// rt_sigaction's struct: the headers give it as struct sigaction on the
// 64-bit architectures; on the 32-bit ones that name is the older call's,
// and only whether the architecture has a restorer can be checked.
#ifdef SA_RESTORER
constexpr bool kHasRestorer = true;
#else
constexpr bool kHasRestorer = false;
#endif
static_assert(kHasRestorer == (sizeof(KernelSignalAction) == 3 * sizeof(long) + kSignalSetBytes));
#if __SIZEOF_LONG__ == 8
static_assert(sizeof(KernelSignalAction) == sizeof(struct sigaction));
static_assert(offsetof(KernelSignalAction, flags) == offsetof(struct sigaction, sa_flags));
static_assert(offsetof(KernelSignalAction, mask) == offsetof(struct sigaction, sa_mask));
#endif

}  // namespace
}  // namespace argecho::kernel
