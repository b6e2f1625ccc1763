// The process entry on 64-bit SPARC Linux. The kernel starts the process
// here with sp 2047 bytes (the ABI's stack bias) below the stack's real
// address, and the argument count and pointers after one register window's
// 128-byte save area; nothing is set up beyond that. The code is not
// position-independent and is linked at a fixed address below 4 GiB (the
// medlow code model): sethi and or load an address, and nothing is
// relocated at run time.
//
// sparc64 code reads the stack protector's canary 40 bytes past the thread
// pointer, g7, where the C library keeps it. Here g7 is set so that those 40
// bytes past it fall on __stack_chk_guard in .bss (start.cpp); nothing else
// reads the thread pointer.
asm(R"(
  .text
  .globl _start
  .type _start, @function
_start:
  mov %g0, %fp                  ! a null frame pointer: the outermost frame
  add %sp, 2047 + 128, %o0      ! the kernel's initial stack
  add %sp, 2047, %g1
  and %g1, -16, %g1             ! aligned as the ABI asks
  sub %g1, 2047 + 176, %sp      ! the least frame: a window's save area and six argument words
  sethi %hi(__stack_chk_guard - 40), %g7
  call argechoStart
   or %g7, %lo(__stack_chk_guard - 40), %g7
  illtrap 0                     ! a trap, should it return
  .size _start, . - _start
)");
