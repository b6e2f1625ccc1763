# ppc64el, from g++-powerpc64le-linux-gnu; tested under qemu-ppc64le.
set(ARGECHO_CROSS_TRIPLE powerpc64le-linux-gnu)
set(ARGECHO_CROSS_PROCESSOR ppc64le)
set(ARGECHO_CROSS_EMULATOR qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
