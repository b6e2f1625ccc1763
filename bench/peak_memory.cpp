// Peak memory: the most each program's own image holds resident at any
// moment, as a ratio to the yardstick's and as the amount beyond the
// floor's. The target allows some of the line's size again and a fixed
// amount for the program's own code and data.
//
// A process's resident set only grows between system calls (by page faults)
// and shrinks only inside them, so its peak is the largest resident size seen
// at its system-call stops and its exit stop under ptrace. The size is read
// from smaps_rollup, which walks the page tables and so is exact, unlike the
// counters behind VmHWM; only stops after exec count, so nothing of the
// parent's image is included (as it would be in ru_maxrss). Every program's
// file is read into the page cache first, so that its code pages are mapped
// alike in every run.
//
//   argecho_peak_memory_bench YARDSTICK FLOOR ARGECHO HOSTED-STATIC HOSTED-DYNAMIC LINE-FLOOR
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench_cases.hpp"

namespace argecho::bench {
namespace {

long residentBytes(pid_t process) {
  std::ifstream rollup("/proc/" + std::to_string(process) + "/smaps_rollup");
  for (std::string line; std::getline(rollup, line);) {
    if (line.starts_with("Rss:")) {
      return std::stol(line.substr(4)) * 1024;
    }
  }
  return -1;
}

void readIntoPageCache(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<char> buffer(1 << 16);
  while (file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()))) {
  }
}

[[noreturn]] void becomeTraced(const char* program, char* const* argv, bool hugePagesOff) {
  if (hugePagesOff) {
    prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
  }
  ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
  const int devNull = open("/dev/null", O_WRONLY);
  dup2(devNull, STDOUT_FILENO);
  raise(SIGSTOP);
  char* environment[] = {nullptr};
  execve(program, argv, environment);
  _exit(127);
}

constexpr int kSyscallStop = SIGTRAP | 0x80;

long peakOf(const char* program, char* const* argv, bool hugePagesOff) {
  const pid_t child = fork();
  if (child == 0) {
    becomeTraced(program, argv, hugePagesOff);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ptrace(PTRACE_SETOPTIONS, child, nullptr,
         PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
  ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
  bool execed = false;
  long peak = -1;
  while (waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
    const int event = status >> 16;
    int deliver = WSTOPSIG(status);
    if (event == PTRACE_EVENT_EXEC) {
      execed = true;
    }
    if (execed && (deliver == kSyscallStop || event == PTRACE_EVENT_EXIT)) {
      peak = std::max(peak, residentBytes(child));
    }
    if (deliver == kSyscallStop || deliver == SIGTRAP) {
      deliver = 0;
    }
    ptrace(PTRACE_SYSCALL, child, nullptr, deliver);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || peak < 0) {
    std::fprintf(stderr, "%s did not run to a clean exit\n", program);
    std::exit(1);
  }
  return peak;
}

// Lines of more than half a huge page, which are laid out for huge pages,
// on a process that may not have them: only the line's own small pages may
// be brought in.
std::vector<BenchCase> hugePagesOffCases() {
  constexpr double kKibibyte = 1024;
  const std::string argument(131'071, 'z');
  return {{.name = "1.1 MiB line, huge pages off",
           .arguments = repeatedArguments(9, argument),
           .yardstickTarget = std::nullopt,
           .floorTarget = std::nullopt,
           .lineFloorTarget = std::nullopt,
           .peakPerLineByte = 1.05,
           .peakAllowanceBytes = 32 * kKibibyte,
           .hugePagesOff = true},
          {.name = "1.5 MiB line, huge pages off",
           .arguments = repeatedArguments(12, argument),
           .yardstickTarget = std::nullopt,
           .floorTarget = std::nullopt,
           .lineFloorTarget = std::nullopt,
           .peakPerLineByte = 1.05,
           .peakAllowanceBytes = 32 * kKibibyte,
           .hugePagesOff = true}};
}

Row yardstickRow(const BenchCase& benchCase, const std::vector<double>& peaks) {
  const auto ratio = [&](Program program) { return ratioCell(peaks[program] / peaks[kYardstick]); };
  return {.measure = "peak memory ÷ yardstick's",
          .benchCase = benchCase.name,
          .argecho = ratio(kArgecho),
          .hostedStatic = ratio(kHostedStatic),
          .hostedDynamic = ratio(kHostedDynamic),
          .target = "",
          .met = std::nullopt};
}

Row floorRow(const BenchCase& benchCase, const std::vector<double>& peaks) {
  const auto beyond = [&](Program program) {
    return extraKibibytesCell(peaks[program] - peaks[kFloor]);
  };
  const double line = static_cast<double>(lineBytes(benchCase.arguments));
  const double limit = benchCase.peakPerLineByte * line + benchCase.peakAllowanceBytes;
  return {.measure = "peak memory − floor's",
          .benchCase = benchCase.name,
          .argecho = beyond(kArgecho),
          .hostedStatic = beyond(kHostedStatic),
          .hostedDynamic = beyond(kHostedDynamic),
          .target = "≤ " + kibibytesCell(limit),
          .met = peaks[kArgecho] - peaks[kFloor] <= limit};
}

}  // namespace
}  // namespace argecho::bench

int main(int argc, char* argv[]) {
  using namespace argecho::bench;
  if (argc != 1 + kPrograms) {
    std::fprintf(stderr,
                 "usage: %s YARDSTICK FLOOR ARGECHO HOSTED-STATIC HOSTED-DYNAMIC LINE-FLOOR\n",
                 argv[0]);
    return 2;
  }
  allowLargeArgumentVectors();
  for (int program = 1; program != argc; ++program) {
    readIntoPageCache(argv[program]);
  }
  std::vector<BenchCase> cases = benchCases();
  for (BenchCase& benchCase : hugePagesOffCases()) {
    cases.push_back(std::move(benchCase));
  }
  std::vector<Row> floorRows;
  for (const BenchCase& benchCase : cases) {
    const std::vector<char*> pointers = argumentPointers(benchCase.arguments);
    std::vector<double> peaks;
    for (int program = 1; program != argc; ++program) {
      peaks.push_back(
          static_cast<double>(peakOf(argv[program], pointers.data(), benchCase.hugePagesOff)));
    }
    printRow(yardstickRow(benchCase, peaks));
    floorRows.push_back(floorRow(benchCase, peaks));
  }
  for (const Row& row : floorRows) {
    printRow(row);
  }
  return 0;
}
