# Run by CPack on the packages it made. A .deb is an ar archive, and CPack
# gives each member the mode that the packager's umask gave the file it
# packed; here each becomes 0644, as dpkg-deb writes them, so that any two
# builds give the same bytes. A member's header is 60 bytes of text: the
# mode is 8 bytes at offset 40, the size 10 at 48; members are padded to an
# even length.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(WRITE "${package}.mode" "100644  ")
  file(SIZE "${package}" total)
  set(offset 8)
  while(offset LESS total)
    file(READ "${package}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 size)
    string(STRIP "${size}" size)
    math(EXPR modeAt "${offset} + 40")
    execute_process(COMMAND dd "of=${package}" bs=1 seek=${modeAt} conv=notrunc status=none
      INPUT_FILE "${package}.mode" COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR offset "${offset} + 60 + ${size} + ${size} % 2")
  endwhile()
  file(REMOVE "${package}.mode")
endforeach()
