#include "graphics/effects/EffectSystem.h"

EffectSystem* g_effectSystem = nullptr;

void EffectSystem::registerLoaders() {}
