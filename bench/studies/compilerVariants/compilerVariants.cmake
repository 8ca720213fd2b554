# The compiled kernel as other compilers and flags build it, for the bench:
# mainUnit/calcDeterminant.cpp, unchanged, compiled once per variant into an
# object of its own whose namespace compiledKernel is renamed
# compiledKernel_<id>, so that all of them link into one program beside the
# shipped kernel. The generated compilerVariantList.h lists them for
# bench/studies/compilerVariants/compilerVariants.cpp and bench/studies/compilerVariants/variantCases.cpp.
#
# Every variant keeps what the method needs of a compiler: no contraction
# into fused multiply-adds, no fast-math, and the program's evaluation (the
# x87 on 32-bit x86); its code is placed as the shipped kernel's
# (cmake/codePlacement.cmake). A compiler that is not installed leaves its
# variants out with a message; the bench reports them as skipped.
#
# For Windows the GCC variants come from the target's MinGW-w64 cross
# compiler (GCC 12 too), the Clang ones from the same Clangs with a MinGW-w64
# target and the cross compiler's C++ library headers, so that their objects
# link into the MinGW program as its own do.

# name, compiler program, family, optimisation, instruction set ("" for the
# build's baseline). The Debian packages: g++-12, clang-14 (the default
# clang), clang-16 (the newest packaged).
set(_zelvik_variants
  "gcc12-O2|g++-12|GNU|-O2|"
  "gcc12-O3|g++-12|GNU|-O3|"
  "gcc12-O3-v3|g++-12|GNU|-O3|x86-64-v3"
  "clang14-O2|clang++-14|Clang|-O2|"
  "clang14-O3|clang++-14|Clang|-O3|"
  "clang14-O3-v3|clang++-14|Clang|-O3|x86-64-v3"
  "clang16-O2|clang++-16|Clang|-O2|"
  "clang16-O3|clang++-16|Clang|-O3|"
  "clang16-O3-v3|clang++-16|Clang|-O3|x86-64-v3")

set(_kernelSource ${PROJECT_SOURCE_DIR}/mainUnit/calcDeterminant.cpp)
# The build's own C++ flags: the 32-bit program's -m32 -mfpmath=387, and -g
# where the instruction counts configure with CXXFLAGS=-g.
separate_arguments(_buildFlags UNIX_COMMAND "${CMAKE_CXX_FLAGS}")
_zelvik_hot_cxx_options(_placement)

