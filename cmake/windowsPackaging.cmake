# The Windows packages of ${ZELVIK_PROGRAM}: cpack in the build tree (or cpack
# --preset win64 / win32) writes ${ZELVIK_PROGRAM}-<version>-windows.zip, the
# installed folder as it is, and ${ZELVIK_PROGRAM}-<version>-setup.exe, an NSIS
# installer for the current user that needs no administrator rights: it
# installs into %LOCALAPPDATA%\Programs\${ZELVIK_PROGRAM}, adds a Start-menu
# entry and registers its uninstaller under HKCU. The two programs have their
# own names, folders and registry keys, so they install side by side.
if(NOT WIN32)
  return()
endif()

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME ${ZELVIK_PROGRAM})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zelvik")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Determinant benchmark: compiled C++ against hand-written SSE")
set(CPACK_PACKAGE_FILE_NAME ${ZELVIK_PROGRAM}-${PROJECT_VERSION}-windows)
set(CPACK_STRIP_FILES ON)

# The MIT licence asks for no consent: no licence page. The licences of
# everything installed are in the folder (NOTICES.txt, licenses\).
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)

# The same bytes from every build of a commit (cmake/reproduciblePackage.cmake),
# the zip's files in sorted order (cmake/sortedZip.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/reproduciblePackage.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/sortedZip.cmake)
# cpack reads the project file once per generator: the installer's file
# name, and what shows the build's version (ZELVIK_BUILD_VERSION, read by the
# file's start): the welcome page, which says what is installed, where and
# for whom, and the branding line under every page. CPack's template uses
# the first Modern UI, whose welcome page is an InstallOptions page: its
# text is an INI value, with \r\n for a line break and \\ for a backslash
# (a path expanded on the user's machine could hold "\n", so none is).
set(_zelvik_welcome_bench "")
if(ZELVIK_BENCH)
  set(_zelvik_welcome_bench [[zelvik-bench.exe: the console bench of both routines\\r\\n]])
endif()
string(CONFIGURE [[
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-setup")
endif()
set(CPACK_ZELVIK_BRANDING_TEXT "Zelvik ${ZELVIK_BUILD_VERSION}")
set(CPACK_ZELVIK_WELCOME_TEXT "This installs @ZELVIK_DISPLAY_NAME@ ${ZELVIK_BUILD_VERSION} for you alone: no administrator rights are needed.\\r\\n\\r\\n\
@ZELVIK_PROGRAM@.exe: the benchmark's window, with a Start-menu entry\\r\\n\
zelvik-check.exe: checks the program on this machine\\r\\n\
@_zelvik_welcome_bench@\\r\\n\
They go into %LOCALAPPDATA%\\\\Programs\\\\@ZELVIK_PROGRAM@ (the next pages let you choose another folder), with the Qt and MinGW run-time DLLs they need and the notices of all of it.\\r\\n\\r\\n\
Click Next to continue.")
]] _zelvik_cpack_windows @ONLY)
file(APPEND ${CPACK_PROJECT_CONFIG_FILE} "${_zelvik_cpack_windows}")

set(CPACK_PACKAGE_INSTALL_DIRECTORY ${ZELVIK_PROGRAM})
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${ZELVIK_PROGRAM})
# CPackConfig.cmake takes the value as a quoted string: its backslash escaped.
set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\\\Programs")
set(CPACK_NSIS_PACKAGE_NAME "${ZELVIK_DISPLAY_NAME}")  # also the Start-menu folder
set(CPACK_NSIS_DISPLAY_NAME "${ZELVIK_DISPLAY_NAME}")  # in the list of installed apps
set(CPACK_PACKAGE_EXECUTABLES ${ZELVIK_PROGRAM} "${ZELVIK_DISPLAY_NAME}")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME ${ZELVIK_PROGRAM}.exe)
# The install key Software\Zelvik\<program> is the template's; its vendor
# parent goes too once empty (the other program may still be installed). This
# hook runs before the template deletes the install key, so it deletes it first.
# (Neither name has a space, so NSIS needs no quotes; CPackConfig.cmake takes
# the value as a quoted string, so its backslashes are escaped.)
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
  "DeleteRegKey SHCTX Software\\\\Zelvik\\\\${ZELVIK_PROGRAM}\nDeleteRegKey /ifempty SHCTX Software\\\\Zelvik")
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)

set(_zelvik_icon ${PROJECT_SOURCE_DIR}/app/icons/zelvik.ico)
if(EXISTS ${_zelvik_icon})
  set(CPACK_NSIS_MUI_ICON ${_zelvik_icon})
  set(CPACK_NSIS_MUI_UNIICON ${_zelvik_icon})
endif()
# Zelvik's icon beside the welcome and finish pages and in the other pages'
# header, instead of NSIS's own pictures (app/icons/render.sh makes them).
set(CPACK_NSIS_MUI_WELCOMEFINISHPAGE_BITMAP ${PROJECT_SOURCE_DIR}/app/icons/zelvik-installer.bmp)
set(CPACK_NSIS_MUI_UNWELCOMEFINISHPAGE_BITMAP ${PROJECT_SOURCE_DIR}/app/icons/zelvik-installer.bmp)
set(CPACK_NSIS_MUI_HEADERIMAGE ${PROJECT_SOURCE_DIR}/app/icons/zelvik-installer-header.bmp)

# CPack's NSIS template asks for elevation, and installs for all users when
# it gets it (HKLM, the common Start menu) or else into Documents. A copy of
# it, found first through CPACK_MODULE_PATH, stays with the current user; it
# also shows the build on the welcome page and below every page, and stores
# no file's date (NSIS keeps each file's by default, and CPack writes the
# installer's page file at packaging time): the installed files are dated
# when they are installed.
file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in _zelvik_nsis)
foreach(change
    "@CPACK_NSIS_BRANDING_TEXT_CODE@=>BrandingText \"@CPACK_ZELVIK_BRANDING_TEXT@\""
    "!insertmacro MUI_PAGE_WELCOME=>!define MUI_WELCOMEPAGE_TEXT \"@CPACK_ZELVIK_WELCOME_TEXT@\"\n  !insertmacro MUI_PAGE_WELCOME"
    "  SetCompressor @CPACK_NSIS_COMPRESSOR@=>  SetCompressor @CPACK_NSIS_COMPRESSOR@\n  SetDateSave off"
    "RequestExecutionLevel admin=>RequestExecutionLevel user"
    "SetShellVarContext all=>SetShellVarContext current"
    "$DOCUMENTS\\@CPACK_PACKAGE_INSTALL_DIRECTORY@=>@CPACK_NSIS_INSTALL_ROOT@\\@CPACK_PACKAGE_INSTALL_DIRECTORY@")
  string(REPLACE "=>" ";" change "${change}")
  list(GET change 0 from)
  list(GET change 1 to)
  string(FIND "${_zelvik_nsis}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "CPack's NSIS template has no \"${from}\" any more: "
      "see how it chooses between current user and all users")
  endif()
  string(REPLACE "${from}" "${to}" _zelvik_nsis "${_zelvik_nsis}")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/cpack-nsis/NSIS.template.in "${_zelvik_nsis}")
set(CPACK_MODULE_PATH ${CMAKE_BINARY_DIR}/cpack-nsis)

include(CPack)
