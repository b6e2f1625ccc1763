// ppc64el Linux: which layouts its kernel structures have.
#pragma once

#include "kernel_layouts.hpp"

namespace argecho::kernel {

using KernelStat = LinksFirstStat;
using KernelSignalAction = SignalActionWithRestorer;

}  // namespace argecho::kernel
