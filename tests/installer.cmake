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
set(installed ${ZELVIK_PROGRAM}.exe zelvik-check.exe README-windows.txt ${ZELVIK_WINDOWS_RUNTIME_FILES}
  ${ZELVIK_NOTICES_FILES})
if(ZELVIK_BENCH)
  list(APPEND installed zelvik-bench.exe)
endif()
add_test(NAME installerUnderWine
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/installerUnderWine.sh
    ${CMAKE_COMMAND} ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR}/CPackConfig.cmake
    ${ZELVIK_PROGRAM} ${PROJECT_VERSION}
    $<TARGET_FILE_DIR:Qt6::QOffscreenIntegrationPlugin> ${installed})
set_tests_properties(installerUnderWine PROPERTIES TIMEOUT 600)

# The packages again, twice (windowsPackages.py): the same bytes, dated at
# the commit, no build folder in any file (the trees, the user's home, the
# cache of the Qt for Windows), our programs' import tables in the order of
# their import libraries' names (cmake/importLibraries.cmake), and the
# notices of everything in them.
# MinGW's run-time DLLs are shipped as Debian built them; the bench with
# its studies (these presets') is not what a release ships.
get_filename_component(_zelvik_cache ${ZELVIK_WINDOWS_QT} DIRECTORY)
set(_zelvik_as_built)
foreach(dll IN LISTS ZELVIK_WINDOWS_DLLS)
  if(NOT dll MATCHES "^\\$<")  # Qt's, named by generator expressions, are built here
    get_filename_component(name ${dll} NAME)
    list(APPEND _zelvik_as_built ${name})
  endif()
endforeach()
list(JOIN _zelvik_as_built "," _zelvik_as_built)
set(_zelvik_unchecked)
if(ZELVIK_BENCH_STUDIES)
  set(_zelvik_unchecked zelvik-bench.exe)
endif()
add_test(NAME windowsPackages
  COMMAND ${ZELVIK_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/windowsPackages.py
    --as-built=${_zelvik_as_built} --paths-unchecked=${_zelvik_unchecked}
    --import-libraries=${CMAKE_BINARY_DIR}/importLibraries,${CMAKE_DLLTOOL}
    ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR}/CPackConfig.cmake ${ZELVIK_PROGRAM} ${PROJECT_VERSION}
    ${ZELVIK_BUILD_VERSION_CMAKE} ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} ${_zelvik_cache} $ENV{HOME})
set_tests_properties(windowsPackages PROPERTIES TIMEOUT 600)

# The launcher in a fresh HOME (wineRunFreshHome.sh): its own prefix, made
# cleanly at the first run and reused at the next.
add_test(NAME wineRunFreshHome
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wineRunFreshHome.sh
    ${ZELVIK_WINE_RUN} $<TARGET_FILE:${ZELVIK_PROGRAM}> $<TARGET_FILE:test_startUp>)
set_tests_properties(wineRunFreshHome PROPERTIES TIMEOUT 300)
