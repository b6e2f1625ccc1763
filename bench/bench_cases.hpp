// The argument vectors every benchmark measures, the same for each program,
// and the targets argecho must meet on them.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace argecho::bench {

struct BenchCase {
  const char* name;
  std::vector<std::string> arguments;  // invocation name first
  // The most a whole run may cost, in yardstick runs and in floor runs.
  std::optional<double> yardstickTarget;
  std::optional<double> floorTarget;
  // And in line floor runs: what the line itself requires, on x86-64.
  std::optional<double> lineFloorTarget;
  // The most the program may hold resident beyond the floor: so much per
  // byte of the line, and a fixed allowance for its own pages.
  double peakPerLineByte;
  double peakAllowanceBytes;
  // Run with transparent huge pages turned off for the process, as a
  // service manager or a container may turn them off (PR_SET_THP_DISABLE).
  bool hugePagesOff = false;
};

// The programs in every comparison, in the order the drivers take them.
enum Program { kYardstick, kFloor, kArgecho, kHostedStatic, kHostedDynamic, kLineFloor, kPrograms };

inline std::vector<std::string> repeatedArguments(std::size_t count, const std::string& argument) {
  std::vector<std::string> arguments{"argecho"};
  arguments.insert(arguments.end(), count, argument);
  return arguments;
}

inline std::vector<BenchCase> benchCases() {
  constexpr double kKibibyte = 1024;
  constexpr double kMebibyte = 1024 * kKibibyte;
  return {
      {"3 short arguments",
       {"argecho", "alpha", "beta", "gamma"},
       0.60,
       1.06,
       1.03,
       0,
       16 * kKibibyte},
      // The kernel's limit on one argument is 128 KiB with its NUL.
      {"15 arguments of 128 KiB", repeatedArguments(15, std::string(131'071, 'x')), 1.40,
       std::nullopt, std::nullopt, 1.1, 32 * kKibibyte},
      // A line of just over half a huge page, which lies on one whole.
      {"9 arguments of 131000 bytes", repeatedArguments(9, std::string(131'000, 'x')), std::nullopt,
       std::nullopt, 1.02, 0, 2 * kMebibyte + 32 * kKibibyte},
      {"150000 one-byte arguments", repeatedArguments(150'000, "y"), std::nullopt, 1.05, 1.02, 1.1,
       32 * kKibibyte},
  };
}

inline std::size_t lineBytes(const std::vector<std::string>& arguments) {
  std::size_t bytes = 3 + arguments.size() - 1;
  for (const std::string& argument : arguments) {
    bytes += argument.size();
  }
  return bytes;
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

// Figures as the table shows them.
inline std::string ratioCell(double ratio) {
  char cell[32];
  std::snprintf(cell, sizeof cell, "%.2f", ratio);
  return cell;
}

inline std::string ratioTargetCell(double ratio) { return "≤ " + ratioCell(ratio); }

inline std::string kibibytesCell(double bytes) {
  char cell[32];
  std::snprintf(cell, sizeof cell, "%.0f KiB", bytes / 1024);
  return cell;
}

inline std::string extraKibibytesCell(double bytes) {
  char cell[32];
  std::snprintf(cell, sizeof cell, "%+.0f KiB", bytes / 1024);
  return cell;
}

// One table row: the measure, the case, the figures of argecho and of the
// hosted static and dynamic builds, argecho's target and whether it is met.
struct Row {
  std::string measure;
  std::string benchCase;
  std::string argecho;
  std::string hostedStatic;
  std::string hostedDynamic;
  std::string target;
  std::optional<bool> met;
};

inline void printRow(const Row& row) {
  const char* const met = !row.met ? "" : *row.met ? "yes" : "NO";
  std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", row.measure.c_str(), row.benchCase.c_str(),
              row.argecho.c_str(), row.hostedStatic.c_str(), row.hostedDynamic.c_str(),
              row.target.c_str(), met);
}

}  // namespace argecho::bench
