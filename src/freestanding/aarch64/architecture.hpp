// aarch64 Linux: the layouts of its kernel structures (the generic stat);
// otherwise generic.
#pragma once

#include "generic/architecture.hpp"
#include "kernel_layouts.hpp"

namespace argecho::kernel {

using KernelStat = GenericStat;
using KernelSignalAction = SignalActionWithRestorer;

// Its transparent huge page is the generic one: 2 MiB for 4 KiB pages,
// 32 MiB for 16 KiB and 512 MiB for 64 KiB.
struct Architecture : GenericArchitecture {};

}  // namespace argecho::kernel
