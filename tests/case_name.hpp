#pragma once

#include <string>

namespace argecho::testing {

// Names each case of a parameterised table after its `name` field.
struct CaseName {
  template <typename ParamInfo>
  std::string operator()(const ParamInfo& table) const {
    return table.param.name;
  }
};

}  // namespace argecho::testing
