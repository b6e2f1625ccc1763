# Writes every architecture's presets from its descriptor into one file,
# cmake/presets/architectures.json, which CMakePresets.json includes, so that
# no architecture's presets are written by hand: NAME, cross-built with the
# suite and tested under the descriptor's emulator, NAME-hosted, the same on
# the C library, each with its build, test and workflow presets, and NAME's
# packages. Run it after adding or changing a descriptor's preset, debian,
# emulator, runtime or toolchain_release; CI checks that the file is current.
#
#   cmake -P cmake/ArchitecturePresets.cmake
#   cmake -DARGECHO_PRESETS_FILE=PATH -P cmake/ArchitecturePresets.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Architectures.cmake)

if(NOT DEFINED ARGECHO_PRESETS_FILE)
  set(ARGECHO_PRESETS_FILE ${CMAKE_CURRENT_LIST_DIR}/presets/architectures.json)
endif()

# Appends ENTRY, one preset on one line, to the text of the KIND presets.
function(argecho_add_preset kind entry)
  if(${kind}_text STREQUAL "")
    set(${kind}_text "    ${entry}" PARENT_SCOPE)
  else()
    set(${kind}_text "${${kind}_text},\n    ${entry}" PARENT_SCOPE)
  endif()
endfunction()

# What the configure preset's name tells a reader about how its suite runs.
function(argecho_where_tested emulator outVariable)
  if(emulator STREQUAL "")
    set(${outVariable} "tested natively, without an emulator" PARENT_SCOPE)
  else()
    set(${outVariable} "tested under ${emulator}" PARENT_SCOPE)
  endif()
endfunction()

argecho_architecture_descriptors(descriptors)
foreach(kind configure build test package workflow)
  set(${kind}_text "")
endforeach()
foreach(descriptor IN LISTS descriptors)
  unset(arch_preset)
  unset(arch_emulator)
  unset(arch_runtime)
  unset(arch_hosted_test_linkage)
  unset(arch_toolchain_release)
  argecho_read_architecture(${descriptor} arch)
  # The machine's own architecture has the release and tests presets.
  if(NOT DEFINED arch_preset OR arch_preset STREQUAL "release")
    continue()
  endif()
  set(name ${arch_preset})
  set(debian ${arch_debian})
  argecho_where_tested("${arch_emulator}" tested)
  # Where only a newer Debian release has the toolchain, the name says so,
  # for whoever lists the presets on an older one.
  if(arch_toolchain_release MATCHES "^([0-9]+) +([a-z]+)$")
    string(APPEND tested "; its toolchain in Debian ${CMAKE_MATCH_1} (${CMAKE_MATCH_2}) and later")
  endif()
  if(arch_runtime STREQUAL "hosted")
    set(runtime "on the C library, as long as argecho has no runtime of its own for it")
  else()
    set(runtime "without the C library")
  endif()
  # Where the emulator starts no static program of the C library, the
  # suites test the program on it linked dynamically, and say so.
  if(arch_hosted_test_linkage STREQUAL "dynamic")
    set(hostedCache ", \"ARGECHO_STATIC\": \"OFF\"")
    set(hostedLinkage "dynamically linked, since ${arch_emulator} starts no static program of the C library")
  else()
    set(hostedCache "")
    set(hostedLinkage "statically linked")
  endif()
  argecho_add_preset(configure "{\"name\": \"${name}\", \"inherits\": \"tests\", \"displayName\": \"${debian}: release with the test suite, cross-built, ${runtime}; ${tested}\", \"toolchainFile\": \"\${sourceDir}/cmake/cross-linux-gnu.cmake\", \"cacheVariables\": {\"ARGECHO_CROSS_ARCHITECTURE\": \"${debian}\"${hostedCache}}}")
  argecho_add_preset(configure "{\"name\": \"${name}-hosted\", \"inherits\": [\"on-the-c-library\", \"${name}\"], \"displayName\": \"${debian}: the same on the C library, ${hostedLinkage}\"}")
  argecho_add_preset(build "{\"name\": \"${name}\", \"configurePreset\": \"${name}\", \"displayName\": \"Build ${debian}\"}")
  argecho_add_preset(build "{\"name\": \"${name}-hosted\", \"configurePreset\": \"${name}-hosted\", \"displayName\": \"Build ${debian} on the C library\"}")
  argecho_add_preset(test "{\"name\": \"${name}\", \"inherits\": \"suite-defaults\", \"configurePreset\": \"${name}\", \"displayName\": \"Test ${debian}\"}")
  argecho_add_preset(test "{\"name\": \"${name}-hosted\", \"inherits\": \"suite-defaults\", \"configurePreset\": \"${name}-hosted\", \"displayName\": \"Test ${debian} on the C library\"}")
  argecho_add_preset(package "{\"name\": \"${name}\", \"inherits\": \"package-defaults\", \"configurePreset\": \"${name}\", \"displayName\": \"The .deb and the RPM for ${debian}\"}")
  foreach(suffix "" "-hosted")
    if(suffix STREQUAL "")
      set(what "${debian}")
    else()
      set(what "${debian} on the C library")
    endif()
    argecho_add_preset(workflow "{\"name\": \"${name}${suffix}\", \"displayName\": \"Configure, build and test ${what}\", \"steps\": [{\"type\": \"configure\", \"name\": \"${name}${suffix}\"}, {\"type\": \"build\", \"name\": \"${name}${suffix}\"}, {\"type\": \"test\", \"name\": \"${name}${suffix}\"}]}")
  endforeach()
endforeach()

set(text "{\n  \"version\": 6,\n")
string(APPEND text "  \"vendor\": {\"argecho\": {\"generatedBy\": \"cmake -P cmake/ArchitecturePresets.cmake, from src/freestanding/*/*.arch\"}},\n")
string(APPEND text "  \"include\": [\"common.json\"]")
foreach(kind configure build test package workflow)
  string(APPEND text ",\n  \"${kind}Presets\": [\n${${kind}_text}\n  ]")
endforeach()
string(APPEND text "\n}\n")
file(WRITE ${ARGECHO_PRESETS_FILE} "${text}")
