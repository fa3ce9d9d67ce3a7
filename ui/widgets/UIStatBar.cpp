// The stat bar: its fill, the image it draws and its tooltip with the free power load.
#include "ui/widgets/UIStatBar.h"

#include "core/LocalizationText.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "definitions/CharacterClass.h"
#include "graphics/render/GraphicsSystem.h"
#include "ui/framework/UINames.h"

bool UIStatBar::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    // Any number other than zero switches the option on. Keys not known here go on to UIStatValue.
    if (equalsNoCase(key, "vertical"))
        vertical = tokenizer.getInt(false) != 0;
    else if (equalsNoCase(key, "reversed"))
        reversed = tokenizer.getInt(false) != 0;
    else
        return UIStatValue::parseParm(key, tokenizer);
    return false;
}

bool UIStatBar::getFill(float& fill) const
{
    // A maximum of zero or less has no meaningful fill; the false answer avoids the division and
    // makes draw skip the bar. A value of 30 out of 120 fills 0.25, and 150 out of 100 is cut to
    // 1.
    const int32_t maximum = getMaxValue();
    if (maximum <= 0)
        return false;
    fill = static_cast<float>(getValue(0)) / static_cast<float>(maximum);
    if (fill > 1.0f)
        fill = 1.0f;
    return true;
}

void UIStatBar::draw()
{
    float fill = 0.0f;
    if (!isShown(false) || !g_graphicsSystem || !getFill(fill))
        return;
    const Vector2 at = getScreenPosition(false);
    const Vector2 extent = getScaledSize();
    // The fill shortens one axis only: at 0.25 a 200 by 20 bar becomes 50 by 20, or 200 by 5 when
    // vertical.
    const float barWidth = vertical ? extent.x : extent.x * fill;
    const float barHeight = vertical ? extent.y * fill : extent.y;

    const ResourceHandle& image = evaluateCondition(glowCondition) ? glowTexture : texture;
    Vector3 tint{color.r, color.g, color.b};
    if (isBlinkDimmed())
    {
        // At zero intensity the dimmed phase draws nothing; above it the tint is scaled.
        if (blinkIntensity <= 0.0f)
            return;
        tint = tint * blinkIntensity;
    }
    // A reversed bar is anchored at the bottom right corner and grows left or up. At x 100, 200
    // wide and filled to 0.25, it runs from 300 back to 250.
    if (reversed)
        g_graphicsSystem->drawImage(image, at.x + extent.x, at.y + extent.y, at.x + extent.x - barWidth,
                                    at.y + extent.y - barHeight, tint, 1.0f);
    else
        g_graphicsSystem->drawImage(image, at.x, at.y, at.x + barWidth, at.y + barHeight, tint, 1.0f);
}

bool UIStatBar::getHighlightText(int32_t x, int32_t y, std::string& out, std::string& secondText)
{
    const int32_t value = getValue(0);
    const int32_t maximum = getMaxValue();
    // The base text comes first and the numbers are appended to it. With a redirect, the base's
    // text stands alone.
    out.clear();
    UIWidget::getHighlightText(x, y, out, secondText);
    if (!highlightRedirect.empty())
        return true;

    if (conversionType != StatConversionType::None)
        out += convertValue(value);
    else
        out += formatIntWithSeparators(value) + " / " + formatIntWithSeparators(maximum);

    // With a maximum of 100, a load of 110 shows 10 as over, 95 shows 5 free in the ^c005 colour,
    // and 80 shows 20 free in ^c002. The middle case begins above nine tenths of the maximum.
    if (entityType == UIEntity::PlayerClient && kind == StatType::Normal && stat == CharacterStat::PowerLoad)
    {
        const int32_t free = maximum - value;
        if (free < 0)
            out += " (^c001" + formatIntWithSeparators(-free) + " $$PowerLoadOver$$^c145)";
        else if (0.9f * static_cast<float>(maximum) < static_cast<float>(value))
            out += " (^c005" + formatIntWithSeparators(free) + " $$PowerLoadAvailable$$^c145)";
        else
            out += " (^c002" + formatIntWithSeparators(free) + " $$PowerLoadAvailable$$^c145)";
        // Without free load or a class the rate is 0, yet the line still appears. The return after
        // it keeps the general regeneration line out of this tooltip.
        const CharacterClass* characterClass = localPlayerClass();
        const float regeneration =
            free > 0 && characterClass ? static_cast<float>(free) * characterClass->getValues().powerRegenFromUnusedPowerLoad : 0.0f;
        out += "\n\n" + makeLocKey("PowerRegenFromUnusedPowerLoad", "%s", formatFixed(regeneration, 2).c_str());
        return true;
    }
    appendRegenerationLine(out, UIEntity::PlayerServer);
    return true;
}
