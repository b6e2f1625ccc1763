// The kernel's generic struct stat (asm-generic/stat.h), which aarch64 and
// riscv64 use, as fstat fills it: only the mode is read.
#pragma once

#include <cstdint>

namespace argecho::kernel {

struct KernelStat {
  std::uint64_t device;
  std::uint64_t inode;
  std::uint32_t mode;
  std::uint8_t rest[108];
};
static_assert(sizeof(KernelStat) == 128);
static_assert(__builtin_offsetof(KernelStat, mode) == 16);

}  // namespace argecho::kernel
