# armhf (32-bit ARMv7 with hardware floating point), from
# g++-arm-linux-gnueabihf; tested under qemu-arm.
set(ARGECHO_CROSS_TRIPLE arm-linux-gnueabihf)
set(ARGECHO_CROSS_PROCESSOR armv7l)
set(ARGECHO_CROSS_EMULATOR qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
