// The layouts of the kernel's structures that argecho passes, as the
// architectures share them; each architecture's architecture.hpp names
// the ones it uses. Only the fields argecho reads or sets are named.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel_values.hpp"

namespace argecho::kernel {

// struct statx: only the fields that statx with STATX_TYPE fills and argecho
// reads, padded to the kernel's 256 bytes. Every architecture shares it.
struct KernelStatx {
  std::uint32_t mask;
  std::uint32_t blockSize;
  std::uint64_t attributes;
  std::uint32_t links;
  std::uint32_t owner;
  std::uint32_t group;
  std::uint16_t mode;
  std::uint8_t rest[226];
};
static_assert(sizeof(KernelStatx) == 256);

// struct pollfd, for ppoll.
struct KernelPollRequest {
  int descriptor;
  short events;
  short returnedEvents;
};

// A timeout as ppoll and clock_nanosleep take it: two longs, 32 bits each on
// a 32-bit target (the old timespec), where a wait of seconds still fits.
struct KernelTimeout {
  long seconds;
  long nanoseconds;
};

// The same in 64-bit time (struct __kernel_timespec), as the 32-bit
// targets' calls with "time64" in their names take it.
struct KernelTimeout64 {
  std::int64_t seconds;
  std::int64_t nanoseconds;
};

// struct stat as fstat fills it, in the generic layout (asm-generic/stat.h).
struct GenericStat {
  std::uint64_t device;
  std::uint64_t inode;
  std::uint32_t mode;
  std::uint8_t rest[108];
};
static_assert(sizeof(GenericStat) == 128);
static_assert(__builtin_offsetof(GenericStat, mode) == 16);

// struct stat in the layout of the older 64-bit architectures, whose link
// count comes before the mode: x86-64's, s390x's and 64-bit PowerPC's
// struct stat and sparc64's struct stat64 agree up to the mode and in size.
struct LinksFirstStat {
  std::uint64_t device;
  std::uint64_t inode;
  std::uint64_t links;
  std::uint32_t mode;
  std::uint8_t rest[116];
};
static_assert(sizeof(LinksFirstStat) == 144);
static_assert(__builtin_offsetof(LinksFirstStat, mode) == 24);

// struct stat64 as fstat64 fills it on the 32-bit architectures but MIPS's
// and m68k's: i386, 32-bit ARM and powerpc agree up to the mode, but ARM's
// EABI and powerpc align the later 64-bit fields to 8 bytes, which makes
// the whole 104 bytes where i386's is 96.
template <std::size_t size>
struct Stat64 {
  std::uint64_t device;
  std::uint8_t padding[4];
  std::uint32_t shortInode;
  std::uint32_t mode;
  std::uint8_t rest[size - 20];
};
static_assert(sizeof(Stat64<96>) == 96 && sizeof(Stat64<104>) == 104);
static_assert(__builtin_offsetof(Stat64<96>, mode) == 16);

// struct stat as MIPS's fstat fills it, and o32's struct stat64: a 32-bit
// device number padded to 16 bytes, the inode number, then the mode.
struct PaddedDeviceStat {
  std::uint32_t device;
  std::uint8_t padding[12];
  std::uint64_t inode;
  std::uint32_t mode;
  std::uint8_t rest[76];
};
static_assert(sizeof(PaddedDeviceStat) == 104);
static_assert(__builtin_offsetof(PaddedDeviceStat, mode) == 24);

// The kernel's sigset_t for rt_sigaction: SIGRTMAX signals (64, or MIPS's
// 128) in words of the architecture's long, so aligned as a long is, on
// 32-bit targets too.
using SignalSet = unsigned long[static_cast<std::size_t>(kSignalSetBytes) / sizeof(unsigned long)];

// struct sigaction as rt_sigaction takes it, where the kernel's struct has a
// restorer field: where the architecture has SA_RESTORER, and on sparc64 and
// m68k, whose headers do not define it.
struct SignalActionWithRestorer {
  std::uintptr_t handler;
  unsigned long flags;
  std::uintptr_t restorer;
  SignalSet mask;
};
static_assert(sizeof(SignalActionWithRestorer) == 3 * sizeof(long) + kSignalSetBytes);

// struct sigaction where it has no restorer field, in the order of most.
struct SignalActionWithoutRestorer {
  std::uintptr_t handler;
  unsigned long flags;
  SignalSet mask;
};
static_assert(sizeof(SignalActionWithoutRestorer) == 2 * sizeof(long) + kSignalSetBytes);

// struct sigaction with its flags first, an int, and no restorer: MIPS's.
struct FlagsFirstSignalAction {
  unsigned int flags;
  std::uintptr_t handler;
  SignalSet mask;
};
static_assert(sizeof(FlagsFirstSignalAction) == 2 * sizeof(long) + kSignalSetBytes);

}  // namespace argecho::kernel
