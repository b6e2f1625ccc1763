// loongarch64 Linux: the layouts of its kernel structures (the generic ones,
// and a struct sigaction with no restorer); otherwise generic.
#pragma once

#include "generic/architecture.hpp"
#include "kernel_layouts.hpp"

namespace argecho::kernel {

using KernelStat = GenericStat;
using KernelSignalAction = SignalActionWithoutRestorer;

// Its transparent huge page is the generic one: 32 MiB for its 16 KiB pages.
struct Architecture : GenericArchitecture {};

}  // namespace argecho::kernel
