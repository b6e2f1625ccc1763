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

}  // namespace argecho::testing
