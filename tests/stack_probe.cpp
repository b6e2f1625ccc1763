// A program on argecho's own runtime, built with its flags, for the stack
// protector's test. Given any argument, it overruns a buffer in main's
// frame: every word from the buffer up to the top of the stack becomes the
// address of `hijacked`. Should the check at main's return pass, main
// returns into hijacked, which exits with status 3, as an attack would run
// code of its choosing; the check must instead catch the overrun and trap.
// With no argument it exits with status 0.
#include <cstdint>

#include "platform.hpp"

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

}  // namespace

int main(int argc, char* argv[]) {
  volatile std::uintptr_t buffer[4] = {};
  if (argc > 1) {
    overrun(buffer, topOfStack(argv + argc + 1), reinterpret_cast<std::uintptr_t>(&hijacked));
  }
  return buffer[0] == 0 ? 0 : 1;
}
