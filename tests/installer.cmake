# The Windows installer under Wine (installerUnderWine.sh): cpack makes this
# tree's packages, and the setup program installs, starts and uninstalls the
# program in a Wine prefix of the test's own. Like test_packages it expects a
# full build before ctest (cpack's preinstall step builds what is missing).
if(NOT ZELVIK_WINE_RUN)
  return()
endif()

# What the installed folder must hold: the program, its check, the readme,
# the run-time DLLs and the plugins in their folders, and the bench where it
# is built.
set(installed ${ZELVIK_PROGRAM}.exe zelvik-check.exe README-windows.txt ${ZELVIK_WINDOWS_RUNTIME_FILES})
if(ZELVIK_BENCH)
  list(APPEND installed zelvik-bench.exe)
endif()
add_test(NAME installerUnderWine
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/installerUnderWine.sh
    ${CMAKE_COMMAND} ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR}/CPackConfig.cmake
    ${ZELVIK_PROGRAM} ${PROJECT_VERSION}
    $<TARGET_FILE_DIR:Qt6::QOffscreenIntegrationPlugin> ${installed})
set_tests_properties(installerUnderWine PROPERTIES TIMEOUT 600)

# The launcher in a fresh HOME (wineRunFreshHome.sh): its own prefix, made
# cleanly at the first run and reused at the next.
add_test(NAME wineRunFreshHome
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wineRunFreshHome.sh
    ${ZELVIK_WINE_RUN} $<TARGET_FILE:${ZELVIK_PROGRAM}> $<TARGET_FILE:test_startUp>)
set_tests_properties(wineRunFreshHome PROPERTIES TIMEOUT 300)
