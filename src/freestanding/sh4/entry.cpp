// The process entry on SuperH SH-4 Linux. The kernel starts the process here
// with r15, the stack pointer, at the argument count and the argument
// pointers after it; nothing is set up beyond that. The program is linked
// at a fixed address, so argechoStart's address, like every address the
// compiler's code reads (the canary's, __stack_chk_guard, in start.cpp),
// is a literal beside the code that the link fills in: nothing is
// relocated at run time, and no system call asks for the thread pointer.
asm(R"(
  .text
  .align 2
  .globl _start
  .type _start, @function
_start:
  mov #0, r14                   ! a null frame pointer: the outermost frame
  mov r15, r4                   ! the kernel's initial stack
  mov #-8, r0
  and r0, r15                   ! aligned to 8 bytes, as doubles ask
  mov.l 1f, r1
  jsr @r1
  nop                           ! the call's delay slot
  mov #0, r0
  mov.l r0, @r0                 ! a trap, should it return, as the runtime's
  .align 2
1:
  .long argechoStart
  .size _start, . - _start
)");
