# Cross-building for Linux with Debian's cross compiler for one target:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/cross-linux-gnu.cmake -DARGECHO_CROSS_ARCHITECTURE=NAME
# NAME is the Debian architecture, whose descriptor gives the GNU triple,
# the processor and, where the tests run under user-mode emulation, the
# emulator (qemu-user's program for the target), and the packages that
# bring them, which are named when one is missing. The emulator is started by
# CTest and, for the program under test, by the tests themselves; no binfmt
# handler is needed.
include(${CMAKE_CURRENT_LIST_DIR}/Architectures.cmake)
# The test projects that try_compile makes read this file too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ARGECHO_CROSS_ARCHITECTURE)
if(NOT ARGECHO_CROSS_ARCHITECTURE)
  message(FATAL_ERROR "cross-linux-gnu.cmake needs -DARGECHO_CROSS_ARCHITECTURE=NAME, "
                      "NAME a Debian architecture")
endif()
argecho_find_architecture(${ARGECHO_CROSS_ARCHITECTURE} crossDescriptor)
argecho_read_architecture(${crossDescriptor} descriptor)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${descriptor_processor})

# Each tool is looked for here, before CMake tries a compiler, so that a
# configure without one stops saying which package brings it and leaves no
# half-detected compiler behind for the next configure to trip over.
function(argecho_find_cross_tool variable program what)
  find_program(${variable} ${program})
  if(NOT ${variable})
    message(FATAL_ERROR "${program} (${what}) is not installed; the "
                        "${ARGECHO_CROSS_ARCHITECTURE} preset needs: apt-get install ${descriptor_packages}")
  endif()
endfunction()
argecho_find_cross_tool(ARGECHO_CROSS_C_COMPILER ${descriptor_triple}-gcc
  "the C compiler for ${descriptor_triple}")
argecho_find_cross_tool(ARGECHO_CROSS_CXX_COMPILER ${descriptor_triple}-g++
  "the C++ compiler for ${descriptor_triple}")
set(CMAKE_C_COMPILER ${ARGECHO_CROSS_C_COMPILER})
set(CMAKE_CXX_COMPILER ${ARGECHO_CROSS_CXX_COMPILER})

# Where only a newer Debian release has the cross compiler, or a sound one
# (the descriptor's toolchain_release, its number and code name), a machine
# without it, or on an older Debian release, is told where to build instead.
if(descriptor_toolchain_release)
  find_program(ARGECHO_CROSS_COMPILER ${CMAKE_CXX_COMPILER})
  string(REGEX REPLACE "^([0-9]+) +([a-z]+)$" "Debian \\1 (\\2)" first
    "${descriptor_toolchain_release}")
  string(REGEX REPLACE " .*$" "" firstNumber "${descriptor_toolchain_release}")
  set(release "")
  if(EXISTS /etc/debian_version)
    file(STRINGS /etc/debian_version release LIMIT_COUNT 1 REGEX "^[0-9]+")
    string(REGEX REPLACE "[.].*$" "" release "${release}")
  endif()
  set(unfit "")
  if(NOT ARGECHO_CROSS_COMPILER)
    set(unfit "is not installed, and Debian has it only from ${first} on")
  elseif(release AND release LESS firstNumber)
    set(unfit "is Debian ${release}'s, and only that of ${first} and later builds it right")
  endif()
  if(unfit)
    string(REGEX REPLACE "^.* " "" codeName "${descriptor_toolchain_release}")
    string(REPLACE " " "," packages "${descriptor_packages}")
    message(FATAL_ERROR "${ARGECHO_CROSS_ARCHITECTURE}'s cross compiler, ${CMAKE_CXX_COMPILER}, "
      "${unfit}. On an older release, build "
      "${ARGECHO_CROSS_ARCHITECTURE} in a root of ${codeName}, as doc/platforms.md shows "
      "(\"A toolchain in a newer release\"): as root, make the root with\n"
      "  mmdebstrap --variant=apt --include=cmake,ninja-build,g++,libgtest-dev,googletest,rpm,"
      "qemu-user,${packages} ${codeName} ROOT\n"
      "then mount /dev, /dev/pts, /proc and /sys in it, copy this tree into it, and run "
      "`cmake --workflow --preset ${descriptor_preset}` there under chroot.")
  endif()
endif()

set(ARGECHO_SYSROOT /usr/${descriptor_triple})
set(CMAKE_FIND_ROOT_PATH ${ARGECHO_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -L finds the dynamic loader and libraries of the test programs, which the
# C library's build for the target provides in the sysroot.
if(descriptor_emulator)
  argecho_find_cross_tool(ARGECHO_QEMU ${descriptor_emulator}
    "qemu-user's emulator for ${ARGECHO_CROSS_ARCHITECTURE}, which runs its tests")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ARGECHO_QEMU} -L ${ARGECHO_SYSROOT})
endif()
if(descriptor_cross_linker_flags)
  set(CMAKE_EXE_LINKER_FLAGS_INIT ${descriptor_cross_linker_flags})
endif()
