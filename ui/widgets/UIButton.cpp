// The push button: its three looks, acting on a release inside after a press inside, and the
// check box and list button beside it.
#include "ui/widgets/UIButton.h"

#include "core/CommandSystem.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/UICheckBox.h"
#include "ui/widgets/UIList.h"
#include "ui/widgets/UIListButton.h"

#include <algorithm>

namespace
{
// The request parameter of interface images.
constexpr int32_t interfaceImageKind = 6;

const char* const segmentNames[3] = {"Left", "Middle", "Right"};
// Same order as the Look values, because the constructor uses the look number as the index. The
// normal look has no suffix.
const char* const lookSuffixes[3] = {"", "Highlighted", "Down"};

Vector3 toVector(const Color& colour)
{
    return {colour.r, colour.g, colour.b};
}

// Builds the file name from segment and look: segment 1 with "Down" gives
// "Textures/UI/buttonMiddleDown.tga".
std::string segmentTexture(int32_t segment, const char* suffix)
{
    return std::string("Textures/UI/button") + segmentNames[segment] + suffix + ".tga";
}

// The colours and sounds every clickable widget of this family starts with.
void setUpClickable(UIWidget& widget)
{
    widget.canClick = true;
    if (g_uiSystem)
    {
        // The colour is copied here, so a later change of the setting does not reach widgets that
        // already exist. Without a UI system the widget keeps its own hover defaults.
        widget.hoverColor = g_uiSystem->getSettings().defaultHoverColor;
        widget.hasHoverColor = true;
    }
    const std::string select = UIButton::settingSoundName("SoundNameUISelect");
    if (!select.empty())
        widget.setClickSound(select);
}
}

// Static so that widgets which are not buttons can look up a sound too; the drop-down widgets use
// it for their select sound. Callers treat an empty result as "no sound".
std::string UIButton::settingSoundName(const char* key)
{
    return g_gameSettings ? g_gameSettings->getSettingText(key) : std::string();
}

// ---------------------------------------------------------------------------------------------
// Button

UIButton::UIButton()
{
    // Loads all nine images up front, so changing the look while drawing only picks other slots.
    // Look 2 with segment 1 lands in slot 2 * 3 + 1 = 7.
    for (int32_t look = 0; look < 3; ++look)
        for (int32_t segment = 0; segment < 3; ++segment)
            if (g_shaderSystem)
                assignShader(segmentTexture(segment, lookSuffixes[look]),
                             segmentTextures[static_cast<size_t>(look * 3 + segment)], interfaceImageKind);
    buttonColor = ColorSystem::getColor(0);
    // These are only starting values: parseParm runs on the finished object, so a key such as
    // DisabledButton can still take the click and the hover sound away.
    setUpClickable(*this);
    if (g_uiSystem)
        selectedColor = g_uiSystem->getSettings().defaultSelectedColor;
    const std::string hover = settingSoundName("SoundNameUIHover");
    if (!hover.empty())
        setHoverSound(hover);
    useTextBackdrop = true;
    textAlignment = 1;
}

// The handles let go of their images themselves.
UIButton::~UIButton()
{
    // A press may still hold the input capture when the button is destroyed, and the capture must
    // not outlive it.
    releaseInput();
}

void UIButton::setNormalLook(const char* suffix)
{
    // Replaces slots 0 to 2 only, the normal look. The highlighted and pressed images in slots 3
    // to 8 stay as the constructor requested them.
    for (int32_t segment = 0; segment < 3; ++segment)
        if (g_shaderSystem)
            assignShader(segmentTexture(segment, suffix), segmentTextures[static_cast<size_t>(segment)],
                         interfaceImageKind);
}

bool UIButton::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    if (equalsNoCase(key, "ButtonColor"))
    {
        // A palette name, or three numbers.
        std::string first = tokenizer.readString(false);
        // A word that is no palette name is taken as the first of three numbers, so two more
        // tokens are read and joined: 1, 0.5 and 0 become "1 0.5 0". A palette name must use up
        // one token only, or the next key would be swallowed.
        if (colorTypeFromName(first) == static_cast<int32_t>(ColorType::None))
        {
            first += " " + tokenizer.readString(false);
            first += " " + tokenizer.readString(false);
        }
        setColorFromText(buttonColor, first);
    }
    else if (equalsNoCase(key, "ImportantButton"))
        setNormalLook("Important");
    else if (equalsNoCase(key, "DisabledButton"))
    {
        setNormalLook("Disabled");
        // With canClick off, handleButton refuses the press, so the capture is not taken and no
        // release can act.
        canClick = false;
        hoverSound.release();
    }
    else
        return UIWidget::parseParm(key, tokenizer);
    return false;
}

int32_t UIButton::currentLook() const
{
    // Hover is tested before the capture, so a button that is still held but no longer hovered is
    // drawn normal.
    if (!isHovered())
        return Normal;
    return holdsInput() ? Pressed : Highlighted;
}

