// A UIHelp (menu keyword Help) is the help panel. It draws two kinds of floating boxes over the
// game: the pop-up help of the thing under the pointer, with a second box beside it for a
// comparison (an item against the equipped one, a list row's extra text), and, while the player
// shows items, a label over every item and object lying on the ground, which a left click picks
// up. It places the boxes next to their target inside the 640 x 480 screen, pushes labels apart
// so that none overlap, wraps their texts in an owned text box and frames each box with an owned
// outline. Pointing at the panel still counts as pointing at the world behind it. Owned by its
// menu; main thread.
#pragma once

#include "ui/framework/UIWidget.h"
#include "ui/widgets/UIOutline.h"
#include "ui/widgets/UIText.h"

#include <array>
#include <vector>

class EntityClient;
class PlayerClient;

class UIHelp : public UIWidget
{
public:
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UIHelp>(*this); }
    UIHelp();

    // ---- UIWidget operations ----
    // The labels first, then the pop-up help.
    void draw() override;
    // The pop-up's delay runs down; in toggle mode either show-items key flips the labels.
    void update(float seconds) override;
    // A left press on a label acts on its entity as a left click on it would.
    bool handleButton(int32_t button, bool down, int32_t x, int32_t y) override;
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override;
    // The panel has no help of its own: the pointer's help is what lies behind it.
    bool getHighlightText(int32_t, int32_t, std::string&, std::string&) override { return false; }

    // Whether the items on the ground show their labels: with ui_useShowItemsToggle on, the
    // toggled state (never under a full-screen menu); otherwise while "VirtualShowItems1" or
    // "VirtualShowItems2" is held. Never when the panel shows no item help.
    bool areItemLabelsShown() const;

    // ---- Texts and boxes ----
    // Lays a text out in the panel's text box, maxWidth wide (2000 when not above 0) and 2000
    // high, in the panel's font.
    void prepareTextBox(const std::string& value, float maxWidth);
    // The laid-out text's size.
    Vector2 measureTextBox() const;
    // Where the text of a box of textSize goes for a target (no target: size 0, 0), as the top-left
    // of its text; labels (avoidOverlap) are pushed off the boxes placed before them in the pass.
    Vector2 placeBox(const Vector2& textSize, const Vector2& targetPosition, const Vector2& targetSize,
                     bool avoidOverlap, bool keepOnScreen);
    // The corner of a box of boxSize at corner, moved off the placed boxes (free: up or down,
    // whichever is shorter).
    enum class Direction
    {
        Free,
        Up,
        Down
    };
    Vector2 resolveOverlap(const Vector2& corner, const Vector2& boxSize, Direction direction) const;
    // A main box (and its comparison box) with its text, frame and icons; false without a text.
    struct BoxSet
    {
        std::string text;
        std::string compareText;
        Vector2 targetPosition;
        Vector2 targetSize;
        float alpha = 1.0f;
        float maxWidth = 0.0f;
        bool avoidOverlap = false;
        bool hoverShade = false;
        bool keepOnScreen = true;
        const ResourceHandle* icon = nullptr;
        const ResourceHandle* compareIcon = nullptr;
    };
    bool drawBoxSet(const BoxSet& set);
    // The frame of a box around its text rectangle: the outline, else the border textures.
    void drawFrame(const Vector2& textPosition, const Vector2& textSize, const Vector3& fill, float alpha,
                   const Vector3& border);

    // ---- Item labels ----
    // One label of the frame's pass: its entity and its box grown by the margins.
    struct Label
    {
        SafePointer entity;
        Vector2 topLeft;
        Vector2 bottomRight;
    };
    // The client's entities that want a ground label, in slot order, and where one shows on the
    // 640 x 480 screen.
    virtual void collectLabelEntities(std::vector<EntityClient*>& out) const;
    virtual Vector2 labelPoint(const EntityClient& entity) const;
    // The frame's pass over the client's entities that want a label: each placed off the ones
    // before it and drawn (when draw is set); the boxes are kept for the clicks of this frame.
    void layoutLabels(bool drawLabels);
    const std::vector<Label>& getLabels() const { return labels; }
    // The entity of the first label whose box holds the point, null for none.
    EntityClient* findLabelAt(float x, float y) const;
    // The local player's left click on a label's entity: the left-click skill used on it; when
    // taken, the left button is held on it and the player takes the button capture.
    virtual void actOnEntity(PlayerClient& player, EntityClient& entity);

    Vector2 basePosition;      // where a box without a target goes
    Vector2 baseSize;          // read and kept
    float marginX = 5.0f;      // between a box's text and its frame
    float marginY = 5.0f;
    float gapX = 20.0f;        // between a target and a box beside, above or below it
    float gapY = 24.0f;
    bool showPopupHelp = true; // the panel draws the pop-up help
    bool showItemsHelp = true; // the panel shows item labels at all
    // The entity whose label lies under the pointer (set by the labels' drawing), null for none.
    SafePointer pointedEntity;
    bool showItems = true;     // the labels' toggled state (toggleShowItems)
    std::string lastPopupText; // the pop-up waits popupDelay seconds after its text changed
    float popupDelay = 0.0f;
    UIText textBox;            // wraps and measures the texts
    UIOutline frame;           // frames the boxes

private:
    // The border textures, used only without an outline: corners and edges clockwise from the
    // upper left.
    std::array<ResourceHandle, 8> borderTextures;
    // The boxes of the labels placed so far in this pass.
    std::vector<Vector2> placedTopLeft;
    std::vector<Vector2> placedBottomRight;
    std::vector<Label> labels;
    // The icons the widget under the pointer names, assigned when their names change.
    std::string iconName, compareIconName;
    ResourceHandle iconTexture, compareIconTexture;
    bool hasOutline = true;
};
