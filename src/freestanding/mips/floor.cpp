// The floor: the least a process on MIPS Linux can do and still print what
// argecho prints with no arguments. No C library, no stack set-up: one write
// of "[]\n" to descriptor 1 and exit_group(0), by n64's or o32's numbers,
// with the line's address loaded at the ABI's pointer width.
asm(R"(
  .text
  .set push
  .set reorder
  .globl __start
  .type __start, @function
__start:
)"
#if _MIPS_SIM == _ABI64
    R"(
  li $v0, 5001                  # write
  li $a0, 1
  dla $a1, line
)"
#else
    R"(
  li $v0, 4004                  # write
  li $a0, 1
  la $a1, line
)"
#endif
    R"(
  li $a2, 3
  syscall
)"
#if _MIPS_SIM == _ABI64
    R"(
  li $v0, 5205                  # exit_group
)"
#else
    R"(
  li $v0, 4246                  # exit_group
)"
#endif
    R"(
  li $a0, 0
  syscall
  .size __start, . - __start
line:
  .ascii "[]\n"
  .set pop
)");
