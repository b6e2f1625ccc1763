// riscv64 Linux: the calls argecho makes, numbered by the generic table, and
// the `ecall` instruction that makes them.
#pragma once

#include <cstddef>

#include "generic/calls.hpp"

namespace argecho::kernel {

// mmap takes its six arguments as they are.
inline constexpr bool kMapTakesArgumentBlock = false;

// A transparent huge page is what one page-table page of PAGE-size pages
// maps: 2 MiB for riscv64's 4 KiB pages.
constexpr std::size_t transparentHugePageSize(std::size_t page) noexcept {
  return page * (page / 8);
}

// The number goes in a7 and the arguments in a0 to a5; the kernel answers
// in a0, with -errno for a failure.
inline long systemCall(Call call, long first = 0, long second = 0, long third = 0, long fourth = 0,
                       long fifth = 0, long sixth = 0) noexcept {
  register long a7 asm("a7") = static_cast<long>(call);
  register long a0 asm("a0") = first;
  register long a1 asm("a1") = second;
  register long a2 asm("a2") = third;
  register long a3 asm("a3") = fourth;
  register long a4 asm("a4") = fifth;
  register long a5 asm("a5") = sixth;
  asm volatile("ecall"
               : "+r"(a0)
               : "r"(a7), "r"(a1), "r"(a2), "r"(a3), "r"(a4), "r"(a5)
               : "memory");
  return a0;
}

}  // namespace argecho::kernel
