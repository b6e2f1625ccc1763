// SuperH SH-4 Linux: the layouts of its kernel structures (struct stat64, as
// fstat64 fills it, and a struct sigaction with a restorer), and its trap.
#pragma once

#include "generic/architecture.hpp"
#include "kernel_layouts.hpp"

namespace argecho::kernel {

// Its 64-bit fields are aligned to 4 bytes, as i386's are.
using KernelStat = Stat64<96>;
using KernelSignalAction = SignalActionWithRestorer;

// Its kernels have no transparent huge pages: they refuse the advice, and
// the line lies on small pages, as where huge pages are off.
struct Architecture : GenericArchitecture {
  // GCC's trap calls abort, which no C library brings here, and qemu-sh4
  // takes every `trapa` for a system call, where the kernel would raise
  // SIGTRAP. A store to address 0, which no process maps, is SIGSEGV under
  // both.
  [[noreturn]] static void trap() noexcept {
    asm volatile("mov.l %0, @%0" : : "r"(0) : "memory");
    __builtin_unreachable();
  }
};

}  // namespace argecho::kernel
