// A program on argecho's own runtime, built with its flags, for the tests of
// what its start-up sets up. Given "overrun", it overruns a buffer in main's
// frame: every word from the buffer up to the top of the stack becomes the
// address of `hijacked`. Should the check at main's return pass, main
// returns into hijacked, which exits with status 3, as an attack would run
// code of its choosing; the check must instead catch the overrun and trap.
// Given "reference-changed", it changes the reference value while a
// protected frame holds its copy, and returns from that frame: the check
// must trap, as it does only where the code reads the reference that
// start-up sets, not some other word. Given "start-values", it writes the
// stack protector's reference value and the page size that start-up keeps,
// each as a word in memory order, to standard output. Given "trap", it ends
// by the runtime's trap, as a failed check does. With no argument it exits
// with status 0. Given "divide", a dividend and a divisor in decimal, it
// writes their quotient and remainder as words, computed as the runtime
// computes its sizes: by what the compiler calls where the processor has no
// divide instruction, which on some (alpha) the runtime brings itself.
#include <cstddef>
#include <cstdint>

#include "architecture.hpp"
#include "kernel.hpp"
#include "platform.hpp"

extern "C" __attribute__((visibility("hidden"))) std::uintptr_t __stack_chk_guard;  // NOLINT

namespace {

constexpr std::uintptr_t kExecutableName = 31;  // AT_EXECFN
constexpr int kHijacked = 3;

[[noreturn]] void hijacked() { argecho::platform::exitProcess(kHijacked); }

// The end of the executable's name, the string that the kernel puts highest
// on the stack; the environment and the auxiliary vector follow argv.
const char* topOfStack(char** environment) {
  while (*environment != nullptr) {
    ++environment;
  }
  const auto* pair = reinterpret_cast<const std::uintptr_t*>(environment + 1);
  while (pair[0] != 0 && pair[0] != kExecutableName) {
    pair += 2;
  }
  const auto* name = reinterpret_cast<const char*>(pair[1]);
  return name + __builtin_strlen(name) + 1;
}

[[gnu::noinline]] void overrun(volatile std::uintptr_t* next, const char* top,
                               std::uintptr_t word) {
  while (reinterpret_cast<std::uintptr_t>(next + 1) <= reinterpret_cast<std::uintptr_t>(top)) {
    *next++ = word;
  }
}

// The runtime brings no strcmp.
bool named(const char* argument, const char* name) {
  while (*argument != '\0' && *argument == *name) {
    ++argument;
    ++name;
  }
  return *argument == *name;
}

// A frame with a buffer, which the stack protector guards; the reference is
// written through a volatile access, so that the compiler keeps the store.
[[gnu::noinline]] int returnAfterTheReferenceChanges() {
  volatile char buffer[16] = {};
  volatile std::uintptr_t& reference = __stack_chk_guard;
  reference = ~reference;
  return buffer[0];
}

std::size_t decimal(const char* digits) {
  std::size_t value = 0;
  for (; *digits >= '0' && *digits <= '9'; ++digits) {
    value = value * 10 + static_cast<std::size_t>(*digits - '0');
  }
  return value;
}

// The operands pass through volatile words, so that the compiler cannot
// work the answer out itself.
int writeDivision(const char* dividendDigits, const char* divisorDigits) {
  const volatile std::size_t dividend = decimal(dividendDigits);
  const volatile std::size_t divisor = decimal(divisorDigits);
  const std::size_t values[2] = {dividend / divisor, dividend % divisor};
  const auto written =
      argecho::platform::writeBytes(1, reinterpret_cast<const char*>(values), sizeof values);
  return written.error == 0 && written.value == sizeof values ? 0 : 1;
}

// Not inlined, so that the trap stays the unconditional one that the
// runtime's own ends make: folded into the test that guards it, the
// compiler may make a trap of its own a conditional one, which can raise
// another signal (SIGFPE, from s390x's compare-and-trap).
[[noreturn, gnu::noinline]] void trapAsTheRuntimeDoes() { argecho::kernel::Architecture::trap(); }

int writeStartValues() {
  const std::uintptr_t values[2] = {__stack_chk_guard, argecho::kernel::pageSize()};
  const auto written =
      argecho::platform::writeBytes(1, reinterpret_cast<const char*>(values), sizeof values);
  return written.error == 0 && written.value == sizeof values ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  volatile std::uintptr_t buffer[4] = {};
  if (argc > 1 && named(argv[1], "start-values")) {
    return writeStartValues();
  }
  if (argc > 1 && named(argv[1], "reference-changed")) {
    return returnAfterTheReferenceChanges();
  }
  if (argc > 3 && named(argv[1], "divide")) {
    return writeDivision(argv[2], argv[3]);
  }
  if (argc > 1 && named(argv[1], "trap")) {
    trapAsTheRuntimeDoes();
  }
  if (argc > 1 && named(argv[1], "overrun")) {
    overrun(buffer, topOfStack(argv + argc + 1), reinterpret_cast<std::uintptr_t>(&hijacked));
  }
  return buffer[0] == 0 ? 0 : 1;
}
