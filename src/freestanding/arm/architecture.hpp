// 32-bit ARM Linux: the layouts of its kernel structures (struct stat64,
// as fstat64 fills it); otherwise generic.
#pragma once

#include "generic/architecture.hpp"
#include "kernel_layouts.hpp"

namespace argecho::kernel {

using KernelStat = Stat64<104>;
using KernelSignalAction = SignalActionWithRestorer;

// Its transparent huge page is the generic 2 MiB, with the LPAE page tables
// that ARM kernels need for huge pages at all. Elsewhere the kernel refuses
// the advice and the line lies on small pages.
struct Architecture : GenericArchitecture {};

}  // namespace argecho::kernel
