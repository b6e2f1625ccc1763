# mips64el (n64), from g++-mips64el-linux-gnuabi64; tested under qemu-mips64el.
set(ARGECHO_CROSS_TRIPLE mips64el-linux-gnuabi64)
set(ARGECHO_CROSS_PROCESSOR mips64)
set(ARGECHO_CROSS_EMULATOR qemu-mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
