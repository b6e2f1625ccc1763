# mipsel (o32), from g++-mipsel-linux-gnu; tested under qemu-mipsel.
set(ARGECHO_CROSS_TRIPLE mipsel-linux-gnu)
set(ARGECHO_CROSS_PROCESSOR mipsel)
set(ARGECHO_CROSS_EMULATOR qemu-mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
