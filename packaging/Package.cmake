# What the Debian package holds besides the program, its menu entry and its
# icons: the copyright file, the changelog, the manual page and the AppStream
# metadata; and the package's own fields, made the same on every build. `cpack -G DEB` in a build folder
# makes the package; scripts/check-package.sh checks it with lintian.

# The maintainer writes from the maker's domain (the maker's web host without
# its "WWW." label); the copyright file and the changelog name him too.
set(QUORVANE_MAINTAINER "Mirelko <quorvane@mirelko.cn>")
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "Mirelko")

include(GNUInstallDirs)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/quorvane)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)

# Debian wants the changelog and the manual page compressed at the highest
# level, with no time stamp in the gzip header.
set(compressed)
foreach(pair "${CMAKE_BINARY_DIR}/packaging/changelog|changelog.gz"
             "${CMAKE_CURRENT_LIST_DIR}/quorvane.1|quorvane.1.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 name)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${name}
                     COMMAND gzip -9 -n -c ${source} > ${CMAKE_BINARY_DIR}/packaging/${name}
                     DEPENDS ${source} VERBATIM)
  list(APPEND compressed ${CMAKE_BINARY_DIR}/packaging/${name})
endforeach()
add_custom_target(package_documents ALL DEPENDS ${compressed})

# An install as a distribution makes it (cmake --install) has the plain
# manual page; the Debian-only documents, and the page compressed as Debian
# wants it, go into the package CPack makes only (cpack-documents.cmake).
install(FILES ${CMAKE_CURRENT_LIST_DIR}/quorvane.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
set(CPACK_QUORVANE_DOCUMENTS
    "${CMAKE_BINARY_DIR}/packaging/copyright|${doc_dir}"
    "${CMAKE_BINARY_DIR}/packaging/changelog.gz|${doc_dir}"
    "${CMAKE_BINARY_DIR}/packaging/quorvane.1.gz|${CMAKE_INSTALL_MANDIR}/man1")
set(CPACK_QUORVANE_PLAIN_MANUAL "${CMAKE_INSTALL_MANDIR}/man1/quorvane.1")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack-documents.cmake)
# The modes in the package's own ar headers, 0644 under any umask.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack-ar-modes.cmake)
# The package's file times: SOURCE_DATE_EPOCH, or the last commit's.
set(CPACK_QUORVANE_SOURCE_DIR "${CMAKE_SOURCE_DIR}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-epoch.cmake)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/cn.mirelko.quorvane.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)


set(CPACK_PACKAGE_CONTACT "${QUORVANE_MAINTAINER}")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk | fonts-wqy-microhei")
# Qt's own texts (buttons, the calendar) in the user's language; the program
# native on a Wayland desktop rather than through XWayland; xdg-open, which
# the links handed to the desktop need; the system's certificates, which
# the converter's certificate check reads.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland, xdg-utils, ca-certificates")
# The folders as Debian has them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "daily exchange-rate page, currency converter and calculator")
set(CPACK_PACKAGE_DESCRIPTION
"Quorvane is a small desktop tool for Chinese-speaking users that does
three things in one window. It opens the bank's daily foreign-exchange
quotation page for a picked date; it converts an amount between two of
319 currencies by asking an online converter service and shows the
trimmed result table, with quick search over each currency list and four
quick buttons for the yuan, the rouble and the US dollar; and it has a
calculator with the four operations and scientific keys.
.
The program contacts online services: the bank's quotation page, the
converter service, and the maker's advertisement page, which it shows at
every start.")
include(CPack)
