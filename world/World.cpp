#include "world/World.h"

World* g_world = nullptr;

// No levels exist until world generation does; nothing is waiting to be built.
void World::buildPendingLevels() {}

void World::registerAreaLoader() {}

void World::reset() {}
