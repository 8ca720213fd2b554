# CPack's post-build script for the zip (windowsPackaging.cmake). CPack's
# archive generator adds the staged files in the order the file system lists
# them (on ext4 by a hash seeded per file system), and records each file's
# owner: another machine's or user's zip would differ. Info-ZIP's zip writes
# it again from the same staged files, sorted by name, without the owner and
# the Unix times (-X; the DOS time in UTC, from the staged files' dates,
# normalizeStaging.cmake) and without folder entries (-D: unpacking makes
# the folders); the modes stay.
cmake_minimum_required(VERSION 3.25)
if(NOT CPACK_GENERATOR STREQUAL "ZIP")
  return()
endif()
find_program(zip zip REQUIRED)
get_filename_component(parent "${CPACK_TEMPORARY_DIRECTORY}" DIRECTORY)
file(GLOB_RECURSE entries RELATIVE "${parent}" "${CPACK_TEMPORARY_DIRECTORY}/*")
list(SORT entries)
list(JOIN entries "\n" list)
file(WRITE "${parent}/sorted-files.txt" "${list}\n")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(REMOVE "${package}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${zip} -X -D -q -9 "${package}" -@
    INPUT_FILE "${parent}/sorted-files.txt" WORKING_DIRECTORY "${parent}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
