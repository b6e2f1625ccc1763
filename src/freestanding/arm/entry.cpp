// The process entry on 32-bit ARM Linux, in ARM state for armhf's Thumb-2
// code and armel's ARM code alike. The kernel starts the process here with
// sp at the argument count and the argument pointers after it; nothing is
// set up beyond that. The program is linked at a fixed address, so the
// compiler's code reads the canary, __stack_chk_guard (start.cpp), from a
// literal that the link itself fills: nothing is relocated at run time.
asm(R"(
  .text
  .arm
  .globl _start
  .type _start, %function
_start:
  mov fp, #0                    @ the outermost frame
  mov lr, #0
  mov r0, sp                    @ the kernel's initial stack
  bic sp, sp, #7                @ aligned for the call, as the ABI asks
  bl argechoStart
  .inst 0xe7f000f0              @ undefined: a trap
  .size _start, . - _start
)");

// The compiler's support library, linked for division, reports a division
// by zero through these; its own versions would raise SIGFPE through the C
// library. argecho never divides by zero: should it, it traps.
extern "C" [[noreturn]] void __aeabi_idiv0() { __builtin_trap(); }  // NOLINT
extern "C" [[noreturn]] void __aeabi_ldiv0() { __builtin_trap(); }  // NOLINT
