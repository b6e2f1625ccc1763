// The process entry on m68k Linux. The kernel starts the process here with
// sp at the argument count and the argument pointers after it; nothing is
// set up beyond that. The program is linked at a fixed address, so the
// compiler's code reads the canary, __stack_chk_guard (start.cpp), at its
// absolute address, and needs no GOT and no a5: nothing is relocated at run
// time, and no system call asks for the thread pointer.
asm(R"(
  .text
  .globl _start
  .type _start, @function
_start:
  sub.l %fp, %fp                | the outermost frame
  move.l %sp, %a0               | the kernel's initial stack
  move.l %a0, %d0
  and.l #-4, %d0                | aligned for the call, as the ABI asks
  move.l %d0, %sp
  move.l %a0, -(%sp)            | argechoStart's one argument, on the stack
  jsr argechoStart
  illegal                       | a trap
  .size _start, . - _start
)");
