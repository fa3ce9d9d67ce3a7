#include "graphics/render/FontResource.h"

#include "core/FileSystem.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "graphics/render/ShaderSystem.h"
#include "graphics/render/ShaderTypes.h"

namespace
{
std::string fontName(const std::string& resourceName)
{
    // With the folder gone first, "fonts/main.fnt" becomes "main.fnt"; the dot at 4 then cuts it
    // to "main".
    std::string name = stripDirectory(resourceName);
    const int dot = findExtensionStart(name, 0);
    if (dot >= 0)
        name.resize(static_cast<size_t>(dot));
    return name;
}

std::unique_ptr<FontResource> namedFont(const std::string& resourceName)
{
    auto font = std::make_unique<FontResource>();
    font->name = fontName(resourceName);
    font->keepsBuffer = false;
    assignShader("Textures/Fonts/" + font->name + ".tga", font->page, ShaderKindInterface);
    return font;
}

// A keyword and the opening brace of its block; both are taken as they come.
void skipBlockStart(Tokenizer& tokenizer)
{
    std::string token;
    tokenizer.nextToken(token, true);
    tokenizer.nextToken(token, true);
}
}

FontResource::FontResource()
{
    // The array has no initializer of its own, so without this its entries would be indeterminate.
    charIndexes.fill(-1);
}

const FontGlyph* FontResource::findGlyph(int32_t codePageByte) const
{
    // A byte held in a signed char arrives negative above 127 and gets null, so pass the unsigned
    // value.
    if (codePageByte < 0 || codePageByte > 255)
        return nullptr;
    const int32_t index = charIndexes[static_cast<size_t>(codePageByte)];
    // Only the lower bound is tested here; whoever fills charIndexes must keep entries below 256.
    return index < 0 ? nullptr : &charData[static_cast<size_t>(index)];
}

std::unique_ptr<Resource> FontResource::loadFont(const std::string& name, const char* bytes, int32_t size)
{
    std::unique_ptr<FontResource> font = namedFont(name);
    // Null or empty input still yields a font: every index reads as 0, a glyph of zero size.
    Tokenizer tokenizer = Tokenizer::overFile(bytes, bytes && size > 0 ? static_cast<size_t>(size) : 0);
    std::string token;
    tokenizer.nextToken(token, true);
    font->fontSize = tokenizer.getInt(true);
    skipBlockStart(tokenizer);
    for (int32_t& index : font->charIndexes)
    {
        index = tokenizer.getInt(true);
        // A record outside the table would be read from beyond it.
        if (index < 0 || index > 255)
            index = -1;
    }
    // The closing brace of charIndexes.
    tokenizer.nextToken(token, true);
    skipBlockStart(tokenizer);
    for (FontGlyph& glyph : font->charData)
    {
        glyph.texLeft = tokenizer.getFloat(true);
        glyph.texTop = tokenizer.getFloat(true);
        glyph.texRight = tokenizer.getFloat(true);
        glyph.texBottom = tokenizer.getFloat(true);
        glyph.width = tokenizer.getInt(true);
        glyph.height = tokenizer.getInt(true);
    }
    return font;
}

std::unique_ptr<Resource> FontResource::createFallbackFont(const std::string& name)
{
    // The page is still requested by name, though the glyph metrics are made up.
    std::unique_ptr<FontResource> font = namedFont(name);
    font->fontSize = 12;
    for (size_t i = 0; i < font->charIndexes.size(); ++i)
        font->charIndexes[i] = static_cast<int32_t>(i);
    font->charData.fill(FontGlyph{0.0f, 0.0f, 1.0f, 1.0f, 6, 12});
    return font;
}
