// What the kernel told the process at its start that the calls need. Both
// the kernel layer (kernel.hpp) and the stub that enters the kernel (i386's
// system_call.hpp, which takes the vDSO's entry) read them, and neither
// includes the other.
#pragma once

#include <cstddef>
#include <cstdint>

namespace argecho::kernel {

// The page size (AT_PAGESZ) and, on i386, the vDSO's entry for system calls
// (AT_SYSINFO), 0 where the kernel gives none. Start-up keeps them before
// anything asks; until then the page is 4 KiB, the least of any
// architecture, and there is no entry.
void keepStartValues(std::size_t pageSize, std::uintptr_t systemCallEntry) noexcept;
[[nodiscard]] std::size_t pageSize() noexcept;
[[nodiscard]] std::uintptr_t systemCallEntry() noexcept;

}  // namespace argecho::kernel
