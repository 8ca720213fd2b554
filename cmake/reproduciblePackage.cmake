# The same package bytes from every build of one commit, in any folder:
# included by packaging.cmake and windowsPackaging.cmake before CPack.
#
# At cpack time SOURCE_DATE_EPOCH is the commit's date unless the caller set
# it (scripts/release does, to the same value): strip stamps the Windows
# files' PE headers with it, and the DEB and NSIS generators read it. Before
# the packages are made, every file and folder staged for them gets that
# time and a fixed mode (cmake/normalizeStaging.cmake), so the zip's and the
# .deb's entries carry no build time and no umask.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProject.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE} "include(\"${ZELVIK_BUILD_VERSION_CMAKE}\")
if(\"\$ENV{SOURCE_DATE_EPOCH}\" STREQUAL \"\" AND NOT ZELVIK_COMMIT_TIME STREQUAL \"\")
  set(ENV{SOURCE_DATE_EPOCH} \${ZELVIK_COMMIT_TIME})
endif()
")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/normalizeStaging.cmake)
