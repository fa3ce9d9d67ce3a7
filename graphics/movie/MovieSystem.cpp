#include "graphics/movie/MovieSystem.h"

MovieSystem* g_movieSystem = nullptr;

void MovieSystem::registerCommands() {}
void MovieSystem::registerBrandingVars() {}
void MovieSystem::unloadCodecs() {}

bool MovieSystem::isBusy() const
{
    return false;
}
