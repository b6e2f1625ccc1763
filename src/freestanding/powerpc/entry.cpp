// The process entry on PowerPC Linux: ppc64el (the ELFv2 ABI), ppc64 (ELFv1)
// and 32-bit powerpc. The kernel starts the process here with r1 at the
// argument count and the argument pointers after it.
//
// Under ELFv2 the kernel sets up nothing beyond that, not even the TOC
// pointer r2, which is computed here from the entry's own address,
// PC-relative. ELFv1's entry symbol is a function descriptor, the code's
// address and the TOC pointer, which the kernel reads to start the process
// with r2 set; a static PIE would have to relocate that descriptor at run
// time, so ppc64 is linked at a fixed address, and so is powerpc, whose
// position-dependent code then needs no GOT.
//
// Code built with -mstack-protector-guard=tls reads the canary from the word
// that the thread pointer points to, r13 on 64-bit and r2 on 32-bit: here,
// __stack_chk_guard in .bss (start.cpp), with no relocation and no system
// call. The frame made here is the outermost, with a null back chain, and
// the least that the ABI lets the callee write into: 32 bytes in ELFv2, 112
// with ELFv1's parameter save area, 16 on 32-bit.
asm(
#if defined(__powerpc64__) && _CALL_ELF == 2
    R"(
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
  stdu 0, -32(1)
  addis 13, 2, __stack_chk_guard@toc@ha
  addi 13, 13, __stack_chk_guard@toc@l
  bl argechoStart
  nop
  trap
  .size _start, . - _start
)"
#elif defined(__powerpc64__)
    R"(
  .section .opd, "aw"
  .align 3
  .globl _start
_start:
  .quad ._start, .TOC.@tocbase, 0
  .previous
  .type _start, @function
  .text
._start:
  mr 3, 1                       # the kernel's initial stack
  clrrdi 1, 1, 4                # 16-byte aligned
  li 0, 0
  stdu 0, -112(1)               # with the callee's parameter save area
  addis 13, 2, __stack_chk_guard@toc@ha
  addi 13, 13, __stack_chk_guard@toc@l
  bl argechoStart
  nop
  trap
  .size _start, 24
)"
#else
    R"(
  .text
  .globl _start
  .type _start, @function
_start:
  mr 3, 1                       # the kernel's initial stack
  clrrwi 1, 1, 4                # 16-byte aligned
  li 0, 0
  stwu 0, -16(1)
  lis 2, __stack_chk_guard@ha
  addi 2, 2, __stack_chk_guard@l
  bl argechoStart
  trap
  .size _start, . - _start
)"
#endif
);
