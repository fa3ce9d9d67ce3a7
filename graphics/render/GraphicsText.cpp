// Text: measured and drawn by one layout, glyph quads collected into one batch per font.
#include "graphics/render/GraphicsSystem.h"

#include "core/ColorSystem.h"
#include "core/LocalizationSystem.h"
#include "core/ResourceSystem.h"
#include "definitions/GameSettings.h"
#include "graphics/render/FontResource.h"
#include "graphics/render/Shader.h"
#include "ui/framework/UIServices.h"

#include <algorithm>

namespace
{
constexpr int32_t shadowColor = 10;
constexpr int32_t popColor = 145;
const Vector3 dividerColor{0.35f, 0.5f, 0.65f};

// With wait false, a font that has not finished loading gives null, so a draw call never stalls on
// it. With wait true the load check is skipped and the resource system is asked for the font
// directly.
const FontResource* fontOf(const ResourceHandle& handle, bool wait)
{
    if (!handle.isSet() || !g_resourceSystem)
        return nullptr;
    if (!wait && !g_resourceSystem->isLoaded(handle.index()))
        return nullptr;
    // The cast also turns a resource of another type into null, so callers need only one null
    // test.
    return dynamic_cast<const FontResource*>(g_resourceSystem->getResource(handle));
}

// The page shader of a font, when it is there to draw with.
Shader* pageOf(const FontResource* font)
{
    if (!font || !font->page.isSet() || !g_resourceSystem->isLoaded(font->page.index()))
        return nullptr;
    return dynamic_cast<Shader*>(g_resourceSystem->getResource(font->page));
}

Vector3 textPaletteColor(int32_t index)
{
    // Only the three colour channels are kept; the palette's own alpha is dropped because text
    // opacity comes from the caller.
    const Color color = ColorSystem::getColor(index);
    return {color.r, color.g, color.b};
}

int32_t textCodePageByte(char16_t character)
{
    // Without a localization system the character's own value serves as the glyph code.
    return g_localizationSystem ? g_localizationSystem->mapToCodePage(character) : static_cast<uint16_t>(character);
}
}

// One text on its way through the layout: its fonts, its pen and what it measured.
struct GraphicsSystem::TextRun
{
    // Not owned: the string must outlive the run, which is why both callers keep the prepared copy
    // in a local variable.
    const WideString* text = nullptr;
    bool drawing = false;
    const FontResource* base = nullptr;    // the layout's font
    const FontResource* metrics = nullptr; // the font whose glyph images are drawn
    float x = 0.0f;
    float y = 0.0f;
    Vector3 callColor;
    Vector3 color;
    // Colours to go back to: each ^c code pushes the current one and the pop code takes it off
    // again.
    std::vector<Vector3> colorStack;
    bool shadow = false;
    float alpha = 1.0f;
    float width = 0.0f; // measured
    float height = 0.0f;
    std::vector<Vector2> dividers; // ^g000 positions
};

const ResourceHandle& GraphicsSystem::getHigherResFont(const ResourceHandle& font) const
{
    if (!font.isSet())
        return font;
    // Only the first four handles are scaled up, matched by resource index; any other font is
    // returned unchanged.
    for (size_t base = 0; base < 4; ++base)
    {
        if (fontHandles[base].index() != font.index())
            continue;
        // Sizes are relative to a screen 480 high, so a font of size 16 on a screen 960 high wants
        // 32.
        const float wanted = static_cast<float>(getScreenHeight()) * static_cast<float>(keptFonts[base].size) / 480.0f;
        // An entry replaces the choice only if it does not exceed the wanted size and is at least
        // as large as the current choice. On a tie the later entry wins, and entry 0 stays when
        // nothing replaces it.
        size_t chosen = 0;
        for (size_t i = 0; i < std::size(keptFonts); ++i)
            if (static_cast<float>(keptFonts[i].size) <= wanted && keptFonts[i].size >= keptFonts[chosen].size)
                chosen = i;
        return fontHandles[chosen];
    }
    return font;
}

