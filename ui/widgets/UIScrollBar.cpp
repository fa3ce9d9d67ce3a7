// The scroll bar: its range and thumb, the parts a press finds, dragging, repeating and drawing.
#include "ui/widgets/UIScrollBar.h"

#include "core/ColorSystem.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "core/input/InputSystem.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"

#include <algorithm>
#include <memory>

namespace
{
// The request parameter of interface images.
constexpr int32_t scrollBarInterfaceImageKind = 6;
// Palette indices for ColorSystem::getColor, used by draw to tint the images.
constexpr int32_t white = 0;
constexpr int32_t grey = 4;

// Drops the palette colour's alpha: drawImage takes the tint as three components and the opacity
// separately.
Vector3 scrollBarPalette(int32_t index)
{
    const Color colour = ColorSystem::getColor(index);
    return {colour.r, colour.g, colour.b};
}
}

UIScrollBar::UIScrollBar()
{
    canClick = true;
    // Without the UISystem there are no image names to read, so the handles stay unset; range and
    // scrolling don't need them.
    if (!g_uiSystem)
        return;
    // Every bar shows the same eight images of the "UISystem" entry.
    const UISettings& settings = g_uiSystem->getSettings();
    // Both members are references, so the loop below fills the bar's own handles through the table
    // and copies no names.
    const struct
    {
        const std::string& name;
        ResourceHandle& handle;
    } images[] = {
        {settings.scrollbarUp, upTexture},
        {settings.scrollbarDown, downTexture},
        {settings.scrollbarLeft, leftTexture},
        {settings.scrollbarRight, rightTexture},
        {settings.scrollbarBackground, trackTexture},
        {settings.scrollbarBar, thumbTexture},
        {settings.scrollbarBackgroundHoriz, horizontalTrackTexture},
        {settings.scrollbarBarHoriz, horizontalThumbTexture},
    };
    // An empty name in the settings leaves its handle unset instead of requesting an image without
    // a name.
    for (const auto& image : images)
        if (!image.name.empty())
            assignShader(image.name, image.handle, scrollBarInterfaceImageKind);
}

// The handles let go of their images themselves (nothing once the resource manager is gone).
UIScrollBar::~UIScrollBar()
{
    // A bar may be destroyed in the middle of a drag, and the input capture must not outlive it.
    releaseInput();
}

// A key handled here answers false, and an unknown one gets the base class's answer. "basicSetup"
// uses the orientation known when it is read, so "vertical 0" has to come before it; a later one
// turns the bar without placing it again.
bool UIScrollBar::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    if (equalsNoCase(key, "basicSetup"))
    {
        const Vector2 at = tokenizer.readVector2();
        const Vector2 extent = tokenizer.readVector2();
        placeAtEdge(at, extent);
    }
    else if (equalsNoCase(key, "hideIfNotNeeded"))
        hideIfNotNeeded = tokenizer.getInt(false) != 0;
    else if (equalsNoCase(key, "vertical"))
        vertical = tokenizer.getInt(false) != 0;
    else
        return UIWidget::parseParm(key, tokenizer);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Geometry and range

void UIScrollBar::placeAtEdge(const Vector2& rectPosition, const Vector2& rectSize)
{
    // For a rectangle at (100, 50) of size 200 x 120 a vertical bar lies at (284, 50) and is 16 x
    // 120; a horizontal one lies at (100, 154) and is 200 x 16.
    if (vertical)
    {
        position = {rectPosition.x + rectSize.x - Thickness, rectPosition.y};
        size = {Thickness, rectSize.y};
    }
    else
    {
        position = {rectPosition.x, rectPosition.y + rectSize.y - Thickness};
        size = {rectSize.x, Thickness};
    }
}

float UIScrollBar::axisLength() const
{
    const Vector2 extent = getScaledSize();
    return vertical ? extent.y : extent.x;
}

float UIScrollBar::cursorOnAxis() const
{
    if (!g_inputSystem)
        return 0.0f;
    return static_cast<float>(vertical ? g_inputSystem->getMouseY() : g_inputSystem->getMouseX());
}

