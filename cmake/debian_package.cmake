# "cpack -G DEB" in a build folder: both programs, the desktop entry, the
# icons, the AppStream data, the manual pages and the bash completion, with
# what Debian asks of a package (checked by lintian in scripts/package.sh):
# stripped programs, compressed manual pages, /usr/share/doc/kelmo with the
# copyright file and the changelog.
include(GNUInstallDirs)
set(KELMO_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/kelmo)

set(CPACK_PACKAGE_NAME kelmo)
set(CPACK_PACKAGE_VENDOR "Kelmo")
set(CPACK_PACKAGE_CONTACT "${KELMO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KELMO_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Look words up in PDIC and KDIC dictionaries")
# One line of the control file each; Debian keeps them under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
  "Kelmo is a small, fast word-lookup program for PDIC and KDIC dictionaries.\n"
  "kelmo-dict, its command-line tool, looks words up, builds dictionaries from\n"
  "word lists, imports EDICT and dictd dictionaries, and dumps or exports them.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
# The libraries the programs link (Qt, zlib, the C++ runtime) become
# dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# Stripped as Debian strips: also the compiler's notes (.comment, .note).
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/strip_for_package.cmake)

# The copyright file in Debian's machine-readable form, around LICENSE: its
# copyright line, then its text as the licence paragraph.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n")
  message(FATAL_ERROR "LICENSE has no 'Copyright (c)' line")
endif()
set(KELMO_COPYRIGHT "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^[^\n]*\n\nCopyright[^\n]*\n\n" "" licence "${licence}")
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
set(KELMO_LICENSE_TEXT " ${licence}")
configure_file(${PROJECT_SOURCE_DIR}/data/debian/copyright.in ${CMAKE_BINARY_DIR}/debian/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/debian/copyright DESTINATION ${KELMO_DOC_DIR})

# The changelog, compressed as Debian keeps it.
configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
  COMMAND gzip -9 -n -k -f ${CMAKE_BINARY_DIR}/debian/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz DESTINATION ${KELMO_DOC_DIR})

include(CPack)
