// What a process with no C library needs around main: the stack guard's
// value, the end of the process, and the stack-smashing handler.
//
// Hardening: the compiler's stack protector stays on. There is no thread-
// local storage, so the canary cannot sit where the C library keeps it: the
// code is built to read it from offset 0 of the thread pointer (fs on
// x86-64, tpidr_el0 on aarch64), and each architecture's entry points that
// register at one word in its own frame, which never returns (entry.cpp).
// That is as sound as the C library's canary for a single-threaded process:
// the value comes from the kernel's AT_RANDOM bytes before any protected
// function runs, it lives on the randomised stack, above every frame that
// could overrun towards it, and its lowest byte is a NUL so that a string
// overrun cannot copy past it. The function that computes it is built
// without the protector.
#include <cstdint>

#include "kernel.hpp"

extern "C" {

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

// Called by the entry before main: the canary, from the kernel's random bytes.
__attribute__((no_stack_protector)) std::uintptr_t argechoStackGuard(
    const std::uintptr_t* initialStack) {
  using argecho::runtime::kAtRandom;
  const std::uintptr_t* pair = argecho::runtime::auxiliaryVector(initialStack);
  while (pair[0] != 0 && pair[0] != kAtRandom) {
    pair += 2;
  }
  std::uintptr_t random = 0;
  if (pair[0] == kAtRandom) {
    __builtin_memcpy(&random, reinterpret_cast<const void*>(pair[1]), sizeof random);
  }
  return random & ~std::uintptr_t{0xff};
}

// Called by the entry with main's result.
[[noreturn]] void argechoEndProcess(int status) { argecho::kernel::exitGroup(status); }

}  // extern "C"
