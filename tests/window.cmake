# The window: the order box, the stored form and its anchors, the pane's
# lines, the GO run and the error box. GUI tests drive the real widgets on the
# offscreen platform. Each runs with a "." as the user's decimal separator,
# and the tests that read or write numbers run once more with a decimal comma
# (on Linux the locale de_DE.UTF-8, which scripts/test generates).
set(windowTests test_spinEdit test_form test_memoLines test_goRun test_errorBox)
foreach(test IN LISTS windowTests)
  zelvik_add_test(${test} SOURCES ${test}.cpp formDriver.h LIBS zelvik_mainunit)
endforeach()
target_sources(test_goRun PRIVATE recordingForm.h)
target_sources(test_errorBox PRIVATE boxDriver.h)

foreach(test IN ITEMS test_spinEdit test_goRun)
  zelvik_add_test_run(${test}_decimalComma ${test} SEPARATOR ,)
endforeach()
