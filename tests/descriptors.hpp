// Real descriptors for the tests to hand the program as its standard output.
#pragma once

#include <chrono>
#include <string>
#include <utility>

namespace argecho::testing {

// Owns one descriptor and closes it once.
class UniqueFd {
 public:
  UniqueFd() noexcept = default;
  explicit UniqueFd(int descriptor) noexcept : descriptor_(descriptor) {}
  UniqueFd(UniqueFd&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  [[nodiscard]] int get() const noexcept { return descriptor_; }
  [[nodiscard]] bool valid() const noexcept { return descriptor_ >= 0; }
  void reset() noexcept;

 private:
  int descriptor_ = -1;
};

// Both ends of a connection: the program writes into `writer`, the test reads
// from `reader`. Every descriptor made here is close-on-exec, so that the
// program holds no end it was not handed.
struct Channel {
  UniqueFd reader;
  UniqueFd writer;
};

Channel makePipe();
Channel makeStreamSocketPair();
// Each write is one message, taken whole or not at all.
Channel makeSeqpacketSocketPair();
// A pseudo-terminal in raw mode, so that its bytes pass unchanged: the
// program writes to the terminal, the test reads from its controller.
Channel makeTerminal();
// The same the other way round: the program writes to the controller, and
// the terminal is what a program on it would read.
Channel makeTerminalController();
// An unlinked temporary file; both ends share one open file.
Channel makeRegularFile();
UniqueFd openPath(const char* path, int flags);

// An empty file of its own in the temporary folder, named after `stem` and
// removed with the object, so that suites running side by side never share
// one.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& stem);
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();

  [[nodiscard]] const std::string& path() const noexcept { return path_; }

 private:
  std::string path_;
};

void setNonBlocking(int descriptor);
// Sends one-byte messages on a non-blocking seqpacket socket until it
// refuses more.
void fillWithMessages(int socket);
void setSendBuffer(int socket, int bytes);
// A blocking socket that gives up on a write after `milliseconds`.
void setSendTimeout(int socket, int milliseconds);

// What has reached a descriptor: a regular file's whole contents, or all a
// stream yields until its writers are gone.
std::string readArrived(int descriptor);

// The state letter of a /proc/PID/stat or /proc/PID/task/TID/stat file: R
// running, S asleep and so on; '?' once the process or thread is gone.
char schedulerState(const std::string& statPath);

// The processor time a /proc/PID/stat file reports so far, in user and
// kernel mode together, to the clock tick; zero once the process is gone.
std::chrono::microseconds processorTimeSoFar(const std::string& statPath);

// Reads a stream to its end in pieces of at most 4 KiB, with `pause` after
// each.
std::string readStream(int descriptor, std::chrono::microseconds pause);

// Reads a stream to its end in small pieces with a pause between them, so
// that a writer keeps finding it full.
std::string readSlowly(int descriptor);

}  // namespace argecho::testing
