// Runs the built argecho as a child with the descriptors and SIGPIPE state a
// test sets up, and reports how it ended.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "descriptors.hpp"
#include "program_under_test.hpp"

namespace argecho::testing {

enum class BrokenPipeSignal { defaultAction, ignored, blocked, ignoredAndBlocked };

struct Launch {
  // The argument vector exactly as the child receives it; empty gives the
  // child an empty array.
  std::vector<std::string> arguments{"argecho"};
  // The program to start; the one under test unless a test names another.
  std::string program = programUnderTest().path;
  // A command that starts the program, such as a tracer: the child runs
  // launcher..., the program's path, then arguments[1...], so that the
  // program's own invocation name is its path.
  std::vector<std::string> launcher{};
  // Installed as the child's descriptor 1; -1 leaves descriptor 1 closed.
  int standardOutput = -1;
  BrokenPipeSignal brokenPipe = BrokenPipeSignal::defaultAction;
  // Limits on the child's address space and data, to leave it short of
  // memory.
  std::optional<rlim_t> addressSpaceLimit = std::nullopt;
  std::optional<rlim_t> dataLimit = std::nullopt;
  // The child's environment, entry by entry; this process's own unless set.
  std::optional<std::vector<std::string>> environment = std::nullopt;
  // How long the child may run before it counts as hung: it is then killed,
  // with whatever it started, so that every read of its output ends, and the
  // test fails saying so. By default just short of CTest's limit per test,
  // for the slowest run on an emulated machine.
  std::chrono::seconds deadline{100};
};

// The deadline of a run that must end within a wait's bound or two of what
// its output does, however the output goes on refusing: far past that even
// on an emulated machine.
inline constexpr std::chrono::seconds kMustEndPromptly{20};

struct Ending {
  // "exit N" or "killed by SIGNAME"; "exit 127" when the child could not
  // become argecho.
  std::string status;
  std::string standardError;
  // Whether the child left its standard input exactly as it found it.
  bool inputUnread;
  // The processor time the child used, in user and kernel mode together.
  std::chrono::microseconds processorTime;
};

class ArgechoChild {
 public:
  // Starts the child; the test then closes its own copy of the child's
  // standard output so that only the child holds it.
  explicit ArgechoChild(const Launch& launch);
  ArgechoChild(const ArgechoChild&) = delete;
  ArgechoChild& operator=(const ArgechoChild&) = delete;
  ~ArgechoChild();

  // Waits for the end; every run is also checked for what argecho must never
  // do: write to standard error or read standard input.
  Ending wait();
  // Waits for the end and checks nothing, for a child that may never have
  // got as far as argecho's own code.
  Ending waitUnchecked();
  // Whether the child has ended, leaving it to be waited for.
  [[nodiscard]] bool hasEnded() const;
  // How the child ended, as Ending::status says it, leaving it to be waited
  // for; empty while it runs. For a test's message of what was missing.
  [[nodiscard]] std::string endSoFar() const;
  // Looks every `interval` until `holds` does, the child has ended, or
  // `limit` has passed; whether it holds. A test that waits for a sign of the
  // child's progress stops waiting once no sign can come.
  bool awaitWhileRunning(const std::function<bool()>& holds, std::chrono::milliseconds interval,
                         std::chrono::milliseconds limit) const;
  // Returns once the child sleeps, as it does only inside a system call that
  // waits; false if it ended first.
  bool waitUntilAsleep() const;
  // The processor time the child has used so far.
  [[nodiscard]] std::chrono::microseconds processorTimeSoFar() const;
  [[nodiscard]] pid_t pid() const { return pid_; }

 private:
  // Kills the child's process group once its deadline passes, unless the
  // child has ended first.
  void watch();
  void stopWatching();

  UniqueFd input_;
  UniqueFd error_;
  pid_t pid_ = -1;
  std::chrono::seconds deadline_;
  std::mutex watchLock_;
  std::condition_variable ended_;
  bool endSeen_ = false;
  std::atomic<bool> killedAtDeadline_ = false;
  std::thread watchdog_;
};

// "still running", or how the child ended: for the message of a test that
// waited in vain for a sign of its progress.
std::string stateOf(const ArgechoChild& child);

// Starts and waits: for outputs that hold the whole line without a reader.
Ending runArgecho(const Launch& launch);

// The argument vector the program receives: behind a launcher its
// invocation name is its path.
std::vector<std::string> argumentsAsReceived(const Launch& launch);

// How a traced process ends by the compiler's own trap, as this build's
// compiler makes it, "killed by SIG...": seen in a child that traps under
// this process's trace, since a kernel may tell a tracer another signal for
// it than it raises untraced (s390x's tells SIGTRAP for GCC's).
std::string endingByTheCompilersTrap();

}  // namespace argecho::testing
