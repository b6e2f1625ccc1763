// The floor: the least a process on 32-bit ARM Linux can do and still print
// what argecho prints with no arguments. No C library, no stack set-up: one
// write of "[]\n" to descriptor 1 and exit_group(0), each by `svc 0`.
asm(R"(
  .text
  .arm
  .globl _start
  .type _start, %function
_start:
  mov r7, #4                    @ write
  mov r0, #1
  adr r1, line
  mov r2, #3
  svc 0
  mov r7, #248                  @ exit_group
  mov r0, #0
  svc 0
line:
  .ascii "[]\n"
  .size _start, . - _start
)");
