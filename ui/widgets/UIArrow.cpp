/*
 * Turns two menu-defined ends into three textured lines laid end to end. Parsing only stores the
 * ends, their offsets and centring flags; each draw works out the screen points afresh through the
 * base widget's placement, then draws tip, tail and, if there is room, the middle.
 */
#include "ui/widgets/UIArrow.h"

#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/ShaderSystem.h"

namespace
{
constexpr int32_t arrowTextureKind = 6;
}

UIArrow::UIArrow()
{
    assignShader("Textures/UI/Arrows/ArrowTip1.tga", tipTexture, arrowTextureKind);
    assignShader("Textures/UI/Arrows/ArrowMiddle1.tga", middleTexture, arrowTextureKind);
    assignShader("Textures/UI/Arrows/ArrowEnd1.tga", tailTexture, arrowTextureKind);
}

bool UIArrow::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    if (equalsNoCase(key, "StartPosition"))
        startPosition = tokenizer.readVector2();
    else if (equalsNoCase(key, "EndPosition"))
        endPosition = tokenizer.readVector2();
    else if (equalsNoCase(key, "StartOffset"))
        startOffset = tokenizer.readVector2();
    else if (equalsNoCase(key, "EndOffset"))
        endOffset = tokenizer.readVector2();
    else if (equalsNoCase(key, "StartPartiallyIgnoreWidescreenCenter"))
        startIgnoresCentring = tokenizer.getBool();
    else if (equalsNoCase(key, "EndPartiallyIgnoreWidescreenCenter"))
        endIgnoresCentring = tokenizer.getBool();
    else if (equalsNoCase(key, "Width"))
        width = tokenizer.getFloat(false);
    else
        return UIWidget::parseParm(key, tokenizer);
    // A keyword handled here returns false; unknown ones get the base widget's answer.
    return false;
}

UIArrow::Points UIArrow::computePoints()
{
    // Each end is placed as the widget itself would be, so the menu's place and the wide-screen
    // rules apply to it.
    Points points;
    // getScreenPosition takes no point, so each end is first written into the widget's own
    // placement fields, all three before its call.
    position = startPosition;
    offset = startOffset;
    partiallyIgnoreWidescreenCenter = startIgnoresCentring;
    points.start = getScreenPosition(false);
    position = endPosition;
    offset = endOffset;
    partiallyIgnoreWidescreenCenter = endIgnoresCentring;
    points.end = getScreenPosition(false);
    const Vector2 d = points.end - points.start;
    const float length = d.length();
    // Coinciding ends leave u at zero instead of dividing by zero; all four points then fall
    // together.
    const Vector2 u = length > 0.0f ? d * (1.0f / length) : d;
    points.tailEnd = points.start + u * width;
    points.tipStart = points.end - u * width;
    // With width 4, a length of 20 leaves a middle from 4 to 16; at 8 or less tail and tip meet or
    // overlap and it is left out.
    points.hasMiddle = 2.0f * width < length;
    return points;
}

void UIArrow::draw()
{
    if (!isShown(false) || !g_graphicsSystem)
        return;
    const Points points = computePoints();
    const Vector3 tint{color.r, color.g, color.b};
    g_graphicsSystem->drawTexturedLine(tipTexture, points.tipStart, points.end, width, tint);
    g_graphicsSystem->drawTexturedLine(tailTexture, points.start, points.tailEnd, width, tint);
    if (points.hasMiddle)
        g_graphicsSystem->drawTexturedLine(middleTexture, points.tailEnd, points.tipStart, width, tint);
}
