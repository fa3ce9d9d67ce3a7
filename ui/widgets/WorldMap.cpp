#include "ui/widgets/WorldMap.h"

WorldMap* g_worldMap = nullptr;

WorldMap::WorldMap()
{
    g_worldMapServices = this;
}

WorldMap::~WorldMap()
{
    if (g_worldMapServices == this)
        g_worldMapServices = nullptr;
}

void WorldMap::registerCommands() {}
