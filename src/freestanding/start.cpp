// What a process with no C library needs around main: the stack protector's
// reference value; from the auxiliary vector, the page size and i386's vDSO
// entry for the kernel layer and, by the processor's capabilities, the path
// of the line's scan and copy; the call of main, the end of the process, and
// what the compiler's checks call when they fail.
//
// Hardening: the compiler's stack protector stays on. Each protected frame
// holds a copy of the reference value below its return address, and the
// function checks the copy against the reference before it returns. The
// reference is `__stack_chk_guard`, a hidden word in .bss: off the stack,
// so that no overrun of a stack buffer, however long, can rewrite copy and
// reference alike, as it could if the reference lay in an outer frame.
// Where the global guard costs nothing, code reads the word directly
// (-mstack-protector-guard=global, one PC-relative load, or one relative to
// the GOT's address with no GOT entry), or, linked at a fixed address,
// through a literal that the link fills in. Elsewhere the global guard would
// cost a relocated GOT or TOC entry, so code reads it through the thread
// pointer, which the entry points at it, as each entry says. Every way,
// the image needs no run-time relocation and the entry makes no system
// call. The value comes from the kernel's AT_RANDOM bytes before any
// protected function runs, and its first byte in memory is a NUL, so that a
// string overrun cannot copy it. This file, like the entry and the memory functions, is
// built without link-time optimisation: as with the C library's start
// files, what only the entry's assembly refers to must stay an ordinary
// symbol.
#include "start.hpp"

#include <cstdint>

#include "architecture.hpp"
#include "kernel.hpp"
#include "memory.hpp"

extern "C" {

__attribute__((visibility("hidden"))) std::uintptr_t __stack_chk_guard;  // NOLINT

// A smashed stack ends the process at once, by a fault that no disposition
// can catch or ignore, and nothing more of it runs.
[[noreturn]] void __stack_chk_fail() { argecho::kernel::Architecture::trap(); }  // NOLINT

// Position-independent 32-bit x86 code calls this hidden twin instead, so that the
// call needs no GOT; elsewhere nothing calls it and the link drops it.
[[noreturn]] __attribute__((visibility("hidden"))) void __stack_chk_fail_local() {  // NOLINT
  argecho::kernel::Architecture::trap();
}

}  // extern "C"

// The program's main, which C++ does not let the runtime call by its name.
extern "C" int programMain(int argc, char* argv[]) asm("main");

// A failed library assertion, in builds with _GLIBCXX_ASSERTIONS, ends the
// process the same way: there is nowhere to report it. The library's own
// declaration, where it makes one (always from libstdc++ 14 on), is marked
// with GCC's noreturn attribute, which a later declaration may repeat;
// [[noreturn]] must stand on the first one.
namespace std {
__attribute__((__noreturn__)) void __glibcxx_assert_fail(const char* /*file*/, int /*line*/,
                                                         const char* /*function*/,
                                                         const char* /*condition*/) noexcept {
  argecho::kernel::Architecture::trap();
}
}  // namespace std

namespace argecho::runtime {
namespace {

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

std::uintptr_t canaryFrom(std::uintptr_t randomBytes) noexcept {
  unsigned char bytes[sizeof(std::uintptr_t)] = {};
  if (randomBytes != 0) {
    __builtin_memcpy(bytes, reinterpret_cast<const void*>(randomBytes), sizeof bytes);
  }
  // The byte at the lowest address is the NUL, on either byte order.
  bytes[0] = 0;
  std::uintptr_t canary = 0;
  __builtin_memcpy(&canary, bytes, sizeof canary);
  return canary;
}

// Called by argechoStart, before anything else asks: the reference value,
// for the kernel layer the page size and the vDSO's entry, and for the
// line's scan and copy whether the processor has the vector unit.
__attribute__((no_stack_protector)) void readStartValues(
    const std::uintptr_t* initialStack) noexcept {
  std::uintptr_t randomBytes = 0;
  std::size_t pageSize = kernel::pageSize();
  std::uintptr_t systemCallEntry = 0;
  std::uintptr_t hardwareCapabilities = 0;
  for (const std::uintptr_t* pair = auxiliaryVector(initialStack); pair[0] != 0; pair += 2) {
    switch (pair[0]) {
      case kAtRandom:
        randomBytes = pair[1];
        break;
      case kAtPageSize:
        pageSize = pair[1] != 0 ? pair[1] : pageSize;
        break;
      case kAtSystemInformation:
        systemCallEntry = pair[1];
        break;
      case kAtHardwareCapabilities:
        hardwareCapabilities = pair[1];
        break;
      default:
        break;
    }
  }
  __stack_chk_guard = canaryFrom(randomBytes);
  kernel::keepStartValues(pageSize, systemCallEntry);
  keepPath(vectorUnitIn(hardwareCapabilities) ? Path::vectorUnit : Path::baseline);
}

}  // namespace
}  // namespace argecho::runtime

// Called by the entry with the kernel's initial stack. It sets the reference
// value, so it must not be protected itself.
extern "C" [[noreturn]] __attribute__((no_stack_protector)) void argechoStart(
    const std::uintptr_t* initialStack) {
  argecho::runtime::readStartValues(initialStack);
  const int count = static_cast<int>(initialStack[0]);
  char** const arguments = reinterpret_cast<char**>(const_cast<std::uintptr_t*>(initialStack + 1));
  argecho::kernel::endProcess(programMain(count, arguments));
}
