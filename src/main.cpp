// argecho: prints its argument vector, invocation name first, as one line.
#include <cstdlib>

#include "argument_line.hpp"
#include "output_stream.hpp"
#include "platform.hpp"

namespace {

// Every argument is data, "--help" and "--" too: there are no options, and
// nothing is read but the arguments. The exit status is the only report,
// as the manual page's EXIT STATUS gives it (man/argecho.1.in): success
// when the whole line was written, failure when it was not; dieOfBrokenPipe
// gives the others.
int echoArguments(argecho::OutputStream output, const argecho::ArgumentLine& line) noexcept {
  if (line.bytes().empty()) {
    return EXIT_FAILURE;
  }
  const argecho::WriteResult result = argecho::writeAll(output, line.bytes());
  return result.error == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

// The process ends by the platform's own calls, as a policy that refuses
// exit_group leaves the C library's exit unable to end it. It ends with the
// line still held: the line's memory goes with the process, and giving it
// back first would be one more call for nothing.
int main(int argc, char* argv[]) {
  constexpr int kStandardOutput = 1;
  const argecho::OutputStream output = argecho::inspectOutputStream(kStandardOutput);
  const argecho::ArgumentLine line =
      argecho::formatArgumentLine(argecho::ArgumentVector(argv, static_cast<std::size_t>(argc)));
  argecho::platform::exitProcess(echoArguments(output, line));
}
