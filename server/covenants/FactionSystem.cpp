#include "server/covenants/FactionSystem.h"

FactionSystem* g_factionSystem = nullptr;
