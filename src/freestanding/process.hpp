// What the kernel tells a process with no C library at its start, as the
// start-up code keeps it (start.cpp).
#pragma once

#include <cstddef>

namespace argecho::runtime {

// The size of a page: the auxiliary vector's AT_PAGESZ, 4 KiB and more.
[[nodiscard]] std::size_t pageSize() noexcept;

}  // namespace argecho::runtime
