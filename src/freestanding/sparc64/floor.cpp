// The floor: the least a process on 64-bit SPARC Linux can do and still
// print what argecho prints with no arguments. No C library, no stack
// set-up: one write of "[]\n" to descriptor 1 and exit_group(0), with the
// line at its fixed address.
asm(R"(
  .text
  .globl _start
  .type _start, @function
_start:
  mov 4, %g1                    ! write
  mov 1, %o0
  sethi %hi(line), %o1
  or %o1, %lo(line), %o1
  mov 3, %o2
  ta 0x6d
  mov 188, %g1                  ! exit_group
  mov 0, %o0
  ta 0x6d
  .size _start, . - _start
line:
  .ascii "[]\n"
)");
