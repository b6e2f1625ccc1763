// The floor: the least a process on s390x Linux can do and still print what
// argecho prints with no arguments. No C library, no stack set-up: one write
// of "[]\n" to descriptor 1 and exit_group(0).
asm(R"(
  .text
  .globl _start
  .type _start, @function
_start:
  lghi %r1, 4                   # write
  lghi %r2, 1
  larl %r3, line
  lghi %r4, 3
  svc 0
  lghi %r1, 248                 # exit_group
  lghi %r2, 0
  svc 0
  .size _start, . - _start
  .balign 2
line:
  .ascii "[]\n"
)");
