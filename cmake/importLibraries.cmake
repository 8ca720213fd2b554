# The import libraries of a Windows program, every one reached through one
# folder of the build tree, build/<preset>/importLibraries/: links to MinGW's
# (every library in the compiler's search folders, the first folder's where
# two have one name, as -l finds them) and to Qt's, whose imported targets
# are pointed at their links.
#
# ld lays out a program's import table in the order of the import libraries'
# paths. With Qt's in the cache and MinGW's under /usr, that order would
# follow where the cache lies (a cache whose path sorts after "/usr" puts
# kernel32's imports first, one before it Qt's), so the same commit would
# give other bytes from another user's cache. Through one folder the order is
# that of the libraries' names alone.
#
# zelvik_import_libraries(<imported target>...): made once, for the whole
# build, with Qt's libraries of these targets.
function(zelvik_import_libraries)
  set(dir ${CMAKE_BINARY_DIR}/importLibraries)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-search-dirs
    OUTPUT_VARIABLE dirs OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX MATCH "(^|\n)libraries: =([^\n]*)" dirs "${dirs}")
  string(REPLACE ":" ";" dirs "${CMAKE_MATCH_2}")
  foreach(search IN LISTS dirs)
    file(GLOB libraries "${search}/lib*.a")
    foreach(library IN LISTS libraries)
      get_filename_component(name ${library} NAME)
      if(NOT EXISTS ${dir}/${name})
        file(CREATE_LINK ${library} ${dir}/${name} SYMBOLIC)
      endif()
    endforeach()
  endforeach()
  # ld searches the folders of -L before the compiler's own, which hold the
  # same files; every -l finds its library here.
  add_link_options("-L${dir}")
  foreach(target IN LISTS ARGN)
    get_target_property(library ${target} IMPORTED_IMPLIB_RELEASE)
    if(NOT library)
      message(FATAL_ERROR "${target} has no import library (IMPORTED_IMPLIB_RELEASE)")
    endif()
    get_filename_component(name ${library} NAME)
    if(NOT EXISTS ${dir}/${name})
      file(CREATE_LINK ${library} ${dir}/${name} SYMBOLIC)
    endif()
    set_target_properties(${target} PROPERTIES IMPORTED_IMPLIB_RELEASE ${dir}/${name})
  endforeach()
endfunction()
