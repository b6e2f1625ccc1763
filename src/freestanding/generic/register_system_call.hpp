// The system-call stub of the architectures whose call instruction takes
// the call's number in one register and its six arguments in six others,
// and answers in the first of those, with -errno for a failure, included
// by the system_call.hpp of each. Only the instruction, the
// registers' names and those the kernel may change besides differ, and only
// a macro can name them, since a register variable needs its register's
// name spelt out.
#pragma once

// Defines systemCall(Call, first, ..., sixth) in the enclosing namespace.
// Any registers named after the six are ones the call may change besides
// the first; by default it changes no other.
#define ARGECHO_SYSTEM_CALL_IN_REGISTERS(instruction, number, r0, r1, r2, r3, r4, r5, ...) \
  inline long systemCall(Call call, long first = 0, long second = 0, long third = 0,       \
                         long fourth = 0, long fifth = 0, long sixth = 0) noexcept {       \
    register long numberRegister asm(number) = static_cast<long>(call);                    \
    register long firstRegister asm(r0) = first;                                           \
    register long secondRegister asm(r1) = second;                                         \
    register long thirdRegister asm(r2) = third;                                           \
    register long fourthRegister asm(r3) = fourth;                                         \
    register long fifthRegister asm(r4) = fifth;                                           \
    register long sixthRegister asm(r5) = sixth;                                           \
    asm volatile(instruction                                                               \
                 : "+r"(firstRegister)                                                     \
                 : "r"(numberRegister), "r"(secondRegister), "r"(thirdRegister),           \
                   "r"(fourthRegister), "r"(fifthRegister), "r"(sixthRegister)             \
                 : "memory" __VA_OPT__(, ) __VA_ARGS__);                                   \
    return firstRegister;                                                                  \
  }
