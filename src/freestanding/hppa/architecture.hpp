// 32-bit PA-RISC Linux: the layouts of its kernel structures (struct stat64,
// as fstat64 fills it, and a struct sigaction with no restorer); otherwise
// generic.
#pragma once

#include "generic/architecture.hpp"
#include "kernel_layouts.hpp"

namespace argecho::kernel {

// Its 64-bit fields are aligned to 8 bytes, as ARM's EABI aligns them.
using KernelStat = Stat64<104>;
// Its headers give no struct sigaction (the descriptor's sigaction_struct)
// and no SA_RESTORER: the kernel's struct has no restorer.
using KernelSignalAction = SignalActionWithoutRestorer;

// GCC's trap, a conditional trap, is SIGFPE (the descriptor's trap_signal).
struct Architecture : GenericArchitecture {};

}  // namespace argecho::kernel
