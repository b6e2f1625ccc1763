// 32-bit ARM Linux, armhf and armel alike: the numbers of the calls argecho
// makes in the EABI's table, and the `svc 0` instruction that makes them.
#pragma once

namespace argecho::kernel {

// The 32-bit table's own calls where it has two: mmap2, fstat64 and
// fcntl64, which take the same arguments for what argecho asks of them. Of
// the calls that take a time it has both: with 64-bit time, and the old ones
// for a kernel that lacks those (kernel.cpp).
enum class Call : long {
  exit = 1,
  write = 4,
  getpid = 20,
  munmap = 91,
  schedYield = 158,
  rtSigaction = 174,
  rtSigprocmask = 175,
  mmap = 192,
  fstat = 197,
  madvise = 220,
  fcntl = 221,
  gettid = 224,
  exitGroup = 248,
  clockNanosleep = 265,
  tgkill = 268,
  ppoll = 336,
  statx = 397,
  clockNanosleepTime64 = 407,
  ppollTime64 = 414,
};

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
