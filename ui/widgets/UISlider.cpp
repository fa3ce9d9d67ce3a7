// The slider: its notch from the bound variable, the variable from the cursor, pressing and
// dragging the notch.
#include "ui/widgets/UISlider.h"

#include "core/NumericUtil.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "core/input/InputSystem.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/ShaderSystem.h"

#include <algorithm>

namespace
{
// The request parameter of interface images.
constexpr int32_t sliderInterfaceImageKind = 6;

// Both directions, placing the notch and writing the value, go through this test. The order
// matters: the system's state is asked only once the variable and the system are known to exist.
bool sliderVariableReady(const UserVarRef& variable)
{
    return variable.get() && g_userVarSystem && g_userVarSystem->isSetUp();
}
}

UISlider::UISlider()
{
    canClick = true;
    // Without a shader system both texture handles stay unset.
    if (g_shaderSystem)
    {
        assignShader("Textures/UI/slider_bar.tga", barTexture, sliderInterfaceImageKind);
        assignShader("Textures/UI/slider_notch.tga", notchTexture, sliderInterfaceImageKind);
    }
}

// The handles let go of their images themselves (nothing once the resource manager is gone).
UISlider::~UISlider()
{
    // Gives up the input capture in case the slider is destroyed in the middle of a drag.
    releaseInput();
}

bool UISlider::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    if (equalsNoCase(key, "minValue"))
        minValue = tokenizer.getFloat(false);
    else if (equalsNoCase(key, "maxValue"))
        maxValue = tokenizer.getFloat(false);
    else
        return UIWidget::parseParm(key, tokenizer);
    return false;
}

Vector2 UISlider::getNotchPosition() const
{
    // The middle is the fallback when the variable cannot be read or the bounds are equal, which
    // would otherwise divide by zero. With bounds 0 to 200 and value 50, t is 0.25; on a bar at x
    // 100 and 400 wide the notch centre is 200, so its left edge is 196.
    float t = 0.5f;
    if (sliderVariableReady(userVar) && minValue != maxValue)
        t = (userVar.getFloat() - minValue) / (maxValue - minValue);
    const Vector2 at = getScreenPosition(false);
    const Vector2 extent = getScaledSize();
    return {at.x + extent.x * t - notchWidth / 2.0f, at.y + extent.y / 2.0f - notchHeight / 2.0f};
}

void UISlider::setFromMouse(float x)
{
    // The inverse of getNotchPosition: the cursor marks the notch's centre. With bounds 10 to 20
    // and a bar at x 100, 200 wide, a cursor at 150 gives t 0.25 and the value 12.5. A bar without
    // width yields minValue.
    const Vector2 at = getScreenPosition(false);
    const Vector2 extent = getScaledSize();
    float t = extent.x > 0.0f ? (x - at.x) / extent.x : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    if (sliderVariableReady(userVar))
        userVar.setString(formatFixed(minValue + (maxValue - minValue) * t, 6));
}

void UISlider::draw()
{
    if (!isShown(false) || !g_graphicsSystem)
        return;
    const Vector2 at = getScreenPosition(false);
    const Vector2 extent = getScaledSize();
    const Vector3 white{1.0f, 1.0f, 1.0f};
    // The bar image fills half the widget's height and sits five units above its lower half.
    g_graphicsSystem->drawImage(barTexture, at.x, at.y + extent.y / 2.0f - 5.0f, at.x + extent.x,
                                at.y + extent.y - 5.0f, white, 1.0f);
    const Vector2 notch = getNotchPosition();
    g_graphicsSystem->drawImage(notchTexture, notch.x, notch.y, notch.x + notchWidth, notch.y + notchHeight, white,
                                1.0f);
}

void UISlider::update(float seconds)
{
    // Clicks arrive only on button changes, so a drag follows the mouse by polling it here.
    UIWidget::update(seconds);
    if (holdsInput() && g_inputSystem)
        setFromMouse(static_cast<float>(g_inputSystem->getMouseX()));
}

bool UISlider::handleButton(int32_t button, bool down, int32_t x, int32_t y)
{
    // The dragging slider hears every button, so a release anywhere lets the notch go.
    if (holdsInput())
    {
        click(button, down, x, y);
        return true;
    }
    return UIWidget::handleButton(button, down, x, y);
}

void UISlider::click(int32_t button, bool down, int32_t x, int32_t /*y*/)
{
    if (!isShown(false) || button != 0)
        return;
    if (!down)
    {
        if (holdsInput())
            releaseInput();
        return;
    }
    const float notchX = getNotchPosition().x;
    const float pressX = static_cast<float>(x);
    // Only x is compared, and the right edge is excluded: a notch at 196 takes presses from 196 up
    // to, but not including, 204. A press elsewhere sets the value once and starts no drag.
    if (notchX <= pressX && pressX < notchX + notchWidth)
        captureInput();
    else
        setFromMouse(pressX);
}
