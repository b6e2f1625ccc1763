// What the start-up code of the program without a C library gives its kernel
// layer, for tests that run the layer inside this process, which has a
// start-up of its own: the same values, from the C library, kept before any
// test runs.
#include <sys/auxv.h>

#include <cerrno>

#include "kernel.hpp"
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

[[maybe_unused]] const bool kStartValuesKept = [] {
  argecho::kernel::keepStartValues(auxiliaryValue(argecho::runtime::kAtPageSize),
                                   auxiliaryValue(argecho::runtime::kAtSystemInformation));
  return true;
}();

}  // namespace
