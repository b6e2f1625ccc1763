// riscv64 Linux: which layouts its kernel structures have (the generic ones, and
// a struct sigaction with no restorer).
#pragma once

#include "kernel_layouts.hpp"

namespace argecho::kernel {

using KernelStat = GenericStat;
using KernelSignalAction = SignalActionWithoutRestorer;

}  // namespace argecho::kernel
