# What a Windows program of this build needs beside its exe: the MinGW-w64
# run-time DLLs, Qt's DLLs and the plugins Qt loads (the Windows platform and
# the native style); and, when cross-built on Linux, how its tests run under
# Wine (CMake's cross-compiling emulator).
#
# Sets ZELVIK_WINDOWS_DLLS (files beside the exe), ZELVIK_WINDOWS_PLUGINS
# (pairs of "<folder>;<file>", each folder beside the exe),
# ZELVIK_WINDOWS_RUNTIME_FILES (all of them relative to the exe's folder) and,
# under Wine,
# ZELVIK_WINE_RUN (the emulator script) and ZELVIK_WINE_TEST (the same for a
# QtTest program, with its report).
if(NOT WIN32)
  return()
endif()

# The compiler's run-time DLLs: the C++ library, the unwinder of the target's
# exception model (SEH on x86-64, DWARF-2 on 32-bit x86) and winpthreads.
if(ZELVIK_ARCH STREQUAL x64)
  set(_zelvik_gcc_dll libgcc_s_seh-1.dll)
else()
  set(_zelvik_gcc_dll libgcc_s_dw2-1.dll)
endif()
set(ZELVIK_WINDOWS_DLLS)
set(ZELVIK_MINGW_DLL_DIRS)
foreach(dll libstdc++-6.dll ${_zelvik_gcc_dll} libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
  endif()
  list(APPEND ZELVIK_WINDOWS_DLLS "${path}")
  get_filename_component(dir "${path}" DIRECTORY)
  list(APPEND ZELVIK_MINGW_DLL_DIRS "${dir}")
endforeach()
list(REMOVE_DUPLICATES ZELVIK_MINGW_DLL_DIRS)

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
# The order of the programs' import tables, whatever the cache's path.
include(${CMAKE_CURRENT_LIST_DIR}/importLibraries.cmake)
zelvik_import_libraries(Qt6::Core Qt6::Gui Qt6::Widgets)
foreach(module Core Gui Widgets)
  list(APPEND ZELVIK_WINDOWS_DLLS $<TARGET_FILE:Qt6::${module}>)
endforeach()
set(ZELVIK_WINDOWS_PLUGINS
  platforms $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
  styles $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>)

# The same files by their places in the installed folder.
set(ZELVIK_WINDOWS_RUNTIME_FILES)
foreach(dll IN LISTS ZELVIK_WINDOWS_DLLS)
  list(APPEND ZELVIK_WINDOWS_RUNTIME_FILES "$<PATH:GET_FILENAME,${dll}>")
endforeach()
set(_zelvik_plugins ${ZELVIK_WINDOWS_PLUGINS})
while(_zelvik_plugins)
  list(POP_FRONT _zelvik_plugins folder file)
  list(APPEND ZELVIK_WINDOWS_RUNTIME_FILES "${folder}/$<PATH:GET_FILENAME,${file}>")
endwhile()

if(CMAKE_CROSSCOMPILING AND CMAKE_HOST_UNIX)
  find_program(ZELVIK_WINE wine REQUIRED)
  set(ZELVIK_WINE_PATH "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS};${ZELVIK_MINGW_DLL_DIRS}")
  set(ZELVIK_WINE_PREFIX_SH ${CMAKE_CURRENT_LIST_DIR}/winePrefix.sh)
  set(ZELVIK_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${ZELVIK_WINE_RUN} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZELVIK_WINE_RUN})
  set(ZELVIK_WINE_TEST ${CMAKE_BINARY_DIR}/wine-test)
  # A QtTest program that runs longer has hung (wine-test): below the
  # Windows test presets' time-out of 180 s, so that its report is printed.
  set(ZELVIK_WINE_TEST_TIME_LIMIT 160)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-test.in ${ZELVIK_WINE_TEST} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()
