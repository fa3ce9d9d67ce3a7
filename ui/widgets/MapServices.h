// What the renderer asks of the two maps: the sector map, drawn in place of the 3-D scene while
// it is shown, and the minimap, drawn at the end of the 3-D passes; both keep textures of their
// own that a video restart uploads again. Each map implements its part and installs itself while
// it exists; with none installed the sector map is never shown and nothing is drawn or uploaded.
// Main thread only.
#pragma once

#include "core/Vector2.h"
#include "core/WorldPosition.h"

#include <cstdint>
#include <string>

class DatabaseEntry;

class WorldMapServices
{
public:
    virtual ~WorldMapServices() = default;

    // Prepares the sector map for this frame.
    virtual void update() {}
    // The user variable drawWorldMap: the map replaces the 3-D scene.
    virtual bool isShown() const { return false; }
    virtual void draw() {}
    // The map is being dragged by the pointer (the grab cursor shows).
    virtual bool isDragging() const { return false; }
    // The map's tooltip of what lies under the pointer, as UISystem::getHighlightText fills it;
    // outputs the map does not set keep their values.
    virtual void getHighlightText(std::string& /*text*/, std::string& /*secondText*/, Vector2& /*position*/,
                                  Vector2& /*size*/, float& /*backgroundAlpha*/, float& /*maxWidth*/)
    {
    }
    // Uploads every sector-map texture again from its kept pixels (after a video restart).
    virtual void reuploadTextures() {}
    // The level index the map shows (-1 none), and whether it shows its galaxy view.
    virtual int32_t getShownLevel() const { return -1; }
    virtual bool isGalaxyView() const { return false; }
    // How far a tile of a zone is explored on the map, weighted with its neighbours, 0 to 1;
    // nothing is explored until the map keeps its record.
    virtual float getExploredLevel(int32_t /*column*/, int32_t /*row*/, int32_t /*zone*/) const { return 0.0f; }
    // A mouse button offered after the menus: taken (true) while the map is shown.
    virtual bool handleButton(int32_t /*button*/, bool /*pressed*/, int32_t /*x*/, int32_t /*y*/) { return false; }
    // The wheel no widget took: zooms the shown map (1 in, -1 out); false while it is hidden.
    virtual bool handleScroll(int32_t /*direction*/) { return false; }
    // The UI made its menus anew: the map takes its menu and scroll bars again.
    virtual void findWidgets() {}
    // The explored sectors of a character, kept beside its character file.
    virtual void write(const std::string& /*characterName*/) const {}
    virtual void read(const std::string& /*characterName*/) {}
    // What the client game's mirrors tell the sector map: whether a level is known on it, the
    // gate an entity mirror found (its level, where it stands, its entry and the level it leads
    // to, -1 for a jump gate), and a rebuild of the explored-area image (a level starts, a new
    // world).
    virtual bool isLevelKnown(int32_t /*level*/) const { return false; }
    virtual void recordGate(int32_t /*gateLevel*/, const WorldPosition& /*gatePosition*/,
                            const DatabaseEntry* /*gateEntry*/, int32_t /*targetLevel*/)
    {
    }
    virtual void rebuildExploredImage() {}
};

class MiniMapServices
{
public:
    virtual ~MiniMapServices() = default;

    virtual void draw() {}
    // Uploads the minimap's 128 x 128 texture again from its kept pixels.
    virtual void reuploadTexture() {}
    // The user variables drawUI and miniMapOn are both set.
    virtual bool isShown() const { return false; }
    // A mouse button offered after the menus and the sector map; the minimap takes none yet.
    virtual bool handleButton(int32_t /*button*/, bool /*pressed*/, int32_t /*x*/, int32_t /*y*/) { return false; }
    // A new world: the map's drawing starts over.
    virtual void resetDrawCounter() {}
    // The minimap's tooltip under the pointer with the rectangle it belongs to; false (nothing
    // written) when it has none.
    virtual bool getHighlightText(std::string& /*text*/, Vector2& /*position*/, Vector2& /*size*/) const
    {
        return false;
    }
};

// The running maps, or null.
inline WorldMapServices* g_worldMapServices = nullptr;
inline MiniMapServices* g_miniMapServices = nullptr;
