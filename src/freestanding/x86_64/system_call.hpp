// x86-64 Linux: the `syscall` instruction that makes argecho's calls.
#pragma once

#include "kernel_values.hpp"

namespace argecho::kernel {

// Arguments go in rdi, rsi, rdx, r10, r8 and r9; the kernel answers in rax,
// with -errno for a failure, and overwrites rcx and r11.
inline long systemCall(Call call, long first = 0, long second = 0, long third = 0, long fourth = 0,
                       long fifth = 0, long sixth = 0) noexcept {
  register long r10 asm("r10") = fourth;
  register long r8 asm("r8") = fifth;
  register long r9 asm("r9") = sixth;
  long result = static_cast<long>(call);
  asm volatile("syscall"
               : "+a"(result)
               : "D"(first), "S"(second), "d"(third), "r"(r10), "r"(r8), "r"(r9)
               : "rcx", "r11", "memory");
  return result;
}

}  // namespace argecho::kernel
