// riscv64 Linux: the `ecall` instruction that makes argecho's calls.
#pragma once

#include "generic/register_system_call.hpp"
#include "kernel_values.hpp"

namespace argecho::kernel {

// The number goes in a7 and the arguments in a0 to a5; the kernel answers
// in a0.
ARGECHO_SYSTEM_CALL_IN_REGISTERS("ecall", "a7", "a0", "a1", "a2", "a3", "a4", "a5")

}  // namespace argecho::kernel
