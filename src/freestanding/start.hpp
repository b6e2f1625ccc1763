// What the kernel tells a process with no C library at its start, as the
// start-up code keeps it (start.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace argecho::runtime {

// The auxiliary vector's keys that start-up reads: the page size, the
// address of 16 random bytes, and i386's entry for system calls in the vDSO
// (no other architecture gives this key).
inline constexpr std::uintptr_t kAtPageSize = 6;
inline constexpr std::uintptr_t kAtRandom = 25;
inline constexpr std::uintptr_t kAtSystemInformation = 32;

// The size of a page: the auxiliary vector's AT_PAGESZ, 4 KiB and more.
[[nodiscard]] std::size_t pageSize() noexcept;

// The kernel's own entry for system calls in its vDSO, where the
// architecture has one (i386's AT_SYSINFO, __kernel_vsyscall); 0 where the
// kernel gives none.
[[nodiscard]] std::uintptr_t kernelEntry() noexcept;

}  // namespace argecho::runtime
