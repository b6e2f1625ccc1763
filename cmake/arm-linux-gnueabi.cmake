# armel (32-bit ARMv5TE with software floating point), from
# g++-arm-linux-gnueabi; tested under qemu-arm.
set(ARGECHO_CROSS_TRIPLE arm-linux-gnueabi)
set(ARGECHO_CROSS_PROCESSOR armv5tel)
set(ARGECHO_CROSS_EMULATOR qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
