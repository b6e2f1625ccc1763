// loongarch64 Linux: the layouts of its kernel structures (the generic ones,
// and a struct sigaction with no restorer); otherwise generic.
#pragma once

#include "generic/architecture.hpp"
#include "kernel_layouts.hpp"

namespace argecho::kernel {

using KernelStat = GenericStat;
using KernelSignalAction = SignalActionWithoutRestorer;

// Its transparent huge page is the generic one: 32 MiB for its 16 KiB pages.
struct Architecture : GenericArchitecture {
  // GCC 14's trap is `break 0`, SIGTRAP; GCC 16's is `ud 0`, an undefined
  // instruction, which ended the process by SIGSEGV under qemu-loongarch64
  // and Debian's kernel alike. The break is SIGTRAP whichever GCC built it.
  [[noreturn]] static void trap() noexcept {
    asm volatile("break 0");
    __builtin_unreachable();
  }
};

}  // namespace argecho::kernel
