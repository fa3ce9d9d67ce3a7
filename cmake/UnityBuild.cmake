# Batched compiles of the libraries (a unity build). Most of a library file's compile time under the
# sanitizers goes to parsing and instantiating the headers it shares with its neighbours; a batch of
# files compiled as one unit does that once (measured on eight server files: 3.6x less CPU time as one
# batch). The files of a batch share one translation unit, so a helper a file keeps to itself (an
# anonymous namespace, a static function or constant, a macro) must carry a name no other file of its
# library uses: otherwise a call could bind to a neighbour's helper of the same name without an
# error. scripts/check-file-local-names.py checks that, and runs as the ctest entry "unity.names".
# A file whose compile options differ from its library's (COMPILE_OPTIONS, COMPILE_DEFINITIONS) is
# left out of the batches by CMake itself; a file that cannot be batched is marked
# SKIP_UNITY_BUILD_INCLUSION.
# On by default in the sanitizer builds, whose compile time it cuts; the game's own builds and
# -DTE_UNITY=OFF compile file by file, which also keeps every file compiling on its own.
if(TE_SANITIZE OR TE_SANITIZE_THREAD)
  set(te_unity_default ON)
else()
  set(te_unity_default OFF)
endif()
option(TE_UNITY "Compile the libraries' sources in batches of a few files" ${te_unity_default})
# Sixteen files a batch: under the address sanitizer most of a batch's time is code generation, which
# no batching saves, but the headers' parsing is shared by twice the files (measured on a cold build
# of every library: a fifth less processor time than with eight).
set(TE_UNITY_BATCH 16 CACHE STRING "Library sources compiled together in one batch")

# te_use_unity(target): the target's files compile in batches.
function(te_use_unity target)
  get_target_property(type ${target} TYPE)
  if(TE_UNITY AND NOT type STREQUAL "INTERFACE_LIBRARY")
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TE_UNITY_BATCH})
  endif()
endfunction()
