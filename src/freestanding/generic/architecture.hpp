// What the runtime needs to know of an architecture, as most architectures
// have it. Each architecture's architecture.hpp derives its Architecture
// from this and restates only what differs there.
#pragma once

#include <cstddef>

namespace argecho::kernel {

struct GenericArchitecture {
  // mmap takes its six arguments as they are.
  static constexpr bool mapTakesArgumentBlock = false;

  // rt_sigaction takes the signal, the new action, the old one and the
  // signal set's size. Where it takes a restorer too, as the 4th argument
  // with the size 5th, the action's own restorer field goes unused.
  static constexpr bool signalActionTakesRestorer = false;

  // Ends the process at once, by a fault that no disposition can catch or
  // ignore (the descriptor's trap_signal), where nothing more of it may run.
  [[noreturn]] static void trap() noexcept { __builtin_trap(); }

  // A transparent huge page is what one page-table page of PAGE-size pages
  // maps: 2 MiB for 4 KiB pages. This is memory policy, not a system call:
  // the line is laid on one where it fills at least half of it.
  static constexpr std::size_t transparentHugePageSize(std::size_t page) noexcept {
    return page * (page / 8);
  }
};

}  // namespace argecho::kernel
