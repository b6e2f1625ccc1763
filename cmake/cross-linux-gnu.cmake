# Cross-building for Linux with Debian's cross compiler for one target, named
# by the file that includes this one: ARGECHO_CROSS_TRIPLE (the GNU triple),
# ARGECHO_CROSS_PROCESSOR and, where the tests run under user-mode
# emulation, ARGECHO_CROSS_EMULATOR (qemu-user's program for the target).
# The emulator is started by CTest and, for the program under test, by the
# tests themselves; no binfmt handler is needed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${ARGECHO_CROSS_PROCESSOR})

set(CMAKE_C_COMPILER ${ARGECHO_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ARGECHO_CROSS_TRIPLE}-g++)

set(ARGECHO_SYSROOT /usr/${ARGECHO_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH ${ARGECHO_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -L finds the dynamic loader and libraries of the test programs, which the
# C library's build for the target provides in the sysroot.
if(ARGECHO_CROSS_EMULATOR)
  find_program(ARGECHO_QEMU ${ARGECHO_CROSS_EMULATOR})
  if(ARGECHO_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ARGECHO_QEMU} -L ${ARGECHO_SYSROOT})
  endif()
endif()
