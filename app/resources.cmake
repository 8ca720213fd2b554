# Icon, Windows resources and desktop entry of ${ZELVIK_PROGRAM}.
# The PNGs and the ICO in icons/ are generated from icons/zelvik.svg by
# icons/render.sh and kept in the tree, so building needs no image tools.

set(ZELVIK_ICON_SIZES 16 32 48 64 128 256)

# Window icon, compiled in as :/icons/zelvik-<N>.png for each size above.
set_target_properties(${ZELVIK_PROGRAM} PROPERTIES AUTORCC ON)
target_sources(${ZELVIK_PROGRAM} PRIVATE icons/zelvik.qrc)

if(WIN32)
  # zelvik.rc (added by CMakeLists.txt) names its icon and manifest relative
  # to app/, and picks the file name of the version block by architecture.
  set_property(SOURCE zelvik.rc APPEND PROPERTY
    INCLUDE_DIRECTORIES ${CMAKE_CURRENT_SOURCE_DIR} ${ZELVIK_BUILD_VERSION_DIR})
  set_property(SOURCE zelvik.rc APPEND PROPERTY
    COMPILE_DEFINITIONS ZELVIK_ARCH_${ZELVIK_ARCH})
  # The resource compiler reads these at build time; rebuild when they change.
  set_property(SOURCE zelvik.rc APPEND PROPERTY OBJECT_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/icons/zelvik.ico
    ${CMAKE_CURRENT_SOURCE_DIR}/zelvik.manifest
    ${ZELVIK_BUILD_VERSION_HEADER})
  add_dependencies(${ZELVIK_PROGRAM} zelvik_build_version_text)
  if(MSVC)
    # The manifest comes from zelvik.rc; a second one from the linker would
    # clash with it as a duplicate RT_MANIFEST resource.
    target_link_options(${ZELVIK_PROGRAM} PRIVATE /MANIFEST:NO)
  endif()
else()
  # Desktop entry and themed icons, in component "desktop" so they can be
  # installed on their own: cmake --install <build> --component desktop.
  # The icons are named after the program, like the desktop entry, so that
  # zelvik-x64 and zelvik-x86 never install the same path (their packages
  # would conflict in dpkg otherwise).
  configure_file(zelvik.desktop.in
    ${CMAKE_CURRENT_BINARY_DIR}/${ZELVIK_PROGRAM}.desktop @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${ZELVIK_PROGRAM}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
    COMPONENT desktop)
  foreach(size IN LISTS ZELVIK_ICON_SIZES)
    install(FILES icons/zelvik-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME ${ZELVIK_PROGRAM}.png
      COMPONENT desktop)
  endforeach()
  install(FILES icons/zelvik.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${ZELVIK_PROGRAM}.svg
    COMPONENT desktop)
endif()
