/*
 * Turns the text of a lens flare file into a list of sprite elements: load goes through the shared
 * effect-file loader, and parse appends one element per flare line.
 */
#include "graphics/effects/Flare.h"

#include "core/ColorSystem.h"
#include "core/StringUtil.h"
#include "graphics/effects/EffectFileReader.h"
#include "graphics/render/ShaderSystem.h"
#include "graphics/render/ShaderTypes.h"

std::unique_ptr<Resource> Flare::load(const std::string& name, const char* bytes, int32_t size)
{
    return loadEffectFile<Flare>(name, bytes, size);
}

void Flare::parse(const std::string& name, const char* bytes, int32_t count)
{
    readEffectKeys(name, bytes, count, "Unknown lensflare parm %s in %s\n", [&](const std::string& key, Tokenizer& tokens) {
        if (!equalsNoCase(key, "flare"))
            return false;
        FlareElement& element = elements.emplace_back();
        // The shader's name is taken as it stands, without a folder in front.
        assignShader(tokens.readString(false), element.shader, ShaderKindAlphaBlended);
        // The order of these reads is the order of the words in the line, the colour being a
        // single token. Without a colour system the element takes the default Color.
        element.position = tokens.getFloat(false);
        element.size = tokens.getFloat(false);
        element.alpha = tokens.getFloat(false);
        const std::string colorText = tokens.readString(false);
        const Color color = g_colorSystem ? g_colorSystem->parseColor(colorText) : Color{};
        element.color = {color.r, color.g, color.b};
        return true;
    });
}
