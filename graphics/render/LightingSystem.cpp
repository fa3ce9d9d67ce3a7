#include "graphics/render/LightingSystem.h"

LightingSystem* g_lightingSystem = nullptr;

void LightingSystem::loadSettings() {}
