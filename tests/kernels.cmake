# The two kernels, the trap guard and the process heap.
set(kernelLibs zelvik_compiled_kernel zelvik_kernels zelvik_runtime)

# The register-checking call thunk, apart from the test so that Qt's compile
# options (-fPIC) do not reach NASM.
add_library(zelvik_checked_call STATIC checkedCall-${ZELVIK_ARCH}.asm)

zelvik_add_test(test_calcDeterminant SOURCES test_calcDeterminant.cpp LIBS ${kernelLibs})
zelvik_add_test(test_asmDeterminant SOURCES test_asmDeterminant.cpp LIBS ${kernelLibs} zelvik_checked_call)
zelvik_add_test(test_fpuGuard SOURCES test_fpuGuard.cpp LIBS ${kernelLibs})
