// The wait on a full output, seen from outside: it must always end, end the
// right way, and sleep while it lasts, whatever another process does to the
// output meanwhile.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "argecho_child.hpp"
#include "case_name.hpp"
#include "gtest/gtest.h"
#include "reference_line.hpp"
#include "same_bytes.hpp"

namespace argecho::testing {
namespace {

using argecho::testing::PrintTo;

// A second descriptor for the open file the program writes to, as another
// process that shares the program's standard output holds one.
UniqueFd shareOpenFile(const UniqueFd& descriptor) {
  return UniqueFd(::fcntl(descriptor.get(), F_DUPFD_CLOEXEC, 0));
}

void toggleNonBlocking(int descriptor) {
  const int flags = ::fcntl(descriptor, F_GETFL);
  ::fcntl(descriptor, F_SETFL, flags ^ O_NONBLOCK);
}

// Reads at most one piece, waiting for it no longer than `milliseconds`;
// false at the end of the stream.
bool readPiece(int descriptor, std::string& arrived, int milliseconds) {
  pollfd request{.fd = descriptor, .events = POLLIN, .revents = 0};
  if (::poll(&request, 1, milliseconds) <= 0) {
    return true;
  }
  std::array<char, 4096> buffer{};
  const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
  if (got > 0) {
    arrived.append(buffer.data(), static_cast<std::size_t>(got));
  }
  return got != 0;
}

// Reads until `bytes` have arrived, or the program has ended, with `pause`
// after each piece: the test may hold another descriptor of the output, so
// that the stream's end never comes to tell it.
void readWhileRunning(const ArgechoChild& child, int descriptor, std::string& arrived,
                      std::size_t bytes, std::chrono::milliseconds pause) {
  while (arrived.size() < bytes && !child.hasEnded() && readPiece(descriptor, arrived, 1)) {
    std::this_thread::sleep_for(pause);
  }
}

// --- Another process changes the output's flags mid-line -----------------

// Some language runtimes make the standard output they inherit non-blocking.
// When one that shares argecho's output does so while argecho writes, the
// output refuses with EAGAIN though it was blocking at the start: argecho
// must wait for it as for any non-blocking output, not give up. A socket
// too, though a blocking one refuses so when its send timeout runs out: the
// flags it has when it refuses tell the two apart. A blocking send already
// asleep goes on as it began, for as long as the reader takes bytes: the
// reader pauses past the socket's send timeout, which ends that send, and
// the next one finds the socket non-blocking and full.
struct BlockingOutputCase {
  const char* name;
  Channel (*makeOutput)();
};

constexpr std::chrono::milliseconds kPastTheSendTimeout{2500};

class MadeNonBlockingMidLine : public ::testing::TestWithParam<BlockingOutputCase> {};

TEST_P(MadeNonBlockingMidLine, StillGetsTheWholeLine) {
  const std::vector<std::string> arguments = argumentsOfOverOneMebibyte();
  Channel output = GetParam().makeOutput();
  UniqueFd other = shareOpenFile(output.writer);
  ArgechoChild child({.arguments = arguments, .standardOutput = output.writer.get()});
  output.writer.reset();
  std::string arrived;
  readWhileRunning(child, output.reader.get(), arrived, 64 * 1024, std::chrono::milliseconds(1));
  ASSERT_FALSE(child.hasEnded()) << "the program ended, " << child.wait().status << ", after "
                                 << arrived.size() << " bytes of a line that cannot fit";
  setNonBlocking(other.get());
  other.reset();
  std::this_thread::sleep_for(kPastTheSendTimeout);
  arrived += readSlowly(output.reader.get());
  EXPECT_EQ(child.wait().status, "exit 0");
  EXPECT_EQ(arrived.size(), referenceLine(arguments).size());
  EXPECT_PRED_FORMAT2(sameBytes, arrived, referenceLine(arguments))
      << "bytes lost, repeated or out of order";
}

// A stream socket of little room whose blocking sends give up after a
// second without progress, far longer than the reader pauses but once, even
// on an emulated machine.
Channel streamSocketWithSendTimeout() {
  Channel socket = makeStreamSocketPair();
  setSendBuffer(socket.writer.get(), 4096);
  setSendTimeout(socket.writer.get(), 999);
  return socket;
}

INSTANTIATE_TEST_SUITE_P(Outputs, MadeNonBlockingMidLine,
                         ::testing::Values(BlockingOutputCase{"Pipe", makePipe},
                                           BlockingOutputCase{"StreamSocketWithSendTimeout",
                                                              streamSocketWithSendTimeout}),
                         argecho::testing::CaseName());

// --- Several writers share one non-blocking output ------------------------

// A build system running jobs side by side, or a log collector, hands many
// processes one output, which some runtime may have made non-blocking. A
// wake for room reaches every writer and one wins it: losing it again and
// again is normal there, and no line may be lost for it.
struct SharedWritersCase {
  const char* name;
  Channel (*makeOutput)();
  int writers;
  // Fewer under an emulator, whose every process is a whole machine's.
  int writersUnderEmulation;
  std::size_t lineBytes;
  std::chrono::microseconds readerPause;
};

// Each writer's line is its own: the name, then a filler of a byte that
// tells the writers apart as far as 128 of them.
std::vector<std::string> argumentsOfWriter(int writer, std::size_t lineBytes) {
  const std::string name = "argecho";
  const std::size_t fixed = 3 + name.size() + 1;
  return {name, std::string(lineBytes - fixed, static_cast<char>(0x80 + writer % 128))};
}

// How often each byte value occurs in TEXT.
std::array<std::size_t, 256> byteCounts(const std::string& text) {
  std::array<std::size_t, 256> counts{};
  for (const char byte : text) {
    ++counts[static_cast<unsigned char>(byte)];
  }
  return counts;
}

// A stream socket whose little room makes every line arrive in many pieces.
Channel streamSocketOfLittleRoom() {
  Channel socket = makeStreamSocketPair();
  setSendBuffer(socket.writer.get(), 4096);
  return socket;
}

class SharedWriters : public ::testing::TestWithParam<SharedWritersCase> {};

// Lines longer than the output's room arrive in pieces that interleave with
// other writers' pieces: every byte of every line must still arrive, once.
TEST_P(SharedWriters, EveryLineArrivesWhole) {
  const SharedWritersCase& shared = GetParam();
  const int writers = underEmulation() ? shared.writersUnderEmulation : shared.writers;
  Channel output = shared.makeOutput();
  setNonBlocking(output.writer.get());
  std::vector<std::unique_ptr<ArgechoChild>> children;
  std::string expected;
  for (int writer = 0; writer != writers; ++writer) {
    const Launch launch{.arguments = argumentsOfWriter(writer, shared.lineBytes),
                        .standardOutput = output.writer.get()};
    expected += referenceLine(argumentsAsReceived(launch));
    children.push_back(std::make_unique<ArgechoChild>(launch));
  }
  output.writer.reset();
  const std::string arrived = readStream(output.reader.get(), shared.readerPause);
  int endedWell = 0;
  for (const std::unique_ptr<ArgechoChild>& child : children) {
    endedWell += child->wait().status == "exit 0" ? 1 : 0;
  }
  EXPECT_EQ(endedWell, writers) << "writers that ended with another status";
  EXPECT_EQ(arrived.size(), expected.size());
  EXPECT_TRUE(byteCounts(arrived) == byteCounts(expected)) << "bytes lost or repeated";
}

constexpr std::size_t kPipeAtomicBytes = 4096;
constexpr std::size_t kHundredKibibytes = 100 * 1024;

INSTANTIATE_TEST_SUITE_P(
    Outputs, SharedWriters,
    ::testing::Values(SharedWritersCase{"PipeOfAtomicLines", makePipe, 200, 24, kPipeAtomicBytes,
                                        std::chrono::microseconds(0)},
                      SharedWritersCase{"PipeDrainedSlowly", makePipe, 8, 8, kHundredKibibytes,
                                        std::chrono::microseconds(500)},
                      SharedWritersCase{"StreamSocketOfLittleRoom", streamSocketOfLittleRoom, 40,
                                        12, kHundredKibibytes, std::chrono::microseconds(0)}),
    argecho::testing::CaseName());

// --- A reader that pauses --------------------------------------------------

// A reader may stop for longer than one wait's bound: a bound that passes
// is no sign of trouble, and the line still arrives whole when it reads on.
TEST(PausingReader, StoppedLongerThanTheBoundStillGetsTheWholeLine) {
  const std::vector<std::string> arguments = argumentsOfOverOneMebibyte();
  Channel pipe = makePipe();
  setNonBlocking(pipe.writer.get());
  ArgechoChild child({.arguments = arguments, .standardOutput = pipe.writer.get()});
  pipe.writer.reset();
  std::string arrived;
  readWhileRunning(child, pipe.reader.get(), arrived, 64 * 1024, std::chrono::milliseconds(0));
  ASSERT_TRUE(child.waitUntilAsleep()) << "the program ended without waiting";
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  arrived += readSlowly(pipe.reader.get());
  EXPECT_EQ(child.wait().status, "exit 0");
  EXPECT_PRED_FORMAT2(sameBytes, arrived, referenceLine(arguments));
}

// The same with the flag turned on and off every piece the reader takes, 4
// KiB every six milliseconds or so, from the first byte on. The program waits
// through it asleep: a busy loop would take about as much processor time as
// the wait took, where each piece costs the program a wake and a write,
// which on an emulated processor under load come to over a millisecond. The
// wait is measured from the first byte, after the start and the line's
// layout, which an emulated machine makes slow.
TEST(SharedOutput, WholeLineArrivesAsleepWhileAnotherProcessTogglesItsFlags) {
  using std::chrono::microseconds;
  const std::vector<std::string> arguments = argumentsOfOverOneMebibyte();
  Channel pipe = makePipe();
  UniqueFd other = shareOpenFile(pipe.writer);
  ArgechoChild child({.arguments = arguments, .standardOutput = pipe.writer.get()});
  pipe.writer.reset();
  std::string arrived;
  std::chrono::steady_clock::time_point firstByte;
  microseconds processorTimeAtFirstByte{};
  while (readPiece(pipe.reader.get(), arrived, 2)) {
    if (firstByte == std::chrono::steady_clock::time_point() && !arrived.empty()) {
      firstByte = std::chrono::steady_clock::now();
      processorTimeAtFirstByte = child.processorTimeSoFar();
    }
    // Once bytes arrive the program has read the flags: blocking, as it found
    // them. Once it has ended, only the program's end can end the stream.
    if (other.valid() && child.hasEnded()) {
      other.reset();
    } else if (other.valid() && !arrived.empty()) {
      toggleNonBlocking(other.get());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(6));
  }
  const Ending ending = child.wait();
  const auto wait =
      std::chrono::duration_cast<microseconds>(std::chrono::steady_clock::now() - firstByte);
  const microseconds waiting = ending.processorTime - processorTimeAtFirstByte;
  EXPECT_EQ(ending.status, "exit 0");
  EXPECT_PRED_FORMAT2(sameBytes, arrived, referenceLine(arguments));
  EXPECT_LT(waiting, wait / 3) << waiting.count() << " µs of processor time in a wait of "
                               << wait.count() << " µs";
}

// --- The reader stops reading while the program waits ---------------------

// A socket whose peer shuts down reading, and keeps its end open, is never
// reported writable again, nor hung up; yet a write now fails with EPIPE. The
// program must try again before long and end by SIGPIPE, as when the reader
// is gone, whatever SIGPIPE's disposition.
struct StoppedReaderCase {
  const char* name;
  std::function<Channel()> makeFullOutput;
  std::vector<std::string> (*makeArguments)();
  BrokenPipeSignal brokenPipe;
};

// A stream socket with room for little, and a line that overfills it.
Channel smallStreamSocket() {
  Channel socket = makeStreamSocketPair();
  setSendBuffer(socket.writer.get(), 4096);
  setNonBlocking(socket.writer.get());
  return socket;
}

// A seqpacket socket with as many messages queued as its peer takes, so that
// even a short line is refused.
Channel fullSeqpacketSocket() {
  Channel socket = makeSeqpacketSocketPair();
  setNonBlocking(socket.writer.get());
  fillWithMessages(socket.writer.get());
  return socket;
}

std::vector<std::string> shortArguments() { return {"argecho", "into", "a", "full", "socket"}; }

class StoppedReader : public ::testing::TestWithParam<StoppedReaderCase> {};

TEST_P(StoppedReader, EndsBySigpipe) {
  Channel output = GetParam().makeFullOutput();
  ArgechoChild child({.arguments = GetParam().makeArguments(),
                      .standardOutput = output.writer.get(),
                      .brokenPipe = GetParam().brokenPipe,
                      .deadline = kMustEndPromptly});
  output.writer.reset();
  ASSERT_TRUE(child.waitUntilAsleep()) << "the program ended without waiting";
  ASSERT_EQ(::shutdown(output.reader.get(), SHUT_RD), 0);
  EXPECT_EQ(child.wait().status, "killed by SIGPIPE");
}

INSTANTIATE_TEST_SUITE_P(
    Sockets, StoppedReader,
    ::testing::Values(StoppedReaderCase{"StreamSigpipeDefault", smallStreamSocket,
                                        argumentsOfOverOneMebibyte,
                                        BrokenPipeSignal::defaultAction},
                      StoppedReaderCase{"StreamSigpipeIgnored", smallStreamSocket,
                                        argumentsOfOverOneMebibyte, BrokenPipeSignal::ignored},
                      StoppedReaderCase{"SeqpacketSigpipeDefault", fullSeqpacketSocket,
                                        shortArguments, BrokenPipeSignal::defaultAction},
                      StoppedReaderCase{"SeqpacketSigpipeIgnored", fullSeqpacketSocket,
                                        shortArguments, BrokenPipeSignal::ignored}),
    argecho::testing::CaseName());

// --- An output that hangs up while refusing -------------------------------

// The controller of a pseudo-terminal whose terminal side is closed reports
// a hang-up at once, yet refuses every write with EAGAIN. It can never take
// the line: the program must end with status 1, not spin between the two.
struct HangUpCase {
  const char* name;
  bool closedBeforeTheStart;
};

class ClosedTerminal : public ::testing::TestWithParam<HangUpCase> {};

TEST_P(ClosedTerminal, ItsControllerEndsTheRunWithStatusOne) {
  Channel terminal = makeTerminalController();
  setNonBlocking(terminal.writer.get());
  if (GetParam().closedBeforeTheStart) {
    terminal.reader.reset();
  }
  ArgechoChild child({.arguments = argumentsOfOverOneMebibyte(),
                      .standardOutput = terminal.writer.get(),
                      .deadline = kMustEndPromptly});
  terminal.writer.reset();
  if (!GetParam().closedBeforeTheStart) {
    ASSERT_TRUE(child.waitUntilAsleep()) << "the program ended without waiting";
    terminal.reader.reset();
  }
  EXPECT_EQ(child.wait().status, "exit 1");
}

INSTANTIATE_TEST_SUITE_P(Terminals, ClosedTerminal,
                         ::testing::Values(HangUpCase{"BeforeTheStart", true},
                                           HangUpCase{"DuringTheWait", false}),
                         argecho::testing::CaseName());

}  // namespace
}  // namespace argecho::testing
