// The floor: the least a process on MIPS Linux can do and still print what
// argecho prints with no arguments. No C library, no stack set-up: one write
// of "[]\n" to descriptor 1 and exit_group(0), by o32's or n64's numbers.
#if _MIPS_SIM == _ABI64
asm(R"(
  .text
  .set push
  .set reorder
  .globl __start
  .type __start, @function
__start:
  li $v0, 5001                  # write
  li $a0, 1
  dla $a1, line
  li $a2, 3
  syscall
  li $v0, 5205                  # exit_group
  li $a0, 0
  syscall
  .size __start, . - __start
line:
  .ascii "[]\n"
  .set pop
)");
#else
asm(R"(
  .text
  .set push
  .set reorder
  .globl __start
  .type __start, @function
__start:
  li $v0, 4004                  # write
  li $a0, 1
  la $a1, line
  li $a2, 3
  syscall
  li $v0, 4246                  # exit_group
  li $a0, 0
  syscall
  .size __start, . - __start
line:
  .ascii "[]\n"
  .set pop
)");
#endif
