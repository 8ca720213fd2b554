# The text that names this build, "<version> (commit <12 hex digits>)", with
# ", modified" when the tree differs from its commit, or "<version> (no git:
# commit unknown)": one source for every program that says which build it is
# (version/buildVersion.h; the Windows version resources and the setup
# program read the files it writes too).
#
# cmake/writeBuildVersion.cmake writes them at every build, not only at
# configure time, so a new commit is named without a new configure; it
# rewrites a file only when its text changes, so nothing rebuilds needlessly.
# It writes, under ${ZELVIK_BUILD_VERSION_DIR}:
#   zelvik/buildVersionText.h  ZELVIK_BUILD_VERSION, ZELVIK_VERSION_NUMBERS
#                              (for C++ and the resource compiler)
#   buildVersion.cmake         ZELVIK_BUILD_VERSION, ZELVIK_COMMIT_TIME (the
#                              commit's date in seconds since 1970, empty
#                              without a commit), for cpack
find_package(Git QUIET)
set(ZELVIK_BUILD_VERSION_DIR ${CMAKE_BINARY_DIR}/generated)
set(ZELVIK_BUILD_VERSION_HEADER ${ZELVIK_BUILD_VERSION_DIR}/zelvik/buildVersionText.h)
set(ZELVIK_BUILD_VERSION_CMAKE ${ZELVIK_BUILD_VERSION_DIR}/buildVersion.cmake)
set(_zelvik_write_version ${CMAKE_COMMAND}
  -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DVERSION=${PROJECT_VERSION} "-DGIT=${GIT_EXECUTABLE}"
  -DOUTPUT_DIR=${ZELVIK_BUILD_VERSION_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/writeBuildVersion.cmake)
# Once now, so that the files exist for the configure's own readers.
execute_process(COMMAND ${_zelvik_write_version} COMMAND_ERROR_IS_FATAL ANY)
add_custom_target(zelvik_build_version_text
  COMMAND ${_zelvik_write_version}
  BYPRODUCTS ${ZELVIK_BUILD_VERSION_HEADER} ${ZELVIK_BUILD_VERSION_CMAKE}
  COMMENT "" VERBATIM)
