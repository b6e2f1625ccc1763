# aarch64 (Debian's arm64), from g++-aarch64-linux-gnu; tested under qemu-aarch64.
set(ARGECHO_CROSS_TRIPLE aarch64-linux-gnu)
set(ARGECHO_CROSS_PROCESSOR aarch64)
set(ARGECHO_CROSS_EMULATOR qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
