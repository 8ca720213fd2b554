# The notices of a Windows package: NOTICES.txt and the licence texts it
# names under licenses\, written at build time (cmake/writeNotices.cmake,
# which puts the build's version in) into ${ZELVIK_NOTICES_DIR} and installed
# beside the program, so that the zip, the setup program and the installed
# folder all carry them. What each text covers, and where it comes from:
#   Zelvik (the three programs)   LICENSE of this tree (MIT)
#   Qt's DLLs and plugins          the Qt build's notices (scripts/windows-qt):
#                                  LGPL-3 and GPL-3 from the qtbase source, the
#                                  third-party code its attribution files name
#                                  for what this Qt compiles, the Debian source
#                                  and the configure line
#   libstdc++, libgcc_s            the Debian copyright file of the package the
#                                  DLLs come from (GPL-3 with the GCC Runtime
#                                  Library Exception, the exception in full), GPL-3
#   libwinpthread                  the Debian copyright file of its package
#                                  (winpthreads' sections)
#   Google Benchmark               its LICENSE (Apache-2.0), from its build
#   the NSIS stub of the setup     Debian's nsis copyright file
#   program and Uninstall.exe
if(NOT WIN32)
  return()
endif()

set(ZELVIK_NOTICES_DIR ${CMAKE_BINARY_DIR}/notices)
set(_zelvik_qt_notices ${ZELVIK_WINDOWS_QT}/share/zelvik/notices)
if(NOT EXISTS ${_zelvik_qt_notices}/third-party.txt)
  message(FATAL_ERROR "The Qt in ${ZELVIK_WINDOWS_QT} has no notices: build it again with scripts/windows-qt")
endif()

# The Debian package a file comes from, with its version and copyright file.
function(zelvik_debian_package file out)
  file(REAL_PATH "${file}" real)
  execute_process(COMMAND dpkg-query -S "${real}" OUTPUT_VARIABLE found RESULT_VARIABLE failed
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(failed OR NOT found MATCHES "^([^:, ]+)(:[a-z0-9]+)?: ")
    message(FATAL_ERROR "No Debian package holds ${real}: its licence cannot be named")
  endif()
  set(package ${CMAKE_MATCH_1})
  execute_process(COMMAND dpkg-query -W -f=\${Version} ${package} OUTPUT_VARIABLE version)
  # "|" apart: a ";" would split the custom command's argument.
  set(${out} "${package}|${version}|/usr/share/doc/${package}/copyright" PARENT_SCOPE)
endfunction()

set(_zelvik_gcc_file)
set(_zelvik_pthread_file)
foreach(dll IN LISTS ZELVIK_WINDOWS_DLLS)
  if(dll MATCHES "libwinpthread-1\\.dll$")
    set(_zelvik_pthread_file ${dll})
  elseif(dll MATCHES "lib(stdc\\+\\+|gcc_s)[^/]*\\.dll$")
    set(_zelvik_gcc_file ${dll})
  endif()
endforeach()
zelvik_debian_package("${_zelvik_gcc_file}" _zelvik_gcc)
zelvik_debian_package("${_zelvik_pthread_file}" _zelvik_pthread)
execute_process(COMMAND dpkg-query -W -f=\${Version} nsis OUTPUT_VARIABLE _zelvik_nsis_version ERROR_QUIET)
set(_zelvik_bench_notices "")
if(ZELVIK_BENCH AND ZELVIK_WINDOWS_BENCHMARK)
  set(_zelvik_bench_notices ${ZELVIK_WINDOWS_BENCHMARK}/share/zelvik/notices)
endif()

string(REPLACE ";" "|" _zelvik_runtime_files "${ZELVIK_WINDOWS_RUNTIME_FILES}")
set(_zelvik_notices_args
  -DOUTPUT_DIR=${ZELVIK_NOTICES_DIR}
  -DPROGRAM=${ZELVIK_PROGRAM}
  -DDISPLAY_NAME=${ZELVIK_DISPLAY_NAME}
  -DVERSION_CMAKE=${ZELVIK_BUILD_VERSION_CMAKE}
  -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
  -DQT_VERSION=${Qt6_VERSION}
  -DQT_NOTICES=${_zelvik_qt_notices}
  "-DQT_FILES=${_zelvik_runtime_files}"
  "-DGCC=${_zelvik_gcc}"
  "-DPTHREAD=${_zelvik_pthread}"
  "-DNSIS_VERSION=${_zelvik_nsis_version}"
  -DBENCH_NOTICES=${_zelvik_bench_notices})
file(GLOB _zelvik_qt_notice_files ${_zelvik_qt_notices}/* ${_zelvik_qt_notices}/third-party/*)

# ZELVIK_NOTICES_FILES: what the script writes, relative to the program's
# folder (the installer's test expects every one of them).
file(GLOB _zelvik_qt_third_party RELATIVE ${_zelvik_qt_notices}/third-party ${_zelvik_qt_notices}/third-party/*.txt)
set(ZELVIK_NOTICES_FILES NOTICES.txt licenses/Zelvik-MIT.txt licenses/Qt/LGPL-3.0-only.txt
  licenses/GPL-3.0-only.txt licenses/GCC-runtime-copyright.txt licenses/mingw-w64-copyright.txt
  licenses/NSIS-copyright.txt)
foreach(text IN LISTS _zelvik_qt_third_party)
  list(APPEND ZELVIK_NOTICES_FILES licenses/Qt/third-party/${text})
endforeach()
if(_zelvik_bench_notices)
  list(APPEND ZELVIK_NOTICES_FILES licenses/Google-Benchmark-LICENSE.txt)
  if(EXISTS ${_zelvik_bench_notices}/NOTICE.txt)
    list(APPEND ZELVIK_NOTICES_FILES licenses/Google-Benchmark-NOTICE.txt)
  endif()
endif()
add_custom_command(OUTPUT ${ZELVIK_NOTICES_DIR}/NOTICES.txt
  COMMAND ${CMAKE_COMMAND} ${_zelvik_notices_args} -P ${CMAKE_CURRENT_LIST_DIR}/writeNotices.cmake
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/writeNotices.cmake ${ZELVIK_BUILD_VERSION_CMAKE} ${PROJECT_SOURCE_DIR}/LICENSE
    ${_zelvik_qt_notice_files}
  VERBATIM)
add_custom_target(zelvik_notices ALL DEPENDS ${ZELVIK_NOTICES_DIR}/NOTICES.txt)
add_dependencies(zelvik_notices zelvik_build_version_text)
install(DIRECTORY ${ZELVIK_NOTICES_DIR}/ DESTINATION .)
