# zelvik-check (check/) under Wine, as a Windows user runs it: every check
# must pass. And a build of it whose vector routine is one bit off at order 5
# (checkWrongRoutine.cpp), which must fail the check of the recorded results
# alone and exit with a non-zero status.
if(NOT WIN32)
  return()
endif()

add_test(NAME zelvikCheck COMMAND zelvik-check)
zelvik_test_environment(zelvikCheck)

zelvik_check_program(zelvik-check-wrongRoutine ${CMAKE_CURRENT_SOURCE_DIR}/checkWrongRoutine.cpp)
add_test(NAME zelvikCheckRejectsWrongRoutine
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/checkRejectsWrongRoutine.sh ${ZELVIK_WINE_RUN}
    $<TARGET_FILE:zelvik-check-wrongRoutine>)
zelvik_test_environment(zelvikCheckRejectsWrongRoutine)
