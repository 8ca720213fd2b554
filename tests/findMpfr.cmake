# MPFR and GMP for the tests that hold the compiled kernel to an exact model
# of its rounding, as the target zelvik_mpfr: through pkg-config's mpfr where
# it answers for the target (the 32-bit toolchain points it at the i386
# files), else as the headers and libraries of the target's multiarch
# directories. Debian: libmpfr-dev, and libmpfr-dev:i386 with
# libgmp-dev:i386 for the 32-bit program (scripts/packages.sh).
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(MPFR QUIET IMPORTED_TARGET mpfr)
endif()

add_library(zelvik_mpfr INTERFACE)
if(TARGET PkgConfig::MPFR)
  target_link_libraries(zelvik_mpfr INTERFACE PkgConfig::MPFR)
else()
  find_path(MPFR_INCLUDE_DIR mpfr.h)
  find_path(GMP_INCLUDE_DIR gmp.h)
  find_library(MPFR_LIBRARY mpfr)
  find_library(GMP_LIBRARY gmp)
  if(NOT MPFR_INCLUDE_DIR OR NOT GMP_INCLUDE_DIR OR NOT MPFR_LIBRARY OR NOT GMP_LIBRARY)
    if(ZELVIK_ARCH STREQUAL x86)
      set(packages "libmpfr-dev:i386 and libgmp-dev:i386")
    else()
      set(packages "libmpfr-dev")
    endif()
    message(FATAL_ERROR "MPFR or GMP not found for this target (mpfr.h: ${MPFR_INCLUDE_DIR}, gmp.h: "
      "${GMP_INCLUDE_DIR}, libmpfr: ${MPFR_LIBRARY}, libgmp: ${GMP_LIBRARY}). The compiled kernel's tests need "
      "them: install ${packages} (scripts/packages.sh lists them).")
  endif()
  target_include_directories(zelvik_mpfr INTERFACE ${MPFR_INCLUDE_DIR} ${GMP_INCLUDE_DIR})
  target_link_libraries(zelvik_mpfr INTERFACE ${MPFR_LIBRARY} ${GMP_LIBRARY})
endif()
