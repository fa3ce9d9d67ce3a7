// The minimap. One object for the life of the program (g_miniMap). Main thread only.
#pragma once

class MiniMap
{
public:
    MiniMap() = default;
    virtual ~MiniMap() = default;

    virtual void registerVars();
};

extern MiniMap* g_miniMap;
