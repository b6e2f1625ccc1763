# Run by CPack on the staged files before it packs them: every directory
# gets mode 0755, whatever the packager's umask made of it, so that any two
# builds give the same packages. The files' own modes are set by install().
file(GLOB_RECURSE stagedDirectories LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
list(APPEND stagedDirectories "${CPACK_TEMPORARY_DIRECTORY}")
foreach(path IN LISTS stagedDirectories)
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(CHMOD "${path}" DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
