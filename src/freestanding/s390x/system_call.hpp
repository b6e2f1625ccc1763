// s390x Linux: the `svc 0` instruction that makes argecho's calls.
#pragma once

#include "generic/register_system_call.hpp"
#include "kernel_values.hpp"

namespace argecho::kernel {

// The number goes in r1 and the arguments in r2 to r7; the kernel answers
// in r2.
ARGECHO_SYSTEM_CALL_IN_REGISTERS("svc 0", "r1", "r2", "r3", "r4", "r5", "r6", "r7")

}  // namespace argecho::kernel
