# The layers (cmake/layers.cmake): each library's headers compile on their
# own against its interface, in every build with the tests; and layers.py
# checks what the compiler cannot (includes relative to a file's folder or
# from a folder two libraries share, internal headers, symbols resolved only
# at the final link), on this build's libraries and on a small tree of its
# own (test_layers.py).
add_custom_target(zelvik_layer_headers_verified ALL)
add_dependencies(zelvik_layer_headers_verified all_verify_interface_header_sets)

if(NOT CMAKE_NM)
  message(FATAL_ERROR "nm (binutils) not found: the layers test reads each library's symbols with it")
endif()

get_property(layerLibraries GLOBAL PROPERTY ZELVIK_LAYER_LIBRARIES)

# zelvik_link_closure(<target> <variable>): the layer libraries <target>
# links, directly or not.
function(zelvik_link_closure target variable)
  set(seen)
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    foreach(property IN ITEMS LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(linked ${current} ${property})
      if(NOT linked)
        continue()
      endif()
      foreach(item IN LISTS linked)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(item IN_LIST layerLibraries AND NOT item IN_LIST seen)
          list(APPEND seen ${item})
          list(APPEND pending ${item})
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${variable} ${seen} PARENT_SCOPE)
endfunction()

# A JSON list of strings.
function(zelvik_json_list variable)
  list(TRANSFORM ARGN PREPEND "\"")
  list(TRANSFORM ARGN APPEND "\"")
  list(JOIN ARGN ", " joined)
  set(${variable} "[${joined}]" PARENT_SCOPE)
endfunction()

set(entries)
foreach(library IN LISTS layerLibraries)
  get_target_property(sources ${library} SOURCES)
  get_target_property(folder ${library} SOURCE_DIR)
  set(files)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${folder})
    if(path MATCHES "^${PROJECT_SOURCE_DIR}/" AND NOT path MATCHES "^${CMAKE_BINARY_DIR}/")
      list(APPEND files ${path})
    endif()
  endforeach()
  get_property(headers TARGET ${library} PROPERTY ZELVIK_HEADERS)
  get_property(internal TARGET ${library} PROPERTY ZELVIK_INTERNAL_HEADERS)
  zelvik_link_closure(${library} links)
  zelvik_json_list(files ${files})
  zelvik_json_list(headers ${headers})
  zelvik_json_list(internal ${internal})
  zelvik_json_list(links ${links})
  list(APPEND entries "    {\"name\": \"${library}\", \"archive\": \"$<TARGET_FILE:${library}>\",
     \"files\": ${files},
     \"headers\": ${headers}, \"internal\": ${internal}, \"links\": ${links}}")
endforeach()
list(JOIN entries ",\n" entries)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layers.json CONTENT "{
  \"root\": \"${PROJECT_SOURCE_DIR}\",
  \"nm\": \"${CMAKE_NM}\",
  \"libraries\": [
${entries}
  ]
}
")

add_test(NAME layers COMMAND ${ZELVIK_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/layers.py ${CMAKE_BINARY_DIR}/layers.json)
add_test(NAME test_layers COMMAND ${ZELVIK_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/test_layers.py)
