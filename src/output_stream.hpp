// The one place that talks to the output descriptor: it learns at start how
// the descriptor may be waited on, writes a whole buffer to it, and ends the
// process by SIGPIPE when the descriptor has no reader left.
#pragma once

#include <cstddef>
#include <span>

namespace argecho {

// An output descriptor and what was learnt about it before the first write.
struct OutputStream {
  int descriptor;
  // Whether a write refused with EAGAIN may wait for the descriptor to drain:
  // only when it is non-blocking and poll can tell when it drains. Learnt at
  // start, and learnt again when a refusal shows that another process has
  // made the descriptor non-blocking since.
  bool mayWait;
};

// Reads the descriptor's status flags once and changes nothing about it. A
// descriptor whose flags cannot be read (a closed one) counts as blocking.
[[nodiscard]] OutputStream inspectOutputStream(int descriptor) noexcept;

struct WriteResult {
  std::size_t written;
  // 0 when every byte was written; otherwise the errno that stopped the
  // write, or ENOSPC for a stream that took nothing and gave no reason.
  // EAGAIN also stands for a stream that hung up or failed while refusing.
  int error;
};

// Writes every byte, in order, handing the stream all that is still unwritten
// in each request. Repeats interrupted requests, carries on after partial
// writes, and, where the stream allows it, waits out EAGAIN for as long as
// the stream lives, in waits of at most a second, trying the write again
// after each; however many writers share the stream, and whether or not it
// claims room it then refuses. Returns once every byte is written or the
// stream has failed (an error, or a hang-up while it still refuses), or
// when it can neither wait nor sleep; except on EPIPE: then it calls
// dieOfBrokenPipe and does not return.
[[nodiscard]] WriteResult writeAll(OutputStream output, std::span<const char> bytes) noexcept;

// Ends the process by SIGPIPE whatever SIGPIPE's inherited disposition and
// blocking, so that a writer upstream of a closed pipe dies as the platform's
// own tools do. Should even that fail, exits with the status that the manual
// page's EXIT STATUS gives for it.
[[noreturn]] void dieOfBrokenPipe() noexcept;

}  // namespace argecho
