/*
 * Builds the kinds of output the tests write to, each as a `Channel` whose reader gets what goes
 * into its writer, puts them into awkward states such as full or non-blocking, and collects what
 * arrived. It also reads a process's state and processor time from /proc. Descriptors are opened
 * close-on-exec, so that a started program keeps only those installed for it and a closed reader
 * is truly gone. A failed setup call throws with its errno, whereas the /proc readers give a
 * neutral value, because a process may vanish at any moment.
 */
#include "descriptors.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "gtest/gtest.h"

namespace argecho::testing {
namespace {

[[noreturn]] void failWithErrno(std::string_view what) {
  throw std::system_error(errno, std::generic_category(), std::string(what));
}

// Hands the result back so that a call can be wrapped where its value is used.
int checked(int result, std::string_view what) {
  if (result < 0) {
    failWithErrno(what);
  }
  return result;
}

// Reads once, waiting for data; 0 at the end of the stream. A terminal whose
// other side has gone reports EIO instead of an end.
std::size_t readSome(int descriptor, std::array<char, 4096>& buffer) {
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
    if (got >= 0) {
      return static_cast<std::size_t>(got);
    }
    if (errno == EIO) {
      return 0;
    }
    if (errno == EAGAIN) {
      // Waits without a limit. What poll returns is not needed, as the next read reports data, end
      // or error itself.
      pollfd request{.fd = descriptor, .events = POLLIN, .revents = 0};
      ::poll(&request, 1, -1);
    } else if (errno != EINTR) {
      failWithErrno("read");
    }
  }
}

std::string readFile(int descriptor) {
  std::string arrived;
  std::array<char, 4096> buffer{};
  // Reads by explicit offset because a regular file's reader and writer share one file offset:
  // after five bytes are written it stands at 5, and a plain read would find nothing.
  for (off_t offset = 0;;) {
    const ssize_t got = ::pread(descriptor, buffer.data(), buffer.size(), offset);
    checked(static_cast<int>(got), "pread");
    if (got == 0) {
      return arrived;
    }
    arrived.append(buffer.data(), static_cast<std::size_t>(got));
    offset += got;
  }
}

Channel makeSocketPair(int type) {
  std::array<int, 2> ends{};
  checked(::socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, ends.data()), "socketpair");
  return {.reader = UniqueFd(ends[0]), .writer = UniqueFd(ends[1])};
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  // Without this check a self-move would close the descriptor and lose it.
  if (this != &other) {
    reset();
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

void UniqueFd::reset() noexcept {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
    // Marks it as holding nothing, so that a second reset cannot close a number the system has
    // since given to another file.
    descriptor_ = -1;
  }
}

Channel makePipe() {
  std::array<int, 2> ends{};
  checked(::pipe2(ends.data(), O_CLOEXEC), "pipe2");
  return {.reader = UniqueFd(ends[0]), .writer = UniqueFd(ends[1])};
}

Channel makeStreamSocketPair() { return makeSocketPair(SOCK_STREAM); }

Channel makeSeqpacketSocketPair() { return makeSocketPair(SOCK_SEQPACKET); }

// The reader is the controlling side and the writer the terminal itself. Access must be granted
// and the lock released before the terminal can be opened by name, and O_NOCTTY keeps it from
// becoming the test's own controlling terminal.
Channel makeTerminal() {
  UniqueFd controller(checked(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC), "posix_openpt"));
  checked(::grantpt(controller.get()), "grantpt");
  checked(::unlockpt(controller.get()), "unlockpt");
  const char* const name = ::ptsname(controller.get());
  if (name == nullptr) {
    failWithErrno("ptsname");
  }
  UniqueFd terminal = openPath(name, O_RDWR | O_NOCTTY);
  // Raw mode passes bytes through unchanged; by default a terminal would turn each line feed
  // written into a carriage return and a line feed.
  termios settings{};
  checked(::tcgetattr(terminal.get(), &settings), "tcgetattr");
  ::cfmakeraw(&settings);
  checked(::tcsetattr(terminal.get(), TCSANOW, &settings), "tcsetattr");
  return {.reader = std::move(controller), .writer = std::move(terminal)};
}

// The same pair with its roles swapped, so that the writer is the controlling side. Raw mode
// matters here too, as the bytes arrive as terminal input and would otherwise be held back until a
// line is complete.
Channel makeTerminalController() {
  Channel terminal = makeTerminal();
  return {.reader = std::move(terminal.writer), .writer = std::move(terminal.reader)};
}

Channel makeRegularFile() {
  // Its name is removed on return, but the file lives on while either descriptor is open.
  const TemporaryFile name("argecho-file");
  UniqueFd file = openPath(name.path().c_str(), O_RDWR);
  UniqueFd writer(checked(::fcntl(file.get(), F_DUPFD_CLOEXEC, 0), "dup"));
  return {.reader = std::move(file), .writer = std::move(writer)};
}

