// aarch64 Linux: which layouts its kernel structures have (the generic stat).
#pragma once

#include "kernel_layouts.hpp"

namespace argecho::kernel {

using KernelStat = GenericStat;
using KernelSignalAction = SignalActionWithRestorer;

}  // namespace argecho::kernel
