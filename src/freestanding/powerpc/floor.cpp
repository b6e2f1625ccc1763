// The floor: the least a process on PowerPC Linux can do and still print
// what argecho prints with no arguments. No C library, no stack set-up: one
// write of "[]\n" to descriptor 1 and exit_group(0), whose numbers the three
// ABIs share. Only how the entry is named differs: ELFv1's is a function
// descriptor (entry.cpp says why), the others' the code itself.
asm(
#if defined(__powerpc64__) && _CALL_ELF == 2
    R"(
  .text
  .abiversion 2
  .globl _start
  .type _start, @function
_start:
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
)"
#else
    R"(
  .text
  .globl _start
  .type _start, @function
_start:
)"
#endif
    R"(
  li 0, 4                       # write
  li 3, 1
  bcl 20, 31, 1f
1:
  mflr 4
  addi 4, 4, line - 1b
  li 5, 3
  sc
  li 0, 234                     # exit_group
  li 3, 0
  sc
line:
  .ascii "[]\n"
)");
