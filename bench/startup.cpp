// Whole-run cost: starts each program many times with the same arguments and
// standard output on /dev/null, in alternating batches so that drift in the
// machine's speed falls on all programs alike, and prints each program's
// median run as a ratio to the yardstick's and to the floor's.
//
//   argecho_startup_bench RUNS YARDSTICK FLOOR ARGECHO HOSTED-STATIC HOSTED-DYNAMIC
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_cases.hpp"

namespace argecho::bench {
namespace {

constexpr int kBatch = 10;

class Spawner {
 public:
  Spawner() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
  }
  Spawner(const Spawner&) = delete;
  Spawner& operator=(const Spawner&) = delete;
  ~Spawner() { posix_spawn_file_actions_destroy(&actions_); }

  // One whole run, from spawn to reaped exit, in nanoseconds.
  double timeOneRun(const char* program, char* const* argv) {
    char* environment[] = {nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, program, &actions_, nullptr, argv, environment) != 0) {
      std::perror(program);
      std::exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "%s did not exit with status 0\n", program);
      std::exit(1);
    }
    return std::chrono::duration<double, std::nano>(end - start).count();
  }

 private:
  posix_spawn_file_actions_t actions_{};
};

double median(std::vector<double> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

std::vector<double> medianRuns(const std::vector<const char*>& programs, char* const* argv,
                               int runs) {
  Spawner spawner;
  std::vector<std::vector<double>> times(programs.size());
  for (int done = 0; done < runs; done += kBatch) {
    for (std::size_t index = 0; index != programs.size(); ++index) {
      for (int run = 0; run != kBatch; ++run) {
        times[index].push_back(spawner.timeOneRun(programs[index], argv));
      }
    }
  }
  std::vector<double> medians;
  for (std::vector<double>& programTimes : times) {
    medians.push_back(median(std::move(programTimes)));
  }
  return medians;
}

Row ratioRow(const char* measure, const BenchCase& benchCase, const std::vector<double>& medians,
             Program base, const std::optional<double>& target) {
  const auto ratio = [&](Program program) { return medians[program] / medians[base]; };
  return {.measure = measure,
          .benchCase = benchCase.name,
          .argecho = ratioCell(ratio(kArgecho)),
          .hostedStatic = ratioCell(ratio(kHostedStatic)),
          .hostedDynamic = ratioCell(ratio(kHostedDynamic)),
          .target = target ? ratioTargetCell(*target) : "",
          .met = target ? std::optional<bool>(ratio(kArgecho) <= *target) : std::nullopt};
}

}  // namespace
}  // namespace argecho::bench

int main(int argc, char* argv[]) {
  using namespace argecho::bench;
  if (argc != 2 + kPrograms) {
    std::fprintf(stderr, "usage: %s RUNS YARDSTICK FLOOR ARGECHO HOSTED-STATIC HOSTED-DYNAMIC\n",
                 argv[0]);
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  const std::vector<const char*> programs(argv + 2, argv + argc);
  allowLargeArgumentVectors();
  std::vector<Row> floorRows;
  for (const BenchCase& benchCase : benchCases()) {
    const std::vector<char*> pointers = argumentPointers(benchCase.arguments);
    const std::vector<double> medians = medianRuns(programs, pointers.data(), runs);
    printRow(ratioRow("whole run ÷ yardstick's", benchCase, medians, kYardstick,
                      benchCase.yardstickTarget));
    floorRows.push_back(
        ratioRow("whole run ÷ floor's", benchCase, medians, kFloor, benchCase.floorTarget));
  }
  for (const Row& row : floorRows) {
    printRow(row);
  }
  return 0;
}
