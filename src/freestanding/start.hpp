// The keys of the auxiliary vector, where the kernel tells a process with no
// C library what it needs at its start (start.cpp), which start-up reads.
#pragma once

#include <cstdint>

namespace argecho::runtime {

// The auxiliary vector's keys that start-up reads: the page size, the
// processor's capabilities, the address of 16 random bytes, and i386's
// entry for system calls in the vDSO (no other architecture gives this key).
inline constexpr std::uintptr_t kAtPageSize = 6;
inline constexpr std::uintptr_t kAtHardwareCapabilities = 16;
inline constexpr std::uintptr_t kAtRandom = 25;
inline constexpr std::uintptr_t kAtSystemInformation = 32;

}  // namespace argecho::runtime
