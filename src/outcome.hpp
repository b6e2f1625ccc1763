// The result of an operation together with the error number that stopped
// it, 0 for none: the convention of every call to the operating system in
// argecho. Error numbers are the kernel's, which are also errno's on Linux;
// the caller decides what an error means.
#pragma once

namespace argecho {

template <typename Value>
struct Outcome {
  Value value;
  int error;
};

}  // namespace argecho
