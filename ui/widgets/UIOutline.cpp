/*
 * Draws a framed panel from separate image pieces and reads its layout from menu text. The
 * constructor loads the background and frame textures, while the column and row textures wait
 * until parseParm meets the first such bar. Bars are stored in widget-relative units and draw adds
 * the screen position each time, so they follow a panel that moves. A bar given without a range
 * takes the panel's size at the moment its line is read, so the size has to be set earlier in the
 * block for the bar to span the panel.
 */
#include "ui/widgets/UIOutline.h"

#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/ShaderSystem.h"

#include <iterator>

namespace
{
constexpr int32_t frameTextureKind = 6;

constexpr const char* cornerNames[] = {"Textures/UI/Acorner_UpperLeft.tga", "Textures/UI/Acorner_UpperRight.tga",
                                       "Textures/UI/Acorner_LowerLeft.tga", "Textures/UI/Acorner_LowerRight.tga"};
constexpr const char* edgeNames[] = {"Textures/UI/ATop.tga", "Textures/UI/ABottom.tga", "Textures/UI/ALeft.tga",
                                     "Textures/UI/ARight.tga"};
constexpr const char* columnNames[] = {"Textures/UI/AColumn.tga", "Textures/UI/ATeeTop.tga",
                                       "Textures/UI/ATeeBottom.tga"};
constexpr const char* rowNames[] = {"Textures/UI/ARow.tga", "Textures/UI/ATeeLeft.tga", "Textures/UI/ATeeRight.tga"};

template <size_t N>
void assignAll(std::array<ResourceHandle, N>& handles, const char* const (&names)[N])
{
    // Handles already set are skipped, so parseParm can call this for each Column or Row line and
    // still load the images once.
    for (size_t i = 0; i < N; ++i)
        if (!handles[i].isSet())
            assignShader(names[i], handles[i], frameTextureKind);
}

// A bar read from the rest of a key's line: at [start end], spanning 0 to span without them.
UIOutline::Bar readBar(Tokenizer& tokenizer, float span)
{
    UIOutline::Bar bar;
    tokenizer.readFloat(false, bar.at);
    // The end is looked for only after a start was found. With a span of 100, "40" gives a bar at
    // 40 running from 0 to 100, and "40 10 60" one running from 10 to 60.
    if (tokenizer.readFloat(false, bar.start))
        tokenizer.readFloat(false, bar.end);
    else
        bar.end = span;
    return bar;
}
}

UIOutline::UIOutline()
{
    color = {0.35f, 0.5f, 0.65f};
    canClick = true;
    assignShader("Textures/white.tga", background, frameTextureKind);
    assignAll(corners, cornerNames);
    assignAll(edges, edgeNames);
}

bool UIOutline::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    if (equalsNoCase(key, "BackgroundOffset"))
        backgroundOffset = tokenizer.getFloat(false);
    else if (equalsNoCase(key, "BackgroundAlpha"))
        backgroundAlpha = tokenizer.getFloat(false);
    else if (equalsNoCase(key, "BackgroundColor"))
    {
        // Goes through a Color because setColorFromText fills that type, while the field is a
        // Vector3.
        Color read{backgroundColor.x, backgroundColor.y, backgroundColor.z};
        setColorFromText(read, tokenizer.readString(false));
        backgroundColor = {read.r, read.g, read.b};
    }
    else if (equalsNoCase(key, "OutlineWidth"))
        outlineWidth = tokenizer.getFloat(false);
    else if (equalsNoCase(key, "Column"))
    {
        assignAll(columnTextures, columnNames);
        columns.push_back(readBar(tokenizer, getScaledSize().y));
    }
    else if (equalsNoCase(key, "Row"))
    {
        assignAll(rowTextures, rowNames);
        rows.push_back(readBar(tokenizer, getScaledSize().x));
    }
    else
        return UIWidget::parseParm(key, tokenizer);
    // A key handled here answers false; other keys get the base widget's answer.
    return false;
}

void UIOutline::draw()
{
    if (!isShown(false) || !g_graphicsSystem)
        return;
    GraphicsSystem& graphics = *g_graphicsSystem;
    const Vector2 at = getScreenPosition(false);
    const Vector2 extent = getScaledSize();
    const float x = at.x;
    const float y = at.y;
    const float w = extent.x;
    const float h = extent.y;
    const float o = outlineWidth;
    const float b = backgroundOffset;
    // Inner bars are half as thick as the frame, but their caps keep the full length o: 4 by 8
    // with the default width of 8.
    const float t = o / 2.0f;
    const Vector3 tint{color.r, color.g, color.b};
    const auto tiled = [&](const ResourceHandle& texture, float x0, float y0, float x1, float y1) {
        graphics.drawImage(texture, x0, y0, x1, y1, tint, 1.0f, false, false, true);
    };
    // Painted first so that the frame covers its rim: with the default inset of 3 and width of 8,
    // the background reaches 5 units under the frame.
    graphics.drawImage(background, x + b, y + b, x + w - b, y + h - b, backgroundColor, backgroundAlpha);
    graphics.drawImage(corners[0], x, y, x + o, y + o, tint, 1.0f);
    graphics.drawImage(corners[1], x + w - o, y, x + w, y + o, tint, 1.0f);
    graphics.drawImage(corners[2], x, y + h - o, x + o, y + h, tint, 1.0f);
    graphics.drawImage(corners[3], x + w - o, y + h - o, x + w, y + h, tint, 1.0f);
    // Edges fill the gaps between the corners. On a 200 by 100 panel with width 8, the top edge
    // runs from 8 to 192 and the left edge from 8 to 92.
    tiled(edges[0], x + o, y, x + w - o, y + o);
    tiled(edges[1], x + o, y + h - o, x + w - o, y + h);
    tiled(edges[2], x, y + o, x + o, y + h - o);
    tiled(edges[3], x + w - o, y + o, x + w, y + h - o);
    for (const Bar& column : columns)
    {
        // A column from 0 to 100 with width 8 has caps at 0 to 8 and 92 to 100, with the middle
        // between them.
        const float cx = x + column.at;
        tiled(columnTextures[0], cx, y + column.start + o, cx + t, y + column.end - o);
        tiled(columnTextures[1], cx, y + column.start, cx + t, y + column.start + o);
        tiled(columnTextures[2], cx, y + column.end - o, cx + t, y + column.end);
    }
    for (const Bar& row : rows)
    {
        const float ry = y + row.at;
        tiled(rowTextures[0], x + row.start + o, ry, x + row.end - o, ry + t);
        tiled(rowTextures[1], x + row.start, ry, x + row.start + o, ry + t);
        tiled(rowTextures[2], x + row.end - o, ry, x + row.end, ry + t);
    }
}
