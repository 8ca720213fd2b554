# The two kernels, the trap guard, the process heap and the checked call of
# the vector kernel.
set(kernelLibs zelvik_compiled_kernel zelvik_kernels zelvik_runtime zelvik_verify)

zelvik_add_test(test_calcDeterminant SOURCES test_calcDeterminant.cpp LIBS ${kernelLibs})
zelvik_add_test(test_asmDeterminant SOURCES test_asmDeterminant.cpp LIBS ${kernelLibs})
zelvik_add_test(test_fpuGuard SOURCES test_fpuGuard.cpp LIBS ${kernelLibs})

# The x86-64 routine's recorded results, which both programs' routines must
# give (verify/recorded/: makeAsmResults writes them on the 64-bit build).
target_compile_definitions(test_asmDeterminant PRIVATE
  ZELVIK_ASM_RESULTS="${PROJECT_SOURCE_DIR}/verify/recorded/asmResults.txt")

if(ZELVIK_ARCH STREQUAL x86)
  # The lane model rounds every float operation to float32, as SSE does; on
  # the x87 the compiler would keep its intermediates extended. The compiled
  # kernel is a library of its own and stays on the x87.
  target_compile_options(test_asmDeterminant PRIVATE -msse2 -mfpmath=sse)
endif()
zelvik_add_test(test_kernelBounds SOURCES test_kernelBounds.cpp LIBS ${kernelLibs})
# The randomized tests' seeds from the environment.
zelvik_add_test(test_testSeed SOURCES test_testSeed.cpp testSeed.h)
zelvik_add_test(test_trapSoak SOURCES test_trapSoak.cpp LIBS ${kernelLibs})
zelvik_add_test(test_platformHeap SOURCES test_platformHeap.cpp LIBS zelvik_platform)
zelvik_add_test(test_cpuInfo SOURCES test_cpuInfo.cpp LIBS zelvik_platform)
# The 32-bit Linux heap's entries in assembly, through the checked call for
# stdcall routines.
if(ZELVIK_ARCH STREQUAL x86 AND NOT WIN32)
  zelvik_add_test(test_heapFastPaths SOURCES test_heapFastPaths.cpp LIBS zelvik_platform zelvik_verify)
endif()

# The compiled kernel against an MPFR model of its program's rounding, and
# against its results recorded in one file per program (the 32-bit one rounds
# its extended intermediates once), which makeCompiledResults (verify/recorded/)
# writes for the build it runs in. Linux only: MPFR is not built for MinGW, and the results
# were recorded on Linux.
if(NOT WIN32)
  include(findMpfr.cmake)
  zelvik_add_test(test_compiledExtended SOURCES test_compiledExtended.cpp roundingModel.h
    LIBS ${kernelLibs} zelvik_mpfr)
  zelvik_add_test(test_compiledResults SOURCES test_compiledResults.cpp LIBS ${kernelLibs})
  target_compile_definitions(test_compiledResults PRIVATE
    ZELVIK_COMPILED_RESULTS="${PROJECT_SOURCE_DIR}/verify/recorded/compiledResults-${ZELVIK_ARCH}.txt")
endif()

# The 32-bit kernel keeps its x87 intermediates on the register stack: no
# extended store or reload anywhere in its library, as objdump (binutils)
# lists it.
if(ZELVIK_ARCH STREQUAL x86 AND NOT WIN32)
  if(NOT CMAKE_OBJDUMP)
    message(FATAL_ERROR "objdump (binutils) not found: the x87 stack check of the compiled kernel needs it")
  endif()
  add_test(NAME compiledKernelStaysOnX87Stack
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DLIBRARY=$<TARGET_FILE:zelvik_compiled_kernel>
      -P ${CMAKE_CURRENT_SOURCE_DIR}/x87ExtendedSpills.cmake)
endif()

# Windows: the kernels' blocks are kernel32's process heap's, taken through
# the record of live blocks, in the program as built.
if(WIN32)
  zelvik_add_test(test_kernel32Heap SOURCES test_kernel32Heap.cpp LIBS zelvik_platform)
  add_test(NAME heapCallsOnWindows
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/heapCallsOnWindows.sh ${CMAKE_OBJDUMP} $<TARGET_FILE:${ZELVIK_PROGRAM}>)
endif()

# Stack walks and C++ exceptions pass through the SSE routine, from its
# unwind tables (kernelUnwind.h).
zelvik_add_test(test_kernelUnwind SOURCES test_kernelUnwind.cpp LIBS zelvik_verify zelvik_kernels zelvik_platform)

# The checked call's control words, through stand-ins of the vector routine.
zelvik_add_test(test_checkedCall SOURCES test_checkedCall.cpp LIBS zelvik_verify)

# The recorded results' reader, shared by these tests, the bench and zelvik-check.
zelvik_add_test(test_recordedResultsFile SOURCES test_recordedResultsFile.cpp LIBS zelvik_verify)
