# The DLLs and API sets that the Windows package's files import, against the
# list in fixtures/windowsImports.txt, which also sets the oldest Windows they
# load on (windowsImports.py). The files are the zip's, as cpack makes it from
# this build tree: whatever the package holds is read, exe, DLL or plugin.
# Like installerUnderWine it expects a full build before ctest.
if(NOT WIN32)
  return()
endif()

add_test(NAME windowsImports
  COMMAND ${ZELVIK_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/windowsImports.py
    ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/windowsImports.txt ${ZELVIK_ARCH}
    --cpack ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR}/CPackConfig.cmake)
