#include "ui/widgets/MiniMap.h"

MiniMap* g_miniMap = nullptr;

void MiniMap::registerVars() {}
