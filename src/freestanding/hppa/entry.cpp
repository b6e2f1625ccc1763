// The process entry on 32-bit PA-RISC Linux. The kernel starts the process
// here with sp (r30) 64 bytes above the stack's start, room for the frame
// marker that a callee writes below sp, as the stack grows upward; the
// argument count in r25 and the argument pointers' address in r24, with
// the count in the word below them. Nothing else is set up: the global data
// pointer, r27, by which the compiler's code reaches the program's data, is
// set here to $global$, which the link places.
asm(R"(
  .text
  .align 4
  .globl _start
  .type _start, @function
_start:
  ldil L%$global$, %r27
  ldo R%$global$(%r27), %r27
  ldo 63(%r30), %r30
  depi 0, 31, 6, %r30           ; aligned to 64 bytes, as the ABI asks
  copy %r0, %r3                 ; a null frame pointer: the outermost frame
  bl argechoStart, %r2
  ldo -4(%r24), %r26            ; (in the delay slot) the kernel's initial stack
  addit,<> 1, %r0, %r0          ; a trap, should it return, as GCC's
  .size _start, . - _start
)");
