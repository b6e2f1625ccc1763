// The process entry on s390x Linux. The kernel starts the process here with
// r15 at the argument count and the argument pointers after it; nothing is
// set up beyond that.
//
// s390x code reads the stack protector's canary 40 bytes past the thread
// pointer (access registers a0 and a1), where the C library keeps it. Here
// the thread pointer is set so that those 40 bytes past it fall on
// __stack_chk_guard in .bss (start.cpp), reached PC-relative, with no
// relocation and no system call; nothing else reads the thread pointer.
asm(R"(
  .text
  .globl _start
  .type _start, @function
_start:
  lgr %r2, %r15                 # the kernel's initial stack
  lghi %r0, -16
  ngr %r15, %r0                 # aligned as the ABI asks
  aghi %r15, -160               # the register save area every callee may use
  xc 0(8,%r15), 0(%r15)         # a null back chain: the outermost frame
  larl %r1, __stack_chk_guard
  aghi %r1, -40
  sar %a1, %r1
  srlg %r1, %r1, 32
  sar %a0, %r1
  brasl %r14, argechoStart
  .long 0                       # no instruction: a fault, should it return
  .size _start, . - _start
)");