const ResourceHandle& GraphicsSystem::getFontOfType(int32_t fontType)
{
    for (size_t i = 0; i < std::size(keptFonts); ++i)
        if (keptFonts[i].fontType == fontType)
            return fontHandles[i];
    // A type outside the table falls back to slot 0 instead of indexing past the end.
    const size_t slot = fontType >= 0 && static_cast<size_t>(fontType) < typeFontHandles.size() ? fontType : 0;
    // Taken by reference so that a handle set by the request stays in its slot and later calls do
    // not request it again. The result may still be unset, which fontOf answers with null.
    ResourceHandle& handle = typeFontHandles[slot];
    if (!handle.isSet() && g_resourceSystem && g_gameSettings)
        g_resourceSystem->request(g_gameSettings->getFontName(static_cast<int>(slot)), handle, 0);
    return handle;
}

// ---------------------------------------------------------------------------------------------
// Layout

void GraphicsSystem::drawGlyph(TextRun& run, const FontGlyph& glyph, float glyphWidth, float glyphHeight, float px,
                               float py)
{
    const float uMin = glyph.texLeft;
    const float uMax = glyph.texRight;
    // The vertical coordinate is flipped, so the glyph's top edge becomes the larger value: texTop
    // 0.25 gives 0.75 and texBottom 0.5 gives 0.5.
    const float vMax = 1.0f - glyph.texTop;
    const float vMin = 1.0f - glyph.texBottom;
    // The shadow quad goes in before the glyph, one unit right and down, so the glyph covers it.
    // It shares the text's alpha.
    if (run.shadow)
        addScreenQuadUV({px + 1.0f, py + 1.0f}, textPaletteColor(shadowColor), {px + 1.0f + glyphWidth, py + 1.0f + glyphHeight},
                        run.alpha, uMin, vMin, uMax, vMax);
    addScreenQuadUV({px, py}, run.color, {px + glyphWidth, py + glyphHeight}, run.alpha, uMin, vMin, uMax, vMax);
}

