// aarch64 Linux (the generic layouts): the kernel's structures that argecho passes, where their
// layout is this architecture's own. Only the fields argecho reads or sets are named.
#pragma once

#include <cstdint>

namespace argecho::kernel {

// struct stat, as fstat fills it: only the mode is read.
struct KernelStat {
  std::uint64_t device;
  std::uint64_t inode;
  std::uint32_t mode;
  std::uint8_t rest[108];
};
static_assert(sizeof(KernelStat) == 128);
static_assert(__builtin_offsetof(KernelStat, mode) == 16);

// struct sigaction, as rt_sigaction takes it.
struct KernelSignalAction {
  std::uintptr_t handler;
  unsigned long flags;
  std::uintptr_t restorer;
  std::uint64_t mask;
};

}  // namespace argecho::kernel
