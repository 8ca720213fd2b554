# Toolchain of the 32-bit program zelvik-x86 on an x86-64 Debian host: the
# host's GCC with -m32 and the multiarch i386 libraries (qt6-base-dev:i386),
# with Qt's code generators (moc, uic, rcc) taken from the host.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)

# The compiled code evaluates its float expressions on the x87 (387 math),
# which is what the 32-bit program's compiled kernel is defined by; only the
# hand-written routine uses SSE.
set(CMAKE_C_FLAGS_INIT "-m32 -mfpmath=387")
set(CMAKE_CXX_FLAGS_INIT "-m32 -mfpmath=387")
# -z text: a text relocation (absolute addresses in position-independent
# code) fails the link instead of making the code pages writable.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32 -Wl,-z,text")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32 -Wl,-z,text")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")

# Libraries, headers and CMake packages come from the i386 multiarch
# directories; programs (the code generators) from the host.
set(CMAKE_FIND_ROOT_PATH /usr)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_PREFIX_PATH /usr/lib/i386-linux-gnu/cmake)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# The host's Qt tools: the i386 Qt packages describe moc, uic and rcc under
# /usr/lib/qt6/libexec, which holds the x86-64 builds of qt6-base-dev-tools.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
