// x86-64 Linux: the layouts of its kernel structures; otherwise generic.
#pragma once

#include "generic/architecture.hpp"
#include "kernel_layouts.hpp"

namespace argecho::kernel {

using KernelStat = LinksFirstStat;
using KernelSignalAction = SignalActionWithRestorer;

struct Architecture : GenericArchitecture {};

}  // namespace argecho::kernel
