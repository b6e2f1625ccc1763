// MIPS Linux: the `syscall` instruction that makes argecho's calls, in the
// n64 ABI (mips64el) and the o32 ABI (mipsel).
#pragma once

#include "kernel_values.hpp"

namespace argecho::kernel {

// The number goes in v0 ($2) and the first four arguments in a0 to a3 ($4
// to $7). n64 passes the fifth and sixth in a4 and a5 ($8, $9); o32 passes
// them on the stack, where the kernel reads them, 16 and 20 bytes above sp.
// The kernel answers in v0 and says whether that is an error in a3: it then
// holds the error number itself, which is turned into the -errno that every
// other architecture answers. The kernel may change at, v1, the temporaries,
// hi and lo.
inline long systemCall(Call call, long first = 0, long second = 0, long third = 0, long fourth = 0,
                       long fifth = 0, long sixth = 0) noexcept {
  register long answer asm("$2") = static_cast<long>(call);
  register long firstRegister asm("$4") = first;
  register long secondRegister asm("$5") = second;
  register long thirdRegister asm("$6") = third;
  register long failed asm("$7") = fourth;
#if _MIPS_SIM == _ABI64
  register long fifthRegister asm("$8") = fifth;
  register long sixthRegister asm("$9") = sixth;
  asm volatile("syscall"
               : "+r"(answer), "+r"(failed), "+r"(firstRegister), "+r"(secondRegister),
                 "+r"(thirdRegister), "+r"(fifthRegister), "+r"(sixthRegister)
               :
               : "$1", "$3", "$10", "$11", "$12", "$13", "$14", "$15", "$24", "$25", "hi", "lo",
                 "memory");
#else
  // A frame of o32's own shape: the 16 bytes of the four register arguments'
  // home, then the fifth and the sixth; 32 bytes keep sp 8-byte aligned.
  asm volatile(
      "addiu $sp, $sp, -32\n\t"
      "sw %[fifth], 16($sp)\n\t"
      "sw %[sixth], 20($sp)\n\t"
      "syscall\n\t"
      "addiu $sp, $sp, 32"
      : "+r"(answer), "+r"(failed), "+r"(firstRegister), "+r"(secondRegister), "+r"(thirdRegister)
      : [fifth] "r"(fifth), [sixth] "r"(sixth)
      : "$1", "$3", "$8", "$9", "$10", "$11", "$12", "$13", "$14", "$15", "$24", "$25", "hi", "lo",
        "memory");
#endif
  return failed != 0 ? -answer : answer;
}

}  // namespace argecho::kernel
