// i386 Linux: which layouts its kernel structures have (struct stat64, as
// fstat64 fills it).
#pragma once

#include "kernel_layouts.hpp"

namespace argecho::kernel {

using KernelStat = Stat64<96>;
using KernelSignalAction = SignalActionWithRestorer;

}  // namespace argecho::kernel
