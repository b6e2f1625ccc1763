// Unsigned 64-bit division and remainder, which Alpha has no instruction
// for: GCC calls __divqu and __remqu, which libgcc leaves to the C library.
// They are not functions of the ordinary convention: the dividend comes in
// t10 ($24) and the divisor in t11 ($25), the result goes in t12 ($27), the
// return address is in t9 ($23), and every other register but at ($28) must
// keep its value. Each is the same loop, a bit of the quotient a step: the
// remainder takes the dividend's next bit, and where it has reached the
// divisor, the divisor is taken off and the quotient gains a one. Before the
// Nth step the remainder has at most N - 1 bits, so the shift never pushes
// one out. Division by 0 gives all ones and the dividend. Each has a section
// of its own, so that a program that calls only one links only that one.
asm(R"(
  .macro argecho_divide_unsigned name, result
  .section .text.\name, "ax", @progbits
  .align 4
  .globl \name
  .type \name, @function
\name:
  lda $30, -32($30)
  stq $1, 0($30)
  stq $2, 8($30)
  stq $3, 16($30)
  stq $4, 24($30)
  mov $24, $1                   # the dividend, its bits taken from the top
  mov $31, $2                   # the remainder
  mov $31, $3                   # the quotient
  lda $4, 64($31)               # the bits left
1:
  addq $2, $2, $2
  srl $1, 63, $28
  or $2, $28, $2                # the remainder, with the dividend's next bit
  addq $1, $1, $1
  addq $3, $3, $3
  cmpule $25, $2, $28           # reached the divisor
  beq $28, 2f
  subq $2, $25, $2
  or $3, 1, $3
2:
  subq $4, 1, $4
  bne $4, 1b
  mov \result, $27
  ldq $1, 0($30)
  ldq $2, 8($30)
  ldq $3, 16($30)
  ldq $4, 24($30)
  lda $30, 32($30)
  ret $31, ($23), 1
  .size \name, . - \name
  .endm

  argecho_divide_unsigned __divqu, $3
  argecho_divide_unsigned __remqu, $2
)");