// Needs an owner that already has a parentMenu. setUp runs before finishSetup because finishSetup
// measures the track from the position, size and orientation that setUp chooses. The returned
// pointer stays valid after the move, since moving a unique_ptr doesn't move the bar; from then on
// the menu owns it.
UIScrollBar* UIScrollBar::addFor(UIWidget& owner, const std::function<void(UIScrollBar&)>& setUp)
{
    auto made = std::make_unique<UIScrollBar>();
    UIScrollBar* bar = made.get();
    bar->drawOrder = owner.drawOrder + 1.0f;
    bar->hideIfNotNeeded = true;
    bar->parentWidget = &owner;
    bar->mergedFrom = owner.mergedFrom;
    bar->parentMenu = owner.parentMenu;
    setUp(*bar);
    owner.parentMenu->addWidget(std::move(made));
    bar->finishSetup();
    return bar;
}

void UIScrollBar::finishSetup()
{
    // The origin is the unstretched one, while setRange measures from the stretched position:
    // on a wide screen the two differ for a bar that ignores the centring.
    const Vector2 origin = getScreenPosition(true);
    const Vector2 extent = getScaledSize();
    // The arrows are squares as wide as the bar is thick. They have to be set first, because
    // arrowLength() reads them for the track below.
    buttonWidth = buttonHeight = vertical ? extent.x : extent.y;
    const float start = vertical ? origin.y : origin.x;
    trackStart = start + arrowLength();
    // On a new bar thumbLength is still 0 here, so trackEnd is the far end of the track and the
    // thumb then fills it. A bar 232 long and 16 thick gets a track from 16 to 216 and a thumb of
    // 200, until setRange works out the real values.
    trackEnd = start + axisLength() - arrowLength() - thumbLength;
    thumbLength = trackEnd - trackStart;
    thumbPosition = trackStart;
}

// Sizes the thumb by the share of rows that fit and shortens its travel by the same length. With a
// length of 232, arrows of 16, 50 rows and 10 visible, the track is 200, the thumb 200 * 10 / 50 =
// 40, and trackEnd lies 176 after the start, which leaves a travel of 160.
void UIScrollBar::setRange(int32_t rows, int32_t visible)
{
    if (rows == rowCount && visible == visibleRows)
        return;
    const float length = axisLength();
    const float arrow = arrowLength();
    const float track = length - 2.0f * arrow;
    thumbLength = rows > visible ? track * static_cast<float>(visible) / static_cast<float>(rows) : track;
    const Vector2 at = getScreenPosition(false);
    trackEnd = (vertical ? at.y : at.x) + length - arrow - thumbLength;
    allVisible = visible >= rows;
    rowCount = rows;
    visibleRows = visible;
    // A changed range goes back to the first row unless the owner turns resetOnRangeChange off;
    // then the position is kept as far as the new range allows. limitPosition reads rowCount and
    // visibleRows, so both are stored before this.
    if (resetOnRangeChange)
        scrollPosition = 0;
    else
        limitPosition();
    // No rows gives 0, which scrollByPixels takes as nothing to drag. For the example of 50 rows
    // and a travel of 160 it is 3.2.
    pixelsPerRow = rows != 0 ? (trackEnd - trackStart) / static_cast<float>(rows) : 0.0f;
}

void UIScrollBar::limitPosition()
{
    // The inner max covers content shorter than the view: 5 rows with 10 visible would give a
    // limit of -5, which becomes 0.
    scrollPosition = std::max(0, std::min(scrollPosition, std::max(0, rowCount - visibleRows)));
}

// The result may be negative: with 5 rows and 10 visible it answers -5, and a position of 3
// becomes 0.
int32_t UIScrollBar::clampPosition()
{
    const int32_t hidden = rowCount - visibleRows;
    if (scrollPosition > hidden)
        scrollPosition = std::max(hidden, 0);
    return hidden;
}

// Turns cursor travel into whole rows and leaves the rest for later. At 3.2 pixels per row a delta
// of 10 moves 3 rows and the anchor by 9.6, so the 0.4 left over still counts in the next frame.
// The cast cuts towards zero, so both directions behave alike.
void UIScrollBar::scrollByPixels(float delta, bool pullAnchorBack)
{
    float& anchor = anchorOnAxis();
    // This comes before the early returns, so a movement worth less than a row still shifts the
    // anchor and adds up over several calls.
    if (pullAnchorBack)
        anchor -= delta;
    if (delta == 0.0f || pixelsPerRow == 0.0f)
        return;
    const auto rows = static_cast<int32_t>(delta / pixelsPerRow);
    if (rows == 0)
        return;
    scrollPosition += rows;
    limitPosition();
    // The anchor follows the cursor in whole rows even at a limit, so a way back scrolls at once.
    anchor += static_cast<float>(rows) * pixelsPerRow;
}

