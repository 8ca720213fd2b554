# cmake -DOBJDUMP=<objdump> -DLIBRARY=<libzelvik_compiled_kernel.a> -P x87ExtendedSpills.cmake
#
# Fails if the 32-bit compiled kernel stores or reloads an x87 extended
# value (fstpt, fldt): its formulas, inlined into CalcDeterminant, must keep
# every intermediate on the register stack, and its expansion stores only
# float32. The whole library is checked, so that inlining cannot move a
# spill out of sight.

foreach(variable OBJDUMP LIBRARY)
  if(NOT ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn -C ${LIBRARY}
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} failed on ${LIBRARY} (${result}): ${errors}")
endif()

# A listing of the kernel's code at all: the function, and x87 arithmetic in it.
if(NOT listing MATCHES "<compiledKernel::CalcDeterminant\\(float const\\*, int\\)>:")
  message(FATAL_ERROR "no compiledKernel::CalcDeterminant in the listing of ${LIBRARY}")
endif()
if(NOT listing MATCHES "\tfmuls? ")
  message(FATAL_ERROR "no x87 multiplication in the listing of ${LIBRARY}: not the 32-bit x87 build?")
endif()

string(REGEX MATCHALL "[^\n]*\t(fldt|fstpt) [^\n]*" spills "${listing}")
list(LENGTH spills count)
if(count GREATER 0)
  list(JOIN spills "\n" lines)
  message(FATAL_ERROR "${count} extended stores or reloads in ${LIBRARY}:\n${lines}")
endif()
message(STATUS "no extended stores or reloads in ${LIBRARY}")
