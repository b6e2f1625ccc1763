// s390x Linux: the numbers of the calls argecho makes, and the `svc 0`
// instruction that makes them.
#pragma once

#include "generic/register_system_call.hpp"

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
  clockNanosleep = 262,
  ppoll = 302,
  statx = 379,
};

// The number goes in r1 and the arguments in r2 to r7; the kernel answers
// in r2.
ARGECHO_SYSTEM_CALL_IN_REGISTERS("svc 0", "r1", "r2", "r3", "r4", "r5", "r6", "r7")

}  // namespace argecho::kernel
