# Toolchain of the Windows programs (presets win64 and win32): the Qt for
# Windows that scripts/windows-qt builds into its cache, and through that
# Qt's own toolchain file the MinGW-w64 toolchain it was built with
# (cmake/mingw-w64.cmake). ZELVIK_MINGW_ARCH (x86_64 or i686) picks the
# target. The prefix is asked of the script on every run, so a Qt of another
# key (a changed configure line, compiler or version) is never used stale.
if(ZELVIK_MINGW_ARCH STREQUAL "x86_64")
  set(_zelvik_windows_target win64)
elseif(ZELVIK_MINGW_ARCH STREQUAL "i686")
  set(_zelvik_windows_target win32)
else()
  message(FATAL_ERROR "ZELVIK_MINGW_ARCH must be x86_64 or i686, not \"${ZELVIK_MINGW_ARCH}\"")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZELVIK_MINGW_ARCH)

execute_process(
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/../scripts/windows-qt" ${_zelvik_windows_target} --prefix
  OUTPUT_VARIABLE ZELVIK_WINDOWS_QT OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE _zelvik_result)
if(NOT _zelvik_result EQUAL 0 OR NOT EXISTS "${ZELVIK_WINDOWS_QT}/.complete")
  message(FATAL_ERROR "No Qt for ${_zelvik_windows_target} in the cache yet: "
    "run `bash scripts/windows-qt ${_zelvik_windows_target}` (scripts/test does it).")
endif()
include("${ZELVIK_WINDOWS_QT}/lib/cmake/Qt6/qt.toolchain.cmake")

# The bench's Google Benchmark (scripts/windows-benchmark), asked the same
# way; a build without it has no bench (ZELVIK_BENCH then says so).
execute_process(
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/../scripts/windows-benchmark" ${_zelvik_windows_target} --prefix
  OUTPUT_VARIABLE ZELVIK_WINDOWS_BENCHMARK OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE _zelvik_result)
if(_zelvik_result EQUAL 0 AND EXISTS "${ZELVIK_WINDOWS_BENCHMARK}/.complete")
  list(APPEND CMAKE_FIND_ROOT_PATH "${ZELVIK_WINDOWS_BENCHMARK}")
endif()
