// The floor: the least a process on ppc64el Linux can do and still print what
// argecho prints with no arguments. No C library, no stack set-up: one write
// of "[]\n" to descriptor 1 and exit_group(0).
asm(R"(
  .text
  .abiversion 2
  .globl _start
  .type _start, @function
_start:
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
  .size _start, . - _start
line:
  .ascii "[]\n"
)");
