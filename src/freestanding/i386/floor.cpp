// The floor: the least a process on i386 Linux can do and still print what
// argecho prints with no arguments. No C library, no stack set-up: one write
// of "[]\n" to descriptor 1 and exit_group(0), each made the fastest way the
// kernel offers, as argecho makes its calls: through the vDSO's entry that
// AT_SYSINFO names, or by `int $0x80` where there is none.
asm(R"(
  .text
  .globl _start
  .type _start, @function
_start:
  mov (%esp), %ecx              # past the arguments and the environment
  lea 8(%esp,%ecx,4), %esi
1:
  mov (%esi), %eax
  add $4, %esi
  test %eax, %eax
  jnz 1b
  xor %edi, %edi                # the entry: none until AT_SYSINFO names one
2:
  mov (%esi), %edx
  mov 4(%esi), %eax
  add $8, %esi
  test %edx, %edx
  jz 3f
  cmp $32, %edx
  jne 2b
  mov %eax, %edi
3:
  call 4f                       # the line's address, relative to this one
4:
  pop %ecx
  add $(line - 4b), %ecx
  mov $4, %eax                  # write
  mov $1, %ebx
  mov $3, %edx
  call enter
  mov $252, %eax                # exit_group
  xor %ebx, %ebx
  call enter
enter:
  test %edi, %edi
  jz 5f
  jmp *%edi
5:
  int $0x80
  ret
  .size _start, . - _start
  .section .rodata
line:
  .ascii "[]\n"
)");
