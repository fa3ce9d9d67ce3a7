#include "core/ResourceSystem.h"

ResourceSystem* g_resourceSystem = nullptr;

// Nothing is loaded in the background yet, so no loader thread is started.
void ResourceSystem::registerCommands() {}
