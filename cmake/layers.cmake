# The layers, lowest first: platform, runtime, components and kernels and the
# compiled kernel, the form, app; what verifies the routines (verify/) and
# zelvik-check (check/) on top (docs/architecture.md). A library exposes to
# the libraries above it only its own headers: its public include directory
# is a folder of the build tree that holds links to them, named from the
# project root as the sources name them, and nothing else; a header marked
# internal is linked into a folder that only the library's own files see. So
# a library's file that includes a header of a layer it does not link, or
# another library's internal header, fails to compile. The public headers are
# the library's header set: with the tests, the build compiles each one on
# its own against the library's interface (VERIFY_INTERFACE_HEADER_SETS), so
# a header that includes what its library does not link fails too. What the
# compiler cannot see (an include relative to the file's folder, a call
# resolved only at the final link) is the layers test's (tests/layers.cmake).
# Tests and the bench name the whole tree.
#
# zelvik_layer_headers(<target> <folder or header>... [INTERNAL <header>...]):
# the library's headers, relative to the calling folder; a folder stands for
# every header (.h) and NASM include (.inc) under it. NASM includes are linked
# beside the headers (NASM takes the same include directories) but are not
# compiled as C++ headers.
function(zelvik_layer_headers target)
  cmake_parse_arguments(ARG "" "" "INTERNAL" ${ARGN})
  set(public_root ${CMAKE_BINARY_DIR}/layers/${target})
  set(internal_root ${CMAKE_BINARY_DIR}/layers-internal/${target})
  file(REMOVE_RECURSE ${public_root} ${internal_root})

  set(internal)
  foreach(item IN LISTS ARG_INTERNAL)
    get_filename_component(source ${item} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND internal ${source})
  endforeach()
  set(sources)
  foreach(item IN LISTS ARG_UNPARSED_ARGUMENTS)
    get_filename_component(source ${item} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(IS_DIRECTORY ${source})
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${source}/*.h ${source}/*.inc)
      list(APPEND sources ${found})
    else()
      list(APPEND sources ${source})
    endif()
  endforeach()
  list(REMOVE_ITEM sources ${internal})

  # <root>/<name from the project root> -> the source; the header names of
  # each kind, for the layers test.
  set(headers)
  set(names)
  set(internal_names)
  foreach(kind IN ITEMS public internal)
    if(kind STREQUAL "public")
      set(root ${public_root})
      set(files ${sources})
    else()
      set(root ${internal_root})
      set(files ${internal})
    endif()
    foreach(source IN LISTS files)
      file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${source})
      get_filename_component(parent ${root}/${name} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${source} ${root}/${name} SYMBOLIC)
      if(kind STREQUAL "internal")
        list(APPEND internal_names ${name})
      else()
        list(APPEND names ${name})
        if(name MATCHES "\\.h$")
          list(APPEND headers ${root}/${name})
        endif()
      endif()
    endforeach()
  endforeach()

  target_include_directories(${target} PUBLIC ${public_root})
  if(headers)
    target_sources(${target} PUBLIC FILE_SET HEADERS BASE_DIRS ${public_root} FILES ${headers})
    # moc reads the headers themselves, where the library lists them.
    set_source_files_properties(${headers} PROPERTIES SKIP_AUTOGEN ON)
  endif()
  if(internal_names)
    target_include_directories(${target} PRIVATE ${internal_root})
  endif()
  if(BUILD_TESTING)
    set_property(TARGET ${target} PROPERTY VERIFY_INTERFACE_HEADER_SETS ON)
  endif()
  set_property(TARGET ${target} PROPERTY ZELVIK_HEADERS ${names})
  set_property(TARGET ${target} PROPERTY ZELVIK_INTERNAL_HEADERS ${internal_names})
  set_property(GLOBAL APPEND PROPERTY ZELVIK_LAYER_LIBRARIES ${target})
endfunction()
