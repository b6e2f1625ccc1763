// The process entry on aarch64 Linux. The kernel starts the process here with
// sp at the argument count, the argument pointers after it, and sp 16-byte
// aligned; nothing is set up beyond that.
asm(R"(
  .text
  .globl _start
  .type _start, %function
_start:
  mov x29, #0                   // the outermost frame
  mov x30, #0
  mov x19, sp                   // the kernel's initial stack, kept across calls
  mov x0, x19
  bl argechoPrepareProcess
  ldr x0, [x19]                 // argc
  add x1, x19, #8               // argv
  bl main
  bl argechoEndProcess
  .size _start, . - _start
)");
