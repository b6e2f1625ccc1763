// i386 Linux: the layouts of its kernel structures (struct stat64, as
// fstat64 fills it); otherwise generic.
#pragma once

#include "generic/architecture.hpp"
#include "kernel_layouts.hpp"

namespace argecho::kernel {

using KernelStat = Stat64<96>;
using KernelSignalAction = SignalActionWithRestorer;

// Its transparent huge page is the generic 2 MiB with the PAE page tables
// of Debian's kernels and on an x86-64 kernel. A kernel without PAE maps
// 4 MiB, which an extent of 2 MiB never fills: the line then lies on small
// pages, as where huge pages are off.
struct Architecture : GenericArchitecture {};

}  // namespace argecho::kernel
