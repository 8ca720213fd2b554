# The tests' pieces that zelvik-check runs too, built with or without the
# tests (the packages are built without them), each only for a target that
# links it.

# The register-checking call thunk (checkedCall.h), apart from its users so
# that Qt's compile options (-fPIC) do not reach NASM. It includes
# platform/asm/frames.inc, named from the project root (NASM's -MD does not record
# the include: see kernels/CMakeLists.txt).
add_library(zelvik_checked_call STATIC EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/checkedCall-${ZELVIK_ARCH}.asm)
target_include_directories(zelvik_checked_call PRIVATE ${PROJECT_SOURCE_DIR})
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/checkedCall-${ZELVIK_ARCH}.asm PROPERTIES OBJECT_DEPENDS
  "${PROJECT_SOURCE_DIR}/platform/asm/frames.inc;${PROJECT_SOURCE_DIR}/platform/asm/abi.inc")

# Stack walks and C++ exceptions through the SSE routine (kernelUnwind.h).
# The routine's caller sets the callee-saved registers to patterns the walk
# looks for (apart from the C++, as the checked call).
add_library(zelvik_unwind_caller STATIC EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/unwindCaller-${ZELVIK_ARCH}.asm)
target_include_directories(zelvik_unwind_caller PRIVATE ${PROJECT_SOURCE_DIR})
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/unwindCaller-${ZELVIK_ARCH}.asm PROPERTIES OBJECT_DEPENDS
  "${PROJECT_SOURCE_DIR}/platform/asm/frames.inc;${PROJECT_SOURCE_DIR}/platform/asm/abi.inc")
add_library(zelvik_kernel_unwind STATIC EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/kernelUnwind.h ${CMAKE_CURRENT_LIST_DIR}/kernelUnwind.cpp)
target_include_directories(zelvik_kernel_unwind PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zelvik_kernel_unwind PUBLIC Qt6::Core PRIVATE zelvik_unwind_caller zelvik_kernels zelvik_platform)
