// s390x Linux: the numbers of the calls argecho makes, and the `svc 0`
// instruction that makes them.
#pragma once

#include <cstddef>

namespace argecho::kernel {

enum class Call : long {
  exit = 1,
  write = 4,
  getpid = 20,
  fcntl = 55,
  mmap = 90,
  munmap = 91,
  fstat = 108,
  schedYield = 158,
  rtSigaction = 174,
  rtSigprocmask = 175,
  madvise = 219,
  gettid = 236,
  tgkill = 241,
  exitGroup = 248,
  ppoll = 302,
  statx = 379,
};

// s390x's mmap is the old one: its one argument is the address of a block
// that holds the six.
inline constexpr bool kMapTakesArgumentBlock = true;

// A transparent huge page is one segment, 1 MiB, whatever the page size.
constexpr std::size_t transparentHugePageSize(std::size_t /*page*/) noexcept {
  return std::size_t{1} << 20;
}

// The number goes in r1 and the arguments in r2 to r7; the kernel answers
// in r2, with -errno for a failure.
inline long systemCall(Call call, long first = 0, long second = 0, long third = 0, long fourth = 0,
                       long fifth = 0, long sixth = 0) noexcept {
  register long r1 asm("r1") = static_cast<long>(call);
  register long r2 asm("r2") = first;
  register long r3 asm("r3") = second;
  register long r4 asm("r4") = third;
  register long r5 asm("r5") = fourth;
  register long r6 asm("r6") = fifth;
  register long r7 asm("r7") = sixth;
  asm volatile("svc 0"
               : "+r"(r2)
               : "r"(r1), "r"(r3), "r"(r4), "r"(r5), "r"(r6), "r"(r7)
               : "memory");
  return r2;
}

}  // namespace argecho::kernel
