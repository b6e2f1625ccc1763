// The process entry on MIPS Linux, n64 and o32, named __start as the MIPS
// linker expects. The kernel starts the process here with sp at the
// argument count and the argument pointers after it; nothing is set up
// beyond that. The code is not position-independent (-mno-abicalls, which
// cannot make a static PIE) and is linked at a fixed address: it needs no
// gp, no t9 and no GOT, and reads the canary, __stack_chk_guard
// (start.cpp), at its absolute address. Nothing is relocated at run time.
asm(R"(
  .text
  .set push
  .set reorder
  .globl __start
  .type __start, @function
__start:
  move $fp, $zero               # the outermost frame
  move $ra, $zero
  move $a0, $sp                 # the kernel's initial stack
  li $t0, -16
  and $sp, $sp, $t0             # aligned for the call, as both ABIs ask
)"
#if _MIPS_SIM == _ABIO32
    R"(
  addiu $sp, $sp, -16           # o32's home for the callee's four register arguments
)"
#endif
    R"(
  jal argechoStart
  teq $zero, $zero              # a trap
  .size __start, . - __start
  .set pop
)");
