# Run by cpack on each package it has made. A .deb is an ar archive, and
# cpack gives its three members the modes of the files it packed, which the
# umask made; dpkg-deb writes 0644 whatever the umask, and so does this: the
# package comes out the same under any umask.

# The LENGTH bytes of FILE at OFFSET, as text. (A plain read with a limit
# gives a byte more.)
function(read_ascii file offset length out)
  file(READ "${file}" hex OFFSET ${offset} LIMIT ${length} HEX)
  string(REGEX MATCHALL ".." codes "${hex}")
  set(text "")
  foreach(code IN LISTS codes)
    math(EXPR code "0x${code}")
    string(ASCII ${code} character)
    string(APPEND text "${character}")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  file(SIZE "${deb}" size)
  set(mode_file "${deb}.mode")
  file(WRITE "${mode_file}" "100644  ")
  # Each member has a 60-byte header after the 8-byte magic: name (16),
  # time (12), owner (6), group (6), mode (8), size (10), "`\n"; its data
  # is padded to an even length.
  set(at 8)
  while(at LESS size)
    math(EXPR mode_at "${at} + 40")
    math(EXPR size_at "${at} + 48")
    read_ascii("${deb}" ${mode_at} 8 mode)
    read_ascii("${deb}" ${size_at} 10 member_size)
    string(STRIP "${member_size}" member_size)
    if(NOT mode MATCHES "^100[0-7][0-7][0-7]  $" OR NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${deb}: no ar member header at byte ${at}")
    endif()
    execute_process(COMMAND dd "if=${mode_file}" "of=${deb}" bs=1 seek=${mode_at} conv=notrunc
                            status=none
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${deb}: the mode of the member at byte ${at} could not be written")
    endif()
    math(EXPR at "${at} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
  file(REMOVE "${mode_file}")
endforeach()