// ---------------------------------------------------------------------------------------------
// Parts and input

int32_t UIScrollBar::hitTest(float x, float y) const
{
    const Vector2 at = getScreenPosition(false);
    const Vector2 extent = getScaledSize();
    if (x < at.x || x > at.x + extent.x || y < at.y || y > at.y + extent.y)
        return ScrollBarPart::None;
    const float c = vertical ? y : x;
    const float start = vertical ? at.y : at.x;
    const float length = vertical ? extent.y : extent.x;
    const float arrow = arrowLength();
    // The arrows are tested before the thumb, so the tests after them need to compare with the
    // thumb's two ends alone.
    if (c >= start && c < start + arrow)
        return ScrollBarPart::StartArrow;
    if (c >= start + length - arrow && c < start + length)
        return ScrollBarPart::EndArrow;
    // Uses the thumb as the last update placed it, which is where draw shows it.
    if (c < thumbPosition)
        return ScrollBarPart::PageBefore;
    if (c > thumbPosition + thumbLength)
        return ScrollBarPart::PageAfter;
    return ScrollBarPart::Thumb;
}

// Runs once on the press and again for each repeat. The thumb and None do nothing here, as update
// drags the thumb by the cursor.
void UIScrollBar::stepPart(int32_t part)
{
    switch (part)
    {
    case ScrollBarPart::StartArrow:
        --scrollPosition;
        limitPosition();
        break;
    case ScrollBarPart::EndArrow:
        ++scrollPosition;
        limitPosition();
        break;
    case ScrollBarPart::PageBefore:
    case ScrollBarPart::PageAfter:
        // A page is as many rows as fit. From row 35 of 50 with 10 visible, a page forward gives
        // 45, which clampPosition lowers to 40; it leaves negative values alone, so those are set
        // to 0 first.
        scrollPosition += part == ScrollBarPart::PageBefore ? -visibleRows : visibleRows;
        if (scrollPosition < 0)
            scrollPosition = 0;
        else
            clampPosition();
        break;
    default:
        break;
    }
}

void UIScrollBar::click(int32_t button, bool down, int32_t x, int32_t y)
{
    if (!isShown(false))
        return;
    if (const UIWidget* parent = parentWidget.getAs<UIWidget>(); parent && !parent->isShown(false))
        return;
    if ((hideIfNotNeeded && allVisible) || button != 0)
        return;
    if (!down)
    {
        releaseInput();
        return;
    }
    // A second press during a hold must not replace the pressed part or the drag anchor.
    if (holdsInput())
        return;
    pressedPart = hitTest(static_cast<float>(x), static_cast<float>(y));
    // The first step happens at once. The capture then lets update carry on: it drags from the
    // anchor when the thumb was pressed, or repeats the step after FirstRepeat and then every
    // NextRepeat.
    stepPart(pressedPart);
    captureInput();
    dragAnchorX = static_cast<float>(x);
    dragAnchorY = static_cast<float>(y);
    repeatTimer.active = true;
    repeatTimer.duration = FirstRepeat;
    repeatTimer.remaining = FirstRepeat;
}

bool UIScrollBar::handleButton(int32_t button, bool down, int32_t x, int32_t y)
{
    // The captured bar hears every button, so a release anywhere ends a drag.
    if (holdsInput())
    {
        click(button, down, x, y);
        return true;
    }
    return UIWidget::handleButton(button, down, x, y);
}

bool UIScrollBar::repeatClick(int32_t button, bool down)
{
    // A press that comes while the bar holds the input is dropped by click, so a held arrow steps
    // at the pace of repeatTimer and not of these calls.
    click(button, down, g_inputSystem ? g_inputSystem->getMouseX() : 0, g_inputSystem ? g_inputSystem->getMouseY() : 0);
    return true;
}

