// 64-bit SPARC Linux: the layouts of its kernel structures, its
// rt_sigaction, and its trap.
#pragma once

#include "generic/architecture.hpp"
#include "kernel_layouts.hpp"

namespace argecho::kernel {

// fstat64's struct stat64, which the 64-bit table has too.
using KernelStat = LinksFirstStat;
// The rt call's struct has a restorer field, though sparc has no
// SA_RESTORER and the kernel reads the field not.
using KernelSignalAction = SignalActionWithRestorer;

// Its transparent huge page is the generic one: 8 MiB, a page-table page of
// 8 KiB pages.
struct Architecture : GenericArchitecture {
  // rt_sigaction(signal, action, old action, restorer, set size).
  static constexpr bool signalActionTakesRestorer = true;

  // GCC's trap is `ta 5`, a software trap that Linux delivers as SIGTRAP
  // but qemu-sparc64 ends the process on with status 1, argecho's own for a
  // failed write. An illegal instruction is SIGILL under both.
  [[noreturn]] static void trap() noexcept {
    asm volatile("illtrap 0");
    __builtin_unreachable();
  }
};

}  // namespace argecho::kernel
