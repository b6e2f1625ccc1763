// i386 Linux: the way into the kernel that makes argecho's calls: the
// vDSO's entry, or `int $0x80`.
#pragma once

#include "kernel_start_values.hpp"
#include "kernel_values.hpp"

namespace argecho::kernel {

// The number goes in eax and the arguments in ebx, ecx, edx, esi, edi and
// ebp; the kernel answers in eax, with -errno for a failure. The call goes
// through the vDSO's __kernel_vsyscall where the kernel gives one: it takes
// the same registers and enters the kernel by the fastest way the processor
// has (measured here, a twentieth of the cost of `int $0x80`, the way in
// that every kernel has and that serves where there is no vDSO).
//
// ebp may be the frame pointer, and no other register is free once the
// arguments are in place: the number, the sixth argument and the entry
// reach the instructions through eax, in a block on the stack, and ebp is
// saved around the call.
inline long systemCall(Call call, long first = 0, long second = 0, long third = 0, long fourth = 0,
                       long fifth = 0, long sixth = 0) noexcept {
  const long block[3] = {static_cast<long>(call), sixth, static_cast<long>(systemCallEntry())};
  long result = 0;
  if (block[2] != 0) {
    asm volatile(
        "pushl %%ebp\n\t"
        "pushl 8(%%eax)\n\t"
        "movl 4(%%eax), %%ebp\n\t"
        "movl (%%eax), %%eax\n\t"
        "call *(%%esp)\n\t"
        "addl $4, %%esp\n\t"
        "popl %%ebp"
        : "=a"(result)
        : "a"(block), "b"(first), "c"(second), "d"(third), "S"(fourth), "D"(fifth)
        : "memory");
  } else {
    asm volatile(
        "pushl %%ebp\n\t"
        "movl 4(%%eax), %%ebp\n\t"
        "movl (%%eax), %%eax\n\t"
        "int $0x80\n\t"
        "popl %%ebp"
        : "=a"(result)
        : "a"(block), "b"(first), "c"(second), "d"(third), "S"(fourth), "D"(fifth)
        : "memory");
  }
  return result;
}

}  // namespace argecho::kernel
