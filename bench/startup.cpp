// Whole-run cost: starts each program many times with the same arguments and
// standard output on /dev/null, in alternating batches so that drift in the
// machine's speed falls on all programs alike, and prints each program's
// median run as a ratio to the yardstick's, to the floor's and to the line
// floor's, and its mean count of page faults beyond the floor's.
//
//   argecho_startup_bench RUNS YARDSTICK FLOOR ARGECHO HOSTED-STATIC HOSTED-DYNAMIC LINE-FLOOR
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "bench_cases.hpp"

namespace argecho::bench {
namespace {

constexpr int kBatch = 10;

struct Run {
  double nanoseconds;
  double pageFaults;
};

class Spawner {
 public:
  Spawner() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
  }
  Spawner(const Spawner&) = delete;
  Spawner& operator=(const Spawner&) = delete;
  ~Spawner() { posix_spawn_file_actions_destroy(&actions_); }

  // One whole run, from spawn to reaped exit: its time in nanoseconds and
  // the page faults the child took (posix_spawn's child shares the parent's
  // memory until exec, so they are the program's own).
  Run runOnce(const char* program, char* const* argv) {
    char* environment[] = {nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, program, &actions_, nullptr, argv, environment) != 0) {
      std::perror(program);
      std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "%s did not exit with status 0\n", program);
      std::exit(1);
    }
    return {.nanoseconds = std::chrono::duration<double, std::nano>(end - start).count(),
            .pageFaults = static_cast<double>(usage.ru_minflt + usage.ru_majflt)};
  }

 private:
  posix_spawn_file_actions_t actions_{};
};

double median(std::vector<double> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

double mean(const std::vector<double>& values) {
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// Each program's median time and mean page faults: the count is nearly the
// same in every run, and a mean shows the odd extra fault that a median
// would hide or exaggerate.
struct Medians {
  std::vector<double> nanoseconds;
  std::vector<double> pageFaults;
};

Medians medianRuns(const std::vector<const char*>& programs, char* const* argv, int runs) {
  Spawner spawner;
  std::vector<std::vector<double>> times(programs.size());
  std::vector<std::vector<double>> faults(programs.size());
  for (int done = 0; done < runs; done += kBatch) {
    for (std::size_t index = 0; index != programs.size(); ++index) {
      for (int run = 0; run != kBatch; ++run) {
        const Run one = spawner.runOnce(programs[index], argv);
        times[index].push_back(one.nanoseconds);
        faults[index].push_back(one.pageFaults);
      }
    }
  }
  Medians medians;
  for (std::size_t index = 0; index != programs.size(); ++index) {
    medians.nanoseconds.push_back(median(std::move(times[index])));
    medians.pageFaults.push_back(mean(faults[index]));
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

Row pageFaultRow(const BenchCase& benchCase, const std::vector<double>& faults) {
  const auto beyond = [&](Program program) {
    char cell[32];
    std::snprintf(cell, sizeof cell, "%+.1f", faults[program] - faults[kFloor]);
    return std::string(cell);
  };
  return {.measure = "page faults − floor's",
          .benchCase = benchCase.name,
          .argecho = beyond(kArgecho),
          .hostedStatic = beyond(kHostedStatic),
          .hostedDynamic = beyond(kHostedDynamic),
          .target = "",
          .met = std::nullopt};
}

}  // namespace
}  // namespace argecho::bench

int main(int argc, char* argv[]) {
  using namespace argecho::bench;
  if (argc != 2 + kPrograms) {
    std::fprintf(stderr,
                 "usage: %s RUNS YARDSTICK FLOOR ARGECHO HOSTED-STATIC HOSTED-DYNAMIC LINE-FLOOR\n",
                 argv[0]);
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  const std::vector<const char*> programs(argv + 2, argv + argc);
  allowLargeArgumentVectors();
  std::vector<Row> floorRows;
  std::vector<Row> lineFloorRows;
  std::vector<Row> faultRows;
  for (const BenchCase& benchCase : benchCases()) {
    const std::vector<char*> pointers = argumentPointers(benchCase.arguments);
    const Medians medians = medianRuns(programs, pointers.data(), runs);
    printRow(ratioRow("whole run ÷ yardstick's", benchCase, medians.nanoseconds, kYardstick,
                      benchCase.yardstickTarget));
    floorRows.push_back(ratioRow("whole run ÷ floor's", benchCase, medians.nanoseconds, kFloor,
                                 benchCase.floorTarget));
    lineFloorRows.push_back(ratioRow("whole run ÷ line floor's", benchCase, medians.nanoseconds,
                                     kLineFloor, benchCase.lineFloorTarget));
    faultRows.push_back(pageFaultRow(benchCase, medians.pageFaults));
  }
  for (const std::vector<Row>* rows : {&floorRows, &lineFloorRows, &faultRows}) {
    for (const Row& row : *rows) {
      printRow(row);
    }
  }
  return 0;
}
