// What of the kernel's interface the runtime still writes down by hand,
// checked at build time against the kernel's own headers for the target
// (its UAPI, the C library's linux-libc-dev, or the cross compiler's): the
// structure layouts and the auxiliary vector's keys. The call numbers and
// flag values are the headers' own (kernel_values.in). It holds nothing but
// static assertions, compiled with the kernel layer for the in-process tests
// so that every build checks them: no program of the runtime links it, and
// the runtime itself includes none of these headers.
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

// A 32-bit table's fstat64 fills struct stat64, which the runtime calls; a
// table with statx alone fills neither.
#ifdef __NR_fstat64
#define ARGECHO_UAPI_STAT stat64
#elif defined(__NR_fstat)
#define ARGECHO_UAPI_STAT stat
#endif
#ifdef ARGECHO_UAPI_STAT
using UapiStat = struct ARGECHO_UAPI_STAT;
static_assert(sizeof(KernelStat) == sizeof(UapiStat));
static_assert(offsetof(KernelStat, mode) == offsetof(UapiStat, st_mode));
#endif

static_assert(runtime::kAtPageSize == AT_PAGESZ);
static_assert(runtime::kAtHardwareCapabilities == AT_HWCAP);
static_assert(runtime::kAtRandom == AT_RANDOM);
#ifdef AT_SYSINFO
static_assert(runtime::kAtSystemInformation == AT_SYSINFO);
#endif

static_assert(sizeof(KernelStatx) == sizeof(struct statx));
static_assert(offsetof(KernelStatx, mask) == offsetof(struct statx, stx_mask));
static_assert(offsetof(KernelStatx, mode) == offsetof(struct statx, stx_mode));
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

// rt_sigaction's struct, as the target's headers name it: struct sigaction,
// or another that the descriptor's sigaction_struct names, where that name
// is the old call's (sparc's __new_sigaction). Where the headers give only
// the old call's (sigaction_struct=none), only whether the architecture has
// a restorer can be checked: SA_RESTORER says so, or the descriptor's
// sigaction_restorer where the kernel's struct has one that the headers do
// not name.
#ifdef ARGECHO_UAPI_SIGNAL_ACTION
using UapiSignalAction = struct ARGECHO_UAPI_SIGNAL_ACTION;
static_assert(sizeof(UapiSignalAction::sa_mask) == kSignalSetBytes,
              "the headers' struct is the old sigaction's, with the old signal set: the "
              "descriptor's sigaction_struct names rt_sigaction's, or none");
static_assert(sizeof(KernelSignalAction) == sizeof(UapiSignalAction));
static_assert(offsetof(KernelSignalAction, handler) == offsetof(UapiSignalAction, sa_handler));
static_assert(offsetof(KernelSignalAction, flags) == offsetof(UapiSignalAction, sa_flags));
static_assert(offsetof(KernelSignalAction, mask) == offsetof(UapiSignalAction, sa_mask));
#else
#if defined(SA_RESTORER) || defined(ARGECHO_SIGNAL_ACTION_HAS_RESTORER)
constexpr bool kHasRestorer = true;
#else
constexpr bool kHasRestorer = false;
#endif
static_assert(kHasRestorer == (sizeof(KernelSignalAction) == 3 * sizeof(long) + kSignalSetBytes));
#endif

}  // namespace
}  // namespace argecho::kernel
