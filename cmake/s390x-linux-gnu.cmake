# s390x, big-endian, from g++-s390x-linux-gnu; tested under qemu-s390x.
set(ARGECHO_CROSS_TRIPLE s390x-linux-gnu)
set(ARGECHO_CROSS_PROCESSOR s390x)
set(ARGECHO_CROSS_EMULATOR qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
