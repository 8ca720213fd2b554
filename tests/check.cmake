# zelvik-check (check/) as a user runs it: every check must pass (under
# Wine on the Windows legs; on Linux the window's start-up is skipped as
# Windows only), and its report must name no folder, user or machine. And
# test builds of it given a routine that goes wrong in one way each
# (checkWrongRoutines.cpp, and a kernel whose frame rows are wrong), whose
# report must fail exactly the checks that call it there, each saying what
# happened, report every other check, and end with a FAIL verdict and exit
# status 1 (checkVerdict.sh).

add_test(NAME zelvikCheck COMMAND zelvik-check)
zelvik_test_environment(zelvikCheck)

# The report's stand-ins for folders and names (check/redaction.h).
zelvik_add_test(test_redaction SOURCES test_redaction.cpp LIBS zelvik_check)

# The report holds no path into the machine, user or machine name: the
# program and its plugins copied into a folder of a distinctive name, home,
# temporary and current folders in it, and (Windows) a plugin that does not
# load, whose error text names its file.
set(_zelvik_check_around)
if(ZELVIK_WINE_RUN)
  list(APPEND _zelvik_check_around launcher ${ZELVIK_WINE_RUN})
endif()
if(WIN32)
  list(APPEND _zelvik_check_around plugin platforms $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
    plugin styles $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>)
endif()
foreach(plugins IN ITEMS good broken)
  if(plugins STREQUAL broken AND NOT WIN32)
    continue()
  endif()
  add_test(NAME zelvikCheckSafeToPaste_${plugins}
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/checkSafeToPaste.sh $<TARGET_FILE:zelvik-check> ${plugins}
      ${_zelvik_check_around})
  zelvik_test_environment(zelvikCheckSafeToPaste_${plugins})
endforeach()

# zelvik_wrong_kernel(<target>): an object library of the vector routine
# with a slip in its frame declarations, made from the shipped source at
# configure time: around its recursive call the core moves the stack pointer
# by a slot (32-bit x86) or two (x86-64, keeping the call aligned) that no
# row of its unwind tables declares, so every walk through a level below
# that call reads the wrong return address. Linked before the libraries,
# its symbols stand in for the shipped routine's.
function(zelvik_wrong_kernel target)
  set(source ${PROJECT_SOURCE_DIR}/kernels/asmDeterminant-${ZELVIK_ARCH}.asm)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} shipped)
  if(ZELVIK_ARCH STREQUAL x86)
    # The declared sub of 8 becomes an undeclared sub of 4 and a declared
    # one of 4; after the call, the declared add of 16 one of 12 and an
    # undeclared add of 4.
    string(REGEX REPLACE
      "\n        STACK_SUB 8([^\n]*\n        STACK_PUSH eax\n        STACK_PUSH edi\n        call    AsmDeterminantCore\n)        STACK_ADD 16\n"
      "\n        sub     esp, 4\n        STACK_SUB 4\\1        STACK_ADD 12\n        add     esp, 4\n"
      wrong "${shipped}")
  else()
    string(REGEX REPLACE
      "(\n        mov     rcx, rdi\n        mov     rdx, r14\n        call    AsmDeterminantCore\n)"
      "\n        sub     rsp, 16\\1        add     rsp, 16\n"
      wrong "${shipped}")
  endif()
  if(wrong STREQUAL shipped)
    message(FATAL_ERROR "${source}: the recursive call that zelvik_wrong_kernel changes is not where it was; "
      "update tests/check.cmake")
  endif()
  set(variant ${CMAKE_CURRENT_BINARY_DIR}/${target}.asm)
  file(WRITE ${variant}.new "${wrong}")
  file(COPY_FILE ${variant}.new ${variant} ONLY_IF_DIFFERENT)
  add_library(${target} OBJECT ${variant})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  zelvik_place_hot_code(${target})
endfunction()
zelvik_wrong_kernel(zelvik_kernel_wrongFrames)

# zelvik_wrong_check(<build> <routines> <failing checks> <shows> [<each line under>])
#   zelvik-check-<build>, given the routines named (checkWrongRoutines.cpp),
#   must fail exactly the checks listed ("&" between two), whose FAIL lines
#   and the lines under them show <shows> (an extended regular expression),
#   and each line under them match <each line under> where given.
function(zelvik_wrong_check build routines failing shows)
  zelvik_check_program(zelvik-check-${build} ${CMAKE_CURRENT_SOURCE_DIR}/checkWrongRoutines.cpp)
  target_compile_definitions(zelvik-check-${build} PRIVATE ZELVIK_CHECK_ROUTINES=${routines})
  set(under "${ARGN}")
  if(under STREQUAL "")
    set(under "-")
  endif()
  add_test(NAME zelvikCheckRejects_${build}
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/checkVerdict.sh $<TARGET_FILE:zelvik-check-${build}>
      "${failing}" "${shows}" "${under}" ${ZELVIK_WINE_RUN})
  zelvik_test_environment(zelvikCheckRejects_${build})
endfunction()

# How a part's process ended, in the words of this OS.
if(WIN32)
  set(_zelvik_fault "exception 0xc0000005 \\(access violation\\)")
  set(_zelvik_abort "exit status 3 \\(abort\\(\\)")
else()
  set(_zelvik_fault "signal 11 \\(SIGSEGV\\)")
  set(_zelvik_abort "signal 6 \\(SIGABRT")
endif()

# A result one bit off: the differences named are those of order 5 alone.
zelvik_wrong_check(wrongResult kWrongResult "recorded results, ASM" "line [0-9]+, order 5: 0x[0-9a-f]+ where"
  "^      (line [0-9]+, order 5: 0x|and [0-9]+ more$)")
# An access violation inside the routine, in both checks that call it at
# order 5, each at the first order-5 matrix.
zelvik_wrong_check(faulting kFaulting "recorded results, ASM&checked call, ASM" "${_zelvik_fault}.*, at .*order 5, line")
if(ZELVIK_SANITIZE)
  # AddressSanitizer would take the fault and end the process its own way;
  # here the fault must reach the parent as the system reports it.
  set_property(TEST zelvikCheckRejects_faulting APPEND PROPERTY ENVIRONMENT ASAN_OPTIONS=handle_segv=0)
endif()
# A routine that never returns.
zelvik_wrong_check(hanging kHanging "recorded results, Korvane"
  "no result within the time limit of 30 s; its process was stopped, at order 11, line")
# std::terminate, and the note of it.
zelvik_wrong_check(terminating kTerminating "recorded results, Korvane"
  "${_zelvik_abort}.*, at order 1, line.*std::terminate was called with no exception in flight")
# Unwind tables a slot short around the recursive call.
zelvik_wrong_check(wrongFrames kShipped "stack walk and C++ exception through ASM" "heap request 2")
target_link_libraries(zelvik-check-wrongFrames PRIVATE zelvik_kernel_wrongFrames)
