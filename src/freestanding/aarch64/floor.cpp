// The floor: the least a process on aarch64 Linux can do and still print what
// argecho prints with no arguments. No C library, no stack set-up: one write
// of "[]\n" to descriptor 1 and exit_group(0).
asm(R"(
  .text
  .globl _start
  .type _start, %function
_start:
  mov x8, #64                   // write
  mov x0, #1
  adr x1, line
  mov x2, #3
  svc #0
  mov x8, #94                   // exit_group
  mov x0, #0
  svc #0
  .size _start, . - _start
line:
  .ascii "[]\n"
)");
