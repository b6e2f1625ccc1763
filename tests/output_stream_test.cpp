// The output path seen from inside the process, for what a child run cannot
// show: how a descriptor is judged, and a write interrupted by a signal.
#include "output_stream.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>

#include "case_name.hpp"
#include "descriptors.hpp"
#include "gtest/gtest.h"
#include "same_bytes.hpp"

namespace argecho {
namespace {

using testing::Channel;
using testing::PrintTo;
using testing::sameBytes;
using testing::UniqueFd;

struct JudgementCase {
  const char* name;
  std::function<UniqueFd()> makeOutput;
  bool mayWait;
};

UniqueFd nonBlocking(UniqueFd descriptor) {
  testing::setNonBlocking(descriptor.get());
  return descriptor;
}

class Judgement : public ::testing::TestWithParam<JudgementCase> {};

TEST_P(Judgement, WaitsOnlyWhereNonBlockingAndPollTracksRoom) {
  const UniqueFd output = GetParam().makeOutput();
  const int flagsBefore = ::fcntl(output.get(), F_GETFL);
  EXPECT_EQ(inspectOutputStream(output.get()).mayWait, GetParam().mayWait);
  EXPECT_EQ(::fcntl(output.get(), F_GETFL), flagsBefore) << "the flags must stay as inherited";
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, Judgement,
    ::testing::Values(
        JudgementCase{"BlockingPipe", [] { return testing::makePipe().writer; }, false},
        JudgementCase{"NonBlockingPipe", [] { return nonBlocking(testing::makePipe().writer); },
                      true},
        JudgementCase{"NonBlockingSocket",
                      [] { return nonBlocking(testing::makeStreamSocketPair().writer); }, true},
        JudgementCase{"NonBlockingTerminal",
                      [] { return nonBlocking(testing::makeTerminal().writer); }, true},
        JudgementCase{"NonBlockingCharacterDevice",
                      [] { return nonBlocking(testing::openPath("/dev/null", O_WRONLY)); }, true},
        JudgementCase{"NonBlockingRegularFile",
                      [] { return nonBlocking(testing::makeRegularFile().writer); }, false},
        JudgementCase{"ClosedDescriptor", [] { return UniqueFd(); }, false}),
    argecho::testing::CaseName());

// Fills a pipe so that the next write blocks (or, non-blocking, is refused),
// and returns what it put there.
std::string fillPipe(int writer) {
  const int flags = ::fcntl(writer, F_GETFL);
  ::fcntl(writer, F_SETFL, flags | O_NONBLOCK);
  std::string filler;
  const std::string chunk(4096, 'f');
  for (ssize_t put; (put = ::write(writer, chunk.data(), chunk.size())) > 0;) {
    filler.append(chunk, 0, static_cast<std::size_t>(put));
  }
  ::fcntl(writer, F_SETFL, flags);
  return filler;
}

// A blocking socket with a send timeout refuses with EAGAIN too. A second
// look finds the output still blocking: the refusal is a failure, not a
// reason to wait.
TEST(WriteAll, RefusalOfAnOutputStillBlockingIsAFailure) {
  const Channel socket = testing::makeStreamSocketPair();
  testing::setSendBuffer(socket.writer.get(), 4096);
  testing::setSendTimeout(socket.writer.get(), 10);
  const std::string filler(256 * 1024, 'f');
  (void)::send(socket.writer.get(), filler.data(), filler.size(), MSG_DONTWAIT);
  const std::string line = "[argecho]\n";
  const WriteResult result =
      writeAll({.descriptor = socket.writer.get(), .mayWait = false}, {line.data(), line.size()});
  EXPECT_EQ(result.error, EAGAIN);
  EXPECT_EQ(result.written, 0U);
}

std::atomic<int> interruptions{0};

void countInterruption(int /*signal*/) { interruptions.fetch_add(1); }

char threadState(pid_t thread) {
  return testing::schedulerState("/proc/self/task/" + std::to_string(thread) + "/stat");
}

// Installs a handler without SA_RESTART, so that a blocked write fails with
// EINTR instead of being restarted by the kernel.
class InterruptingSignal {
 public:
  InterruptingSignal() {
    struct sigaction action = {};
    action.sa_handler = countInterruption;
    ::sigaction(SIGUSR1, &action, &previous_);
  }
  InterruptingSignal(const InterruptingSignal&) = delete;
  InterruptingSignal& operator=(const InterruptingSignal&) = delete;
  ~InterruptingSignal() { ::sigaction(SIGUSR1, &previous_, nullptr); }

 private:
  struct sigaction previous_ = {};
};

TEST(WriteAll, RepeatsAWriteInterruptedBeforeItWroteAnything) {
  const InterruptingSignal signal;
  interruptions = 0;
  Channel pipe = testing::makePipe();
  const std::string filler = fillPipe(pipe.writer.get());
  const std::string line = "[argecho interrupted]\n";
  const pid_t writerThread = static_cast<pid_t>(::syscall(SYS_gettid));

  std::string drained;
  std::thread interrupter([&] {
    // Asleep on the full pipe: the write has started and taken nothing.
    while (threadState(writerThread) != 'S') {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::syscall(SYS_tgkill, ::getpid(), writerThread, SIGUSR1);
    while (interruptions == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    drained = testing::readArrived(pipe.reader.get());
  });
  const WriteResult result =
      writeAll({.descriptor = pipe.writer.get(), .mayWait = false}, {line.data(), line.size()});
  pipe.writer.reset();
  interrupter.join();

  EXPECT_EQ(interruptions, 1);
  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(result.written, line.size());
  EXPECT_PRED_FORMAT2(sameBytes, drained, filler + line);
}

}  // namespace
}  // namespace argecho
