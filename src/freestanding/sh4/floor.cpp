// The floor: the least a process on SuperH SH-4 Linux can do and still print
// what argecho prints with no arguments. No C library, no stack set-up: one
// write of "[]\n" to descriptor 1 and exit_group(0), each by `trapa`, with
// the line's address taken relative to the code.
asm(R"(
  .text
  .align 2
  .globl _start
  .type _start, @function
_start:
  mov #4, r3                    ! write
  mov #1, r4
  mova line, r0
  mov r0, r5
  mov #3, r6
  trapa #0x13
  or r0, r0
  or r0, r0
  or r0, r0
  or r0, r0
  or r0, r0
  mov.w exitGroup, r3
  mov #0, r4
  trapa #0x11
  or r0, r0
  or r0, r0
  or r0, r0
  or r0, r0
  or r0, r0
exitGroup:
  .word 252                     ! exit_group
  .align 2
line:
  .ascii "[]\n"
  .size _start, . - _start
)");