void UIButton::draw()
{
    if (!isShown(false))
        return;
    // Done before the graphics check, so the text is brought up to date even when nothing can be
    // drawn.
    updateText();
    if (!g_graphicsSystem)
        return;
    const Vector2 at = getScreenPosition(false);
    const Vector2 extent = getScaledSize();
    // The height is also the side of the square ends. At 200 by 32 the left end covers 0 to 32,
    // the middle 32 to 168 and the right end 168 to 200.
    const float w = extent.x;
    const float h = extent.y;
    // First slot of the look: Pressed is 2, so its segments are slots 6, 7 and 8.
    const size_t look = static_cast<size_t>(currentLook()) * 3;
    const Vector3 tint = toVector(buttonColor);
    // A button narrower than two squares draws its middle with a negative width: the ends overlap.
    g_graphicsSystem->drawImage(segmentTextures[look], at.x, at.y, at.x + h, at.y + h, tint, alpha, false, false,
                                false);
    g_graphicsSystem->drawImage(segmentTextures[look + 1], at.x + h, at.y, at.x + w - h, at.y + h, tint, alpha, false,
                                false, false);
    g_graphicsSystem->drawImage(segmentTextures[look + 2], at.x + w - h, at.y, at.x + w, at.y + h, tint, alpha, false,
                                false, false);
    drawCaption(at);
}

bool UIButton::handleButton(int32_t button, bool down, int32_t x, int32_t y)
{
    if (!isShown(false))
    {
        // A button hidden between press and release has to give the capture back here, otherwise
        // it would go on holding the input while invisible.
        if (holdsInput())
            releaseInput();
        return false;
    }
    if (button != 0)
        return false;
    if (down)
    {
        if (!canClick || !containsPoint(x, y))
            return false;
        // From here the release comes to this button wherever the pointer is. Returning true
        // reports the press as used, although nothing has been run yet.
        captureInput();
        return true;
    }
    // A release without the capture belongs to a press that began elsewhere, so it must not set
    // the button off.
    if (!holdsInput())
        return false;
    // Released before the position test, so the capture ends whether the pointer is inside or has
    // been dragged off to cancel the press.
    releaseInput();
    if (!containsPoint(x, y))
        return false;
    // The completed click is handed to the base handler as a left press (button 0, down true),
    // although the event here is the release.
    return UIWidget::handleButton(0, true, x, y);
}

// ---------------------------------------------------------------------------------------------
// Check box

UICheckBox::UICheckBox()
{
    if (g_shaderSystem)
    {
        assignShader("Textures/UI/checkbox_uncheck.tga", boxTexture, interfaceImageKind);
        assignShader("Textures/UI/checkbox.tga", tickTexture, interfaceImageKind);
    }
    setUpClickable(*this);
}

UICheckBox::~UICheckBox() = default;

bool UICheckBox::isTicked() const
{
    // The order matters: the variable's value is read last, once the reference, the variable
    // system and the variable itself have all been found ready.
    return userVar.get() && g_userVarSystem && g_userVarSystem->isSetUp() && userVar.isReady(false) &&
           userVar.getInt() != 0;
}

void UICheckBox::draw()
{
    if (!isShown(false))
        return;
    const Vector2 at = getScreenPosition(false);
    // The box is a square of at most 16 units: a widget 24 high gets a side of 16, one 12 high a
    // side of 12.
    const float side = std::min(getScaledSize().y, 16.0f);
    if (g_graphicsSystem)
    {
        const Vector3 white = toVector(ColorSystem::getColor(0));
        g_graphicsSystem->drawImage(boxTexture, at.x, at.y, at.x + side, at.y + side, white, 1.0f, false, false, false);
        if (isTicked())
            g_graphicsSystem->drawImage(tickTexture, at.x, at.y, at.x + side, at.y + side, white, 1.0f, false, false,
                                        false);
    }
    updateText();
    // The caption starts 20 units in whatever the side of the box, which leaves a gap of 4 beside
    // a full 16 unit box.
    drawCaption(Vector2(at.x + 20.0f, at.y));
}

void UICheckBox::click(int32_t button, bool down, int32_t /*x*/, int32_t /*y*/)
{
    // Acts on the press alone; reacting to the release as well would switch the variable straight
    // back.
    if (button != 0 || !down || !isShown(false) || !userVar.get())
        return;
    if (!g_userVarSystem || !g_userVarSystem->isSetUp() || !userVar.isReady())
        return;
    userVar.setString(userVar.getBool() ? "0" : "1");
}

// ---------------------------------------------------------------------------------------------
// List button

bool UIListButton::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    if (equalsNoCase(key, "list"))
    {
        const std::string path = tokenizer.readString(false);
        // The path is looked up once, while the key is parsed, so the list must already be
        // findable then. A path that leads nowhere, or to a widget that is not a UIList, leaves
        // the pointer null and the click sends no list command.
        UIWidget* found = g_uiSystem ? g_uiSystem->findWidgetByPath(path) : nullptr;
        list = dynamic_cast<UIList*>(found);
    }
    else if (equalsNoCase(key, "listCommand"))
        listCommand = tokenizer.readString(false);
    else
        return UIButton::parseParm(key, tokenizer);
    return false;
}

UIList* UIListButton::getList() const
{
    return list.getAs<UIList>();
}

std::string UIListButton::buildLine(const std::string& value) const
{
    // Quoting keeps a value with spaces together as one argument. An empty value is added
    // unquoted, so the line then ends in the space after the command.
    return listCommand + " " + (value.empty() ? value : CommandSystem::quoteArgument(value));
}

void UIListButton::click(int32_t button, bool down, int32_t x, int32_t y)
{
    // The ordinary click runs first, so the button's own action comes before the list command.
    UIButton::click(button, down, x, y);
    if (button != 0)
        return;
    std::string value;
    // Nothing is sent without a list or when the list reports no selected value; an empty value
    // that the list does report is still sent.
    if (const UIList* source = getList(); source && source->getSelectedValue(value))
        widgetCommand(buildLine(value));
}
