# Where the hot code of the timed routines lies: the compiled kernel, the SSE
# routine and the bench's floor. A loop that crosses a 64-byte boundary runs
# measurably slower, so without a fixed placement an unrelated change
# elsewhere in the link can move a kernel's figures by more than the routines
# differ (docs/bench-results.md, "Code placement").
#
# Every function of these sources starts on a 64-byte boundary, the heads of
# their loops and the labels that only jumps reach (such as the fixed forms
# of orders 2 to 4) on a ZELVIK_ALIGN_LOOPS-byte one. Neither changes an
# instruction that computes, so no result changes.
#
#   ZELVIK_ALIGN_LOOPS   16, 32 or 64: that alignment in bytes;
#                        OFF: the compiler's default for C++ and none in the
#                        assembly, where the loops fall as the code before
#                        them puts them (the placement before this file)
#   ZELVIK_CODE_OFFSET   unset: the normal build. K in 0..63: every function
#                        of these sources starts at 64m + K (the compiler puts
#                        K one-byte NOPs before each entry, the assembly K
#                        bytes of padding), to measure how the figures move
#                        with the code's placement (bench/studies/offsets/offsets.sh)

set(ZELVIK_ALIGN_LOOPS 32 CACHE STRING
  "Alignment in bytes of the timed routines' loop heads and jump targets: 16, 32, 64, or OFF for the compiler's default")
set_property(CACHE ZELVIK_ALIGN_LOOPS PROPERTY STRINGS 16 32 64 OFF)
if(NOT ZELVIK_ALIGN_LOOPS MATCHES "^(16|32|64|OFF)$")
  message(FATAL_ERROR "ZELVIK_ALIGN_LOOPS is ${ZELVIK_ALIGN_LOOPS}: 16, 32, 64 or OFF")
endif()
set(ZELVIK_CODE_OFFSET "" CACHE STRING
  "Bytes past a 64-byte boundary at which the timed routines start (0..63); empty for the normal build")
if(NOT ZELVIK_CODE_OFFSET STREQUAL "" AND NOT ZELVIK_CODE_OFFSET MATCHES "^([0-9]|[1-5][0-9]|6[0-3])$")
  message(FATAL_ERROR "ZELVIK_CODE_OFFSET is ${ZELVIK_CODE_OFFSET}: a byte count from 0 to 63, or empty")
endif()

# The compiler's flags for the hot code, as a list.
function(_zelvik_hot_cxx_options out)
  set(options -falign-functions=64)
  if(NOT ZELVIK_ALIGN_LOOPS STREQUAL "OFF")
    list(APPEND options -falign-loops=${ZELVIK_ALIGN_LOOPS} -falign-jumps=${ZELVIK_ALIGN_LOOPS})
  endif()
  if(NOT ZELVIK_CODE_OFFSET STREQUAL "")
    list(APPEND options -fpatchable-function-entry=${ZELVIK_CODE_OFFSET},${ZELVIK_CODE_OFFSET})
  endif()
  set(${out} "${options}" PARENT_SCOPE)
endfunction()

# zelvik_place_hot_code(<target>)
#   C++ and NASM sources of <target>: the placement above. The NASM side is
#   read by platform/asm/frames.inc (ROUTINE_ENTRY, LOOP_HEAD).
# zelvik_place_hot_code(SOURCES <file>...)
#   Those C++ sources only, of the targets in the calling directory.
function(zelvik_place_hot_code)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR "zelvik_place_hot_code: the placement flags are GCC's and Clang's")
  endif()
  _zelvik_hot_cxx_options(cxxOptions)
  if(ARGV0 STREQUAL "SOURCES")
    list(SUBLIST ARGV 1 -1 sources)
    set_property(SOURCE ${sources} APPEND PROPERTY COMPILE_OPTIONS ${cxxOptions})
    return()
  endif()
  set(target ${ARGV0})
  foreach(option IN LISTS cxxOptions)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${option}>)
  endforeach()
  if(NOT ZELVIK_ALIGN_LOOPS STREQUAL "OFF")
    target_compile_definitions(${target} PRIVATE $<$<COMPILE_LANGUAGE:ASM_NASM>:ZELVIK_LOOP_ALIGN=${ZELVIK_ALIGN_LOOPS}>)
  endif()
  if(NOT ZELVIK_CODE_OFFSET STREQUAL "")
    target_compile_definitions(${target} PRIVATE $<$<COMPILE_LANGUAGE:ASM_NASM>:ZELVIK_CODE_OFFSET=${ZELVIK_CODE_OFFSET}>)
  endif()
endfunction()
