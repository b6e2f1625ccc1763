# The Debian package and the RPM, from one set of CPack rules:
#   cpack --preset release
# puts argecho_<version>_<arch>.deb and argecho-<version>-1.<arch>.rpm in
# build/package/.
set(CPACK_GENERATOR DEB RPM)
set(CPACK_PACKAGE_NAME argecho)
set(CPACK_PACKAGE_CONTACT "${ARGECHO_MAINTAINER}")
set(CPACK_PACKAGE_VENDOR "the argecho authors")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print the argument vector exactly as received")
set(CPACK_PACKAGE_DESCRIPTION [=[argecho writes its invocation name and every argument, byte for byte, as
one bracketed, space-separated line on standard output. It shows exactly
what argument vector a shell, a script or an exec wrapper hands a program.
It takes no options, reads nothing, and reports a lost line by its exit
status.]=])
set(CPACK_STRIP_FILES ON)
# Installed where the system's own programs are, never elsewhere.
set(CPACK_PACKAGE_RELOCATABLE OFF)
# The same modes whatever the packager's umask.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/directory_modes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/archive_modes.cmake)

# Named for the architecture built for, as the compiler reports it, which a
# cross build does not share with the machine that packages it: the
# target's names in Debian and in RPM, from its descriptor.
unset(CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
if(ARGECHO_TARGET_DESCRIPTOR)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ARGECHO_ARCH_debian})
  set(CPACK_RPM_PACKAGE_ARCHITECTURE ${ARGECHO_ARCH_rpm})
endif()
# Any other target is named from its triple: by dpkg-architecture, which
# knows every architecture Debian has, and in RPM by the triple's processor,
# as RPM names its architectures, 32- and 64-bit PowerPC apart. Without a
# Debian name there is no name at all: cpack would fall back on the
# machine's own, and packaging refuses instead.
if(NOT DEFINED CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  find_program(ARGECHO_DPKG_ARCHITECTURE dpkg-architecture)
  set(debianArchitecture "")
  if(ARGECHO_DPKG_ARCHITECTURE)
    execute_process(
      COMMAND ${ARGECHO_DPKG_ARCHITECTURE} -t ${ARGECHO_TARGET_TRIPLE} -qDEB_HOST_ARCH
      OUTPUT_VARIABLE debianArchitecture OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT debianArchitecture MATCHES "^[a-z0-9-]+$")
      set(debianArchitecture "")
    endif()
    set(why "dpkg-architecture knows no Debian architecture for it")
  else()
    set(why "dpkg-architecture (dpkg-dev), which would name it, is not installed")
  endif()
  string(REGEX REPLACE "-.*" "" rpmArchitecture ${ARGECHO_TARGET_TRIPLE})
  if(rpmArchitecture STREQUAL "powerpc")
    set(rpmArchitecture ppc)
  elseif(rpmArchitecture STREQUAL "powerpc64")
    set(rpmArchitecture ppc64)
  endif()
  if(debianArchitecture)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${debianArchitecture})
    set(CPACK_RPM_PACKAGE_ARCHITECTURE ${rpmArchitecture})
  else()
    set(ARGECHO_PACKAGING_REFUSED
      "no package architecture is known for ${ARGECHO_TARGET_TRIPLE}: ${why}, and the packages would be named for the machine that makes them")
    message(STATUS "${ARGECHO_PACKAGING_REFUSED}; cpack will refuse")
  endif()
endif()

# Each package holds the program, its page, and its own extras (see
# packaging/CMakeLists.txt): which component to add is chosen per generator.
configure_file(${CMAKE_CURRENT_LIST_DIR}/package_contents.cmake.in
  ${PROJECT_BINARY_DIR}/packaging/package_contents.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/packaging/package_contents.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(ARGECHO_RUNTIME STREQUAL "hosted" AND NOT ARGECHO_STATIC)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_USER_FILELIST "%license /usr/share/licenses/argecho/LICENSE")
if(NOT (ARGECHO_RUNTIME STREQUAL "hosted" AND NOT ARGECHO_STATIC))
  # A static program needs nothing installed. rpm's own scan would ask for
  # rtld(GNU_HASH), a dynamic loader that reads the hash section, only
  # because the position-independent program has one; no loader ever runs.
  set(CPACK_RPM_PACKAGE_AUTOREQ OFF)
endif()
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_SUMMARY "Print the argument vector exactly as received")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# Reproducible: with SOURCE_DATE_EPOCH set, rpmbuild takes it for the build
# time and clamps every file's time to it; the host name is a constant.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${ARGECHO_MAINTAINER}
%define _build_id_links none
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1")
# Directories that the system owns, not argecho.
list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
  /usr/share/man /usr/share/man/man1 /usr/share/licenses)
set(CPACK_RPM_CHANGELOG_FILE ${PROJECT_BINARY_DIR}/packaging/rpm-changelog)

include(CPack)
