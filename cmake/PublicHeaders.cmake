# tess_public_headers(<target> <folder> [PRIVATE] [HEADERS <header>...])
#
# Gives <target> an include folder of its own, build/include/<target>, that
# holds links to the headers of <folder> (a path below the source root), all
# of them or those listed. Targets reach each other's headers only through
# these folders, so including a header of a target one does not link fails to
# compile: the layers of the tree are kept by the build. Sources keep naming
# headers by their place in the tree ("platform/canvas.h").
# PRIVATE: the headers are for the target's own sources only.
function(tess_public_headers target folder)
  cmake_parse_arguments(P "PRIVATE" "" "HEADERS" ${ARGN})
  set(source ${CMAKE_SOURCE_DIR}/${folder})
  if(P_HEADERS)
    set(headers ${P_HEADERS})
  else()
    file(GLOB headers RELATIVE ${source} CONFIGURE_DEPENDS ${source}/*.h)
  endif()
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  # Made afresh at every configure, so a removed header leaves no link.
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header ${headers})
    file(CREATE_LINK ${source}/${header} ${root}/${folder}/${header} SYMBOLIC)
  endforeach()

  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  elseif(P_PRIVATE)
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
