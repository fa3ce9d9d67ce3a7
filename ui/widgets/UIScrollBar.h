// A UIScrollBar is the one scroll bar of the interface: arrows at both ends, a track and a thumb,
// vertical or horizontal. It keeps scrollPosition, the first visible row of some content, between
// 0 and the rows that do not fit; the owner (a text box, a list ...) tells it how many rows there
// are and how many fit (setRange) and reads the position back to draw its rows. The bar never
// touches the owner's content. Owners create it in their finishSetup and add it to their menu,
// which owns and draws it; a menu file may also create one ("ScrollBar"). Main thread only.
#pragma once

#include <functional>

#include "core/RandomTimer.h"
#include "core/ResourceHandle.h"
#include "ui/framework/UIWidget.h"

#include <cstdint>

// The parts of a bar, as a press finds them.
namespace ScrollBarPart
{
enum Value : int32_t
{
    None = 0,       // outside the bar
    StartArrow = 1, // the up or left arrow
    EndArrow = 2,   // the down or right arrow
    PageBefore = 3, // the track before the thumb
    PageAfter = 4,  // the track after the thumb
    Thumb = 5,
};
}

class UIScrollBar : public UIWidget
{
public:
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UIScrollBar>(*this); }
    // Every bar is this thick.
    static constexpr float Thickness = 16.0f;
    // Seconds before a held arrow or track repeats, then between repeats.
    static constexpr float FirstRepeat = 0.25f;
    static constexpr float NextRepeat = 0.05f;

    UIScrollBar();
    ~UIScrollBar() override;

    // ---- UIWidget operations ----
    void draw() override;
    void update(float seconds) override;
    bool handleButton(int32_t button, bool down, int32_t x, int32_t y) override;
    bool handleScroll(int32_t direction) override;
    bool repeatClick(int32_t button, bool down) override;
    void click(int32_t button, bool down, int32_t x, int32_t y) override;
    void onShow(bool firstShow) override;
    bool isShown(bool checkMenu) const override;
    void finishSetup() override;
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override;

    // ---- What owners call ----
    // A new bar of an owner widget, taken by the owner's menu: drawn just over the owner, hidden
    // while its rows fit, reloaded with the file that merged the owner. setUp places it (and sets
    // what else the owner wants) before the menu takes it.
    static UIScrollBar* addFor(UIWidget& owner, const std::function<void(UIScrollBar&)>& setUp);
    // Lies along the right edge (vertical) or the bottom edge (horizontal) of the rectangle.
    void placeAtEdge(const Vector2& rectPosition, const Vector2& rectSize);
    // Unchanged numbers change nothing, so owners may call it every frame.
    void setRange(int32_t rows, int32_t visible);
    // Lowers a position above rowCount - visibleRows (to 0 when that is negative); answers the
    // difference. A negative position is left to the owner.
    int32_t clampPosition();
    // Moves by the whole rows a movement of delta along the axis is worth.
    void scrollByPixels(float delta, bool pullAnchorBack);
    // The part under a screen point.
    int32_t hitTest(float x, float y) const;
    // One step of a pressed part.
    void stepPart(int32_t part);

    // ---- State ----
    ResourceHandle upTexture, downTexture, leftTexture, rightTexture;
    ResourceHandle trackTexture, thumbTexture;
    ResourceHandle horizontalTrackTexture, horizontalThumbTexture;
    float trackStart = 0.0f;     // where the thumb's travel begins, along the axis
    float trackEnd = 0.0f;       // the furthest the thumb's leading edge goes
    float thumbPosition = 0.0f;  // the thumb's leading edge
    int32_t scrollPosition = 0;  // the first visible row
    float thumbLength = 0.0f;
    float buttonWidth = 0.0f;    // each arrow's size
    float buttonHeight = 0.0f;
    float dragAnchorX = -1.0f;   // where the last whole-row drag step was taken
    float dragAnchorY = -1.0f;
    int32_t rowCount = 0;
    int32_t visibleRows = 0;
    float pixelsPerRow = 1.0f;   // cursor travel worth one row while dragging
    bool hideIfNotNeeded = false; // hidden and deaf while every row fits
    bool allVisible = true;      // rowCount <= visibleRows
    bool vertical = true;
    int32_t pressedPart = ScrollBarPart::None;
    RandomTimer repeatTimer;     // a held arrow or track
    bool resetOnShow = false;
    bool resetOnRangeChange = true;

private:
    // Along the bar's axis: its length, the arrow's length, and the cursor.
    float axisLength() const;
    float arrowLength() const { return vertical ? buttonHeight : buttonWidth; }
    float cursorOnAxis() const;
    float& anchorOnAxis() { return vertical ? dragAnchorY : dragAnchorX; }
    // Holds the position between 0 and rowCount - visibleRows (0 when negative).
    void limitPosition();
    // Hidden because every row fits and nothing is scrolled.
    bool isIdleHidden() const { return hideIfNotNeeded && allVisible && scrollPosition <= 0; }
};
