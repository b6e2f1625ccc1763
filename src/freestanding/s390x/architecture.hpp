// s390x Linux: the layouts of its kernel structures, its mmap and its huge
// pages.
#pragma once

#include "generic/architecture.hpp"
#include "kernel_layouts.hpp"

namespace argecho::kernel {

using KernelStat = LinksFirstStat;
using KernelSignalAction = SignalActionWithRestorer;

struct Architecture : GenericArchitecture {
  // s390x's mmap is the old one: its one argument is the address of a block
  // that holds the six.
  static constexpr bool mapTakesArgumentBlock = true;

  // A transparent huge page is one segment, 1 MiB, whatever the page size.
  static constexpr std::size_t transparentHugePageSize(std::size_t /*page*/) noexcept {
    return std::size_t{1} << 20;
  }

  // GCC's trap jumps into its own last two bytes, 0x0001, which Linux takes
  // for a debugger's breakpoint and raises as SIGTRAP in a traced process
  // (SIGILL otherwise). Two zero bytes are an invalid operation, SIGILL,
  // traced or not; and GCC cannot fold them into a compare-and-trap.
  [[noreturn]] static void trap() noexcept {
    asm volatile(".short 0");
    __builtin_unreachable();
  }
};

}  // namespace argecho::kernel
