// Alpha Linux: `callsys`, the PALcode call that makes argecho's calls.
#pragma once

#include "kernel_values.hpp"

namespace argecho::kernel {

// The number goes in v0 and the arguments in a0 to a5. The kernel answers
// in v0, and says whether that is an error in a3, the fourth argument's
// register: v0 then holds the error number itself, which is turned into the
// -errno that most architectures answer. The call may change the
// temporaries and the argument registers, as a function call may.
inline long systemCall(Call call, long first = 0, long second = 0, long third = 0, long fourth = 0,
                       long fifth = 0, long sixth = 0) noexcept {
  register long answer asm("$0") = static_cast<long>(call);
  register long firstRegister asm("$16") = first;
  register long secondRegister asm("$17") = second;
  register long thirdRegister asm("$18") = third;
  register long fourthRegister asm("$19") = fourth;
  register long fifthRegister asm("$20") = fifth;
  register long sixthRegister asm("$21") = sixth;
  asm volatile("callsys"
               : "+r"(answer), "+r"(firstRegister), "+r"(secondRegister), "+r"(thirdRegister),
                 "+r"(fourthRegister), "+r"(fifthRegister), "+r"(sixthRegister)
               :
               : "$1", "$2", "$3", "$4", "$5", "$6", "$7", "$8", "$22", "$23", "$24", "$25", "$27",
                 "$28", "memory");
  return fourthRegister != 0 ? -answer : answer;
}

}  // namespace argecho::kernel
