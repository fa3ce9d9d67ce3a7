#include "server/behaviors/SpawnSystem.h"

SpawnSystem* g_spawnSystem = nullptr;

void SpawnSystem::load() {}