bool UIScrollBar::handleScroll(int32_t direction)
{
    if (!isShown(false) || !g_inputSystem)
        return false;
    const int32_t x = g_inputSystem->getMouseX();
    const int32_t y = g_inputSystem->getMouseY();
    const UIWidget* parent = parentWidget.getAs<UIWidget>();
    // The wheel works over the owner's area as well as over the bar itself.
    if (!containsPoint(x, y) && !(parent && parent->containsPoint(x, y)))
        return false;
    // A positive direction goes towards the first row. The scroll counts as handled even when the
    // position is already at its limit.
    scrollPosition += direction > 0 ? -1 : 1;
    limitPosition();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Showing, the frame and drawing

bool UIScrollBar::isShown(bool checkMenu) const
{
    if (!UIWidget::isShown(checkMenu) || isIdleHidden())
        return false;
    const UIWidget* parent = parentWidget.getAs<UIWidget>();
    // A bar without a parent widget, as a menu file can create, depends on its own state alone.
    return !parent || parent->isShown(checkMenu);
}

void UIScrollBar::onShow(bool firstShow)
{
    UIWidget::onShow(firstShow);
    if (resetOnShow)
        scrollPosition = 0;
}

void UIScrollBar::update(float seconds)
{
    UIWidget::update(seconds);
    if (holdsInput())
    {
        // The drag measures from the anchor, not from the last frame's cursor, so slow movements
        // add up to a row.
        if (pressedPart == ScrollBarPart::Thumb)
            scrollByPixels(cursorOnAxis() - anchorOnAxis(), false);
        else if (pressedPart != ScrollBarPart::None)
        {
            repeatTimer.update(seconds);
            if (repeatTimer.isExpired())
            {
                stepPart(pressedPart);
                // Time left over is not carried into the next repeat.
                repeatTimer.duration = NextRepeat;
                repeatTimer.remaining = NextRepeat;
            }
        }
    }
    // Derived from scrollPosition after any scrolling above, so a dragged thumb moves in steps of
    // whole rows. With 40 hidden rows and a travel of 160, row 20 puts it 80 past trackStart. The
    // test below also keeps the divisor above 0.
    thumbPosition = trackStart;
    if (rowCount > 0 && rowCount > visibleRows)
        thumbPosition += static_cast<float>(scrollPosition) / static_cast<float>(rowCount - visibleRows) *
                         (trackEnd - trackStart);
}

void UIScrollBar::draw()
{
    if (isIdleHidden() || !isShown(true) || !g_graphicsSystem)
        return;
    const Vector2 at = getScreenPosition(false);
    const Vector2 extent = getScaledSize();
    const float w = extent.x;
    const float h = extent.y;
    const Vector3 plain = scrollBarPalette(white);
    const auto image = [&](const ResourceHandle& shader, float x0, float y0, float x1, float y1, const Vector3& tint) {
        g_graphicsSystem->drawImage(shader, x0, y0, x1, y1, tint, 1.0f);
    };
    // The last arrow blinks while rows lie beyond the view.
    const bool atEnd = scrollPosition + visibleRows >= rowCount;
    const Vector3 lastTint = atEnd || isBlinkOn(1.0f) ? plain : scrollBarPalette(grey);
    if (vertical)
    {
        image(upTexture, at.x, at.y, at.x + buttonWidth, at.y + buttonHeight, plain);
        // The arrows are as long as the bar is wide, so the track ends where the last arrow
        // begins: on a 16 x 232 bar it runs from 16 to 216. The thumb is drawn after it to lie on
        // top.
        image(trackTexture, at.x, at.y + buttonHeight, at.x + w, at.y + buttonHeight + h - 2.0f * w, plain);
        image(thumbTexture, at.x, thumbPosition, at.x + w, thumbPosition + thumbLength, plain);
        image(downTexture, at.x, at.y + h - buttonHeight, at.x + buttonWidth, at.y + h, lastTint);
    }
    else
    {
        image(leftTexture, at.x, at.y, at.x + buttonWidth, at.y + buttonHeight, plain);
        image(horizontalTrackTexture, at.x + buttonWidth, at.y, at.x + buttonWidth + w - 2.0f * h, at.y + h, plain);
        image(horizontalThumbTexture, thumbPosition, at.y, thumbPosition + thumbLength, at.y + h, plain);
        image(rightTexture, at.x + w - buttonWidth, at.y, at.x + w, at.y + buttonHeight, lastTint);
    }
}
