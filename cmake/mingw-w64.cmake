# Toolchain of the Windows programs: MinGW-w64 on a Debian host (GCC with
# posix threads), for x86-64 or 32-bit x86 as ZELVIK_MINGW_ARCH says
# (x86_64 or i686). Qt for Windows is built with it too
# (scripts/windows-qt), and the project's own toolchain cmake/windows-qt.cmake
# reaches it through that Qt.
set(CMAKE_SYSTEM_NAME Windows)
if(NOT ZELVIK_MINGW_ARCH MATCHES "^(x86_64|i686)$")
  message(FATAL_ERROR "ZELVIK_MINGW_ARCH must be x86_64 or i686, not \"${ZELVIK_MINGW_ARCH}\"")
endif()
set(CMAKE_SYSTEM_PROCESSOR ${ZELVIK_MINGW_ARCH})
# try_compile projects run this file again: hand them the choice.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZELVIK_MINGW_ARCH)

set(ZELVIK_MINGW_TRIPLET ${ZELVIK_MINGW_ARCH}-w64-mingw32)
set(CMAKE_C_COMPILER ${ZELVIK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZELVIK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZELVIK_MINGW_TRIPLET}-windres)

# Headers and libraries from the MinGW sysroot; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ZELVIK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The same bytes from any folder, any user and at any time, for everything
# built with this file (Qt and Google Benchmark in the cache, and the
# programs): the compilers name the source and build folders by fixed names
# wherever they write a path (__FILE__ in an assertion's message, debug
# information), the build folder last so that it wins inside the source
# folder; and ld writes no link time into a PE header (its default). strip
# stamps the header again, with SOURCE_DATE_EPOCH when that is set.
foreach(lang C CXX)
  string(APPEND CMAKE_${lang}_FLAGS_INIT
    " -ffile-prefix-map=${CMAKE_SOURCE_DIR}=/source -ffile-prefix-map=${CMAKE_BINARY_DIR}=/build")
endforeach()
foreach(kind EXE SHARED MODULE)
  string(APPEND CMAKE_${kind}_LINKER_FLAGS_INIT " -Wl,--no-insert-timestamp")
endforeach()
