# te_library(name "folder;folder" deps...): a static library of every .cpp directly inside the
# folders, found by glob so that a new file needs no CMake edit. A folder with no sources yet
# becomes an interface library that only forwards its dependencies.
function(te_library name folders)
  set(sources "")
  foreach(folder IN LISTS folders)
    file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(te_${name} STATIC ${sources})
    target_link_libraries(te_${name} PUBLIC ${ARGN})
  else()
    add_library(te_${name} INTERFACE)
    target_link_libraries(te_${name} INTERFACE ${ARGN})
  endif()
endfunction()

# te_optimise(target): the build's optimisation for the game's own code (TE_LIBRARY_OPTIMISATION),
# where the build sets one.
function(te_optimise target)
  get_target_property(type ${target} TYPE)
  if(TE_LIBRARY_OPTIMISATION AND NOT type STREQUAL "INTERFACE_LIBRARY")
    target_compile_options(${target} PRIVATE ${TE_LIBRARY_OPTIMISATION})
  endif()
endfunction()
