# Precompiled headers. A good part of a library file's compile time goes to the standard library's
# headers, which nearly every file includes; precompiled once per build, they are loaded instead of
# parsed in each file (measured on the sanitizer build: a tenth less compile time over the library
# files). One shared header, compiled by a small target of its own and reused by every library and
# the application spine: their compiler flags are the same, and a file whose flags differ opts out
# (SKIP_PRECOMPILE_HEADERS). Only the standard library is in it. Our own headers would save more,
# but a forced include changes what a file sees: a file's own helper then meets a function or a
# class of the same name from a header it never included ("call of overloaded ... is ambiguous"),
# and a file would compile only with the header. A file still includes what it uses: -DTE_PCH=OFF
# builds without the header.
# The test programs have none: their batches (tests/CMakeLists.txt) already parse the headers once
# per batch, and the time left there is code generation, which a precompiled header does not save
# (measured: no gain with GoogleTest and the tests' most included headers precompiled). Nor have
# the fuzz targets' seed runs: their files are small, and loading the header costs what it saves.
# On by default in the sanitizer builds, whose compile time it cuts. An optimised build of g++ 12
# warns falsely there (-Warray-bounds on a string concatenation) when the standard headers come
# precompiled, so the game's own builds parse them in each file as before.
if(TE_SANITIZE OR TE_SANITIZE_THREAD)
  set(te_pch_default ON)
else()
  set(te_pch_default OFF)
endif()
option(TE_PCH "Precompile the standard library's headers for the libraries" ${te_pch_default})

set(te_pch_headers
  <algorithm> <array> <atomic> <bit> <bitset> <cctype> <cerrno> <chrono> <climits> <cmath> <cstdarg>
  <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <ctime> <deque> <functional> <initializer_list>
  <iterator> <limits> <map> <memory> <mutex> <new> <numbers> <optional> <set> <sstream> <string>
  <string_view> <thread> <tuple> <type_traits> <unordered_map> <unordered_set> <utility> <variant>
  <vector>)

if(TE_PCH)
  set(source "${CMAKE_BINARY_DIR}/pch/std.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "// The precompiled header's own target compiles nothing else.\n")
  add_library(te_pch_std OBJECT "${source}")
  target_precompile_headers(te_pch_std PRIVATE ${te_pch_headers})
  # The libraries that reuse the header compile at its optimisation level: the compiler refuses a
  # precompiled header built at another.
  te_optimise(te_pch_std)
endif()

# te_use_pch(target): the target's files start from the precompiled header.
function(te_use_pch target)
  get_target_property(type ${target} TYPE)
  if(TE_PCH AND NOT type STREQUAL "INTERFACE_LIBRARY")
    target_precompile_headers(${target} REUSE_FROM te_pch_std)
  endif()
endfunction()
