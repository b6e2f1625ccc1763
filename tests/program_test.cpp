// The built program, run as a child with real descriptors as its standard
// output and real SIGPIPE dispositions.
#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "argecho_child.hpp"
#include "case_name.hpp"
#include "gtest/gtest.h"
#include "reference_line.hpp"
#include "same_bytes.hpp"

namespace argecho::testing {
namespace {

using argecho::testing::PrintTo;

// --- What reaches standard output -----------------------------------------

struct EchoCase {
  const char* name;
  // The whole argument vector, invocation name first; an empty one starts the program with no name
  // at all.
  std::vector<std::string> arguments;
  std::string expected;
};

class Echo : public ::testing::TestWithParam<EchoCase> {};

// The line is read only after the program has ended, so each expected line has to fit in what a
// pipe holds unread.
TEST_P(Echo, WritesTheArgumentVectorAsGiven) {
  if (GetParam().arguments.empty() && underEmulation()) {
    GTEST_SKIP() << "the emulator always passes the program an invocation name";
  }
  Channel pipe = makePipe();
  const Ending ending =
      runArgecho({.arguments = GetParam().arguments, .standardOutput = pipe.writer.get()});
  // While this process keeps its copy of the write end, a reader that has emptied the pipe waits
  // for more instead of seeing the end.
  pipe.writer.reset();
  EXPECT_EQ(ending.status, "exit 0");
  EXPECT_PRED_FORMAT2(sameBytes, readArrived(pipe.reader.get()), GetParam().expected);
}

// Every argument after the first brings one space, an empty one too: "argecho", "", "", "x", ""
// gives three spaces before the x and one after it.
INSTANTIATE_TEST_SUITE_P(
    Arguments, Echo,
    ::testing::Values(
        EchoCase{"NameOnly", {"argecho"}, "[argecho]\n"},
        EchoCase{"NameWithItsDirectory", {"/usr/local/bin/argecho"}, "[/usr/local/bin/argecho]\n"},
        EchoCase{"NameUnrelatedToThePath", {"not argecho at all", "x"}, "[not argecho at all x]\n"},
        EchoCase{"EmptyName", {"", "x"}, "[ x]\n"},
        EchoCase{"OptionLikeArguments",
                 {"argecho", "--help", "--version", "-n", "-e", "-", "--"},
                 "[argecho --help --version -n -e - --]\n"},
        EchoCase{"DoubleHyphenFirst", {"argecho", "--", "--help"}, "[argecho -- --help]\n"},
        EchoCase{"EmptyArguments", {"argecho", "", "", "x", ""}, "[argecho   x ]\n"},
        EchoCase{"BytesPassUnchanged",
                 {"argecho", "a b", "[x]", "tab\there", "line\nfeed", "\r", "\x80\xff"},
                 "[argecho a b [x] tab\there line\nfeed \r \x80\xff]\n"},
        // Linux 5.18 and later hand such a program one empty name; older
        // kernels hand it none. Both render as "[]\n".
        EchoCase{"EmptyArgumentArray", {}, "[]\n"}),
    argecho::testing::CaseName());

// --- Kinds of standard output ---------------------------------------------

struct OutputCase {
  const char* name;
  // A factory, since the parameters are built when the tests are registered, while the descriptors
  // are to be opened by the case that uses them.
  std::function<Channel()> makeOutput;
  const char* status;
  // Compared only where the channel has a reader; for the others the exit status is the whole
  // check.
  bool lineArrives;
};

// For outputs that offer nothing to read back: the empty reader makes the test skip the comparison
// of bytes.
Channel writerOnly(UniqueFd writer) { return {.reader = UniqueFd(), .writer = std::move(writer)}; }

class Output : public ::testing::TestWithParam<OutputCase> {};

// Status 0 means that the writes were accepted, not that someone can read them: /dev/null takes
// the line and counts as success. For a channel with a reader, the bytes must be "[argecho to
// somewhere]\n", 23 in all.
TEST_P(Output, EndsWithTheStatusThatTellsWhetherTheLineArrived) {
  const std::vector<std::string> arguments{"argecho", "to", "somewhere"};
  Channel output = GetParam().makeOutput();
  const Ending ending = runArgecho({.arguments = arguments,
                                    .standardOutput = output.writer.get(),
                                    .deadline = kMustEndPromptly});
  output.writer.reset();
  EXPECT_EQ(ending.status, GetParam().status);
  if (output.reader.valid()) {
    EXPECT_PRED_FORMAT2(sameBytes, readArrived(output.reader.get()),
                        GetParam().lineArrives ? referenceLine(arguments) : "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, Output,
    ::testing::Values(
        OutputCase{"Pipe", makePipe, "exit 0", true},
        OutputCase{"RegularFile", makeRegularFile, "exit 0", true},
        OutputCase{"StreamSocket", makeStreamSocketPair, "exit 0", true},
        OutputCase{"Terminal", makeTerminal, "exit 0", true},
        OutputCase{"DevNull", [] { return writerOnly(openPath("/dev/null", O_WRONLY)); }, "exit 0",
                   false},
        OutputCase{"FullDevice", [] { return writerOnly(openPath("/dev/full", O_WRONLY)); },
                   "exit 1", false},
        OutputCase{"Closed", [] { return Channel{}; }, "exit 1", false},
        OutputCase{"ReadOnlyDescriptor", [] { return writerOnly(openPath("/dev/null", O_RDONLY)); },
                   "exit 1", false},
        OutputCase{"ReadEndOfAPipe",
                   [] {
                     // The write end closes with this local when the lambda returns; the program
                     // gets the read end, on which a write fails whatever the state of the pipe.
                     Channel pipe = makePipe();
                     return Channel{.reader = UniqueFd(), .writer = std::move(pipe.reader)};
                   },
                   "exit 1", false}),
    argecho::testing::CaseName());

TEST(Output, FullDeviceTakesNothingOfALongLine) {
  // The temporary descriptor lives until the end of this full expression, so it stays open for the
  // whole run.
  const Ending ending = runArgecho({.arguments = argumentsOfOverOneMebibyte(),
                                    .standardOutput = openPath("/dev/full", O_WRONLY).get(),
                                    .deadline = kMustEndPromptly});
  EXPECT_EQ(ending.status, "exit 1");
}

// A seqpacket socket takes each write as one message or not at all, and a
// message larger than its send buffer never: EMSGSIZE, and nothing arrives.
TEST(Output, SeqpacketSocketRefusesALineLargerThanItTakes) {
  Channel socket = makeSeqpacketSocketPair();
  // The line is 1,310,730 bytes: 7 of name, ten arguments of 131,071, ten spaces, two brackets and
  // the line feed. That is far above this buffer, so it cannot go out as one message.
  setSendBuffer(socket.writer.get(), 4096);
  const Ending ending = runArgecho({.arguments = argumentsOfOverOneMebibyte(),
                                    .standardOutput = socket.writer.get(),
                                    .deadline = kMustEndPromptly});
  socket.writer.reset();
  EXPECT_EQ(ending.status, "exit 1");
  // Even a part of the line would be wrong here: a program that fell back to smaller messages
  // would leave some of them to read.
  EXPECT_EQ(readArrived(socket.reader.get()), "");
}

// --- No reader left: the end is SIGPIPE, whatever the inherited state -----

struct BrokenPipeCase {
  const char* name;
  std::function<Channel()> makeOutput;
  // The state of SIGPIPE that the program starts with.
  BrokenPipeSignal signal;
};

class NoReader : public ::testing::TestWithParam<BrokenPipeCase> {};

// Where SIGPIPE is ignored or blocked, the failed write only returns EPIPE and the process lives
// on, so the program must itself see to it that the signal ends it.
TEST_P(NoReader, EndsBySigpipe) {
  Channel output = GetParam().makeOutput();
  // Closed before the program starts, so that its very first write finds no reader.
  output.reader.reset();
  const Ending ending = runArgecho({.arguments = {"argecho", "lost"},
                                    .standardOutput = output.writer.get(),
                                    .brokenPipe = GetParam().signal,
                                    .deadline = kMustEndPromptly});
  EXPECT_EQ(ending.status, "killed by SIGPIPE");
}

// Both kinds of stream with each of the four signal states, as a pipe and a socket report a lost
// peer through different kernel paths.
INSTANTIATE_TEST_SUITE_P(
    Dispositions, NoReader,
    ::testing::Values(
        BrokenPipeCase{"PipeSigpipeDefault", makePipe, BrokenPipeSignal::defaultAction},
        BrokenPipeCase{"PipeSigpipeIgnored", makePipe, BrokenPipeSignal::ignored},
        BrokenPipeCase{"PipeSigpipeBlocked", makePipe, BrokenPipeSignal::blocked},
        BrokenPipeCase{"PipeSigpipeIgnoredAndBlocked", makePipe,
                       BrokenPipeSignal::ignoredAndBlocked},
        BrokenPipeCase{"SocketSigpipeDefault", makeStreamSocketPair,
                       BrokenPipeSignal::defaultAction},
        BrokenPipeCase{"SocketSigpipeIgnored", makeStreamSocketPair, BrokenPipeSignal::ignored},
        BrokenPipeCase{"SocketSigpipeBlocked", makeStreamSocketPair, BrokenPipeSignal::blocked},
        BrokenPipeCase{"SocketSigpipeIgnoredAndBlocked", makeStreamSocketPair,
                       BrokenPipeSignal::ignoredAndBlocked}),
    argecho::testing::CaseName());

TEST(NoReader, ReaderLeavingMidLineEndsBySigpipeUnderIgnore) {
  const std::vector<std::string> arguments = argumentsOfOverOneMebibyte();
  Channel pipe = makePipe();
  // Started without waiting for its end, because the test has to act while the program is still
  // writing.
  ArgechoChild child({.arguments = arguments,
                      .standardOutput = pipe.writer.get(),
                      .brokenPipe = BrokenPipeSignal::ignored,
                      .deadline = kMustEndPromptly});
  // Should the program die before it writes, the read below then returns 0 and fails the assertion
  // instead of waiting for ever.
  pipe.writer.reset();
  std::string firstBytes(4096, '\0');
  // Waits until the line has begun to arrive. At most 4096 of its 1,310,730 bytes are taken, and a
  // pipe of the usual 64 KiB cannot hold the rest, so the program still has bytes to write when
  // the reader closes.
  ASSERT_GT(::read(pipe.reader.get(), firstBytes.data(), firstBytes.size()), 0);
  pipe.reader.reset();
  EXPECT_EQ(child.wait().status, "killed by SIGPIPE");
}

// --- Streams that take the line in pieces ---------------------------------

struct SlowReaderCase {
  const char* name;
  std::function<Channel()> makeOutput;
};

class SlowReader : public ::testing::TestWithParam<SlowReaderCase> {};

// The stream fills at once, so the program meets EAGAIN, waits, and carries
// on from where each partial write stopped.
TEST_P(SlowReader, NonBlockingStreamGetsEveryByteOnceInOrder) {
  const std::vector<std::string> arguments = argumentsOfOverOneMebibyte();
  Channel output = GetParam().makeOutput();
  // The flag belongs to the open file description, which the program's standard output shares, so
  // setting it here is enough.
  setNonBlocking(output.writer.get());
  ArgechoChild child({.arguments = arguments, .standardOutput = output.writer.get()});
  output.writer.reset();
  // Must come before the wait: the line is larger than the stream holds, and the program cannot
  // end until someone reads.
  const std::string arrived = readSlowly(output.reader.get());
  const std::string line = referenceLine(arguments);
  EXPECT_EQ(child.wait().status, "exit 0");
  // Compared apart from the contents, so that a failure tells at once whether bytes were lost or
  // repeated.
  EXPECT_EQ(arrived.size(), line.size());
  EXPECT_PRED_FORMAT2(sameBytes, arrived, line) << "bytes lost, repeated or out of order";
}

// The small buffer makes the socket take the line in many more pieces than its default size would.
Channel makeSocketWithSmallSendBuffer() {
  Channel socket = makeStreamSocketPair();
  setSendBuffer(socket.writer.get(), 4096);
  return socket;
}

INSTANTIATE_TEST_SUITE_P(Streams, SlowReader,
                         ::testing::Values(SlowReaderCase{"Pipe", makePipe},
                                           SlowReaderCase{"SocketWithSmallSendBuffer",
                                                          makeSocketWithSmallSendBuffer},
                                           SlowReaderCase{"Terminal", makeTerminal}),
                         argecho::testing::CaseName());

// A blocking socket that times out refuses with EAGAIN although it is not
// non-blocking: a failure, not a reason to wait.
TEST(Pieces, SendTimeoutOnABlockingSocketEndsWithStatusOneAndAPrefix) {
  const std::vector<std::string> arguments = argumentsOfOverOneMebibyte();
  Channel socket = makeStreamSocketPair();
  setSendBuffer(socket.writer.get(), 4096);
  setSendTimeout(socket.writer.get(), 20);
  // Nobody reads during this run, so the buffers fill and a send has to time out.
  const Ending ending = runArgecho({.arguments = arguments,
                                    .standardOutput = socket.writer.get(),
                                    .deadline = kMustEndPromptly});
  socket.writer.reset();
  EXPECT_EQ(ending.status, "exit 1");
  const std::string arrived = readArrived(socket.reader.get());
  const std::string line = referenceLine(arguments);
  // The two bounds give the prefix check its meaning: an empty string and the whole line would
  // both pass starts_with.
  EXPECT_GT(arrived.size(), 0U);
  EXPECT_LT(arrived.size(), line.size());
  EXPECT_TRUE(line.starts_with(arrived)) << "what arrived is not the start of the line";
}

}  // namespace
}  // namespace argecho::testing
