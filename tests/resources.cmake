# The resource set: what cmake --install lays down for a desktop (program,
# desktop entry, themed icons), the window icon compiled in from the .qrc, and
# the Windows resource files, which no Linux build compiles; a Windows build
# reads them back from its exe.
# The test installs the whole build tree into a temporary prefix, so it expects
# the program to be built already, as it is when ctest follows a full build.
if(NOT WIN32)
  include(GNUInstallDirs)
  zelvik_add_test(test_resources
    SOURCES test_resources.cpp ${PROJECT_SOURCE_DIR}/app/icons/zelvik.qrc
    LIBS Qt6::Gui)
  set_target_properties(test_resources PROPERTIES AUTORCC ON)
  target_compile_definitions(test_resources PRIVATE
    ZELVIK_CMAKE_COMMAND="${CMAKE_COMMAND}"
    ZELVIK_BUILD_DIR="${CMAKE_BINARY_DIR}"
    ZELVIK_BUILD_CONFIG="$<CONFIG>"
    ZELVIK_PROGRAM="${ZELVIK_PROGRAM}"
    ZELVIK_INSTALL_BINDIR="${CMAKE_INSTALL_BINDIR}"
    ZELVIK_INSTALL_DATADIR="${CMAKE_INSTALL_DATADIR}"
    ZELVIK_APP_SOURCE_DIR="${PROJECT_SOURCE_DIR}/app")
else()
  # What the resource compiler put into the program, read back from the exe.
  zelvik_add_test(test_exeResources SOURCES test_exeResources.cpp LIBS version zelvik_build_version)
  add_dependencies(test_exeResources ${ZELVIK_PROGRAM})
  target_compile_definitions(test_exeResources PRIVATE
    ZELVIK_PROGRAM="${ZELVIK_PROGRAM}"
    ZELVIK_PROGRAM_FILE="$<TARGET_FILE:${ZELVIK_PROGRAM}>"
    ZELVIK_APP_SOURCE_DIR="${PROJECT_SOURCE_DIR}/app")
endif()
