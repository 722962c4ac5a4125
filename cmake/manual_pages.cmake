# kelmo_manual_page(TARGET PAGE SECTION): a target that finishes the roff
# PAGE with cmake/manual_page.cmake (date and version in .TH, the README's
# examples under SECTION) and compresses it, as Debian installs manual pages;
# the .gz is installed in man1. The page before compression stays next to it
# in the build folder, for "man -l".
function(kelmo_manual_page target page section)
  get_filename_component(name ${page} NAME)
  set(finished ${CMAKE_CURRENT_BINARY_DIR}/man/${name})
  add_custom_command(
    OUTPUT ${finished} ${finished}.gz
    COMMAND ${CMAKE_COMMAND} -DPAGE=${page} -DREADME=${PROJECT_SOURCE_DIR}/README.md -DSECTION=${section}
      -DVERSION=${PROJECT_VERSION} -DDATE=${KELMO_RELEASE_DATE} -DOUTPUT=${finished}
      -P ${PROJECT_SOURCE_DIR}/cmake/manual_page.cmake
    # -n: no name or time stamp inside, so the same page gives the same bytes.
    COMMAND gzip -9 -n -k -f ${finished}
    DEPENDS ${page} ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/manual_page.cmake
    COMMENT "Writing the manual page ${name}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${finished}.gz)
  include(GNUInstallDirs)
  install(FILES ${finished}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
