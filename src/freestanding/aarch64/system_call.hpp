// aarch64 Linux: the calls argecho makes, numbered by the generic table, and
// the `svc #0` instruction that makes them.
#pragma once

#include <cstddef>

#include "generic/calls.hpp"

namespace argecho::kernel {

// mmap takes its six arguments as they are.
inline constexpr bool kMapTakesArgumentBlock = false;

// A transparent huge page is what one page-table page of PAGE-size pages
// maps: 2 MiB for 4 KiB pages, 32 MiB for 16 KiB and 512 MiB for 64 KiB.
constexpr std::size_t transparentHugePageSize(std::size_t page) noexcept {
  return page * (page / 8);
}

// The number goes in x8 and the arguments in x0 to x5; the kernel answers
// in x0, with -errno for a failure.
inline long systemCall(Call call, long first = 0, long second = 0, long third = 0, long fourth = 0,
                       long fifth = 0, long sixth = 0) noexcept {
  register long x8 asm("x8") = static_cast<long>(call);
  register long x0 asm("x0") = first;
  register long x1 asm("x1") = second;
  register long x2 asm("x2") = third;
  register long x3 asm("x3") = fourth;
  register long x4 asm("x4") = fifth;
  register long x5 asm("x5") = sixth;
  asm volatile("svc #0"
               : "+r"(x0)
               : "r"(x8), "r"(x1), "r"(x2), "r"(x3), "r"(x4), "r"(x5)
               : "memory");
  return x0;
}

}  // namespace argecho::kernel
