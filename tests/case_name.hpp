#pragma once

#include <concepts>
#include <ostream>
#include <string>

namespace argecho::testing {

// A case of a parameterised table: a struct that its `name` field names.
template <typename Case>
concept NamedCase = std::convertible_to<decltype(Case::name), const char*>;

// Names each case of a parameterised table after its `name` field.
struct CaseName {
  template <typename ParamInfo>
  std::string operator()(const ParamInfo& table) const {
    return table.param.name;
  }
};

// Prints a case by its name where GoogleTest reports a failure, not as the
// case's raw bytes. GoogleTest looks for PrintTo in the namespace that
// declares the case, so each file of tables names this one there with a
// using-declaration.
template <NamedCase Case>
void PrintTo(const Case& table, std::ostream* stream) {
  *stream << table.name;
}

}  // namespace argecho::testing
