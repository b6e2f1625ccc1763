// aarch64 Linux: the kernel's structures that argecho passes, in the generic
// layouts. Only the fields argecho reads or sets are named.
#pragma once

#include <cstdint>

#include "generic/stat.hpp"

namespace argecho::kernel {

// struct sigaction, as rt_sigaction takes it.
struct KernelSignalAction {
  std::uintptr_t handler;
  unsigned long flags;
  std::uintptr_t restorer;
  std::uint64_t mask;
};

}  // namespace argecho::kernel
