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
target_sources(test_errorBox PRIVATE boxDriver.h recordingForm.h runBlock.h)

foreach(test IN ITEMS test_spinEdit test_goRun)
  zelvik_add_test_run(${test}_decimalComma ${test} SEPARATOR ,)
endforeach()

# Where the window opens, on an offscreen screen of 1920x1080 pixels: at scale
# factor 1 the stored place fits and stays; at 2 (960x540) the window moves to
# fit. The offscreen default of 800x800 is narrower than the stored form, so
# test_form, which expects the stored place, runs on this screen too.
if(ZELVIK_WINE_RUN)
  set(qtPrefix WINEQT_)
else()
  set(qtPrefix QT_)
endif()
zelvik_add_test(test_windowPlace SOURCES test_windowPlace.cpp LIBS zelvik_mainunit
  ENVIRONMENT ZELVIK_TEST_WINDOW_PLACE=stored)
zelvik_add_test_run(test_windowPlace_scaled test_windowPlace
  ENVIRONMENT ZELVIK_TEST_WINDOW_PLACE=moved ${qtPrefix}SCALE_FACTOR=2)
foreach(test IN ITEMS test_windowPlace test_windowPlace_scaled test_form)
  set_tests_properties(${test} PROPERTIES ENVIRONMENT_MODIFICATION
    "${qtPrefix}QPA_PLATFORM=string_append::configfile=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/screen-1920x1080.json")
endforeach()

# The timed reports against a counter of the test's own, linked in place of
# the system's (fakeCounter.h).
zelvik_add_test(test_timing SOURCES test_timing.cpp fakeCounter.h fakeCounter.cpp formDriver.h LIBS zelvik_mainunit)

# Start-up as the program takes it, with a decimal comma as the user's
# separator; the window icon compiled in as in the program.
zelvik_add_test(test_startUp SOURCES test_startUp.cpp formDriver.h ${PROJECT_SOURCE_DIR}/app/icons/zelvik.qrc
  LIBS zelvik_program SEPARATOR ,)
set_target_properties(test_startUp PROPERTIES AUTORCC ON)

# Start-up under Wine: the platform asked for and Wine's own fonts. The
# offscreen platform gets no font folder here, so that Tahoma can come from
# Wine's fonts only.
if(ZELVIK_WINE_RUN)
  set(underWine 1)
else()
  set(underWine 0)
endif()
zelvik_add_test(test_underWine SOURCES test_underWine.cpp LIBS zelvik_program ENVIRONMENT ZELVIK_TEST_UNDER_WINE=${underWine})
set_tests_properties(test_underWine PROPERTIES ENVIRONMENT_MODIFICATION ${qtPrefix}QPA_FONTDIR=unset:)
