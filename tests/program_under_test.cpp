/*
 * Settles from the environment and the build's tables what the tests run: the argecho, the
 * emulator in front of it and the floor program for the same runtime. Program and emulator are
 * chosen at the first call and kept in function-local statics, so later changes to their variables
 * have no effect. The floor program depends on the chosen argecho, so asking for it can throw as
 * that choice does.
 */
#include "program_under_test.hpp"

#include <unistd.h>

#include <cstdlib>
#include <iterator>
#include <stdexcept>

#include "built_programs.hpp"

namespace argecho::testing {

const ProgramUnderTest& programUnderTest() {
  static const ProgramUnderTest chosen = [] {
    const char* const wanted = std::getenv("ARGECHO_UNDER_TEST");
    for (const BuiltProgram& program : kBuiltPrograms) {
      if (wanted == nullptr || std::string_view(program.name) == wanted) {
        return ProgramUnderTest{.name = program.name,
                                .runtime = program.runtime,
                                .path = program.path,
                                .addressSanitized = program.addressSanitized,
                                .staticPie = program.staticPie};
      }
    }
    // With the variable unset the first entry of the table is taken, so a name that matches no
    // entry leads here.
    throw std::invalid_argument(std::string("no argecho built for ARGECHO_UNDER_TEST=") + wanted);
  }();
  if (::access(chosen.path.c_str(), X_OK) != 0) {
    throw std::invalid_argument("the argecho under test, " + chosen.path + ", is not there to run");
  }
  return chosen;
}

namespace {

std::vector<std::string> wordsOf(std::string_view text) {
  std::vector<std::string> words;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    // A space at the front marks an empty word, which is dropped: "a  b" gives "a" and "b".
    if (space != 0) {
      words.emplace_back(text.substr(0, space));
    }
    text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
  }
  return words;
}

}  // namespace

const std::vector<std::string>& emulator() {
  static const std::vector<std::string> words = [] {
    const char* const chosen = std::getenv("ARGECHO_TEST_EMULATOR");
    // A variable set to nothing still overrides the table and gives no words. The table's last
    // element is never used as a word.
    return chosen != nullptr
               ? wordsOf(chosen)
               : std::vector<std::string>(std::begin(kEmulator), std::end(kEmulator) - 1);
  }();
  return words;
}

std::optional<std::string> floorProgram() {
  const char* const floor = freestandingUnderTest() ? kFloorProgram : kHostedFloorProgram;
  if (floor[0] == '\0') {
    return std::nullopt;
  }
  return floor;
}

std::optional<std::string> findCommand(std::string_view name) {
  const char* const path = std::getenv("PATH");
  std::string_view directories = path != nullptr ? path : "/usr/bin:/bin";
  // With "/usr/bin:/bin", the name "ls" is tried as /usr/bin/ls, then as /bin/ls; the first
  // executable match wins.
  while (!directories.empty()) {
    const std::size_t colon = directories.find(':');
    const std::string candidate =
        std::string(directories.substr(0, colon)) + "/" + std::string(name);
    if (::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    directories.remove_prefix(colon == std::string_view::npos ? directories.size() : colon + 1);
  }
  return std::nullopt;
}

}  // namespace argecho::testing