// Runs once to measure and, for drawn text, again with drawing set, so both passes place glyphs by
// the same rules. The text, base and metrics must be set beforehand. Width and height are
// recomputed on each pass, but font changes made by ^f codes remain in the run afterwards.
void GraphicsSystem::layoutText(TextRun& run)
{
    const WideString& text = *run.text;
    const float spacing = g_uiServices ? g_uiServices->getSpaceBetweenTextLines() : 0.0f;
    const bool higherRes = var(RenderVar::HigherResFonts).isReady(false) && var(RenderVar::HigherResFonts).getBool();
    float penX = run.x;
    float penY = run.y;
    float lineHeight = 0.0f;
    bool lineHasGlyph = false;
    float shiftX = 0.0f;
    float shiftY = 0.0f;
    bool literal = false;
    run.width = 0.0f;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char16_t letter = 0;
        int32_t number = 0;
        if (parseTextCodeWide(text, i, letter, number))
        {
            // A code such as ^g000 is five characters long: four are skipped here and the loop's
            // own increment skips the fifth.
            i += 4;
            // After ^l, further codes are still stepped over but no longer acted on, until the
            // text ends.
            if (literal)
                continue;
            switch (letter & 0xFF)
            {
            case 'f':
            {
                const ResourceHandle& handle = getFontOfType(number);
                // Neither pass waits for a font: one still loading leaves the text as it is.
                const FontResource* font = fontOf(handle, false);
                const FontResource* metrics = font && higherRes ? fontOf(getHigherResFont(handle), false) : font;
                if (!metrics)
                    metrics = font;
                if (run.drawing)
                {
                    Shader* page = pageOf(metrics);
                    // Leaving before the flush keeps the glyphs gathered so far in the open batch,
                    // which drawTextWide flushes after the layout returns.
                    if (!page)
                    {
                        run.height = penY - run.y;
                        return;
                    }
                    // A batch holds quads of one font page, so the earlier glyphs must go out
                    // before the new page takes over.
                    flushBatch(nullptr, false);
                    beginBatch(page);
                }
                if (font)
                {
                    run.base = font;
                    run.metrics = metrics;
                }
                break;
            }
            case 'c':
                // Colour has no effect on size, so the measuring pass skips it and leaves the
                // stack empty for the drawing pass.
                if (!run.drawing)
                    break;
                // With a call colour of white, ^c002 pushes white and ^c145 brings it back. A pop
                // with nothing on the stack returns to the call colour.
                if (number == popColor)
                {
                    if (run.colorStack.empty())
                        run.color = run.callColor;
                    else
                    {
                        run.color = run.colorStack.back();
                        run.colorStack.pop_back();
                    }
                    break;
                }
                run.colorStack.push_back(run.color);
                run.color = textPaletteColor(number >= 0 && number < colorTypeCount ? number : 0);
                break;
            case 'h':
                // 100 means no shift: ^h090 moves glyphs 10 right and ^h110 moves them 10 left.
                // The shift lasts until the next such code, across line breaks too, and changes
                // neither the pen nor the measured size.
                shiftX = static_cast<float>(100 - number);
                break;
            case 'v':
                shiftY = static_cast<float>(100 - number);
                break;
            case 'g':
                // Only the position is noted here; drawTextWide draws the dividers once the glyph
                // batch is flushed.
                if (run.drawing && number == 0)
                    run.dividers.push_back({penX, penY});
                break;
            case 'l':
                literal = true;
                break;
            default:
                break;
            }
            continue;
        }

        const char16_t character = text[i];
        if (character == u'\n')
        {
            // A line without glyphs still needs a height, so it takes that of the base font's
            // first entry.
            if (lineHeight == 0.0f)
                lineHeight = static_cast<float>(run.base->charData[0].height);
            penY += spacing + lineHeight;
            penX = run.x;
            lineHeight = 0.0f;
            lineHasGlyph = false;
            continue;
        }
        if (character == u'\t')
        {
            // A tab is a fixed advance, not a jump to a column: with an entry width of 4 it moves
            // the pen 21.
            penX += 5.0f * static_cast<float>(run.base->charData[32].width) + 1.0f;
            run.width = std::max(run.width, penX - run.x);
            continue;
        }
        const int32_t byte = textCodePageByte(character);
        const FontGlyph* image = run.metrics->findGlyph(byte);
        // A character the font has no glyph for takes up no space.
        if (!image)
            continue;
        float glyphWidth = static_cast<float>(image->width);
        float glyphHeight = static_cast<float>(image->height);
        // The larger image is scaled to the base font's glyph height so that line heights stay
        // those of the requested font. An image 20 by 40 with a base height of 16 becomes 8 wide.
        // A zero image height gives zero width, which avoids dividing by it.
        if (run.metrics != run.base)
        {
            const FontGlyph* layout = run.base->findGlyph(byte);
            glyphHeight = layout ? static_cast<float>(layout->height) : glyphHeight;
            glyphWidth = image->height == 0 ? 0.0f
                                            : static_cast<float>(image->width) *
                                                  (glyphHeight / static_cast<float>(image->height));
        }
        if (run.drawing)
            drawGlyph(run, *image, glyphWidth, glyphHeight, penX + shiftX, penY + shiftY);
        // One unit separates glyphs and is counted after the last one too, so widths of 6 and 8
        // measure 16.
        penX += glyphWidth + 1.0f;
        lineHeight = std::max(lineHeight, glyphHeight);
        lineHasGlyph = true;
        run.width = std::max(run.width, penX - run.x);
    }
    // The last line counts only if it holds a glyph. With spacing 2 and line height 16, "A"
    // followed by a newline measures 18, and adding "B" after it makes 36.
    run.height = penY - run.y + (lineHasGlyph ? spacing + lineHeight : 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Measuring and drawing

namespace
{
// Tokens expanded, escaped newlines made real.
void prepareText(WideString& text)
{
    // Translation comes first so that escaped newlines inside the translated text are converted as
    // well.
    if (g_localizationSystem)
        g_localizationSystem->translate(text, false);
    unescapeNewlinesWide(text);
}
}

void GraphicsSystem::measureText(const std::string& text, Vector2& size, const ResourceHandle& font)
{
    measureTextWide(narrowToWide(text), size, font);
}

void GraphicsSystem::measureTextWide(const WideString& text, Vector2& size, const ResourceHandle& font)
{
    // Set first, so empty text or a missing font reports a zero size.
    size = {0.0f, 0.0f};
    // Measuring waits for the font because the caller needs a size now; drawing simply skips the
    // text until the font is there.
    const FontResource* base = text.empty() ? nullptr : fontOf(font, true);
    if (!base)
        return;
    const bool higherRes = var(RenderVar::HigherResFonts).isReady(false) && var(RenderVar::HigherResFonts).getBool();
    const FontResource* metrics = higherRes ? fontOf(getHigherResFont(font), true) : base;
    WideString prepared = text;
    prepareText(prepared);
    TextRun run;
    run.text = &prepared;
    run.base = base;
    run.metrics = metrics ? metrics : base;
    layoutText(run);
    size = {run.width, run.height};
}

void GraphicsSystem::drawText(const std::string& text, const ResourceHandle& font, float x, float y,
                              const Vector3& color, bool shadow, float alpha, float backgroundAlpha)
{
    drawTextWide(font, narrowToWide(text), x, y, color, shadow, alpha, backgroundAlpha);
}

void GraphicsSystem::drawTextWide(const ResourceHandle& font, const WideString& text, float x, float y,
                                  const Vector3& color, bool shadow, float alpha, float backgroundAlpha)
{
    const FontResource* base = fontOf(font, false);
    if (!base || text.empty())
        return;
    const bool higherRes = var(RenderVar::HigherResFonts).isReady(false) && var(RenderVar::HigherResFonts).getBool();
    const FontResource* metrics = higherRes ? fontOf(getHigherResFont(font), false) : base;
    // A larger font still loading: the requested one stands in for it meanwhile.
    if (!metrics || !pageOf(metrics))
        metrics = base;
    Shader* page = pageOf(metrics);
    if (!page)
        return;

    WideString prepared = text;
    prepareText(prepared);
    TextRun run;
    run.text = &prepared;
    run.base = base;
    run.metrics = metrics;
    run.x = x;
    run.y = y;
    layoutText(run);
    // Saved now because the drawing pass resets the run's width and can end early, while the
    // dividers still need the full measured width.
    const float width = run.width;
    const float height = run.height;

    // The background needs the measured size and must be drawn before the glyphs to lie beneath
    // them.
    if (backgroundAlpha > 0.0f)
        drawImage(getBuiltInShader(BuiltInShader::UIBlack), x, y, x + width, y + height, textPaletteColor(0),
                  backgroundAlpha);

    run.drawing = true;
    // A ^f code in the measuring pass may have left another font in the run, so both fonts are put
    // back to match the page the batch begins with.
    run.base = base;
    run.metrics = metrics;
    run.callColor = color;
    run.color = color;
    run.shadow = shadow;
    run.alpha = alpha;
    beginBatch(page);
    layoutText(run);
    flushBatch(nullptr, false);

    // Each divider starts at its recorded pen position and spans the text width plus 3 on either
    // side: at x 100 with width 200 it runs from 97 to 303.
    for (const Vector2& at : run.dividers)
        drawImage(getBuiltInShader(BuiltInShader::OutlineHorizontalSplitter), at.x - 3.0f, at.y, at.x + width + 3.0f,
                  at.y + 4.0f, dividerColor, 1.0f);
}
