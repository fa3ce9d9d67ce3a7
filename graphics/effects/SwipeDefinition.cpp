#include "graphics/effects/SwipeDefinition.h"

#include "core/StringUtil.h"
#include "graphics/effects/EffectFileReader.h"

namespace
{
struct FloatKey
{
    const char* key;
    float SwipeDefinition::*field;
};
constexpr FloatKey floatKeys[] = {
    {"maxAge", &SwipeDefinition::maxAge},
    {"alpha", &SwipeDefinition::alpha},
    {"updateTime", &SwipeDefinition::updateTime},
};
}

std::unique_ptr<Resource> SwipeDefinition::load(const std::string& name, const char* bytes, int32_t size)
{
    auto definition = std::make_unique<SwipeDefinition>();
    definition->parse(name, bytes, size);
    return definition;
}

void SwipeDefinition::parse(const std::string& name, const char* bytes, int32_t count)
{
    std::string textureName;
    // Swipe files report an unknown key with the beam files' text.
    readEffectKeys(name, bytes, count, "Unknown beam parm %s in %s\n", [&](const std::string& key, Tokenizer& tokens) {
        if (equalsNoCase(key, "texture"))
            textureName = tokens.readString(false);
        else if (equalsNoCase(key, "additive"))
            additive = true;
        else if (equalsNoCase(key, "color"))
            color = readVector3(tokens);
        else
        {
            for (const FloatKey& row : floatKeys)
                if (equalsNoCase(key, row.key))
                {
                    this->*row.field = tokens.getFloat(false);
                    return true;
                }
            return false;
        }
        return true;
    });
    assignEffectTexture(textureName, additive, shader);
}
