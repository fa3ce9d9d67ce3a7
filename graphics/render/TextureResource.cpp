#include "graphics/render/TextureResource.h"

#include "graphics/render/GraphicsSystem.h"

TextureResource::~TextureResource()
{
    if (glName > 0 && g_graphicsSystem)
        g_graphicsSystem->releaseTextureName(glName);
}
