// 64-bit SPARC Linux: the `ta 0x6d` trap that makes argecho's calls.
#pragma once

#include "kernel_values.hpp"

namespace argecho::kernel {

// The number goes in g1 and the arguments in o0 to o5. The kernel answers
// in o0, a second result in o1, and says whether that is an error in the
// 64-bit condition codes' carry: o0 then holds the error number itself,
// which is turned into the -errno that most architectures answer.
inline long systemCall(Call call, long first = 0, long second = 0, long third = 0, long fourth = 0,
                       long fifth = 0, long sixth = 0) noexcept {
  register long number asm("g1") = static_cast<long>(call);
  register long firstRegister asm("o0") = first;
  register long secondRegister asm("o1") = second;
  register long thirdRegister asm("o2") = third;
  register long fourthRegister asm("o3") = fourth;
  register long fifthRegister asm("o4") = fifth;
  register long sixthRegister asm("o5") = sixth;
  asm volatile(
      "ta 0x6d\n\t"
      "bcc,pt %%xcc, 1f\n\t"
      " nop\n\t"
      "sub %%g0, %%o0, %%o0\n"
      "1:"
      : "+r"(firstRegister), "+r"(secondRegister)
      : "r"(number), "r"(thirdRegister), "r"(fourthRegister), "r"(fifthRegister), "r"(sixthRegister)
      : "cc", "memory");
  return firstRegister;
}

}  // namespace argecho::kernel
