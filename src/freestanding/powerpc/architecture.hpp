// PowerPC Linux, ppc64el, ppc64 and powerpc: the layouts of its kernel
// structures and its huge pages.
#pragma once

#include "generic/architecture.hpp"
#include "kernel_layouts.hpp"

namespace argecho::kernel {

// The 64-bit struct stat, and the 32-bit struct stat64 that fstat64 fills,
// whose 64-bit device and inode numbers put the mode at 16, in 104 bytes.
#ifdef __powerpc64__
using KernelStat = LinksFirstStat;
#else
using KernelStat = Stat64<104>;
#endif
using KernelSignalAction = SignalActionWithRestorer;

struct Architecture : GenericArchitecture {
  // The size of a transparent huge page depends on which MMU the kernel
  // drives (16 MiB with the hash table, 2 MiB with the radix tree, for 64 KiB
  // pages), which a process cannot tell without reading a file, and a 32-bit
  // kernel has none; the line is laid on ordinary pages, which are 64 KiB on
  // Debian's 64-bit kernels.
  static constexpr std::size_t transparentHugePageSize(std::size_t /*page*/) noexcept { return 0; }
};

}  // namespace argecho::kernel
