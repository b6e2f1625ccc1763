// The process entry on x86-64 Linux. The kernel starts the process here with
// rsp at the argument count, the argument pointers after it, and rsp 16-byte
// aligned; nothing is set up beyond that.
#include <cstdint>

// Where code built with -mstack-protector-guard=global reads the canary.
extern "C" std::uintptr_t __stack_chk_guard;  // NOLINT(bugprone-reserved-identifier)
std::uintptr_t __stack_chk_guard;             // NOLINT(bugprone-reserved-identifier)

asm(R"(
  .text
  .globl _start
  .type _start, @function
_start:
  xor %ebp, %ebp                # the outermost frame
  mov %rsp, %rbx                # the kernel's initial stack, kept across calls
  and $-16, %rsp                # aligned for the calls, as the ABI asks
  mov %rbx, %rdi
  call argechoStackGuard
  mov %rax, __stack_chk_guard(%rip)
  mov (%rbx), %edi              # argc
  lea 8(%rbx), %rsi             # argv
  call main
  mov %eax, %edi
  call argechoEndProcess
  .size _start, . - _start
)");
