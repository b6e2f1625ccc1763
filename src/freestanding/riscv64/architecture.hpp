// riscv64 Linux: the layouts of its kernel structures (the generic ones, and
// a struct sigaction with no restorer); otherwise generic.
#pragma once

#include "generic/architecture.hpp"
#include "kernel_layouts.hpp"

namespace argecho::kernel {

using KernelStat = GenericStat;
using KernelSignalAction = SignalActionWithoutRestorer;

struct Architecture : GenericArchitecture {};

}  // namespace argecho::kernel
