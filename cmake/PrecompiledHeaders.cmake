# Precompiled headers. Most of a library file's compile time goes to the standard library and our
# own headers that nearly every file includes (the vectors, the database entries, the settings and
# their enumerations, the shared model's bases); each is parsed once per build instead of once per
# file. Two shared headers, one per layer, so that no file is handed headers of a layer above its
# own: the core's (the core and the platform layer) and the game's (definitions and model on top,
# for everything from the definitions up). Each is compiled once, by a small target of its own, and
# reused by every target of its layer: the compiler flags of the libraries are the same, and a file
# whose flags differ opts out (SKIP_PRECOMPILE_HEADERS). A header listed here is still included by
# every file that uses it: -DTE_PCH=OFF builds without them and shows a missing include. A file that
# brings an enumeration's names into scope (using namespace) can meet a class of the header by the
# same name that it never included ("reference to 'Hull' is ambiguous"): it opts out as well.
# The test programs have none: their batches (tests/CMakeLists.txt) already parse the headers once
# per batch, and the time left there is code generation, which a precompiled header does not save
# (measured: no gain with GoogleTest and the tests' most included headers precompiled). Nor have
# the fuzz targets' seed runs: their files are small, and loading the header costs what it saves.
option(TE_PCH "Precompile the standard library and the widely included headers" ON)

set(te_pch_std
  <algorithm> <array> <atomic> <bit> <bitset> <cctype> <cerrno> <chrono> <climits> <cmath> <cstdarg>
  <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <ctime> <deque> <functional> <initializer_list>
  <iterator> <limits> <map> <memory> <mutex> <new> <numbers> <optional> <set> <sstream> <string>
  <string_view> <thread> <tuple> <type_traits> <unordered_map> <unordered_set> <utility> <variant>
  <vector>)

# The core's headers that most files include, directly or through others.
set(te_pch_core_headers
  core/Vector2.h core/EnumTable.h core/ColorSystem.h core/WorldPosition.h core/DatabaseEntryType.h
  core/DatabaseEntry.h core/StringUtil.h core/Vector3.h core/SimpleData.h core/TimeSpan.h
  core/ResourceHandle.h core/NumericUtil.h core/IntArray.h core/PlatformSystem.h
  core/WorldPosition3D.h core/SafePointer.h core/Matrix3.h core/UserVarRef.h core/DeltaMessage.h
  core/BitStream.h core/SafeClass.h core/Database.h core/RandomTimer.h core/ListenerType.h
  core/Listener.h core/CommandRecord.h)

# The definitions and the shared model that every game library builds on.
set(te_pch_game_headers
  definitions/Enumerations.h definitions/SettingsEnumerations.h definitions/GameSettingsKeys.h
  definitions/GameSettings.h definitions/DefinitionRegistry.h definitions/SkillDefinition.h
  definitions/QuestDefinition.h definitions/CovenantDefinition.h definitions/MonsterType.h
  definitions/MonsterArchetype.h definitions/CharacterClass.h definitions/BackgroundDefinition.h
  definitions/SkillTree.h definitions/PlanetType.h definitions/NpcChat.h
  definitions/MonsterAttributes.h definitions/MagicModifier.h definitions/Hull.h
  definitions/Formation.h definitions/Crime.h definitions/CovenantTrait.h definitions/Personality.h
  definitions/Attachment.h definitions/Activity.h definitions/TradeOffer.h model/StatusEffectBase.h
  model/ItemBase.h model/EntityBase.h model/InventoryGroup.h model/InventoryBase.h model/GameBase.h
  model/QuestBase.h)

# Project headers by their full path: the generated header includes them from the build tree.
function(te_pch_paths out)
  set(paths "")
  foreach(header IN LISTS ARGN)
    if(header MATCHES "^<")
      list(APPEND paths "${header}")
    else()
      list(APPEND paths "${PROJECT_SOURCE_DIR}/${header}")
    endif()
  endforeach()
  set(${out} "${paths}" PARENT_SCOPE)
endfunction()

# te_pch_donor(name headers...): the target te_pch_<name> that compiles the layer's header once.
function(te_pch_donor name)
  set(source "${CMAKE_BINARY_DIR}/pch/${name}.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "// The precompiled header's own target compiles nothing else.\n")
  add_library(te_pch_${name} OBJECT "${source}")
  te_pch_paths(paths ${ARGN})
  target_precompile_headers(te_pch_${name} PRIVATE ${paths})
endfunction()

# te_use_pch(target layer): the target's files start from the layer's precompiled header.
function(te_use_pch target layer)
  get_target_property(type ${target} TYPE)
  if(TE_PCH AND NOT type STREQUAL "INTERFACE_LIBRARY")
    target_precompile_headers(${target} REUSE_FROM te_pch_${layer})
  endif()
endfunction()

if(TE_PCH)
  te_pch_donor(core ${te_pch_std} ${te_pch_core_headers})
  te_pch_donor(game ${te_pch_std} ${te_pch_core_headers} ${te_pch_game_headers})
endif()
