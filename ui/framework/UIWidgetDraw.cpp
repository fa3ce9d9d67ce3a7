// How a widget draws: its texture or its text in its font, the blink and glow of its conditions,
// and the label of its hot key.
#include "ui/framework/UIWidget.h"

#include "core/LocalizationSystem.h"
#include "core/LocalizationText.h"
#include "core/ResourceSystem.h"
#include "core/TimerSystem.h"
#include "core/VirtualKeySystem.h"
#include "graphics/render/GraphicsSystem.h"
#include "ui/framework/UISystem.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace
{
// Drops everything but red, green and blue, since the draw calls take their tint as a three-part
// vector and any opacity as a separate number.
Vector3 toVector(const Color& colour)
{
    return {colour.r, colour.g, colour.b};
}

// Takes the colour by value, so dimming a widget for one frame never alters the colour stored in
// it. A factor of 0.5 turns red 0.8 into 0.4.
Color scaled(Color colour, float factor)
{
    colour.r *= factor;
    colour.g *= factor;
    colour.b *= factor;
    return colour;
}

// The comparison with zero is exact, so even a very dark colour such as 0.01 in one channel does
// not count as black.
bool isBlack(const Color& colour)
{
    return colour.r == 0.0f && colour.g == 0.0f && colour.b == 0.0f;
}

// The characters a text shows: each inline code (a caret, a letter and three digits) takes none.
int visibleLength(const std::u16string& shown)
{
    // Starts from the full length and takes 5 off per code: "^a123Esc" has 8 characters and shows
    // 3.
    int length = static_cast<int>(shown.size());
    // Writing the bound as i + 4 < size keeps the unsigned arithmetic from wrapping on texts
    // shorter than five characters. The tests against 128 come first because the ctype functions
    // are defined only for values that fit an unsigned char. A code is never counted twice, as the
    // four characters after its caret are a letter and digits.
    for (size_t i = 0; i + 4 < shown.size(); ++i)
        if (shown[i] == u'^' && shown[i + 1] < 128 && std::isalpha(static_cast<int>(shown[i + 1])) &&
            std::isdigit(static_cast<int>(shown[i + 2] < 128 ? shown[i + 2] : 0)) &&
            std::isdigit(static_cast<int>(shown[i + 3] < 128 ? shown[i + 3] : 0)) &&
            std::isdigit(static_cast<int>(shown[i + 4] < 128 ? shown[i + 4] : 0)))
            length -= 5;
    return length;
}

// A font still loading draws nothing yet, and measuring it (or the larger font whose glyphs stand
// in for it on a tall screen) would hold the frame until the loader has read it: its texts wait
// for a later frame.
bool fontReady(const ResourceHandle& font)
{
    if (!font.isSet() || !g_resourceSystem || !g_resourceSystem->isLoaded(font.index()))
        return false;
    // The graphics system is used here without a test, so callers must check g_graphicsSystem
    // before they call this, as the three drawing methods do by the order of their conditions.
    const ResourceHandle& standIn = g_graphicsSystem->getHigherResFont(font);
    return !standIn.isSet() || g_resourceSystem->isLoaded(standIn.index());
}

// Whether the pad is the device in use: the input layer tells once it reads pads.
bool padInUse()
{
    return false;
}
}

// Compares identity with the one widget the UI system holds as hovered, so without a UI system
// nothing is hovered.
bool UIWidget::isHovered() const
{
    return g_uiSystem && g_uiSystem->hoveredWidget.get() == this;
}

// True only in the off phase of the blink while the condition holds. A widget whose condition is
// None or currently false is drawn at full strength.
bool UIWidget::isBlinkDimmed() const
{
    return blinkCondition != UICondition::None && evaluateCondition(blinkCondition) && !isBlinkOn(0.5f);
}

// Black stands for "not set" here, so a widget cannot ask for black as its selected colour: it
// gets colour 1 of the colour system instead.
Color UIWidget::getSelectedColor() const
{
    return isBlack(selectedColor) ? ColorSystem::getColor(1) : selectedColor;
}

// Negative halves of the sine are cut to zero, so the glow swells and fades for about 1.57 seconds
// and then stays out for as long. At 0.785 seconds it peaks at 1; at 2 seconds sin(4) is negative
// and the result is 0.
float UIWidget::glowAlpha(float seconds)
{
    return std::max(0.0f, std::sin(2.0f * seconds));
}

