// The process entry on aarch64 Linux. The kernel starts the process here with
// sp at the argument count, the argument pointers after it, and sp 16-byte
// aligned; nothing is set up beyond that.
//
// Code built with -mstack-protector-guard=sysreg reads the canary from the
// word that tpidr_el0 points to (the global guard would need a relocated
// GOT entry). That word lives in this frame, which never returns.
asm(R"(
  .text
  .globl _start
  .type _start, %function
_start:
  mov x29, #0                   // the outermost frame
  mov x30, #0
  mov x19, sp                   // the kernel's initial stack, kept across calls
  sub sp, sp, #16               // the canary's word
  mov x0, x19
  bl argechoStackGuard
  str x0, [sp]
  mov x1, sp
  msr tpidr_el0, x1
  ldr x0, [x19]                 // argc
  add x1, x19, #8               // argv
  bl main
  bl argechoEndProcess
  .size _start, . - _start
)");
