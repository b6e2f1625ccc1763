// What the start-up code of the program without a C library keeps from the
// kernel, for tests that run its parts inside this process, which has a
// start-up of its own: the same values, from the C library.
#include <sys/auxv.h>

#include "process.hpp"

std::size_t argecho::runtime::pageSize() noexcept { return ::getauxval(AT_PAGESZ); }

// AT_SYSINFO, which only i386's kernel gives, and which not every C
// library's headers name.
constexpr unsigned long kAtSystemInformation = 32;

std::uintptr_t argecho::runtime::kernelEntry() noexcept {
  return ::getauxval(kAtSystemInformation);
}
