# The Debian package of ${ZELVIK_PROGRAM}: cpack -G DEB in the build tree (or
# cpack --preset x64 / x86) writes ${ZELVIK_PROGRAM}_<version>_<arch>.deb.
#
# The two packages, zelvik-x64 (amd64) and zelvik-x86 (i386), install side by
# side: every file they ship is named after its program, the themed icons too
# (see app/resources.cmake), so no path belongs to both and dpkg sees no
# conflict. That needs no third package for the shared icons, which both
# would have to depend on at the same version.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

# What users need and nothing else: the program (the install rules' default
# component) and its desktop entry with icons (component "desktop"), in one
# package. Install rules of any other component stay out of it.
set(ZELVIK_PROGRAM_COMPONENT Unspecified)  # CMake's default component name
if(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME)
  set(ZELVIK_PROGRAM_COMPONENT ${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME})
endif()
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${ZELVIK_PROGRAM_COMPONENT} desktop)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

# The i386 program is built on an amd64 host, whose dpkg would name the host's
# architecture: the package's comes from the target instead.
if(ZELVIK_ARCH STREQUAL "x64")
  set(ZELVIK_DEB_ARCHITECTURE amd64)
  set(ZELVIK_TARGET_NAME "x86-64")
else()
  set(ZELVIK_DEB_ARCHITECTURE i386)
  set(ZELVIK_TARGET_NAME "32-bit x86")
endif()

set(ZELVIK_PACKAGE_MAINTAINER "Zelvik developers <zelvik@localhost>" CACHE STRING
  "Maintainer field of the Debian package: Name <address>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ZELVIK_PROGRAM})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zelvik")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME ${ZELVIK_PROGRAM})
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ZELVIK_DEB_ARCHITECTURE})
set(CPACK_DEBIAN_FILE_NAME
  "${ZELVIK_PROGRAM}_${PROJECT_VERSION}_${ZELVIK_DEB_ARCHITECTURE}.deb")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZELVIK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# First line: the synopsis; the rest: the long description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "determinant benchmark: compiled C++ against hand-written SSE
Zelvik is a small desktop benchmark: how much does hand-written SSE code buy
over the compiler? It fills a random float32 matrix of the chosen order (0 to
17), computes its determinant twice with the same method, once in ordinary
compiled C++ and once in a hand-written SSE routine in NASM, and prints each
result with the milliseconds the call took.

This package holds ${ZELVIK_PROGRAM}, the program for ${ZELVIK_TARGET_NAME}.")

# Depends from the program's own library references, by dpkg-shlibdeps. It
# resolves the i386 program against the installed :i386 libraries (the same
# ones it was linked with), and a dependency of an i386 package names the
# i386 package without any qualifier.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
