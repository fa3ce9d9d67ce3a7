#include "ui/widgets/MiniMap.h"

#include "core/UserVarSystem.h"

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

bool MiniMap::isShown() const
{
    return g_userVarSystem && g_userVarSystem->getBool("drawUI") && g_userVarSystem->getBool("miniMapOn");
}
