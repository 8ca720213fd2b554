# The two kernels, the trap guard and the process heap.
set(kernelLibs zelvik_compiled_kernel zelvik_kernels zelvik_runtime)

# The register-checking call thunk, apart from the test so that Qt's compile
# options (-fPIC) do not reach NASM.
add_library(zelvik_checked_call STATIC checkedCall-${ZELVIK_ARCH}.asm)
# It includes kernels/abi.inc, named from the project root (NASM's -MD does
# not record the include: see kernels/CMakeLists.txt).
target_include_directories(zelvik_checked_call PRIVATE ${PROJECT_SOURCE_DIR})
set_source_files_properties(checkedCall-${ZELVIK_ARCH}.asm PROPERTIES OBJECT_DEPENDS
  ${PROJECT_SOURCE_DIR}/kernels/abi.inc)

zelvik_add_test(test_calcDeterminant SOURCES test_calcDeterminant.cpp LIBS ${kernelLibs})
zelvik_add_test(test_asmDeterminant SOURCES test_asmDeterminant.cpp LIBS ${kernelLibs} zelvik_checked_call)
zelvik_add_test(test_fpuGuard SOURCES test_fpuGuard.cpp LIBS ${kernelLibs})

# The x86-64 routine's recorded results, which both programs' routines must
# give; makeAsmResults writes them on the 64-bit build.
target_compile_definitions(test_asmDeterminant PRIVATE
  ZELVIK_ASM_RESULTS="${CMAKE_CURRENT_SOURCE_DIR}/fixtures/asmResults.txt")
if(ZELVIK_ARCH STREQUAL x64)
  add_executable(makeAsmResults fixtures/makeAsmResults.cpp)
  target_include_directories(makeAsmResults PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(makeAsmResults PRIVATE zelvik_kernels)
endif()

if(ZELVIK_ARCH STREQUAL x86)
  # The lane model rounds every float operation to float32, as SSE does; on
  # the x87 the compiler would keep its intermediates extended. The compiled
  # kernel is a library of its own and stays on the x87.
  target_compile_options(test_asmDeterminant PRIVATE -msse2 -mfpmath=sse)
endif()
zelvik_add_test(test_kernelBounds SOURCES test_kernelBounds.cpp LIBS ${kernelLibs})
zelvik_add_test(test_trapSoak SOURCES test_trapSoak.cpp LIBS ${kernelLibs})
zelvik_add_test(test_platformHeap SOURCES test_platformHeap.cpp LIBS zelvik_platform)
