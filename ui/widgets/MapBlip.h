// One map icon: built anew every frame by the world map and by the minimap, copied by value. The
// two maps read some fields each in its own way: the sector map's size is half the drawn side in
// map units, the minimap's the whole side in virtual-screen units; the minimap pins way points by
// their anchor, and its kind 5 is another player.
#pragma once

#include "core/ResourceHandle.h"
#include "core/Vector3.h"
#include "core/WorldPosition.h"

#include <cstdint>
#include <string>
#include <unordered_map>

class DatabaseEntry;

// The icon a database entry names in its BlipTexture (an unset handle without one), assigned once
// per entry and kept in the map's cache.
using EntryIconCache = std::unordered_map<const DatabaseEntry*, ResourceHandle>;
const ResourceHandle& entryBlipTexture(EntryIconCache& cache, const DatabaseEntry* entry);
// The text of a way point's icon on either map: its name, or "Way point" in the colour of its
// number, then the description line.
std::string wayPointBlipText(const std::string& name, int32_t number);

// What an icon shows: it chooses the texture of an icon without its own and what a click does.
enum MapBlipKind : int32_t
{
    MapBlipEntity = 0,          // an entity, another player, a town NPC area
    MapBlipGate = 1,            // the bound gate, an activated jump gate; a level in the galaxy view
    MapBlipCovenant = 2,        // a covenant's location
    MapBlipConnection = 3,      // a level connection
    MapBlipTownGate = 4,        // a town gate, the covenant gate
    MapBlipLocalPlayer = 5,     // on the sector map; on the minimap kind 5 is another player
    MapBlipOtherPlayer = 5,
    MapBlipStairsUp = 6,        // a link gate to a lower level index, from or to a dungeon
    MapBlipStairsDown = 7,      // a link gate to a higher level index, from or to a dungeon
    MapBlipQuestAvailable = 8,  // minimap: an entity offers a quest the player has not taken
    MapBlipQuestToHandIn = 9,   // minimap: an entity waits for a finished quest
    MapBlipStoredObject = 10,
    MapBlipStarLane = 11,       // a link of type 2 between levels that are no dungeons
    MapBlipWormhole = 12,       // a link of another type between levels that are no dungeons
    MapBlipWayPoint = 13,
};

// The icon textures the sector map and the minimap share: stairs up, stairs down, star lane,
// wormhole, way point, jump gate.
inline constexpr const char* mapIconTextureNames[] = {
    "Textures/UI/stairsUp.tga",
    "Textures/UI/stairsDown.tga",
    "Textures/Icons/Objects/starlane.tga",
    "Textures/Icons/Objects/wormhole.tga",
    "Textures/Icons/Objects/waypoint.tga",
    "Textures/Icons/Objects/jumpGate.tga",
};

struct MapBlip
{
    WorldPosition anchor{-1, 0.0f, 0.0f, true}; // the minimap pins by it
    WorldPosition position{-1, 0.0f, 0.0f, true};
    Vector3 color{0.0f, 0.0f, 0.0f};
    int32_t kind = MapBlipEntity;
    float size = 0.0f; // half the side of the drawn square, in map units
    std::string text;  // tooltip text
    int32_t index = -1; // a level, gate, town-gate or covenant index depending on the kind
    ResourceHandle texture; // none takes the kind's texture
    bool onTop = false;     // drawn in the second pass
};
