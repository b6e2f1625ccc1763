// ppc64el Linux: the layouts of its kernel structures and its huge pages.
#pragma once

#include "generic/architecture.hpp"
#include "kernel_layouts.hpp"

namespace argecho::kernel {

using KernelStat = LinksFirstStat;
using KernelSignalAction = SignalActionWithRestorer;

struct Architecture : GenericArchitecture {
  // The size of a transparent huge page depends on which MMU the kernel
  // drives (16 MiB with the hash table, 2 MiB with the radix tree, for 64 KiB
  // pages), which a process cannot tell without reading a file; the line is
  // laid on ordinary pages, which are 64 KiB on Debian's kernels.
  static constexpr std::size_t transparentHugePageSize(std::size_t /*page*/) noexcept { return 0; }
};

}  // namespace argecho::kernel
