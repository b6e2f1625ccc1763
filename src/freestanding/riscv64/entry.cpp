// The process entry on riscv64 Linux. The kernel starts the process here with
// sp at the argument count, the argument pointers after it, and sp 16-byte
// aligned; nothing is set up beyond that.
//
// Code built with -mstack-protector-guard=tls and the register tp reads the
// canary from the word that tp points to: here, __stack_chk_guard in .bss
// (start.cpp), reached PC-relative, with no relocation and no system call.
// gp is set as the ABI asks, in case the linker relaxed accesses to it.
asm(R"(
  .text
  .globl _start
  .type _start, @function
_start:
  .option push
  .option norelax
  lla gp, __global_pointer$
  .option pop
  li s0, 0                      # the outermost frame
  li ra, 0
  lla tp, __stack_chk_guard
  mv a0, sp                     # the kernel's initial stack
  andi sp, sp, -16
  call argechoStart
  unimp
  .size _start, . - _start
)");
