# The window: the order box, the stored form and its anchors, the pane's
# lines, the GO run and the error box. GUI tests drive the real widgets on the
# offscreen platform. Each runs with a "." locale, and the tests that read or
# write numbers run once more with a decimal comma (the locale must be
# installed: scripts/test generates it).
set(windowTests test_spinEdit test_form test_memoLines test_goRun test_errorBox)
foreach(test IN LISTS windowTests)
  zelvik_add_test(${test} SOURCES ${test}.cpp formDriver.h LIBS zelvik_mainunit ENVIRONMENT LC_ALL=C.UTF-8)
endforeach()
target_sources(test_goRun PRIVATE recordingForm.h)
target_sources(test_errorBox PRIVATE boxDriver.h)

foreach(test IN ITEMS test_spinEdit test_goRun)
  add_test(NAME ${test}_decimalComma COMMAND ${test})
  set_tests_properties(${test}_decimalComma PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=de_DE.UTF-8")
endforeach()