void UIWidget::draw()
{
    if (!isShown(false) || !drawEnabled)
        return;
    // Must come before the emptiness test below, because a widget whose text is produced each
    // frame may have none until this call.
    updateText();
    if (!texture.isSet() && text.empty() && wideText.empty())
        return;
    float intensity = 1.0f;
    if (isBlinkDimmed())
    {
        // A blink intensity of zero or less hides the whole widget during the off phase, hot key
        // label included; a larger one only darkens its colour.
        intensity = blinkIntensity;
        if (blinkIntensity <= 0.0f)
            return;
    }
    const Vector2 at = getScreenPosition(false);

    // Text wins over texture: a widget with either kind of text draws that and returns, so the
    // texture, the darkening, the glow and the hot key label below belong to widgets without text.
    if (!wideText.empty() || !text.empty())
    {
        // The order of the tests is the order of precedence. A text colour other than 0 overrides
        // hover and selection, hover overrides selection, and the widget's own colour is what
        // remains. Blink dimming is applied last, to whichever was chosen.
        Color shown = color;
        if (textColor != 0)
            shown = ColorSystem::getColor(textColor);
        else if (hasHoverColor && isHovered())
            shown = hoverColor;
        else if ((selectable && selected) || (selectedCondition != UICondition::None && evaluateCondition(selectedCondition)))
            shown = getSelectedColor();
        shown = scaled(shown, intensity);
        if (!wideText.empty())
            drawTextWide(at, wideText, shown, useTextBackdrop, textBackgroundAlpha);
        else
            drawText(at, text, shown, useTextBackdrop, textBackgroundAlpha);
        return;
    }

    if (!g_graphicsSystem)
        return;
    // A widget given no size takes that of its texture and keeps it in the field. Both sides must
    // be zero for this, so a size of 64 by 0 is left as it is. It has to happen before the scaled
    // size is read.
    if (size.x == 0.0f && size.y == 0.0f)
        g_graphicsSystem->getTextureSize(texture, size.x, size.y);
    const Vector2 extent = getScaledSize();
    const Vector2 end = at + extent;
    const Vector3 tint = toVector(scaled(color, intensity));
    // The hover texture replaces the normal one but keeps the tint, blink dimming included. It
    // ignores the widget's alpha and tiling settings.
    if (hoverTexture.isSet() && isHovered())
        g_graphicsSystem->drawImage(hoverTexture, at.x, at.y, end.x, end.y, tint, 1.0f, false, false, false);
    else
        g_graphicsSystem->drawImage(texture, at.x, at.y, end.x, end.y, tint, alpha, true, tiled, tiledToFit);
    const Vector3 white = toVector(ColorSystem::getColor(0));
    // The dark layer goes over the texture and under the glow and the label, so those two keep
    // their full brightness on a darkened widget.
    if (isDarkened())
        g_graphicsSystem->drawImage(*g_graphicsSystem->getCommonTexture(CommonUIBlack), at.x, at.y, end.x, end.y,
                                    white, 0.75f, false, false, false);
    if (evaluateCondition(glowCondition))
    {
        // Without a timer the time is 0, which gives a glow of zero opacity.
        const float seconds = g_timerSystem ? g_timerSystem->runningTime().totalSeconds() : 0.0f;
        g_graphicsSystem->drawImage(*g_graphicsSystem->getCommonTexture(CommonCircle), at.x, at.y, end.x, end.y,
                                    white, glowAlpha(seconds), false, false, false);
    }
    drawHotKey();
}

// Aligns text of the measured size inside the widget's scaled rectangle. For a widget at (100, 50)
// of 200 by 40 and a text of 80 by 20, TextCenter gives (160, 60) and TextCenterRight gives (220,
// 60).
Vector2 UIWidget::getTextPosition(const Vector2& at, const Vector2& textSize) const
{
    const Vector2 base = at + textOffset;
    const Vector2 extent = getScaledSize();
    // With no area to align in, every alignment falls back to the position plus the text offset.
    if (extent.x <= 0.0f || extent.y <= 0.0f)
        return base;
    const float middleY = at.y + extent.y / 2.0f - textSize.y / 2.0f;
    // The three cases centred vertically ignore textOffset altogether, while TextCenterX ignores
    // its x and still honours its y.
    switch (textAlignment)
    {
    case TextCenter: return {at.x + extent.x / 2.0f - textSize.x / 2.0f, middleY};
    case TextCenterLeft: return {at.x, middleY};
    case TextCenterRight: return {at.x + extent.x - textSize.x, middleY};
    case TextCenterX: return {at.x + extent.x / 2.0f - textSize.x / 2.0f, base.y};
    default: return base;
    }
}

void UIWidget::drawText(const Vector2& at, const std::string& value, const Color& colour, bool shadow,
                        float backgroundAlpha)
{
    if (!g_graphicsSystem || !fontReady(font))
        return;
    Vector2 measured;
    // The measurement must use the same font as the drawing, since the alignment is worked out
    // from it.
    g_graphicsSystem->measureText(value, measured, font);
    const Vector2 start = getTextPosition(at, measured);
    const int passes = textBold ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass)
        g_graphicsSystem->drawText(value, font, start.x, start.y, toVector(colour), shadow, 1.0f, backgroundAlpha);
}

