# CPack's pre-build script (cmake/reproduciblePackage.cmake): the staged
# files and folders get the time SOURCE_DATE_EPOCH says and a mode that no
# umask chose (folders 755; files keep what their install rule gave,
# less group and world write).
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is not set: the packages' times would be the build's "
    "(a tree without git has no commit date: set it)")
endif()
find_program(touch touch REQUIRED)
find_program(chmod chmod REQUIRED)
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
list(FILTER folders INCLUDE REGEX ".")
set(dirs "${CPACK_TEMPORARY_DIRECTORY}")
set(files)
foreach(path IN LISTS folders)
  if(IS_DIRECTORY "${path}")
    list(APPEND dirs "${path}")
  else()
    list(APPEND files "${path}")
  endif()
endforeach()
if(files)
  execute_process(COMMAND ${chmod} go-w ${files} COMMAND_ERROR_IS_FATAL ANY)
endif()
execute_process(COMMAND ${chmod} 755 ${dirs} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${touch} -h -d "@$ENV{SOURCE_DATE_EPOCH}" ${dirs} ${files} COMMAND_ERROR_IS_FATAL ANY)

# NSIS's "File /r <folder>", CPack's way of installing the whole staged
# tree, takes the files in the order the file system lists them (on ext4 by
# a hash seeded per file system), so another machine's installer would hold
# them in another order: the files one by one instead, sorted (CPack keeps a
# CPACK_NSIS_FULL_INSTALL that is set).
if(CPACK_GENERATOR STREQUAL "NSIS")
  list(SORT files)
  set(CPACK_NSIS_FULL_INSTALL "")
  set(folder_now "")
  foreach(path IN LISTS files)
    file(RELATIVE_PATH relative "${CPACK_TEMPORARY_DIRECTORY}" "${path}")
    get_filename_component(folder "${relative}" DIRECTORY)
    if(NOT folder STREQUAL folder_now OR CPACK_NSIS_FULL_INSTALL STREQUAL "")
      string(REPLACE "/" "\\" out "$INSTDIR/${folder}")
      string(REGEX REPLACE "\\\\$" "" out "${out}")
      string(APPEND CPACK_NSIS_FULL_INSTALL "  SetOutPath \"${out}\"\n")
      set(folder_now "${folder}")
    endif()
    string(APPEND CPACK_NSIS_FULL_INSTALL "  File \"${path}\"\n")
  endforeach()
  string(APPEND CPACK_NSIS_FULL_INSTALL "  SetOutPath \"$INSTDIR\"\n")
endif()
