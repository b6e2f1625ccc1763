// SuperH SH-4 Linux: `trapa #0x16`, the trap that makes argecho's calls.
#pragma once

#include "kernel_values.hpp"

namespace argecho::kernel {

// The number goes in r3 and the arguments in r4 to r7, then r0 and r1; the
// kernel answers in r0, with -errno for a failure, and restores every other
// register but the T bit. SH-3 and SH-4 take traps 0x10 to 0x17 for system
// calls (SH-2's are 0x20 on), and the five `or r0,r0` after the trap are the
// ones the kernel's own signal trampoline puts there, against a processor
// fault in the instructions that follow a trap.
inline long systemCall(Call call, long first = 0, long second = 0, long third = 0, long fourth = 0,
                       long fifth = 0, long sixth = 0) noexcept {
  register long number asm("r3") = static_cast<long>(call);
  register long firstRegister asm("r4") = first;
  register long secondRegister asm("r5") = second;
  register long thirdRegister asm("r6") = third;
  register long fourthRegister asm("r7") = fourth;
  register long answer asm("r0") = fifth;
  register long sixthRegister asm("r1") = sixth;
  asm volatile(
      "trapa #0x16\n\t"
      "or r0, r0\n\t"
      "or r0, r0\n\t"
      "or r0, r0\n\t"
      "or r0, r0\n\t"
      "or r0, r0"
      : "+r"(answer)
      : "r"(number), "r"(firstRegister), "r"(secondRegister), "r"(thirdRegister),
        "r"(fourthRegister), "r"(sixthRegister)
      : "t", "memory");
  return answer;
}

}  // namespace argecho::kernel
