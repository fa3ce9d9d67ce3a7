// A UIArrow (menu keyword Arrow) draws an arrow from a start point to an end point on the virtual
// screen: a tail image at the start, a stretched middle and a tip image at the end, each as a
// textured line reaching its width on both sides. Either end may keep its place on a centred wide
// display. Tinted with the widget colour. Owned by its menu; main thread.
#pragma once

#include "ui/framework/UIWidget.h"

class UIArrow : public UIWidget
{
public:
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UIArrow>(*this); }
    UIArrow();

    // Replaces the plain widget's drawing with the arrow.
    void draw() override;
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override;

    // The arrow's pieces on the screen: start S, end E, the tail's end A and the tip's start B.
    // The widget keeps the end's position, offset and centring flag.
    struct Points
    {
        Vector2 start, end, tailEnd, tipStart;
        bool hasMiddle = false; // longer than twice the width
    };
    Points computePoints();

    ResourceHandle tipTexture;
    ResourceHandle middleTexture;
    ResourceHandle tailTexture;
    Vector2 startPosition;
    Vector2 endPosition;
    Vector2 startOffset;
    Vector2 endOffset;
    bool startIgnoresCentring = false;
    bool endIgnoresCentring = false;
    float width = 4.0f;
};
