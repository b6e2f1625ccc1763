# The architecture that the compiler builds for, told by its own predefined
# macros and pointer size, not by the machine that builds: a 32-bit compiler
# on an x86-64 machine, or one given -m32 or -mx32, reports x86_64 as
# CMAKE_SYSTEM_PROCESSOR all the same. The names are the GNU ones; "other"
# is any target that none of them describes.
include(CheckCXXSourceCompiles)

function(argecho_target_architecture outVariable)
  if(DEFINED ARGECHO_TARGET_ARCHITECTURE_FOUND)
    set(${outVariable} ${ARGECHO_TARGET_ARCHITECTURE_FOUND} PARENT_SCOPE)
    return()
  endif()
  set(candidates
    "x86_64=defined(__x86_64__) && defined(__LP64__)"
    "i686=defined(__i386__)"
    "aarch64=defined(__aarch64__) && defined(__LP64__) && defined(__AARCH64EL__)"
    "armv7hf=defined(__arm__) && defined(__ARM_PCS_VFP) && __ARM_ARCH >= 7"
    "armv5tel=defined(__arm__) && !defined(__ARM_PCS_VFP) && !defined(__ARMEB__)"
    "riscv64=defined(__riscv) && __riscv_xlen == 64"
    "s390x=defined(__s390x__)"
    "ppc64le=defined(__powerpc64__) && defined(__LITTLE_ENDIAN__) && _CALL_ELF == 2")
  set(found other)
  foreach(candidate IN LISTS candidates)
    string(FIND "${candidate}" "=" split)
    string(SUBSTRING "${candidate}" 0 ${split} name)
    math(EXPR split "${split} + 1")
    string(SUBSTRING "${candidate}" ${split} -1 condition)
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles("#if !(${condition})
#error not this architecture
#endif
int main() { return 0; }" ARGECHO_TARGETS_${name})
    if(ARGECHO_TARGETS_${name})
      set(found ${name})
      break()
    endif()
  endforeach()
  set(ARGECHO_TARGET_ARCHITECTURE_FOUND ${found} CACHE INTERNAL "")
  set(${outVariable} ${found} PARENT_SCOPE)
endfunction()

# The GNU triple that the compiler builds for, as it names it itself (clang's
# --target where one is given), for messages and for the package names of a
# target that argecho has no name of its own for.
function(argecho_target_triple outVariable)
  if(CMAKE_CXX_COMPILER_TARGET)
    set(triple ${CMAKE_CXX_COMPILER_TARGET})
  else()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
      OUTPUT_VARIABLE triple OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT triple)
    set(triple "${CMAKE_SYSTEM_PROCESSOR}-unknown-linux-gnu")
  endif()
  set(${outVariable} ${triple} PARENT_SCOPE)
endfunction()
