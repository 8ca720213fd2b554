# The Debian package: the test runs cpack on this build tree, then checks the
# package's fields and what dpkg-deb -x unpacks from it. cpack first brings the
# build up to date (its preinstall step), which is nothing to do when ctest
# follows a full build, as it should: a rebuild under running tests would
# replace their executables.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  # What the package must say and hold for this build's target.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(deb_architecture amd64)
    set(elf_class 2)     # ELFCLASS64
    set(elf_machine 62)  # EM_X86_64
  else()
    set(deb_architecture i386)
    set(elf_class 1)     # ELFCLASS32
    set(elf_machine 3)   # EM_386
  endif()
  zelvik_add_test(test_packages SOURCES test_packages.cpp LIBS Qt6::Gui)
  target_compile_definitions(test_packages PRIVATE
    ZELVIK_CPACK_COMMAND="${CMAKE_CPACK_COMMAND}"
    ZELVIK_CPACK_CONFIG="${CMAKE_BINARY_DIR}/CPackConfig.cmake"
    ZELVIK_PROGRAM="${ZELVIK_PROGRAM}"
    ZELVIK_VERSION="${PROJECT_VERSION}"
    ZELVIK_DEB_ARCH="${deb_architecture}"
    ZELVIK_ELF_CLASS=${elf_class}
    ZELVIK_ELF_MACHINE=${elf_machine}
    ZELVIK_LICENSE_FILE="${PROJECT_SOURCE_DIR}/LICENSE"
    ZELVIK_BUILD_VERSION_CMAKE="${ZELVIK_BUILD_VERSION_CMAKE}"
    ZELVIK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ZELVIK_BINARY_DIR="${PROJECT_BINARY_DIR}"
    ZELVIK_SANITIZED=$<BOOL:${ZELVIK_SANITIZE}>)
endif()
