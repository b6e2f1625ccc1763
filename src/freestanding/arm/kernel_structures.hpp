// 32-bit ARM Linux: which layouts its kernel structures have (struct
// stat64, as fstat64 fills it).
#pragma once

#include "kernel_layouts.hpp"

namespace argecho::kernel {

using KernelStat = Stat64<104>;
using KernelSignalAction = SignalActionWithRestorer;

}  // namespace argecho::kernel
