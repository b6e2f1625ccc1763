// The process entry on Alpha Linux. The kernel starts the process here with
// sp at the argument count and the argument pointers after it; nothing is
// set up beyond that. gp, through which the code reaches every address (the
// GOT, which the link fills in at the program's fixed address), is set from
// the entry's own address, as any function's prologue sets it from pv.
asm(R"(
  .text
  .align 4
  .globl _start
  .type _start, @function
  .ent _start
_start:
  br $29, 1f
1:
  ldgp $29, 0($29)
  mov $30, $16                  # the kernel's initial stack
  bic $30, 15, $30              # aligned to 16 bytes, as the ABI asks
  mov $31, $15                  # a null frame pointer: the outermost frame
  jsr $26, argechoStart
  call_pal 0x81                 # bugchk, a trap, should it return
  .end _start
  .size _start, . - _start
)");
