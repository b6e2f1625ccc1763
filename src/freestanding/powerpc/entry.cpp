// The process entry on ppc64el Linux (the ELFv2 ABI). The kernel starts the
// process here with r1 at the argument count and the argument pointers after
// it; nothing is set up beyond that, not even the TOC pointer r2, which is
// computed here from the entry's own address, PC-relative.
//
// Code built with -mstack-protector-guard=tls and the register r13 reads the
// canary from the word that r13 points to: here, __stack_chk_guard in .bss
// (start.cpp), with no relocation and no system call.
asm(R"(
  .text
  .abiversion 2
  .globl _start
  .type _start, @function
_start:
  bcl 20, 31, 1f
1:
  mflr 12
  addis 2, 12, (.TOC. - 1b)@ha
  addi 2, 2, (.TOC. - 1b)@l
  mr 3, 1                       # the kernel's initial stack
  clrrdi 1, 1, 4                # 16-byte aligned
  li 0, 0
  stdu 0, -32(1)                # the outermost frame, with a null back chain
  addis 13, 2, __stack_chk_guard@toc@ha
  addi 13, 13, __stack_chk_guard@toc@l
  bl argechoStart
  nop
  trap
  .size _start, . - _start
)");
