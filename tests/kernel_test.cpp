// The system-call layer of the program without a C library, run inside this
// process: each wrapper turns the kernel's answer into a result or the right
// error number, with no errno involved.
#include "kernel.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "descriptors.hpp"
#include "gtest/gtest.h"

namespace argecho {
namespace {

using testing::Channel;
using testing::PrintTo;
using testing::UniqueFd;

// That CALL succeeded, or which error it answered, by name: a wrong
// argument shows at the call it went to.
::testing::AssertionResult succeeded(const char* call, int error) {
  if (error == 0) {
    return ::testing::AssertionSuccess();
  }
  const char* const name = ::strerrorname_np(error);
  return ::testing::AssertionFailure()
         << call << " failed with " << (name != nullptr ? name : "an unknown error") << " ("
         << error << ")";
}

// --- Errors come back as the kernel's numbers ------------------------------

struct ErrorCase {
  const char* name;
  std::function<int()> call;
  int error;
};

class KernelError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(KernelError, IsTheKernelsErrorNumber) {
  errno = 0;
  EXPECT_EQ(GetParam().call(), GetParam().error);
  EXPECT_EQ(errno, 0) << "errno must be left alone";
}

int writeTo(int descriptor) { return kernel::write(descriptor, "x", 1).error; }

INSTANTIATE_TEST_SUITE_P(
    Calls, KernelError,
    ::testing::Values(
        ErrorCase{"WriteToAClosedDescriptor", [] { return writeTo(-1); }, EBADF},
        ErrorCase{"WriteToAReadEnd", [] { return writeTo(testing::makePipe().reader.get()); },
                  EBADF},
        ErrorCase{"WriteFromAnUnmappedAddress",
                  [] {
                    const Channel pipe = testing::makePipe();
                    return kernel::write(pipe.writer.get(), nullptr, 1).error;
                  },
                  EFAULT},
        ErrorCase{"StatusFlagsOfAClosedDescriptor",
                  [] { return kernel::fcntl(-1, kernel::kGetStatusFlags).error; }, EBADF},
        ErrorCase{"FileTypeOfAClosedDescriptor", [] { return kernel::fileTypeByStatx(-1).error; },
                  EBADF},
        // Where the table has statx alone, the wrapper answers as a kernel
        // does a call it lacks.
        ErrorCase{"FstatOfAClosedDescriptor", [] { return kernel::fileTypeByFstat(-1).error; },
                  kernel::HasFstatCall<kernel::Call> ? EBADF : ENOSYS},
        ErrorCase{"MapMoreThanTheAddressSpace",
                  [] {
                    // The largest whole number of pages: more than any address space.
                    return kernel::mapMemory(~std::size_t{0} - 4095, kernel::kProtectReadWrite,
                                             kernel::kMapPrivateAnonymous)
                        .error;
                  },
                  ENOMEM},
        ErrorCase{"UnmapAMisalignedAddress",
                  [] { return kernel::unmapMemory(reinterpret_cast<void*>(1), 4096); }, EINVAL},
        ErrorCase{"AdviseAMisalignedAddress",
                  [] {
                    return kernel::advise(reinterpret_cast<void*>(1), 4096,
                                          kernel::kAdviseHugePage);
                  },
                  EINVAL},
        ErrorCase{"DefaultActionForSigkill", [] { return kernel::setDefaultAction(SIGKILL); },
                  EINVAL},
        // The first number past the architecture's signals: 65, or 129 on MIPS,
        // where 65 is a real-time signal.
        ErrorCase{
            "RaiseANonexistentSignal",
            [] { return kernel::raiseSignal(static_cast<int>(kernel::kSignalSetBytes) * 8 + 1); },
            EINVAL}),
    argecho::testing::CaseName());

// A write to a pipe without a reader reports EPIPE once SIGPIPE is ignored.
TEST(KernelError, WriteWithNoReaderIsEpipe) {
  Channel pipe = testing::makePipe();
  pipe.reader.reset();
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  const Outcome<std::size_t> taken = kernel::write(pipe.writer.get(), "x", 1);
  std::signal(SIGPIPE, previous);
  EXPECT_EQ(taken.error, EPIPE);
  EXPECT_EQ(taken.value, 0U);
}

// --- Results come back as values ------------------------------------------

TEST(KernelResult, WriteReturnsTheCountTaken) {
  Channel pipe = testing::makePipe();
  const Outcome<std::size_t> taken = kernel::write(pipe.writer.get(), "[x]\n", 4);
  EXPECT_TRUE(succeeded("write", taken.error));
  EXPECT_EQ(taken.value, 4U);
  pipe.writer.reset();
  EXPECT_EQ(testing::readArrived(pipe.reader.get()), "[x]\n");
}

TEST(KernelResult, StatusFlagsShowNonBlocking) {
  const Channel pipe = testing::makePipe();
  EXPECT_EQ(kernel::fcntl(pipe.writer.get(), kernel::kGetStatusFlags).value & kernel::kNonBlocking,
            0U);
  testing::setNonBlocking(pipe.writer.get());
  const Outcome<unsigned> flags = kernel::fcntl(pipe.writer.get(), kernel::kGetStatusFlags);
  EXPECT_TRUE(succeeded("fcntl", flags.error));
  EXPECT_NE(flags.value & kernel::kNonBlocking, 0U);
}

struct TypeCase {
  const char* name;
  std::function<UniqueFd()> open;
  unsigned type;
};

class KernelFileType : public ::testing::TestWithParam<TypeCase> {};

// statx and fstat, its stand-in on older kernels where the table has it,
// tell the same.
TEST_P(KernelFileType, IsTheModesTypeBits) {
  const UniqueFd descriptor = GetParam().open();
  const Outcome<unsigned> byStatx = kernel::fileTypeByStatx(descriptor.get());
  EXPECT_TRUE(succeeded("statx", byStatx.error));
  EXPECT_EQ(byStatx.value, GetParam().type);
  if (!kernel::HasFstatCall<kernel::Call>) {
    return;
  }
  const Outcome<unsigned> byFstat = kernel::fileTypeByFstat(descriptor.get());
  EXPECT_TRUE(succeeded("fstat", byFstat.error));
  EXPECT_EQ(byFstat.value, GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, KernelFileType,
    ::testing::Values(
        TypeCase{"Pipe", [] { return testing::makePipe().writer; }, kernel::kFifo},
        TypeCase{"Socket", [] { return testing::makeStreamSocketPair().writer; }, kernel::kSocket},
        TypeCase{"CharacterDevice", [] { return testing::openPath("/dev/null", O_WRONLY); },
                 kernel::kCharacterDevice},
        TypeCase{"RegularFile", [] { return testing::makeRegularFile().writer; },
                 unsigned{S_IFREG}}),
    argecho::testing::CaseName());

constexpr int kLongWait = 60'000;

TEST(KernelResult, PollReportsTheEventsThatWokeIt) {
  Channel pipe = testing::makePipe();
  EXPECT_EQ(kernel::pollOne(pipe.writer.get(), kernel::kPollOut, kLongWait).value & POLLOUT,
            POLLOUT);
  pipe.reader.reset();
  const Outcome<short> woken = kernel::pollOne(pipe.writer.get(), kernel::kPollOut, kLongWait);
  EXPECT_TRUE(succeeded("ppoll", woken.error));
  EXPECT_EQ(woken.value & POLLERR, POLLERR);
}

// A pipe that has room, asked about nothing, wakes the poll only when the
// time is up; a broken one wakes it at once, asked or not.
TEST(KernelResult, PollAskedForNothingEndsOnTheTimeoutOrOnTrouble) {
  Channel pipe = testing::makePipe();
  const Outcome<short> timedOut = kernel::pollOne(pipe.writer.get(), 0, 20);
  EXPECT_TRUE(succeeded("ppoll", timedOut.error));
  EXPECT_EQ(timedOut.value, 0);
  pipe.reader.reset();
  const Outcome<short> broken = kernel::pollOne(pipe.writer.get(), 0, kLongWait);
  EXPECT_TRUE(succeeded("ppoll", broken.error));
  EXPECT_EQ(broken.value & kernel::kPollTrouble, POLLERR);
}

// The kernel never ends a timeout early: a wait or a sleep that returns
// sooner than asked was handed a shorter time than it meant.
TEST(KernelResult, TimeoutsLastAtLeastWhatTheyAsk) {
  Channel pipe = testing::makePipe();
  for (const int milliseconds : {1, 250, 1000}) {
    const auto waitStarted = std::chrono::steady_clock::now();
    EXPECT_TRUE(succeeded("ppoll", kernel::pollOne(pipe.writer.get(), 0, milliseconds).error));
    EXPECT_GE(std::chrono::steady_clock::now() - waitStarted,
              std::chrono::milliseconds(milliseconds))
        << "a wait of " << milliseconds << " ms";
    const auto sleepStarted = std::chrono::steady_clock::now();
    EXPECT_TRUE(succeeded("clock_nanosleep", kernel::sleep(milliseconds)));
    EXPECT_GE(std::chrono::steady_clock::now() - sleepStarted,
              std::chrono::milliseconds(milliseconds))
        << "a sleep of " << milliseconds << " ms";
  }
}

TEST(KernelResult, MappedMemoryIsWritableAndZeroed) {
  constexpr std::size_t kSize = 3 * 4096 + 5;
  const Outcome<void*> mapping = kernel::mapMemory(
      kSize, kernel::kProtectReadWrite, kernel::kMapPrivateAnonymous | kernel::kMapPopulate);
  ASSERT_TRUE(succeeded("mmap", mapping.error));
  auto* const bytes = static_cast<unsigned char*>(mapping.value);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[0] | bytes[kSize - 1], 0);
  bytes[kSize - 1] = 0xff;
  EXPECT_TRUE(succeeded("munmap", kernel::unmapMemory(mapping.value, kSize)));
}

// The advice reaches the kernel for the pages it names: dropped, written
// pages of a private anonymous mapping read as zeros again, and the pages
// beside them keep what was written.
TEST(KernelResult, AdviceAppliesToThePagesNamed) {
  const std::size_t page = kernel::pageSize();
  const Outcome<void*> mapping =
      kernel::mapMemory(3 * page, kernel::kProtectReadWrite, kernel::kMapPrivateAnonymous);
  ASSERT_TRUE(succeeded("mmap", mapping.error));
  auto* const bytes = static_cast<unsigned char*>(mapping.value);
  std::memset(bytes, 0xff, 3 * page);
  EXPECT_TRUE(succeeded("madvise", kernel::advise(bytes + page, page, MADV_DONTNEED)));
  EXPECT_EQ(bytes[page - 1], 0xff);
  EXPECT_EQ(bytes[page] | bytes[2 * page - 1], 0);
  EXPECT_EQ(bytes[2 * page], 0xff);
  EXPECT_TRUE(succeeded("munmap", kernel::unmapMemory(mapping.value, 3 * page)));
}

// --- Signals: the action set, the mask changed, the signal raised ----------

// Keeps the calling thread's signal mask and SIGNAL's action as they were
// before the test, and puts them back after it.
class SignalState {
 public:
  explicit SignalState(int signal) : signal_(signal) {
    ::pthread_sigmask(SIG_SETMASK, nullptr, &mask_);
    ::sigaction(signal_, nullptr, &action_);
  }
  SignalState(const SignalState&) = delete;
  SignalState& operator=(const SignalState&) = delete;
  ~SignalState() {
    ::sigaction(signal_, &action_, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
  }

 private:
  int signal_;
  sigset_t mask_{};
  struct sigaction action_ = {};
};

void ignoreSignal(int /*signal*/) {}

bool blocked(int signal) {
  sigset_t mask{};
  ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  return ::sigismember(&mask, signal) == 1;
}

void block(std::initializer_list<int> signals) {
  sigset_t mask{};
  ::sigemptyset(&mask);
  for (const int signal : signals) {
    ::sigaddset(&mask, signal);
  }
  ::pthread_sigmask(SIG_BLOCK, &mask, nullptr);
}

// A handler with flags and a mask of its own gives way to the default
// action, whole: no flag and no masked signal is left of it. The last
// real-time signal lies in the set's last word.
TEST(KernelSignal, DefaultActionReplacesAHandlerWhole) {
  for (const int signal : {SIGUSR1, SIGRTMAX}) {
    const SignalState kept(signal);
    struct sigaction handler = {};
    handler.sa_handler = ignoreSignal;
    handler.sa_flags = SA_RESTART;
    ::sigemptyset(&handler.sa_mask);
    ::sigaddset(&handler.sa_mask, SIGUSR2);
    ASSERT_EQ(::sigaction(signal, &handler, nullptr), 0);
    EXPECT_TRUE(succeeded("rt_sigaction", kernel::setDefaultAction(signal))) << "signal " << signal;
    struct sigaction now = {};
    ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << "signal " << signal;
    EXPECT_EQ(now.sa_flags & SA_RESTART, 0) << "signal " << signal;
    EXPECT_EQ(::sigismember(&now.sa_mask, SIGUSR2), 0) << "signal " << signal;
  }
}

// Signals in each word of the set that a 32-bit long makes of 64 signals
// (SIGRTMIN + 2 in the second), and the set's very last where this process
// can block it: a user-mode emulator cannot, since it has no signal of the
// machine's own to carry it.
std::vector<int> signalsAcrossTheSet() {
  std::vector<int> signals = {SIGUSR1, SIGUSR2, SIGRTMIN + 2};
  block({SIGRTMAX});
  if (blocked(SIGRTMAX)) {
    signals.push_back(SIGRTMAX);
  }
  return signals;
}

// Unblocking one signal leaves every other blocked signal blocked.
TEST(KernelSignal, UnblockingOneLeavesTheOthersBlocked) {
  const SignalState kept(SIGUSR1);
  const std::vector<int> signals = signalsAcrossTheSet();
  for (const int signal : signals) {
    for (const int each : signals) {
      block({each});
    }
    EXPECT_TRUE(succeeded("rt_sigprocmask", kernel::unblockSignal(signal))) << "signal " << signal;
    EXPECT_FALSE(blocked(signal)) << "signal " << signal;
    for (const int other : signals) {
      if (other != signal) {
        EXPECT_TRUE(blocked(other)) << "signal " << other << ", unblocking " << signal;
      }
    }
  }
}

// The signal goes to the calling thread, where a blocked one waits.
TEST(KernelSignal, RaisedSignalIsPendingForTheThread) {
  const SignalState kept(SIGUSR1);
  block({SIGUSR1});
  EXPECT_TRUE(succeeded("tgkill", kernel::raiseSignal(SIGUSR1)));
  sigset_t pending{};
  ::sigpending(&pending);
  EXPECT_EQ(::sigismember(&pending, SIGUSR1), 1);
  sigset_t wanted{};
  ::sigemptyset(&wanted);
  ::sigaddset(&wanted, SIGUSR1);
  const timespec now{};
  EXPECT_EQ(::sigtimedwait(&wanted, nullptr, &now), SIGUSR1);
}

}  // namespace
}  // namespace argecho
