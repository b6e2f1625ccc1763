// 32-bit ARM Linux, armhf and armel alike: the `svc 0` instruction that
// makes argecho's calls, numbered by the EABI's table.
#pragma once

#include "kernel_values.hpp"

namespace argecho::kernel {

// The number goes in r7 and the arguments in r0 to r5; the kernel answers
// in r0, with -errno for a failure. In Thumb code r7 may be the frame
// pointer, so it is saved around the call rather than named as an operand.
inline long systemCall(Call call, long first = 0, long second = 0, long third = 0, long fourth = 0,
                       long fifth = 0, long sixth = 0) noexcept {
  register long r0 asm("r0") = first;
  register long r1 asm("r1") = second;
  register long r2 asm("r2") = third;
  register long r3 asm("r3") = fourth;
  register long r4 asm("r4") = fifth;
  register long r5 asm("r5") = sixth;
  asm volatile(
      "push {r7}\n\t"
      "mov r7, %[call]\n\t"
      "svc 0\n\t"
      "pop {r7}"
      : "+r"(r0)
      : [call] "r"(static_cast<long>(call)), "r"(r1), "r"(r2), "r"(r3), "r"(r4), "r"(r5)
      : "memory");
  return r0;
}

}  // namespace argecho::kernel