void UIWidget::drawTextWide(const Vector2& at, const std::u16string& value, const Color& colour, bool shadow,
                            float backgroundAlpha)
{
    if (!g_graphicsSystem || !fontReady(font))
        return;
    Vector2 measured;
    g_graphicsSystem->measureTextWide(value, measured, font);
    const Vector2 start = getTextPosition(at, measured);
    const int passes = textBold ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass)
        g_graphicsSystem->drawTextWide(font, value, start.x, start.y, toVector(colour), shadow, 1.0f, backgroundAlpha);
}

// Picks the colour as draw does, but without the text colour and the blink dimming, and shows only
// the narrow text.
void UIWidget::drawCaption(const Vector2& at)
{
    Color shown = color;
    if (hasHoverColor && isHovered())
        shown = hoverColor;
    else if ((selectable && selected) || (selectedCondition != UICondition::None && evaluateCondition(selectedCondition)))
        shown = getSelectedColor();
    drawText(at, text, shown, useTextBackdrop, textBackgroundAlpha);
}

void UIWidget::drawHotKey()
{
    // A hot key of -1 means none. The font test stands after the graphics system test because it
    // relies on it.
    if (hotKey == -1 || !g_graphicsSystem || !fontReady(font))
        return;
    // The pad setting shows the label only for keys that have a pad button name; showHotKey shows
    // it for any key.
    if (!showHotKey && !(showHotKeyWhenJoystick && hasJoystickKeyName(hotKey)))
        return;
    const Vector2 at = getScreenPosition(false);
    std::u16string label;
    const std::string keyName = getKeyDisplayName(hotKey);
    if (g_localizationSystem)
        g_localizationSystem->translateToWide(keyName, label);
    else
        label = narrowToWide(keyName);
    // A label over the limit is left out entirely instead of being cut, and a limit of zero or
    // less means no limit. Colour codes do not count towards it.
    const int32_t longest = getMaxHotKeyLength();
    if (longest > 0 && visibleLength(label) > longest)
        return;
    if (!label.empty())
        g_graphicsSystem->drawText(keyName, font, at.x + 2.0f, at.y, toVector(ColorSystem::getColor(0)), true, 1.0f,
                                   0.0f);
}

// Builds a localizable phrase between two colour codes, 8 before it and 145 after it. An action,
// when given, decides the wording first, so the pad wording is used only without one. No hot key
// gives an empty string, without any codes.
std::string UIWidget::buildHotKeyText(const std::string& action) const
{
    if (hotKey == -1)
        return std::string();
    const std::string keyName = getKeyDisplayName(hotKey);
    std::string built = makeColorCode(8);
    if (!action.empty())
        built += makeLocKey("PressHotKeyAction", "%s %s", keyName.c_str(), action.c_str());
    else if (hasJoystickKeyName(hotKey))
        built += makeLocKey("PressHotKeyJoystick", "%s", keyName.c_str());
    else
        built += makeLocKey("PressHotKey", "%s", keyName.c_str());
    return built + makeColorCode(145);
}

// ---------------------------------------------------------------------------------------------
// Key names

std::string getKeyDisplayName(int32_t code)
{
    if (padInUse() && g_virtualKeySystem)
    {
        const std::string button = g_virtualKeySystem->getPadButtonName(code);
        if (!button.empty())
            return button;
    }
    // Only codes from firstActionCode upwards are actions and are asked for the key bound to them.
    // Other codes, and actions that yield no text, fall through to the localized key name; the
    // result is empty when that is missing too.
    std::string bound = g_virtualKeySystem && code >= VirtualKeySystem::firstActionCode
                            ? g_virtualKeySystem->getKeyText(code)
                            : std::string();
    if (bound.empty() && g_localizationSystem)
        bound = g_localizationSystem->keyName(code);
    return bound;
}

bool hasJoystickKeyName(int32_t code)
{
    return padInUse() && g_virtualKeySystem && !g_virtualKeySystem->getPadButtonName(code).empty();
}

// The reverse of getKeyDisplayName. Actions are searched before keys, so a name shared by both
// means the action. The -1 for an unknown name is the value that hotKey uses for no key.
int32_t findKeyCodeByName(const std::string& name)
{
    const int32_t action = g_virtualKeySystem ? g_virtualKeySystem->findAction(name, true) : -1;
    if (action != -1)
        return action;
    return g_localizationSystem ? g_localizationSystem->findKeyCode(name, true) : -1;
}

// Draws another object's texture into a rectangle the caller chooses, in colour 0 and with the
// caller's alpha instead of the widget's own. A null pointer or an object that is no UIWidget
// fails the cast and draws nothing.
void UISystem::drawWidgetIcon(SafeClass* widget, float x, float y, float width, float height, float alpha)
{
    const auto* shown = dynamic_cast<const UIWidget*>(widget);
    if (!shown || !shown->texture.isSet() || !g_graphicsSystem)
        return;
    g_graphicsSystem->drawImage(shown->texture, x, y, x + width, y + height, toVector(ColorSystem::getColor(0)), alpha,
                                false, false, false);
}
