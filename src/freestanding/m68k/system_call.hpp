// m68k Linux: `trap #0`, the instruction that makes argecho's calls.
#pragma once

#include "kernel_values.hpp"

namespace argecho::kernel {

// The number goes in d0 and the arguments in d1 to d5 and a0; the kernel
// answers in d0, with -errno for a failure, and restores every other
// register.
inline long systemCall(Call call, long first = 0, long second = 0, long third = 0, long fourth = 0,
                       long fifth = 0, long sixth = 0) noexcept {
  register long answer asm("d0") = static_cast<long>(call);
  register long firstRegister asm("d1") = first;
  register long secondRegister asm("d2") = second;
  register long thirdRegister asm("d3") = third;
  register long fourthRegister asm("d4") = fourth;
  register long fifthRegister asm("d5") = fifth;
  register long sixthRegister asm("a0") = sixth;
  asm volatile("trap #0"
               : "+r"(answer)
               : "r"(firstRegister), "r"(secondRegister), "r"(thirdRegister), "r"(fourthRegister),
                 "r"(fifthRegister), "r"(sixthRegister)
               : "memory");
  return answer;
}

}  // namespace argecho::kernel
