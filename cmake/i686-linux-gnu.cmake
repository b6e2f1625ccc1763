# i386, from g++-i686-linux-gnu. An x86-64 kernel runs its programs natively,
# so the tests need no emulator; every program is linked statically (as a
# static position-independent executable, as argecho itself is), since the
# machine has no 32-bit loader or libraries of its own.
set(ARGECHO_CROSS_TRIPLE i686-linux-gnu)
set(ARGECHO_CROSS_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static-pie)
