// Alpha Linux: the layouts of its kernel structures (its own struct stat64,
// and a struct sigaction with no restorer), and its huge pages.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generic/architecture.hpp"
#include "kernel_layouts.hpp"

namespace argecho::kernel {

// struct stat64 as fstat64 fills it: the device, inode and device numbers,
// the size and the blocks, each 64 bits, before the mode at offset 40.
struct KernelStat {
  std::uint64_t device;
  std::uint64_t inode;
  std::uint64_t representedDevice;
  std::int64_t size;
  std::uint64_t blocks;
  std::uint32_t mode;
  std::uint8_t rest[92];
};
static_assert(__builtin_offsetof(KernelStat, mode) == 40 && sizeof(KernelStat) == 136);

// The headers give only the old call's struct sigaction (the descriptor's
// sigaction_struct) and no SA_RESTORER: the rt call takes the restorer as
// an argument after the set's size, which argecho, setting no handler,
// leaves at 0.
using KernelSignalAction = SignalActionWithoutRestorer;

struct Architecture : GenericArchitecture {
  // Its kernels have no transparent huge pages: the line lies on its
  // 8 KiB pages.
  static constexpr std::size_t transparentHugePageSize(std::size_t /*page*/) noexcept { return 0; }
};

}  // namespace argecho::kernel
