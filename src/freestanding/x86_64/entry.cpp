// The process entry on x86-64 Linux. The kernel starts the process here with
// rsp at the argument count, the argument pointers after it, and rsp 16-byte
// aligned; nothing is set up beyond that.
//
// Code built with -mstack-protector-guard-reg=fs and offset 0 reads the
// canary from the word that the fs base points to. That word lives in this
// frame, which never returns, so the image has no writable data to touch.
asm(R"(
  .text
  .globl _start
  .type _start, @function
_start:
  xor %ebp, %ebp                # the outermost frame
  mov %rsp, %rbx                # the kernel's initial stack, kept across calls
  and $-16, %rsp                # aligned for the calls, as the ABI asks
  sub $16, %rsp                 # the canary's word
  mov %rbx, %rdi
  call argechoStackGuard
  mov %rax, (%rsp)
  mov $158, %eax                # arch_prctl(ARCH_SET_FS, the canary's word)
  mov $0x1002, %edi
  mov %rsp, %rsi
  syscall
  mov (%rbx), %edi              # argc
  lea 8(%rbx), %rsi             # argv
  call main
  mov %eax, %edi
  call argechoEndProcess
  .size _start, . - _start
)");
