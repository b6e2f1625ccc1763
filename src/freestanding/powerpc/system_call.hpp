// PowerPC Linux, 64-bit and 32-bit: the `sc` instruction that makes argecho's calls.
#pragma once

#include "kernel_values.hpp"

namespace argecho::kernel {

// The number goes in r0 and the arguments in r3 to r8; the kernel answers
// in r3 and flags a failure in cr0's summary-overflow bit, with a positive
// error number, which is negated here into the -errno of every other
// architecture. The call may change r0 and r4 to r12, cr0, ctr and xer.
inline long systemCall(Call call, long first = 0, long second = 0, long third = 0, long fourth = 0,
                       long fifth = 0, long sixth = 0) noexcept {
  register long r0 asm("r0") = static_cast<long>(call);
  register long r3 asm("r3") = first;
  register long r4 asm("r4") = second;
  register long r5 asm("r5") = third;
  register long r6 asm("r6") = fourth;
  register long r7 asm("r7") = fifth;
  register long r8 asm("r8") = sixth;
  asm volatile(
      "sc\n\t"
      "bns+ 1f\n\t"
      "neg %[answer], %[answer]\n"
      "1:"
      : "+r"(r0), [answer] "+r"(r3), "+r"(r4), "+r"(r5), "+r"(r6), "+r"(r7), "+r"(r8)
      :
      : "memory", "cr0", "r9", "r10", "r11", "r12", "ctr", "xer");
  return r3;
}

}  // namespace argecho::kernel
