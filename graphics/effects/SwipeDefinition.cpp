/*
 * Fills a SwipeDefinition from the text of an effect file. The bytes go through the loader
 * template shared by the effect files, and parse takes them key by key, the plain numbers through
 * a table of member pointers.
 */
#include "graphics/effects/SwipeDefinition.h"

#include "core/StringUtil.h"
#include "graphics/effects/EffectFileReader.h"

namespace
{
constexpr FloatKeyRow<SwipeDefinition> swipeDefinitionFloatKeys[] = {
    {"maxAge", &SwipeDefinition::maxAge},
    {"alpha", &SwipeDefinition::alpha},
    {"updateTime", &SwipeDefinition::updateTime},
};
}

std::unique_ptr<Resource> SwipeDefinition::load(const std::string& name, const char* bytes, int32_t size)
{
    return loadEffectFile<SwipeDefinition>(name, bytes, size);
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
            return readFloatKey(swipeDefinitionFloatKeys, key, tokens, *this);
        return true;
    });
    // Waits until the keys are read, since additive may stand after texture in the file and both
    // are needed to choose the shader.
    assignEffectTexture(textureName, additive, shader);
}
