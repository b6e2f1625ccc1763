// What the start-up code of the program without a C library keeps from the
// kernel, for tests that run its parts inside this process, which has a
// start-up of its own: the same values, from the C library.
#include <sys/auxv.h>

#include <cerrno>

#include "start.hpp"

namespace {

// getauxval sets errno for a key the kernel did not give, as AT_SYSINFO on a
// kernel without a vDSO; the runtime's own start-up has no errno to set, and
// the wrappers under test must leave this process's alone.
unsigned long auxiliaryValue(unsigned long key) noexcept {
  const int error = errno;
  const unsigned long value = ::getauxval(key);
  errno = error;
  return value;
}

}  // namespace

std::size_t argecho::runtime::pageSize() noexcept { return auxiliaryValue(kAtPageSize); }

std::uintptr_t argecho::runtime::kernelEntry() noexcept {
  return auxiliaryValue(kAtSystemInformation);
}