// Passes no mode, so `flags` must not ask for a file to be created.
UniqueFd openPath(const char* path, int flags) {
  return UniqueFd(checked(::open(path, flags | O_CLOEXEC), path));
}

// mkostemp writes the chosen name over the six X's in `path_` itself. Only the name is kept, so
// the descriptor is closed at once.
TemporaryFile::TemporaryFile(const std::string& stem)
    : path_(::testing::TempDir() + stem + "-XXXXXX") {
  ::close(checked(::mkostemp(path_.data(), O_CLOEXEC), "mkostemp"));
}

TemporaryFile::~TemporaryFile() { ::unlink(path_.c_str()); }

// The flag belongs to the open file description, so it also shows through each duplicate,
// including one that a child holds as its standard output.
void setNonBlocking(int descriptor) {
  const int flags = checked(::fcntl(descriptor, F_GETFL), "fcntl(F_GETFL)");
  checked(::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK), "fcntl(F_SETFL)");
}

void fillWithMessages(int socket) {
  const char message = 'm';
  // MSG_DONTWAIT applies to this one call, which lets the socket be filled while it stays in
  // blocking mode.
  while (::send(socket, &message, 1, MSG_DONTWAIT) == 1) {
  }
  if (errno != EAGAIN) {
    failWithErrno("send");
  }
}

void setSendBuffer(int socket, int bytes) {
  checked(::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes), "SO_SNDBUF");
}

// Once the time is up, a blocking write that could place nothing fails with EAGAIN although
// O_NONBLOCK is not set. `milliseconds` must be 1 to 999: 0 means no limit, and 1000 would make an
// invalid count of microseconds.
void setSendTimeout(int socket, int milliseconds) {
  const timeval timeout{.tv_sec = 0, .tv_usec = milliseconds * 1000};
  checked(::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout), "SO_SNDTIMEO");
}

// Ends only when the stream does, so the caller must first close its own copy of the writer or
// this waits for ever.
std::string readStream(int descriptor, std::chrono::microseconds pause) {
  std::string arrived;
  std::array<char, 4096> buffer{};
  while (const std::size_t got = readSome(descriptor, buffer)) {
    arrived.append(buffer.data(), got);
    std::this_thread::sleep_for(pause);
  }
  return arrived;
}

std::string readArrived(int descriptor) {
  struct stat status = {};
  checked(::fstat(descriptor, &status), "fstat");
  return S_ISREG(status.st_mode) ? readFile(descriptor)
                                 : readStream(descriptor, std::chrono::microseconds(0));
}

namespace {

// The fields of a /proc/PID/stat file that follow the command's name, from
// the state letter on; empty once the process is gone.
std::vector<std::string> statFieldsAfterName(const std::string& statPath) {
  const int descriptor = ::open(statPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    return {};
  }
  std::string text(1024, '\0');
  const ssize_t got = ::read(descriptor, text.data(), text.size());
  ::close(descriptor);
  // A process that goes away between open and read makes the read fail, which leaves the text
  // empty and gives no fields.
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  // The name may itself hold spaces and parentheses, so the last one is sought: "7 (a) b) S 1"
  // yields S and 1.
  const std::size_t nameEnd = text.rfind(')');
  std::vector<std::string> fields;
  std::istringstream rest(nameEnd == std::string::npos ? "" : text.substr(nameEnd + 1));
  for (std::string field; rest >> field;) {
    fields.push_back(field);
  }
  return fields;
}

}  // namespace

char schedulerState(const std::string& statPath) {
  const std::vector<std::string> fields = statFieldsAfterName(statPath);
  return fields.empty() || fields.front().empty() ? '?' : fields.front().front();
}

std::chrono::microseconds processorTimeSoFar(const std::string& statPath) {
  // utime and stime, the 14th and 15th fields, counted in clock ticks.
  constexpr std::size_t kUserTime = 14 - 3;
  const std::vector<std::string> fields = statFieldsAfterName(statPath);
  // The state letter, field 3, has index 0, so the two times are at 11 and 12 and at least 13
  // fields are needed.
  if (fields.size() <= kUserTime + 1) {
    return {};
  }
  // In 64 bits: a 32-bit long would overflow at 21 s of processor time.
  const long long ticks = std::stoll(fields[kUserTime]) + std::stoll(fields[kUserTime + 1]);
  // Multiplies before dividing to keep fractions of a second: at 100 ticks a second, 250 ticks
  // give 2,500,000 microseconds.
  return std::chrono::microseconds(ticks * 1'000'000 / ::sysconf(_SC_CLK_TCK));
}

// Pauses after each read of at most 4096 bytes, so 1 MiB takes at least 256 pauses, some 77 ms,
// and a fast writer finds the stream full.
std::string readSlowly(int descriptor) {
  return readStream(descriptor, std::chrono::microseconds(300));
}

}  // namespace argecho::testing
