#include "graphics/effects/EffectFileReader.h"

#include "core/FileSystem.h"
#include "core/ResourceSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "graphics/render/ShaderTypes.h"

void assignEffectTexture(const std::string& textureName, bool additive, ResourceHandle& shader)
{
    if (textureName.empty())
        return;
    // Names may carry their folder already (the default effect's "Textures/white.tga" does); a
    // second one in front would name a file that is not there.
    assignShader(FileSystem::prependDirectory("Textures", textureName), shader,
                 additive ? ShaderKindAdditiveBlended : ShaderKindAlphaBlended);
}

void requestEffectFile(const std::string& name, ResourceHandle& handle)
{
    // The bundled data names its effects from the asset root ("Effects/Combat/normalHit.eff").
    if (g_resourceSystem && !name.empty())
        g_resourceSystem->request(FileSystem::prependDirectory("Effects", name), handle);
    else
        handle.release();
}

const Resource* getEffectResource(const ResourceHandle& handle)
{
    if (!handle.isSet() || !g_resourceSystem)
        return nullptr;
    return g_resourceSystem->getResource(handle);
}
