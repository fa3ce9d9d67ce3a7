#include "graphics/effects/EffectSystem.h"

EffectSystem* g_effectSystem = nullptr;

EffectSystem::EffectSystem()
{
    g_effectServices = this;
}

EffectSystem::~EffectSystem()
{
    if (g_effectServices == this)
        g_effectServices = nullptr;
}

void EffectSystem::registerLoaders() {}
