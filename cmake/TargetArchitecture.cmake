# The architecture that the compiler builds for, told by its own predefined
# macros and pointer size, not by the machine that builds: a 32-bit compiler
# on an x86-64 machine, or one given -m32 or -mx32, reports x86_64 as
# CMAKE_SYSTEM_PROCESSOR all the same.
include(CheckCXXSourceCompiles)
include(${CMAKE_CURRENT_LIST_DIR}/Architectures.cmake)

# The descriptor of the architecture that the compiler builds for, in
# outVariable: the one whose `condition` the compiler's macros meet, or
# nothing for a target that argecho does not know.
function(argecho_target_descriptor outVariable)
  # Found once per build tree, unless the descriptor has since moved.
  if(DEFINED ARGECHO_TARGET_DESCRIPTOR_FOUND
     AND (NOT ARGECHO_TARGET_DESCRIPTOR_FOUND OR EXISTS "${ARGECHO_TARGET_DESCRIPTOR_FOUND}"))
    set(${outVariable} "${ARGECHO_TARGET_DESCRIPTOR_FOUND}" PARENT_SCOPE)
    return()
  endif()
  argecho_architecture_descriptors(descriptors)
  set(found "")
  foreach(descriptor IN LISTS descriptors)
    argecho_read_architecture(${descriptor} candidate)
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles("#if !(${candidate_condition})
#error not this architecture
#endif
int main() { return 0; }" ARGECHO_TARGETS_${candidate_name})
    if(ARGECHO_TARGETS_${candidate_name})
      set(found ${descriptor})
      break()
    endif()
  endforeach()
  set(ARGECHO_TARGET_DESCRIPTOR_FOUND "${found}" CACHE INTERNAL "")
  set(${outVariable} "${found}" PARENT_SCOPE)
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
