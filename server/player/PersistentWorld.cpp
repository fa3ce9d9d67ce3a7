#include "server/player/PersistentWorld.h"

PersistentWorld* g_persistentWorld = nullptr;

void PersistentWorld::save() {}
