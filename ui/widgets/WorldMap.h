// The sector map. One object for the life of the program (g_worldMap). Main thread only.
#pragma once

#include "ui/widgets/MapServices.h"

// Installs itself as the renderer's g_worldMapServices while it exists.
class WorldMap : public WorldMapServices
{
public:
    WorldMap();
    ~WorldMap() override;

    virtual void registerCommands();
};

extern WorldMap* g_worldMap;
