#include "graphics/render/ShaderSystem.h"

ShaderSystem* g_shaderSystem = nullptr;

void ShaderSystem::loadAll() {}
