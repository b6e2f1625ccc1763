# riscv64, from g++-riscv64-linux-gnu; tested under qemu-riscv64.
set(ARGECHO_CROSS_TRIPLE riscv64-linux-gnu)
set(ARGECHO_CROSS_PROCESSOR riscv64)
set(ARGECHO_CROSS_EMULATOR qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
