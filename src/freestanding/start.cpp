// What a process with no C library needs around main: the stack guard's
// value, the end of the process, and the stack-smashing handler.
//
// Hardening: the compiler's stack protector stays on. Without thread-local
// storage its canary cannot live where the C library keeps it (the thread
// pointer is never set up), so the build uses the global guard instead,
// __stack_chk_guard. That is as sound for a single-threaded process: the
// guard is filled from the kernel's AT_RANDOM bytes before any protected
// function runs, lives at an address randomised with the rest of the
// position-independent image, and keeps a NUL as its lowest byte so that a
// string overrun cannot copy past it. The functions that run before the
// guard is set are built without the protector.
#include <cstddef>
#include <cstdint>

#include "kernel.hpp"

extern "C" {

// Where the compiler's stack protector reads the canary.
std::uintptr_t __stack_chk_guard;  // NOLINT(bugprone-reserved-identifier)

// A smashed stack ends the process at once, by a fault that no disposition
// can catch or ignore, and nothing more of it runs.
[[noreturn]] void __stack_chk_fail() { __builtin_trap(); }  // NOLINT

}  // extern "C"

namespace argecho::runtime {
namespace {

// The auxiliary vector's key for the address of 16 random bytes.
constexpr std::uintptr_t kAtRandom = 25;

// The kernel's initial stack: the argument count, the argument pointers and
// a null, the environment pointers and a null, then key-value pairs up to a
// zero key.
const std::uintptr_t* auxiliaryVector(const std::uintptr_t* initialStack) noexcept {
  const std::uintptr_t* entry = initialStack + 1 + initialStack[0] + 1;
  while (*entry != 0) {
    ++entry;
  }
  return entry + 1;
}

}  // namespace
}  // namespace argecho::runtime

extern "C" {

// Called by the entry before main.
__attribute__((no_stack_protector)) void argechoPrepareProcess(const std::uintptr_t* initialStack) {
  using argecho::runtime::kAtRandom;
  for (const std::uintptr_t* pair = argecho::runtime::auxiliaryVector(initialStack); pair[0] != 0;
       pair += 2) {
    if (pair[0] == kAtRandom) {
      std::uintptr_t random = 0;
      __builtin_memcpy(&random, reinterpret_cast<const void*>(pair[1]), sizeof random);
      __stack_chk_guard = random & ~std::uintptr_t{0xff};
      return;
    }
  }
}

// Called by the entry with main's result.
[[noreturn]] void argechoEndProcess(int status) { argecho::kernel::exitGroup(status); }

}  // extern "C"
