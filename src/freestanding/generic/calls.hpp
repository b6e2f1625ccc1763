// The numbers of the calls argecho makes in the kernel's generic table
// (asm-generic/unistd.h), which aarch64 and riscv64 use.
#pragma once

namespace argecho::kernel {

enum class Call : long {
  fcntl = 25,
  write = 64,
  ppoll = 73,
  fstat = 80,
  exit = 93,
  exitGroup = 94,
  clockNanosleep = 115,
  schedYield = 124,
  tgkill = 131,
  rtSigaction = 134,
  rtSigprocmask = 135,
  getpid = 172,
  gettid = 178,
  munmap = 215,
  mmap = 222,
  madvise = 233,
  statx = 291,
};

}  // namespace argecho::kernel
