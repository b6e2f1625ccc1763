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

# Reads DESCRIPTOR into PREFIX_KEY for each of its keys, PREFIX_KEYS, the
# list of its keys in the order of the file, and PREFIX_FOLDER, the folder
# that holds it. This is the one reader of the format: the scripts ask it
# too (below).
function(argecho_read_architecture descriptor prefix)
  file(STRINGS ${descriptor} lines)
  set(keys "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^([a-z_]+)=(.*)$")
      set(${prefix}_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}" PARENT_SCOPE)
      list(APPEND keys ${CMAKE_MATCH_1})
    elseif(NOT line MATCHES "^(#.*)?$")
      message(FATAL_ERROR "${descriptor}:${number}: not a `key=value` line: ${line}")
    endif()
  endforeach()
  set(${prefix}_KEYS ${keys} PARENT_SCOPE)
  get_filename_component(folder ${descriptor} DIRECTORY)
  set(${prefix}_FOLDER ${folder} PARENT_SCOPE)
endfunction()

# Run as a script, `cmake -DARGECHO_DESCRIPTOR=FILE -P cmake/Architectures.cmake`
# prints FILE's keys as this reader reads them, one `key=value` a line, for
# tests/architectures.bash.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  argecho_read_architecture(${ARGECHO_DESCRIPTOR} read)
  set(printed "")
  foreach(key IN LISTS read_KEYS)
    string(APPEND printed "${key}=${read_${key}}\n")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${printed}")
endif()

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
