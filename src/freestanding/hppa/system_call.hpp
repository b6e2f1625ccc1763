// 32-bit PA-RISC Linux: the branch to the gateway page that makes argecho's
// calls.
#pragma once

#include "kernel_values.hpp"

namespace argecho::kernel {

// The number goes in r20 and the arguments in r26 down to r21; the branch,
// `ble 0x100(%sr2, %r0)`, leaves its return address in r31, and the kernel
// answers in r28, with -errno for a failure. The call may change the caller-
// saved registers it takes (r1, r2, r19, r20, r29, r31, and the argument
// registers), as a function call may.
inline long systemCall(Call call, long first = 0, long second = 0, long third = 0, long fourth = 0,
                       long fifth = 0, long sixth = 0) noexcept {
  register long number asm("r20") = static_cast<long>(call);
  register long firstRegister asm("r26") = first;
  register long secondRegister asm("r25") = second;
  register long thirdRegister asm("r24") = third;
  register long fourthRegister asm("r23") = fourth;
  register long fifthRegister asm("r22") = fifth;
  register long sixthRegister asm("r21") = sixth;
  register long answer asm("r28");
  asm volatile(
      "ble 0x100(%%sr2, %%r0)\n\t"
      "nop"
      : "=r"(answer), "+r"(number), "+r"(firstRegister), "+r"(secondRegister), "+r"(thirdRegister),
        "+r"(fourthRegister), "+r"(fifthRegister), "+r"(sixthRegister)
      :
      : "r1", "r2", "r19", "r29", "r31", "memory");
  return answer;
}

}  // namespace argecho::kernel
