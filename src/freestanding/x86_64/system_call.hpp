// x86-64 Linux: the numbers of the calls argecho makes, and the `syscall`
// instruction that makes them.
#pragma once

namespace argecho::kernel {

enum class Call : long {
  write = 1,
  fstat = 5,
  mmap = 9,
  munmap = 11,
  rtSigaction = 13,
  rtSigprocmask = 14,
  schedYield = 24,
  madvise = 28,
  getpid = 39,
  exit = 60,
  fcntl = 72,
  gettid = 186,
  clockNanosleep = 230,
  exitGroup = 231,
  tgkill = 234,
  ppoll = 271,
  statx = 332,
};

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
