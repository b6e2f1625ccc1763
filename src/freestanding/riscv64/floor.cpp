// The floor: the least a process on riscv64 Linux can do and still print what
// argecho prints with no arguments. No C library, no stack set-up: one write
// of "[]\n" to descriptor 1 and exit_group(0).
asm(R"(
  .text
  .globl _start
  .type _start, @function
_start:
  li a7, 64                     # write
  li a0, 1
  lla a1, line
  li a2, 3
  ecall
  li a7, 94                     # exit_group
  li a0, 0
  ecall
  .size _start, . - _start
line:
  .ascii "[]\n"
)");
