// The text entry field: keys into the text and the variable, the caption with its blinking bar,
// and the cursor placed by a click.
#include "ui/widgets/UITextInput.h"

#include "core/PlatformSystem.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "core/input/InputSystem.h"
#include "graphics/render/GraphicsSystem.h"
#include "ui/framework/UISystem.h"

#include <cmath>

namespace
{
// The bar at the cursor in its two blink phases: plain, then black (colour 10) with the colour
// popped after it.
constexpr const char* barOn = "|";
constexpr const char* barOff = "^c010|^c145";
constexpr float blinkPeriod = 0.5f;
}

UITextInput::UITextInput()
{
    canClick = true;
}

UITextInput::~UITextInput() = default;

bool UITextInput::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    if (equalsNoCase(key, "onlyAllowNumbers"))
        onlyAllowNumbers = tokenizer.getBool();
    else if (equalsNoCase(key, "allowTabs"))
        allowTabs = tokenizer.getBool();
    else if (equalsNoCase(key, "enterRedirect"))
        enterRedirect = tokenizer.readString(false);
    else if (equalsNoCase(key, "tabRedirect"))
        tabRedirect = tokenizer.readString(false);
    else if (equalsNoCase(key, "maxCharacters"))
        maxCharacters = tokenizer.getInt(false);
    else
        return UIWidget::parseParm(key, tokenizer);
    return false;
}

std::string UITextInput::composeCaption() const
{
    if (!hasFocus())
        return inputText;
    std::string caption = inputText;
    caption.insert(cursorIndex(), isBlinkOn(blinkPeriod) ? barOn : barOff);
    return caption;
}

void UITextInput::update(float seconds)
{
    UIWidget::update(seconds);
    if (userVar.get() && userVar.isReady(false))
        inputText = userVar.getString();
    if (cursor > inputText.size())
        cursor = static_cast<uint32_t>(inputText.size());
    text = composeCaption();
    unescapeNewlines(text);
}

bool UITextInput::isControlHeld() const
{
    return g_inputSystem &&
           (g_inputSystem->isKeyDown(KeyLeftControl, false) || g_inputSystem->isKeyDown(KeyRightControl, false));
}

std::string UITextInput::cleanPastedText(const std::string& pasted)
{
    std::string clean;
    clean.reserve(pasted.size());
    for (char c : pasted)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte != 127)
            clean += c;
    }
    return clean;
}

bool UITextInput::typeCharacter(int32_t character)
{
    if (character == 0)
        return true;
    if (character == '\t' && !allowTabs)
        return false;
    if (onlyAllowNumbers && (character < '0' || character > '9'))
        return false;
    if (maxCharacters > 0 && inputText.size() >= static_cast<size_t>(maxCharacters))
        return false;
    if (cursor == 0)
        inputText += static_cast<char>(character);
    else
        inputText.insert(cursorIndex(), 1, static_cast<char>(character));
    return true;
}

bool UITextInput::handleKey(int32_t key, bool down)
{
    if (!down)
        return true;
    if (key == KeyEscape)
        return false;
    const int32_t character = g_inputSystem ? g_inputSystem->keyToChar(key) : 0;
    if (cursor > inputText.size())
        cursor = static_cast<uint32_t>(inputText.size());

    if (key == KeyBack)
    {
        // The character before the cursor; the cursor keeps its distance from the end.
        if (cursor < inputText.size())
            inputText.erase(inputText.size() - cursor - 1, 1);
    }
    else if (key == KeyDelete)
    {
        if (cursor > 0)
        {
            inputText.erase(inputText.size() - cursor, 1);
            --cursor;
        }
    }
    else if (key == KeyEnter || key == KeyPadEnter)
    {
        // The text is written before the redirect's press: the commands it runs read the line as
        // typed, and what they leave in the variable (a chat line cleared once sent) stands
        // instead of being written over by the old text.
        writeBack();
        if (!enterRedirect.empty() && g_uiSystem)
            if (UIWidget* target = g_uiSystem->findWidgetByPath(enterRedirect))
            {
                target->repeatClick(0, true);
                target->repeatClick(0, false);
            }
        return true;
    }
    else if (key == KeyTab && !tabRedirect.empty())
    {
        if (g_uiSystem)
            if (UIWidget* target = g_uiSystem->findWidgetByPath(tabRedirect))
                g_uiSystem->focusWidget = target;
    }
    else if (key == KeyV && isControlHeld())
    {
        // Pasted text goes to the end whatever the cursor, with neither the number filter nor
        // the length limit.
        std::string pasted;
        if (g_platform)
            g_platform->pasteFromClipboard(nullptr, pasted);
        inputText += cleanPastedText(pasted);
    }
    else if (key == KeyLeft)
    {
        if (cursor < inputText.size())
            ++cursor;
    }
    else if (key == KeyRight)
    {
        if (cursor > 0)
            --cursor;
    }
    else if (key == KeyHome)
        cursor = static_cast<uint32_t>(inputText.size());
    else if (key == KeyEnd)
        cursor = 0;
    else if (!typeCharacter(character))
        return true;

    writeBack();
    return true;
}

void UITextInput::click(int32_t button, bool /*down*/, int32_t x, int32_t y)
{
    if (button == 0 && g_uiSystem)
        g_uiSystem->focusWidget = this;
    if (cursor > inputText.size())
        cursor = static_cast<uint32_t>(inputText.size());
    if (!g_graphicsSystem)
        return;

    // The string as drawn while focused (with the bar), so that the boundaries match the picture.
    const size_t barIndex = cursorIndex();
    std::string measured = inputText;
    if (cursor != 0)
        measured.insert(barIndex, barOn);
    Vector2 extent;
    g_graphicsSystem->measureText(measured, extent, font);
    const Vector2 origin = getTextPosition(getScreenPosition(false), extent);
    const auto pointX = static_cast<float>(x);
    const auto pointY = static_cast<float>(y);
    if (pointY < origin.y || pointY > origin.y + extent.y)
        return;
    const float left = origin.x;
    const auto length = static_cast<uint32_t>(inputText.size());
    if (pointX <= left)
    {
        cursor = length;
        return;
    }
    if (pointX >= left + extent.x)
    {
        cursor = 0;
        return;
    }

    // The nearest boundary: the distances shrink towards it and grow past it.
    float previous = std::fabs(pointX - left);
    for (size_t i = 1; i < measured.size(); ++i)
    {
        Vector2 prefix;
        g_graphicsSystem->measureText(measured.substr(0, i), prefix, font);
        const float distance = std::fabs(pointX - left - prefix.x);
        if (distance > previous)
        {
            size_t index = i - 1;
            if (cursor != 0 && barIndex < index)
                --index;
            cursor = length - static_cast<uint32_t>(std::min<size_t>(index, length));
            return;
        }
        previous = distance;
    }
    cursor = std::fabs(pointX - left - extent.x) > previous ? 1 : 0;
}
