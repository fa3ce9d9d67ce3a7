// The minimap. One object for the life of the program (g_miniMap). Main thread only.
#pragma once

#include "ui/widgets/MapServices.h"

// Installs itself as the renderer's g_miniMapServices while it exists.
class MiniMap : public MiniMapServices
{
public:
    MiniMap();
    ~MiniMap() override;

    virtual void registerVars();
    bool isShown() const override;
};

extern MiniMap* g_miniMap;
