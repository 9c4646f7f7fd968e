# Layers that the build enforces. Each core folder is one static library; a target sees the
# headers of its own folder and of the targets it links, and nothing else, so a wrong-way
# #include fails to compile.
#
# The headers are reached through generated forwarding headers under the build folder
# (layers/<target>/<folder>/<name>.h, each one line that includes the real file), one include root
# per target, instead of the whole src/ folder as a single root.

# platterkin_layer(<target> FOLDER <folder> SOURCES <files>... [PUBLIC <targets>...] [PRIVATE <targets>...])
function(platterkin_layer target)
  cmake_parse_arguments(L "" "FOLDER" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${target} STATIC ${L_SOURCES})
  platterkin_expose_headers(${target} ${L_FOLDER})
  target_link_libraries(${target} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
endfunction()

# platterkin_header_layer(<target> FOLDER <folder> [PUBLIC <targets>...]): a layer of headers only.
function(platterkin_header_layer target)
  cmake_parse_arguments(L "" "FOLDER" "PUBLIC" ${ARGN})
  add_library(${target} INTERFACE)
  platterkin_expose_headers(${target} ${L_FOLDER})
  target_link_libraries(${target} INTERFACE ${L_PUBLIC})
endfunction()

# Gives `target` (and whatever links it) an include root that holds forwarding headers for the
# headers of src/<folder>.
function(platterkin_expose_headers target folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    file(CONFIGURE OUTPUT ${root}/${folder}/${name} CONTENT "#include \"${header}\"\n" @ONLY)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
