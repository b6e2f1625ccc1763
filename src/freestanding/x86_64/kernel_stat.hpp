// x86-64 Linux's struct stat, as fstat fills it: only the mode is read.
#pragma once

#include <cstdint>

namespace argecho::kernel {

struct KernelStat {
  std::uint64_t device;
  std::uint64_t inode;
  std::uint64_t links;
  std::uint32_t mode;
  std::uint8_t rest[116];
};
static_assert(sizeof(KernelStat) == 144);
static_assert(__builtin_offsetof(KernelStat, mode) == 24);

}  // namespace argecho::kernel
