// The floor: the least a process on 32-bit PA-RISC Linux can do and still
// print what argecho prints with no arguments. No C library, no stack
// set-up: one write of "[]\n" to descriptor 1 and exit_group(0), each by
// the gateway page's branch, with the call's number loaded in its delay
// slot, and the line at its fixed address.
asm(R"(
  .text
  .align 4
  .globl _start
  .type _start, @function
_start:
  ldi 1, %r26
  ldil L%line, %r25
  ldo R%line(%r25), %r25
  ldi 3, %r24
  ble 0x100(%sr2, %r0)
  ldi 4, %r20                   ; write
  ldi 0, %r26
  ble 0x100(%sr2, %r0)
  ldi 222, %r20                 ; exit_group
  .size _start, . - _start
line:
  .ascii "[]\n"
)");
