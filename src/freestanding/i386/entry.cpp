// The process entry on i386 Linux. The kernel starts the process here with
// esp at the argument count and the argument pointers after it; nothing is
// set up beyond that, and nothing more is needed: code built with
// -mstack-protector-guard=global reads the canary from __stack_chk_guard
// itself (start.cpp), relative to the image's own address.
asm(R"(
  .text
  .globl _start
  .type _start, @function
_start:
  xor %ebp, %ebp                # the outermost frame
  mov %esp, %eax                # the kernel's initial stack
  and $-16, %esp                # aligned for the call, as the ABI asks
  sub $12, %esp
  push %eax
  call argechoStart
  ud2
  .size _start, . - _start
)");
