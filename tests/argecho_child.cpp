#include "argecho_child.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>

#include "gtest/gtest.h"

extern char** environ;

namespace argecho::testing {
namespace {

constexpr std::string_view kWaitingInput = "input that argecho must leave unread\n";

UniqueFd makeMemoryFile(const char* name) {
  const int descriptor = ::memfd_create(name, MFD_CLOEXEC);
  if (descriptor < 0) {
    throw std::system_error(errno, std::generic_category(), "memfd_create");
  }
  return UniqueFd(descriptor);
}

UniqueFd makeWaitingInput() {
  UniqueFd input = makeMemoryFile("argecho-input");
  if (::write(input.get(), kWaitingInput.data(), kWaitingInput.size()) !=
          static_cast<ssize_t>(kWaitingInput.size()) ||
      ::lseek(input.get(), 0, SEEK_SET) != 0) {
    throw std::system_error(errno, std::generic_category(), "preparing standard input");
  }
  return input;
}

void setBrokenPipeSignal(BrokenPipeSignal state) {
  const bool ignored =
      state == BrokenPipeSignal::ignored || state == BrokenPipeSignal::ignoredAndBlocked;
  const bool blocked =
      state == BrokenPipeSignal::blocked || state == BrokenPipeSignal::ignoredAndBlocked;
  std::signal(SIGPIPE, ignored ? SIG_IGN : SIG_DFL);
  sigset_t brokenPipe;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  sigprocmask(blocked ? SIG_BLOCK : SIG_UNBLOCK, &brokenPipe, nullptr);
}

void limit(int resource, rlim_t bytes) {
  const rlimit limit{.rlim_cur = bytes, .rlim_max = bytes};
  ::setrlimit(resource, &limit);
}

// Between fork and exec only async-signal-safe calls are made. The child
// leads a process group of its own, so that whatever it starts (a tracer's
// tracee, say) can be killed with it.
[[noreturn]] void becomeArgecho(const Launch& launch, const char* path, char* const* argv,
                                char* const* environment, int input, int error) {
  ::setpgid(0, 0);
  setBrokenPipeSignal(launch.brokenPipe);
  // A child that fails to start for want of memory, or that traps on
  // purpose, must leave no core behind.
  limit(RLIMIT_CORE, 0);
  if (launch.addressSpaceLimit) {
    limit(RLIMIT_AS, *launch.addressSpaceLimit);
  }
  if (launch.dataLimit) {
    limit(RLIMIT_DATA, *launch.dataLimit);
  }
  const bool placed =
      ::dup2(input, STDIN_FILENO) == STDIN_FILENO &&
      ::dup2(error, STDERR_FILENO) == STDERR_FILENO &&
      (launch.standardOutput < 0 ? ::close(STDOUT_FILENO) == 0 || errno == EBADF
                                 : ::dup2(launch.standardOutput, STDOUT_FILENO) == STDOUT_FILENO);
  if (placed) {
    ::execve(path, argv, environment);
  }
  ::_exit(127);
}

std::string describeSignal(int signal) {
  const char* const name = sigabbrev_np(signal);
  return std::string("killed by SIG") + (name != nullptr ? name : "?");
}

std::string describe(int waitStatus) {
  if (WIFEXITED(waitStatus)) {
    return "exit " + std::to_string(WEXITSTATUS(waitStatus));
  }
  if (WIFSIGNALED(waitStatus)) {
    return describeSignal(WTERMSIG(waitStatus));
  }
  return "stopped";
}

std::string contentsOf(int memoryFile) {
  const off_t size = ::lseek(memoryFile, 0, SEEK_END);
  std::string contents(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (::pread(memoryFile, contents.data(), contents.size(), 0) < 0) {
    throw std::system_error(errno, std::generic_category(), "reading standard error");
  }
  return contents;
}

std::chrono::microseconds microsecondsOf(timeval time) {
  return std::chrono::seconds(time.tv_sec) + std::chrono::microseconds(time.tv_usec);
}

// The /proc file with the scheduler's state and times of process PID.
std::string statPathOf(pid_t pid) { return "/proc/" + std::to_string(pid) + "/stat"; }

// The child's argv: the arguments as given or, behind a launcher or an
// emulator, that command, the program's path and the arguments after the
// name. An emulator is told the name to pass (qemu's -0).
std::vector<char*> childArgv(const Launch& launch) {
  std::vector<char*> argv;
  const auto add = [&argv](const std::string& argument) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  };
  const bool emulated = launch.launcher.empty() && underEmulation();
  if (launch.launcher.empty() && !emulated) {
    std::for_each(launch.arguments.begin(), launch.arguments.end(), add);
  } else {
    const std::vector<std::string>& command = emulated ? emulator() : launch.launcher;
    std::for_each(command.begin(), command.end(), add);
    static const std::string kNameFollows = "-0";
    if (emulated && !launch.arguments.empty()) {
      add(kNameFollows);
      add(launch.arguments.front());
    }
    add(launch.program);
    if (!launch.arguments.empty()) {
      std::for_each(launch.arguments.begin() + 1, launch.arguments.end(), add);
    }
  }
  argv.push_back(nullptr);
  return argv;
}

// The child's environment: the launch's, or this process's own.
std::vector<char*> childEnvironment(const Launch& launch) {
  std::vector<char*> entries;
  if (!launch.environment) {
    for (char** entry = environ; *entry != nullptr; ++entry) {
      entries.push_back(*entry);
    }
  } else {
    for (const std::string& entry : *launch.environment) {
      entries.push_back(const_cast<char*>(entry.c_str()));
    }
  }
  entries.push_back(nullptr);
  return entries;
}

// What the child executes: the launcher, the emulator or the program.
const std::string& childPath(const Launch& launch) {
  if (!launch.launcher.empty()) {
    return launch.launcher.front();
  }
  return underEmulation() ? emulator().front() : launch.program;
}

}  // namespace

ArgechoChild::ArgechoChild(const Launch& launch)
    : input_(makeWaitingInput()),
      error_(makeMemoryFile("argecho-error")),
      deadline_(launch.deadline) {
  std::vector<char*> argv = childArgv(launch);
  std::vector<char*> environment = childEnvironment(launch);
  pid_ = ::fork();
  if (pid_ < 0) {
    throw std::system_error(errno, std::generic_category(), "fork");
  }
  if (pid_ == 0) {
    becomeArgecho(launch, childPath(launch).c_str(), argv.data(), environment.data(), input_.get(),
                  error_.get());
  }
  // Made here too, so that the group exists before the child gets to exec;
  // once it has, the child made it itself.
  ::setpgid(pid_, pid_);
  watch();
}

ArgechoChild::~ArgechoChild() {
  if (pid_ > 0) {
    ::kill(-pid_, SIGKILL);
    stopWatching();
    ::waitpid(pid_, nullptr, 0);
  }
}

void ArgechoChild::watch() {
  watchdog_ = std::thread([this] {
    std::unique_lock<std::mutex> lock(watchLock_);
    if (!ended_.wait_for(lock, deadline_, [this] { return endSeen_; })) {
      killedAtDeadline_ = true;
      ::kill(-pid_, SIGKILL);
    }
  });
}

void ArgechoChild::stopWatching() {
  {
    const std::lock_guard<std::mutex> lock(watchLock_);
    endSeen_ = true;
  }
  ended_.notify_all();
  if (watchdog_.joinable()) {
    watchdog_.join();
  }
}

Ending ArgechoChild::wait() {
  Ending ending = waitUnchecked();
  EXPECT_EQ(ending.standardError, "") << "argecho wrote to standard error";
  EXPECT_TRUE(ending.inputUnread) << "argecho read standard input";
  return ending;
}

Ending ArgechoChild::waitUnchecked() {
  // The end is seen before the child is reaped, so that the watchdog never
  // kills a process group that another process may have by then.
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) < 0) {
    if (errno != EINTR) {
      throw std::system_error(errno, std::generic_category(), "waitid");
    }
  }
  stopWatching();
  EXPECT_FALSE(killedAtDeadline_) << "the program had not ended " << deadline_.count()
                                  << " s after it started, and was killed";
  int waitStatus = 0;
  rusage usage{};
  while (::wait4(pid_, &waitStatus, 0, &usage) < 0) {
    if (errno != EINTR) {
      throw std::system_error(errno, std::generic_category(), "wait4");
    }
  }
  pid_ = -1;
  // The input's offset is shared with the child: any read would have moved it.
  return {.status = describe(waitStatus),
          .standardError = contentsOf(error_.get()),
          .inputUnread = ::lseek(input_.get(), 0, SEEK_CUR) == 0,
          .processorTime = microsecondsOf(usage.ru_utime) + microsecondsOf(usage.ru_stime)};
}

