// A UIOutline (menu keyword Outline) draws a framed panel: a tinted, half-transparent background
// inset from the frame, four corner images, four tiled edges, and any number of inner column and
// row bars with end caps that divide the panel into cells. The help panel owns one to frame its
// boxes. Tinted with the widget colour. Owned by its menu (or by the help panel); main thread.
#pragma once

#include "core/Vector3.h"
#include "ui/framework/UIWidget.h"

#include <array>
#include <vector>

class UIOutline : public UIWidget
{
public:
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UIOutline>(*this); }
    UIOutline();

    // Replaces the plain widget's drawing with the frame.
    void draw() override;
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override;

    // One inner bar: a column at x from start to end (widget-relative y), or a row at y from
    // start to end (widget-relative x).
    struct Bar
    {
        float at = 0.0f;
        float start = 0.0f;
        float end = 0.0f;
    };

    float backgroundOffset = 3.0f; // inset of the background from the widget's edges
    Vector3 backgroundColor{0.05f, 0.08f, 0.15f};
    float backgroundAlpha = 0.85f;
    float outlineWidth = 8.0f; // side of a corner, thickness of an edge
    std::vector<Bar> columns;
    std::vector<Bar> rows;

private:
    // Background; corners upper left, upper right, lower left, lower right; edges top, bottom,
    // left, right.
    ResourceHandle background;
    std::array<ResourceHandle, 4> corners;
    std::array<ResourceHandle, 4> edges;
    // Middle, then the two caps (top and bottom, left and right); loaded by the first bar.
    std::array<ResourceHandle, 3> columnTextures;
    std::array<ResourceHandle, 3> rowTextures;
};
