// The one generated world (the sector) as the application spine sees it: the levels waiting to be
// built, the area-file loader and the reset between games. Owned by the spine through g_world
// (null while no world exists); main thread only.
#pragma once

class World
{
public:
    World() = default;
    virtual ~World() = default;

    // Builds every level flagged for (re)building from its area blocks; once per frame.
    virtual void buildPendingLevels();
    // Registers the resource loader of the area-file extension "ara".
    virtual void registerAreaLoader();
    // Drops the generated levels and world state after the server has ended its game.
    virtual void reset();
};

extern World* g_world;
