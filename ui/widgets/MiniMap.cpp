#include "ui/widgets/MiniMap.h"

MiniMap* g_miniMap = nullptr;

MiniMap::MiniMap()
{
    g_miniMapServices = this;
}

MiniMap::~MiniMap()
{
    if (g_miniMapServices == this)
        g_miniMapServices = nullptr;
}

void MiniMap::registerVars() {}
