// The floor: the least a process on x86-64 Linux can do and still print what
// argecho prints with no arguments. No C library, no stack set-up: one write
// of "[]\n" to descriptor 1 and exit_group(0).
asm(R"(
  .text
  .globl _start
  .type _start, @function
_start:
  mov $1, %eax                  # write
  mov $1, %edi
  lea line(%rip), %rsi
  mov $3, %edx
  syscall
  mov $231, %eax                # exit_group
  xor %edi, %edi
  syscall
  .size _start, . - _start
  .section .rodata
line:
  .ascii "[]\n"
)");
