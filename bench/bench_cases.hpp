// The argument vectors every benchmark measures, the same for each program.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <string>
#include <vector>

namespace argecho::bench {

struct BenchCase {
  const char* name;
  std::vector<std::string> arguments;  // invocation name first
  double wholeRunTarget;               // most a run may cost, in yardstick runs
};

// What the program may hold beyond the yardstick: the line, with room for
// slack in its buffer, and its own code and data pages.
constexpr double kPeakPerLineByte = 1.5;
constexpr double kPeakAllowanceBytes = 64 * 1024;

inline std::vector<std::string> repeatedArguments(std::size_t count, const std::string& argument) {
  std::vector<std::string> arguments{"argecho"};
  arguments.insert(arguments.end(), count, argument);
  return arguments;
}

inline std::vector<BenchCase> benchCases() {
  return {
      {"3 short arguments", {"argecho", "alpha", "beta", "gamma"}, 1.10},
      // The kernel's limit on one argument is 128 KiB with its NUL.
      {"15 arguments of 128 KiB", repeatedArguments(15, std::string(131'071, 'x')), 2.0},
      {"150000 one-byte arguments", repeatedArguments(150'000, "y"), 1.25},
  };
}

// Room for arguments of up to 2 MiB: the kernel allows a quarter of the
// stack limit.
inline void allowLargeArgumentVectors() {
  rlimit stack{};
  getrlimit(RLIMIT_STACK, &stack);
  constexpr rlim_t kWanted = 8 * 1024 * 1024;
  if (stack.rlim_cur != RLIM_INFINITY && stack.rlim_cur < kWanted) {
    stack.rlim_cur = std::min(kWanted, stack.rlim_max);
    setrlimit(RLIMIT_STACK, &stack);
  }
}

// The pointer array that exec takes, over strings that outlive it.
inline std::vector<char*> argumentPointers(const std::vector<std::string>& arguments) {
  std::vector<char*> pointers;
  pointers.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) {
    pointers.push_back(const_cast<char*>(argument.c_str()));
  }
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace argecho::bench