bool ArgechoChild::hasEnded() const {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid_;
}

std::string ArgechoChild::endSoFar() const {
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
      info.si_pid != pid_) {
    return "";
  }
  return info.si_code == CLD_EXITED ? "exit " + std::to_string(info.si_status)
                                    : describeSignal(info.si_status);
}

bool ArgechoChild::awaitWhileRunning(const std::function<bool()>& holds,
                                     std::chrono::milliseconds interval,
                                     std::chrono::milliseconds limit) const {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!holds()) {
    if (hasEnded() || std::chrono::steady_clock::now() >= end) {
      return holds();
    }
    std::this_thread::sleep_for(interval);
  }
  return true;
}

std::chrono::microseconds ArgechoChild::processorTimeSoFar() const {
  return testing::processorTimeSoFar(statPathOf(pid_));
}

bool ArgechoChild::waitUntilAsleep() const {
  while (!hasEnded()) {
    if (schedulerState(statPathOf(pid_)) == 'S') {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

std::string stateOf(const ArgechoChild& child) {
  const std::string end = child.endSoFar();
  return end.empty() ? "still running" : "ended, " + end;
}

Ending runArgecho(const Launch& launch) { return ArgechoChild(launch).wait(); }

std::vector<std::string> argumentsAsReceived(const Launch& launch) {
  std::vector<std::string> received = launch.arguments;
  if (!launch.launcher.empty() && !received.empty()) {
    received.front() = launch.program;
  }
  return received;
}

std::string endingByTheCompilersTrap() {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit noCore{0, 0};
    (void)::setrlimit(RLIMIT_CORE, &noCore);
    (void)::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    __builtin_trap();
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
    return "not seen: " + std::system_category().message(errno);
  }
  if (!WIFSTOPPED(status)) {
    return describe(status);
  }
  // The signal the tracer is told of, which a tracer such as strace passes
  // on: the process ends by it.
  const int signal = WSTOPSIG(status);
  (void)::kill(pid, SIGKILL);
  (void)::waitpid(pid, &status, 0);
  return describeSignal(signal);
}

}  // namespace argecho::testing
