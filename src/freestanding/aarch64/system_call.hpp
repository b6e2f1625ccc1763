// aarch64 Linux: the `svc #0` instruction that makes argecho's calls.
#pragma once

#include "generic/register_system_call.hpp"
#include "kernel_values.hpp"

namespace argecho::kernel {

// The number goes in x8 and the arguments in x0 to x5; the kernel answers
// in x0.
ARGECHO_SYSTEM_CALL_IN_REGISTERS("svc #0", "x8", "x0", "x1", "x2", "x3", "x4", "x5")

}  // namespace argecho::kernel
