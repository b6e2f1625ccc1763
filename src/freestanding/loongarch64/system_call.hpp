// loongarch64 Linux: the `syscall 0` instruction that makes argecho's calls.
#pragma once

#include "generic/register_system_call.hpp"
#include "kernel_values.hpp"

namespace argecho::kernel {

// The number goes in a7 and the arguments in a0 to a5; the kernel answers
// in a0, and the ABI lets it change the temporaries t0 to t8.
ARGECHO_SYSTEM_CALL_IN_REGISTERS("syscall 0", "$a7", "$a0", "$a1", "$a2", "$a3", "$a4", "$a5",
                                 "$t0", "$t1", "$t2", "$t3", "$t4", "$t5", "$t6", "$t7", "$t8")

}  // namespace argecho::kernel
