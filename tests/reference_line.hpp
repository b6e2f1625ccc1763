#pragma once

#include <string>
#include <vector>

namespace argecho::testing {

// The line by its plain definition: the opening bracket, the arguments
// joined by spaces, the closing bracket and a line feed.
inline std::string referenceLine(const std::vector<std::string>& arguments) {
  std::string line = "[";
  for (std::size_t index = 0; index != arguments.size(); ++index) {
    line += (index == 0 ? "" : " ") + arguments[index];
  }
  return line + "]\n";
}

// A line of more than 1 MiB: the kernel limits one argument to 128 KiB.
inline std::vector<std::string> argumentsOfOverOneMebibyte() {
  std::vector<std::string> arguments{"argecho"};
  for (char fill = 'a'; fill != 'k'; ++fill) {
    std::string argument(131'071, fill);
    argument[0] = '<';
    argument.back() = '>';
    arguments.push_back(argument);
  }
  return arguments;
}

}  // namespace argecho::testing
