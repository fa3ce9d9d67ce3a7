/*
 * Turns the text of a beam file into a BeamDefinition. load hands the bytes to the shared effect
 * loader, and parse has readKey called for the keys found: the keys with special handling are
 * tried first, then the flags, then the floats. Whatever depends on several keys, the end sizes
 * and the texture's shader, is settled after the last key, so the order of keys in the file does
 * not matter.
 */
#include "graphics/effects/BeamDefinition.h"

#include "core/StringUtil.h"
#include "graphics/effects/EffectFileReader.h"

namespace
{
using Def = BeamDefinition;

// A key whose mere presence sets its field to true; no value is read for it.
struct FlagKey
{
    const char* key;
    bool Def::*field;
};
constexpr FlagKey flagKeys[] = {
    {"linked", &Def::linked},
    {"additive", &Def::additive},
    {"fade", &Def::fade},
};

constexpr FloatKeyRow<Def> floatKeys[] = {
    {"size", &Def::size},
    {"maxAge", &Def::maxAge},
    {"alpha", &Def::alpha},
    {"length", &Def::length},
    {"segmentLength", &Def::segmentLength},
    {"minOffset", &Def::minOffset},
    {"maxOffset", &Def::maxOffset},
    {"startSize", &Def::startSize},
    {"endSize", &Def::endSize},
    {"changeTime", &Def::changeTime},
    {"randomEndPoint", &Def::randomEndPoint},
};
}

std::unique_ptr<Resource> BeamDefinition::load(const std::string& name, const char* bytes, int32_t size)
{
    return loadEffectFile<BeamDefinition>(name, bytes, size);
}

void BeamDefinition::parse(const std::string& name, const char* bytes, int32_t count)
{
    std::string textureName;
    readEffectKeys(name, bytes, count, "Unknown beam parm %s in %s\n",
                   [&](const std::string& key, Tokenizer& tokens) { return readKey(key, tokens, textureName); });
    // The end widths fall back to the final size: size 4 with startSize 2 gives 2 at the start and
    // 4 at the end. A file that writes -1 itself gets the same fallback.
    if (startSize == -1.0f)
        startSize = size;
    if (endSize == -1.0f)
        endSize = size;
    // Left until now because additive may stand after texture in the file.
    assignEffectTexture(textureName, additive, shader);
}

bool BeamDefinition::readKey(const std::string& key, Tokenizer& tokens, std::string& textureName)
{
    if (equalsNoCase(key, "texture"))
        textureName = tokens.readString(false);
    else if (equalsNoCase(key, "color"))
        color = readVector3(tokens);
    else if (equalsNoCase(key, "numSegments"))
        numSegments = tokens.getInt(false);
    else if (equalsNoCase(key, "endPointsFromEntity"))
        endPointsFromEntity = tokens.getBool();
    else
    {
        for (const FlagKey& row : flagKeys)
            if (equalsNoCase(key, row.key))
            {
                this->*row.field = true;
                return true;
            }
        return readFloatKey(floatKeys, key, tokens, *this);
    }
    return true;
}
