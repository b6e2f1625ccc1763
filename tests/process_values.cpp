// What the start-up code of the program without a C library keeps from the
// kernel, for tests that run its parts inside this process, which has a
// start-up of its own: the same values, from the C library.
#include <sys/auxv.h>

#include "start.hpp"

std::size_t argecho::runtime::pageSize() noexcept { return ::getauxval(kAtPageSize); }

std::uintptr_t argecho::runtime::kernelEntry() noexcept {
  return ::getauxval(kAtSystemInformation);
}
