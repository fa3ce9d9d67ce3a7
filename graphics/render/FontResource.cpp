#include "graphics/render/FontResource.h"

#include "core/FileSystem.h"

namespace
{
std::string fontName(const std::string& resourceName)
{
    std::string name = stripDirectory(resourceName);
    const int dot = findExtensionStart(name, 0);
    if (dot >= 0)
        name.resize(static_cast<size_t>(dot));
    return name;
}

std::unique_ptr<Resource> emptyFont(const std::string& resourceName)
{
    auto font = std::make_unique<FontResource>();
    font->name = fontName(resourceName);
    font->keepsBuffer = false;
    return font;
}
}

FontResource::FontResource()
{
    charIndexes.fill(-1);
}

std::unique_ptr<Resource> FontResource::load(const std::string& name, const char*, int32_t, int32_t)
{
    return emptyFont(name);
}

std::unique_ptr<Resource> FontResource::createFallback(const std::string& name)
{
    return emptyFont(name);
}
