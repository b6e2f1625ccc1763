// The floor: the least a process on loongarch64 Linux can do and still print
// what argecho prints with no arguments. No C library, no stack set-up: one
// write of "[]\n" to descriptor 1 and exit_group(0).
asm(R"(
  .text
  .balign 4                     # the instructions' alignment, which the assembler leaves to us
  .globl _start
  .type _start, @function
_start:
  li.w $a7, 64                  # write
  li.w $a0, 1
  la.pcrel $a1, line
  li.w $a2, 3
  syscall 0
  li.w $a7, 94                  # exit_group
  li.w $a0, 0
  syscall 0
  .size _start, . - _start
line:
  .ascii "[]\n"
)");
