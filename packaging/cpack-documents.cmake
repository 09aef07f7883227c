# Run by cpack on the files to be packaged, before it packs them: the
# Debian-only documents go in, and the compressed manual page takes the plain
# one's place.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
foreach(pair IN LISTS CPACK_QUORVANE_DOCUMENTS)
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 folder)
  file(COPY "${source}" DESTINATION "${root}/${folder}"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
file(REMOVE "${root}/${CPACK_QUORVANE_PLAIN_MANUAL}")
# Folders made here, and the prefix's own, are as the install's: 0755 under
# any umask.
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${root}/*")
foreach(entry IN ITEMS "${root}" LISTS entries)
  if(IS_DIRECTORY "${entry}")
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