# What a Windows build adds to each family's command line.
set(_windowsClangFlags "")
if(WIN32)
  get_filename_component(_mingwGxx "${CMAKE_CXX_COMPILER}" NAME)
  string(REGEX REPLACE "-g\\+\\+.*$" "" _mingwTriplet "${_mingwGxx}")
  # The cross compiler's libstdc++ folders (not GCC's own headers: Clang has
  # its own of those).
  list(APPEND _windowsClangFlags --target=${_mingwTriplet} -nostdinc++)
  foreach(_dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    if(_dir MATCHES "/include/c\\+\\+")
      list(APPEND _windowsClangFlags -isystem ${_dir})
    endif()
  endforeach()
  if(ZELVIK_ARCH STREQUAL x86)
    # The program's evaluation, which MinGW's i686 GCC has by default and
    # Clang does not.
    list(APPEND _buildFlags -mfpmath=387)
  endif()
endif()

set(ZELVIK_VARIANT_OBJECTS "")
set(_declarations "")
set(_list "")
foreach(_variant IN LISTS _zelvik_variants)
  string(REPLACE "|" ";" _fields "${_variant}")
  list(GET _fields 0 _name)
  list(GET _fields 1 _program)
  list(GET _fields 2 _family)
  list(GET _fields 3 _level)
  list(GET _fields 4 _isa)
  string(MAKE_C_IDENTIFIER "${_name}" _id)
  string(TOUPPER "${_id}" _ID)

  set(_flags ${_buildFlags} -std=c++17 ${_level} -DNDEBUG -ffp-contract=off -fno-fast-math)
  if(WIN32)
    # Windows code is position-independent without it (and MinGW's GCC says so).
    if(_family STREQUAL "GNU")
      set(_program ${_mingwGxx})
    else()
      list(PREPEND _flags ${_windowsClangFlags})
    endif()
  else()
    list(APPEND _flags -fPIC)
  endif()
  set(_options ${_placement})
  if(_family STREQUAL "Clang")
    # Clang has no jump alignment; it would warn and ignore the flag.
    list(FILTER _options EXCLUDE REGEX "^-falign-jumps=")
  elseif(ZELVIK_ARCH STREQUAL x64 AND NOT WIN32)
    # The shipped build's guard against GCC 12's ms_abi call miscompilation
    # (the top-level CMakeLists.txt).
    list(APPEND _flags -maccumulate-outgoing-args)
  endif()
  set(_needsV3 false)
  if(_isa)
    list(APPEND _flags -march=${_isa})
    set(_needsV3 true)
    if(_family STREQUAL "Clang")
      # Clang refuses -mfpmath=387 beside AVX; its float arithmetic then uses
      # SSE. The kernel computes in long double on 32-bit x86, the x87 type
      # there for Clang as for GCC, so the method's evaluation stays the x87's.
      list(REMOVE_ITEM _flags -mfpmath=387)
    endif()
  endif()
  list(APPEND _flags ${_options})
  string(JOIN " " _command ${_program} ${_flags})

  # A compiler removed since the last configure is looked for again, so that
  # its variants are left out rather than failing the build.
  if(ZELVIK_VARIANT_CXX_${_ID} AND NOT EXISTS "${ZELVIK_VARIANT_CXX_${_ID}}")
    unset(ZELVIK_VARIANT_CXX_${_ID} CACHE)
  endif()
  find_program(ZELVIK_VARIANT_CXX_${_ID} NAMES ${_program})
  if(ZELVIK_VARIANT_CXX_${_ID})
    set(_object ${CMAKE_CURRENT_BINARY_DIR}/calcDeterminant-${_name}.o)
    add_custom_command(OUTPUT ${_object}
      COMMAND ${ZELVIK_VARIANT_CXX_${_ID}} ${_flags} -DcompiledKernel=compiledKernel_${_id}
              -I${PROJECT_SOURCE_DIR} -MD -MF ${_object}.d -c ${_kernelSource} -o ${_object}
      DEPENDS ${_kernelSource}
      DEPFILE ${_object}.d
      COMMENT "Compiling the compiled kernel as ${_name}"
      VERBATIM)
    list(APPEND ZELVIK_VARIANT_OBJECTS ${_object})
    string(APPEND _declarations
      "namespace compiledKernel_${_id} {\nfloat CalcDeterminant(const float* matrix, int n);\n}\n")
    string(APPEND _list "  BUILT(\"${_name}\", compiledKernel_${_id}, \"${_command}\", ${_needsV3}) \\\n")
  else()
    message(STATUS "zelvik-bench: ${_program} not found; the bench skips Compiled[${_name}]")
    string(APPEND _list "  MISSING(\"${_name}\", \"${_command}\", \"${_program} is not installed\", ${_needsV3}) \\\n")
  endif()
endforeach()

# BUILT(name, namespace, command, needs x86-64-v3) for a variant built into
# the bench, MISSING(name, command, why, needs x86-64-v3) for one left out.
set(ZELVIK_VARIANT_LIST_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${ZELVIK_VARIANT_LIST_DIR}/bench/studies/compilerVariants/compilerVariantList.h CONTENT [[
// Generated by bench/studies/compilerVariants/compilerVariants.cmake: the compiled kernel's variants,
// in the bench's order.
#pragma once

@_declarations@
#define ZELVIK_COMPILER_VARIANTS(BUILT, MISSING) \
@_list@
]] @ONLY)
