# Cross-building for aarch64 Linux with Debian's cross compiler
# (g++-aarch64-linux-gnu); the tests run under user-mode emulation
# (qemu-aarch64, from qemu-user), started by CTest and, for the program
# under test, by the tests themselves. No binfmt handler is needed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(ARGECHO_SYSROOT /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH ${ARGECHO_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -L finds the dynamic loader and libraries of the test programs, which the
# C library's aarch64 build provides in the sysroot.
find_program(ARGECHO_QEMU qemu-aarch64)
if(ARGECHO_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ARGECHO_QEMU} -L ${ARGECHO_SYSROOT})
endif()
