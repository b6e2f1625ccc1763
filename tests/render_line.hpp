#pragma once

#include <string>
#include <vector>

#include "argument_line.hpp"

namespace argecho::testing {

// How the argument strings lie in memory: scattered, as a program builds
// them, or back to back after each other's NULs, as exec hands them over.
enum class Layout { scattered, backToBack };

// What formatArgumentLine makes of the arguments laid out so.
inline std::string renderLine(const std::vector<std::string>& arguments, Layout layout) {
  std::string block;
  std::vector<std::size_t> offsets;
  for (const std::string& argument : arguments) {
    offsets.push_back(block.size());
    block.append(argument).push_back('\0');
  }
  std::vector<const char*> pointers;
  for (std::size_t index = 0; index != arguments.size(); ++index) {
    pointers.push_back(layout == Layout::backToBack ? block.data() + offsets[index]
                                                    : arguments[index].c_str());
  }
  const ArgumentLine line = formatArgumentLine(pointers);
  return {line.bytes().begin(), line.bytes().end()};
}

}  // namespace argecho::testing
