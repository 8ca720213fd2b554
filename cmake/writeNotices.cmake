# Writes a Windows package's NOTICES.txt and licenses\ (cmake/windowsNotices.cmake
# says what each covers); run at build time with the -D values it passes.
# GCC, PTHREAD: "<Debian package>|<version>|<copyright file>"; QT_FILES: the
# program's run-time files, "|" apart.
cmake_minimum_required(VERSION 3.25)
include(${VERSION_CMAKE})
file(REMOVE_RECURSE ${OUTPUT_DIR})
set(licenses ${OUTPUT_DIR}/licenses)
file(MAKE_DIRECTORY ${licenses}/Qt/third-party)

# copy_text(<from> <to, relative to licenses\>)
function(copy_text from to)
  if(NOT EXISTS "${from}")
    message(FATAL_ERROR "${from} is missing: the notices would be incomplete")
  endif()
  configure_file("${from}" "${licenses}/${to}" COPYONLY)
endfunction()

# The program's own files and Qt's, as the folder holds them.
string(REPLACE "|" ";" qt_files "${QT_FILES}")
string(REPLACE "/" "\\" qt_files "${qt_files}")
list(FILTER qt_files INCLUDE REGEX "Qt6|qwindows")
list(JOIN qt_files ", " qt_files)
set(zelvik_files "${PROGRAM}.exe, zelvik-check.exe")
if(BENCH_NOTICES)
  string(APPEND zelvik_files ", zelvik-bench.exe")
endif()

copy_text(${LICENSE} Zelvik-MIT.txt)
copy_text(${QT_NOTICES}/LGPL-3.0-only.txt Qt/LGPL-3.0-only.txt)
copy_text(${QT_NOTICES}/GPL-3.0-only.txt GPL-3.0-only.txt)
file(READ ${QT_NOTICES}/source.txt qt_source)
string(STRIP "${qt_source}" qt_source)
string(REPLACE " " ";" qt_source "${qt_source}")
list(GET qt_source 0 qt_package)
list(GET qt_source 1 qt_debian_version)
file(READ ${QT_NOTICES}/configure.txt qt_configure)
string(STRIP "${qt_configure}" qt_configure)
file(READ ${QT_NOTICES}/third-party.txt qt_third_party)
string(STRIP "${qt_third_party}" qt_third_party)
file(GLOB texts RELATIVE ${QT_NOTICES}/third-party ${QT_NOTICES}/third-party/*.txt)
foreach(text IN LISTS texts)
  copy_text(${QT_NOTICES}/third-party/${text} Qt/third-party/${text})
endforeach()
# The list's "licence text: third-party/<Id>.txt" names the copy under licenses\Qt\.
string(REPLACE "licence text: third-party/" "licence text: licenses\\Qt\\third-party\\" qt_third_party "${qt_third_party}")
string(REGEX REPLACE "\n" "\n    " qt_third_party "    ${qt_third_party}")
# The configure line, wrapped before each option.
string(REPLACE " -" "\n      -" qt_configure "${qt_configure}")

string(REPLACE "|" ";" GCC "${GCC}")
string(REPLACE "|" ";" PTHREAD "${PTHREAD}")
list(GET GCC 0 gcc_package)
list(GET GCC 1 gcc_version)
list(GET GCC 2 gcc_copyright)
copy_text(${gcc_copyright} GCC-runtime-copyright.txt)
list(GET PTHREAD 0 pthread_package)
list(GET PTHREAD 1 pthread_version)
list(GET PTHREAD 2 pthread_copyright)
copy_text(${pthread_copyright} mingw-w64-copyright.txt)
copy_text(/usr/share/doc/nsis/copyright NSIS-copyright.txt)

set(text "${ZELVIK_BUILD_VERSION}: ${DISPLAY_NAME} for Windows

This folder holds Zelvik's programs and what they run on. Each part is under
its own licence, whose full text is in the licenses folder.

Zelvik: ${zelvik_files}
  Copyright (c) 2026-2027 The Zelvik authors
  MIT licence: licenses\\Zelvik-MIT.txt

Qt ${QT_VERSION}: ${qt_files}
  Copyright (C) The Qt Company Ltd. and other contributors
  GNU Lesser General Public License version 3: licenses\\Qt\\LGPL-3.0-only.txt,
  with the GNU General Public License version 3 it adds to:
  licenses\\GPL-3.0-only.txt
  Built with MinGW-w64's GCC from Debian's source package ${qt_package},
  version ${qt_debian_version}, as it is (Debian's patches applied, nothing
  else changed), configured with
      ${qt_configure}
  Its source is handed out with this release, beside the packages:
  ${qt_package}_${qt_debian_version}.dsc and the files it names. The programs load
  these DLLs at run time, so you may put your own build of Qt ${QT_VERSION} in their
  place.
  Third-party code compiled into these files, as Qt's own attribution files
  list it for what this build compiles:

${qt_third_party}

GCC's run-time libraries: libstdc++ and libgcc_s (libstdc++-6.dll, libgcc_s_*.dll)
  From Debian's ${gcc_package} ${gcc_version}.
  GNU General Public License version 3 with the GCC Runtime Library
  Exception, version 3.1: licenses\\GPL-3.0-only.txt, and the exception in
  full in the package's copyright file, licenses\\GCC-runtime-copyright.txt

winpthreads: libwinpthread-1.dll
  From Debian's ${pthread_package} ${pthread_version}.
  Copyright and licences (MIT, BSD-3-clause and public domain): the sections
  for mingw-w64-libraries/winpthreads in the package's copyright file,
  licenses\\mingw-w64-copyright.txt
")
if(BENCH_NOTICES)
  file(READ ${BENCH_NOTICES}/source.txt bench_source)
  string(STRIP "${bench_source}" bench_source)
  copy_text(${BENCH_NOTICES}/LICENSE.txt Google-Benchmark-LICENSE.txt)
  string(APPEND text "
Google Benchmark: compiled into zelvik-bench.exe
  Built from Debian's source package ${bench_source}.
  Copyright 2015 Google Inc. and the benchmark authors
  Apache License 2.0: licenses\\Google-Benchmark-LICENSE.txt
")
  if(EXISTS ${BENCH_NOTICES}/NOTICE.txt)
    copy_text(${BENCH_NOTICES}/NOTICE.txt Google-Benchmark-NOTICE.txt)
    string(APPEND text "  Its NOTICE file: licenses\\Google-Benchmark-NOTICE.txt\n")
  endif()
endif()
string(APPEND text "
NSIS ${NSIS_VERSION}: the stub of the setup program and of Uninstall.exe
  Copyright NSIS Contributors and others
  zlib licence, and others for its parts: licenses\\NSIS-copyright.txt
  (Debian's nsis copyright file)
")
file(WRITE ${OUTPUT_DIR}/NOTICES.txt "${text}")
