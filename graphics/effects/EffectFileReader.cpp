#include "graphics/effects/EffectFileReader.h"

#include "core/FileSystem.h"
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
