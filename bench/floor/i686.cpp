// The floor: the least a process on i386 Linux can do and still print what
// argecho prints with no arguments. No C library, no stack set-up: one write
// of "[]\n" to descriptor 1 and exit_group(0), each by `int $0x80`.
asm(R"(
  .text
  .globl _start
  .type _start, @function
_start:
  call 1f                       # the line's address, relative to this one
1:
  pop %ecx
  add $(line - 1b), %ecx
  mov $4, %eax                  # write
  mov $1, %ebx
  mov $3, %edx
  int $0x80
  mov $252, %eax                # exit_group
  xor %ebx, %ebx
  int $0x80
  .size _start, . - _start
  .section .rodata
line:
  .ascii "[]\n"
)");
