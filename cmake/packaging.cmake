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

set(ZELVIK_PACKAGE_MAINTAINER "The Zelvik authors <zelvik-authors@users.noreply.github.com>" CACHE STRING
  "Maintainer field of the Debian package: Name <address>")

# What Debian's policy asks of every package besides the program: the
# copyright file in the machine-readable format (the licence is LICENSE), a
# changelog and a manual page, both compressed with gzip -9n (no name or time
# in the header, so the same bytes every time). The package is native (its
# version has no Debian revision), so the changelog is changelog.gz.
if(ZELVIK_ARCH STREQUAL "x64")
  set(ZELVIK_OTHER_PROGRAM zelvik-x86)
else()
  set(ZELVIK_OTHER_PROGRAM zelvik-x64)
endif()
string(TOUPPER ${ZELVIK_PROGRAM} ZELVIK_PROGRAM_UPPER)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE _zelvik_license)
string(STRIP "${_zelvik_license}" _zelvik_license)
# A License paragraph's text: each line indented by one space, an empty line as " .".
string(REGEX REPLACE "\n\n" "\n.\n" _zelvik_license "${_zelvik_license}")
string(REGEX REPLACE "\n" "\n " ZELVIK_LICENSE_PARAGRAPH " ${_zelvik_license}")
set(_zelvik_deb_doc ${CMAKE_BINARY_DIR}/debian)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${_zelvik_deb_doc}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${_zelvik_deb_doc}/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/app/zelvik.1.in ${_zelvik_deb_doc}/${ZELVIK_PROGRAM}.1 @ONLY)
find_program(ZELVIK_GZIP gzip REQUIRED)
foreach(file changelog ${ZELVIK_PROGRAM}.1)
  add_custom_command(OUTPUT ${_zelvik_deb_doc}/${file}.gz
    COMMAND ${ZELVIK_GZIP} -9nc ${_zelvik_deb_doc}/${file} > ${_zelvik_deb_doc}/${file}.gz
    DEPENDS ${_zelvik_deb_doc}/${file} VERBATIM)
endforeach()
add_custom_target(zelvik_deb_docs ALL DEPENDS ${_zelvik_deb_doc}/changelog.gz ${_zelvik_deb_doc}/${ZELVIK_PROGRAM}.1.gz)
include(GNUInstallDirs)
install(FILES ${_zelvik_deb_doc}/copyright ${_zelvik_deb_doc}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${ZELVIK_PROGRAM})
install(FILES ${_zelvik_deb_doc}/${ZELVIK_PROGRAM}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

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

# The same bytes from every build of a commit (cmake/reproduciblePackage.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/reproduciblePackage.cmake)

include(CPack)
