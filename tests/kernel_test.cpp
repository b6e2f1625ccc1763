// The system-call layer of the program without a C library, run inside this
// process: each wrapper turns the kernel's answer into a result or the right
// error number, with no errno involved.
#include "kernel.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>

#include "case_name.hpp"
#include "descriptors.hpp"
#include "gtest/gtest.h"

namespace argecho {
namespace {

using testing::Channel;
using testing::UniqueFd;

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
        ErrorCase{"FstatOfAClosedDescriptor", [] { return kernel::fileTypeByFstat(-1).error; },
                  EBADF},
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
  const Channel pipe = testing::makePipe();
  const Outcome<std::size_t> taken = kernel::write(pipe.writer.get(), "[x]\n", 4);
  EXPECT_EQ(taken.error, 0);
  EXPECT_EQ(taken.value, 4U);
}

TEST(KernelResult, StatusFlagsShowNonBlocking) {
  const Channel pipe = testing::makePipe();
  EXPECT_EQ(kernel::fcntl(pipe.writer.get(), kernel::kGetStatusFlags).value & kernel::kNonBlocking,
            0U);
  testing::setNonBlocking(pipe.writer.get());
  const Outcome<unsigned> flags = kernel::fcntl(pipe.writer.get(), kernel::kGetStatusFlags);
  EXPECT_EQ(flags.error, 0);
  EXPECT_NE(flags.value & kernel::kNonBlocking, 0U);
}

struct TypeCase {
  const char* name;
  std::function<UniqueFd()> open;
  unsigned type;
};

class KernelFileType : public ::testing::TestWithParam<TypeCase> {};

// statx and fstat, its stand-in on older kernels, tell the same.
TEST_P(KernelFileType, IsTheModesTypeBits) {
  const UniqueFd descriptor = GetParam().open();
  for (const auto& ask : {kernel::fileTypeByStatx, kernel::fileTypeByFstat}) {
    const Outcome<unsigned> type = ask(descriptor.get());
    EXPECT_EQ(type.error, 0);
    EXPECT_EQ(type.value, GetParam().type);
  }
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
  EXPECT_EQ(woken.error, 0);
  EXPECT_EQ(woken.value & POLLERR, POLLERR);
}

// A pipe that has room, asked about nothing, wakes the poll only when the
// time is up; a broken one wakes it at once, asked or not.
TEST(KernelResult, PollAskedForNothingEndsOnTheTimeoutOrOnTrouble) {
  Channel pipe = testing::makePipe();
  const Outcome<short> timedOut = kernel::pollOne(pipe.writer.get(), 0, 20);
  EXPECT_EQ(timedOut.error, 0);
  EXPECT_EQ(timedOut.value, 0);
  pipe.reader.reset();
  const Outcome<short> broken = kernel::pollOne(pipe.writer.get(), 0, kLongWait);
  EXPECT_EQ(broken.error, 0);
  EXPECT_EQ(broken.value & kernel::kPollTrouble, POLLERR);
}

// The kernel never ends a timeout early: a wait or a sleep that returns
// sooner than asked was handed a shorter time than it meant.
TEST(KernelResult, TimeoutsLastAtLeastWhatTheyAsk) {
  Channel pipe = testing::makePipe();
  for (const int milliseconds : {1, 250, 1000}) {
    const auto waitStarted = std::chrono::steady_clock::now();
    EXPECT_EQ(kernel::pollOne(pipe.writer.get(), 0, milliseconds).error, 0);
    EXPECT_GE(std::chrono::steady_clock::now() - waitStarted,
              std::chrono::milliseconds(milliseconds))
        << "a wait of " << milliseconds << " ms";
    const auto sleepStarted = std::chrono::steady_clock::now();
    EXPECT_EQ(kernel::sleep(milliseconds), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - sleepStarted,
              std::chrono::milliseconds(milliseconds))
        << "a sleep of " << milliseconds << " ms";
  }
}

TEST(KernelResult, MappedMemoryIsWritableAndZeroed) {
  constexpr std::size_t kSize = 3 * 4096 + 5;
  const Outcome<void*> mapping = kernel::mapMemory(
      kSize, kernel::kProtectReadWrite, kernel::kMapPrivateAnonymous | kernel::kMapPopulate);
  ASSERT_EQ(mapping.error, 0);
  auto* const bytes = static_cast<unsigned char*>(mapping.value);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[0] | bytes[kSize - 1], 0);
  bytes[kSize - 1] = 0xff;
  EXPECT_EQ(kernel::unmapMemory(mapping.value, kSize), 0);
}

}  // namespace
}  // namespace argecho
