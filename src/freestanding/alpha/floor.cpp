// The floor: the least a process on Alpha Linux can do and still print what
// argecho prints with no arguments. No C library, no stack set-up: one
// write of "[]\n" to descriptor 1 and exit_group(0), each by `callsys`,
// with the line's address built from the entry's own.
asm(R"(
  .text
  .align 4
  .globl _start
  .type _start, @function
_start:
  br $17, 1f                    # the line's address, relative to here
1:
  lda $17, line - 1b($17)
  lda $0, 4($31)                # write
  lda $16, 1($31)
  lda $18, 3($31)
  callsys
  lda $0, 405($31)              # exit_group
  mov $31, $16
  callsys
line:
  .ascii "[]\n"
  .size _start, . - _start
)");
