# The architectures that argecho knows, each described by one file in the
# folder of its runtime: src/freestanding/FOLDER/DEBIAN.arch, named as Debian
# names the architecture, one `key=value` a line (HACKING.md names the
# keys). A descriptor with `variant_of` only describes another kernel for
# that architecture's programs, and is not an architecture of its own.

set(ARGECHO_ARCHITECTURES_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/../src/freestanding)

# Every descriptor of an architecture, variants left out, in a list in
# outVariable.
function(argecho_architecture_descriptors outVariable)
  file(GLOB descriptors ${ARGECHO_ARCHITECTURES_DIRECTORY}/*/*.arch)
  list(SORT descriptors)
  set(found "")
  foreach(descriptor IN LISTS descriptors)
    file(STRINGS ${descriptor} variant REGEX "^variant_of=")
    if(NOT variant)
      list(APPEND found ${descriptor})
    endif()
  endforeach()
  set(${outVariable} ${found} PARENT_SCOPE)
endfunction()

# Reads DESCRIPTOR into PREFIX_KEY for each of its keys, and PREFIX_FOLDER,
# the folder that holds it.
function(argecho_read_architecture descriptor prefix)
  file(STRINGS ${descriptor} lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([a-z_]+)=(.*)$")
      set(${prefix}_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}" PARENT_SCOPE)
    elseif(NOT line MATCHES "^(#.*)?$")
      message(FATAL_ERROR "${descriptor}: not a `key=value` line: ${line}")
    endif()
  endforeach()
  get_filename_component(folder ${descriptor} DIRECTORY)
  set(${prefix}_FOLDER ${folder} PARENT_SCOPE)
endfunction()

# The descriptor of the architecture Debian names NAME, in outVariable, or
# a configure error that names the known ones.
function(argecho_find_architecture name outVariable)
  file(GLOB descriptor ${ARGECHO_ARCHITECTURES_DIRECTORY}/*/${name}.arch)
  if(NOT descriptor)
    argecho_architecture_descriptors(descriptors)
    set(known "")
    foreach(known_descriptor IN LISTS descriptors)
      get_filename_component(known_name ${known_descriptor} NAME_WE)
      list(APPEND known ${known_name})
    endforeach()
    list(JOIN known ", " known)
    message(FATAL_ERROR "argecho knows no architecture '${name}'; it knows ${known}")
  endif()
  file(STRINGS ${descriptor} variant REGEX "^variant_of=")
  if(variant)
    message(FATAL_ERROR "'${name}' is only another kernel for tests/vm/run (${variant}), "
                        "not an architecture to build for")
  endif()
  set(${outVariable} ${descriptor} PARENT_SCOPE)
endfunction()
