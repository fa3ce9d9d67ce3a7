// The sector map. One object for the life of the program (g_worldMap). Main thread only.
#pragma once

class WorldMap
{
public:
    WorldMap() = default;
    virtual ~WorldMap() = default;

    virtual void registerCommands();
};

extern WorldMap* g_worldMap;
