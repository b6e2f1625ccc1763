// The process entry on x86-64 Linux. The kernel starts the process here with
// rsp at the argument count, the argument pointers after it, and rsp 16-byte
// aligned; nothing is set up beyond that, and nothing more is needed: code
// built with -mstack-protector-guard=global reads the canary from
// __stack_chk_guard itself (start.cpp).
asm(R"(
  .text
  .globl _start
  .type _start, @function
_start:
  xor %ebp, %ebp                # the outermost frame
  mov %rsp, %rdi                # the kernel's initial stack
  and $-16, %rsp                # aligned for the call, as the ABI asks
  call argechoStart
  ud2
  .size _start, . - _start
)");
