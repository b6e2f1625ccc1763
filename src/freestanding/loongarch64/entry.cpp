// The process entry on loongarch64 Linux. The kernel starts the process here
// with sp at the argument count, the argument pointers after it, and sp
// 16-byte aligned; nothing is set up beyond that, and nothing more is needed:
// code reads the canary from __stack_chk_guard itself (start.cpp), and tp,
// the thread pointer, is never read.
asm(R"(
  .text
  .balign 4                     # the instructions' alignment, which the assembler leaves to us
  .globl _start
  .type _start, @function
_start:
  move $fp, $zero               # the outermost frame
  move $ra, $zero
  move $a0, $sp                 # the kernel's initial stack
  bstrins.d $sp, $zero, 3, 0    # aligned for the call, as the ABI asks
  bl argechoStart
  break 0
  .size _start, . - _start
)");
