// m68k Linux: the layouts of its kernel structures, which its ABI packs
// tighter than any other: a long, a long long and a struct are aligned to
// 2 bytes, not to their size.
#pragma once

#include <cstdint>

#include "generic/architecture.hpp"
#include "kernel_layouts.hpp"

namespace argecho::kernel {

// struct stat64 as fstat64 fills it: the 64-bit device number and 2 bytes
// of padding, then the 32-bit inode number at offset 10 and the mode at 14,
// where the other 32-bit architectures' 4 bytes of padding put it at 16.
struct KernelStat {
  std::uint64_t device;
  std::uint8_t padding[2];
  std::uint32_t shortInode;
  std::uint32_t mode;
  std::uint8_t rest[74];
};
static_assert(__builtin_offsetof(KernelStat, mode) == 14 && sizeof(KernelStat) == 92);

// rt_sigaction's struct has a restorer field, though the UAPI defines no
// SA_RESTORER and gives only the old call's struct: the descriptor's
// sigaction_restorer says so to the layout check.
using KernelSignalAction = SignalActionWithRestorer;

// Its kernels have no transparent huge pages: they refuse the advice, and
// the line lies on small pages, as where huge pages are off.
struct Architecture : GenericArchitecture {};

}  // namespace argecho::kernel
