// The layouts of the kernel's structures that argecho passes, as the
// architectures share them; each architecture's kernel_structures.hpp names
// the ones it uses. Only the fields argecho reads or sets are named.
#pragma once

#include <cstdint>

namespace argecho::kernel {

// struct stat as fstat fills it, in the generic layout (asm-generic/stat.h).
struct GenericStat {
  std::uint64_t device;
  std::uint64_t inode;
  std::uint32_t mode;
  std::uint8_t rest[108];
};
static_assert(sizeof(GenericStat) == 128);
static_assert(__builtin_offsetof(GenericStat, mode) == 16);

// struct stat in the layout of the older 64-bit architectures, whose link
// count comes before the mode: x86-64, s390x and ppc64 each define it, and
// agree up to the mode and in size.
struct LinksFirstStat {
  std::uint64_t device;
  std::uint64_t inode;
  std::uint64_t links;
  std::uint32_t mode;
  std::uint8_t rest[116];
};
static_assert(sizeof(LinksFirstStat) == 144);
static_assert(__builtin_offsetof(LinksFirstStat, mode) == 24);

// struct stat64 as fstat64 fills it on the 32-bit architectures that have
// it: i386 and 32-bit ARM agree up to the mode and in size.
struct Stat64 {
  std::uint64_t device;
  std::uint8_t padding[4];
  std::uint32_t shortInode;
  std::uint32_t mode;
  std::uint8_t rest[76];
};
static_assert(sizeof(Stat64) == 96);
static_assert(__builtin_offsetof(Stat64, mode) == 16);

// struct sigaction as rt_sigaction takes it, where the architecture has
// SA_RESTORER.
struct SignalActionWithRestorer {
  std::uintptr_t handler;
  unsigned long flags;
  std::uintptr_t restorer;
  std::uint64_t mask;
};

// struct sigaction where it has no restorer field.
struct SignalActionWithoutRestorer {
  std::uintptr_t handler;
  unsigned long flags;
  std::uint64_t mask;
};

}  // namespace argecho::kernel
