#include "ui/widgets/WorldMap.h"

WorldMap* g_worldMap = nullptr;

void WorldMap::registerCommands() {}
