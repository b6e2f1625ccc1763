// The floor: the least a process on m68k Linux can do and still print what
// argecho prints with no arguments. No C library, no stack set-up: one write
// of "[]\n" to descriptor 1 and exit_group(0), each by `trap #0`.
asm(R"(
  .text
  .globl _start
  .type _start, @function
_start:
  moveq #4, %d0                 | write
  moveq #1, %d1
  lea line(%pc), %a0
  move.l %a0, %d2
  moveq #3, %d3
  trap #0
  move.l #247, %d0              | exit_group
  moveq #0, %d1
  trap #0
line:
  .ascii "[]\n"
  .size _start, . - _start
)");
