// The process entry on aarch64 Linux. The kernel starts the process here with
// sp at the argument count, the argument pointers after it, and sp 16-byte
// aligned; nothing is set up beyond that.
//
// Code built with -mstack-protector-guard=sysreg reads the canary from the
// word that tpidr_el0 points to: here, __stack_chk_guard in .bss
// (start.cpp), reached PC-relative, with no relocation and no system call.
asm(R"(
  .text
  .globl _start
  .type _start, %function
_start:
  mov x29, #0                   // the outermost frame
  mov x30, #0
  adrp x1, __stack_chk_guard
  add x1, x1, :lo12:__stack_chk_guard
  msr tpidr_el0, x1
  mov x0, sp                    // the kernel's initial stack
  bl argechoStart
  brk #0
  .size _start, . - _start
)");
