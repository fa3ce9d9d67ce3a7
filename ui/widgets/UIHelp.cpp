/*
 * Draws help boxes in a 640 by 480 screen space: entity labels first, then the delayed popup for
 * whatever the UI system reports as highlighted. Both go through drawBoxSet, which wraps and
 * measures the text in the shared textBox, has placeBox find a spot, then paints frame, icon and
 * text. A label pass also records the rectangle of each label it places; later labels shift up or
 * down to avoid those, and handleButton tests clicks against them. Clicks therefore depend on the
 * latest layoutLabels pass, and draw() empties the label list when labels are off.
 */
#include "ui/widgets/UIHelp.h"

#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "net/ClientSystem.h"
#include "ui/framework/UISystem.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float screenWidth = 640.0f;
constexpr float screenHeight = 480.0f;
// Boxes kept on screen stay this far inside its left and right edges.
constexpr float screenInset = 5.0f;
constexpr float screenRight = screenWidth - screenInset;
// Stands for "no limit": the width when no maximum is given, and the height in every case, so that
// a long text can be measured at its full height.
constexpr float unlimitedWidth = 2000.0f;
// Two boxes side by side each take at most this much of the screen.
constexpr float compareWidth = 315.0f;
constexpr float labelAlpha = 0.75f;
constexpr float labelTargetSide = 32.0f;
constexpr float iconSide = 32.0f;
constexpr int32_t borderTextureKind = 6;

// Clockwise from the upper left corner, so even indices are corners and odd ones edges. drawFrame
// picks the textures by these positions, so the order must stay.
constexpr const char* borderNames[] = {
    "Textures/helpBorderUpperLeft.tga", "Textures/helpBorderTop.tga",       "Textures/helpBorderUpperRight.tga",
    "Textures/helpBorderRight.tga",     "Textures/helpBorderLowerRight.tga", "Textures/helpBorderBottom.tga",
    "Textures/helpBorderLowerLeft.tga", "Textures/helpBorderLeft.tga",
};

Vector3 helpPalette(int32_t index)
{
    const Color color = ColorSystem::getColor(index);
    return {color.r, color.g, color.b};
}

bool overlaps(const Vector2& aTopLeft, const Vector2& aBottomRight, const Vector2& bTopLeft,
              const Vector2& bBottomRight)
{
    // Touching edges count as overlapping.
    return !(aBottomRight.x < bTopLeft.x || aTopLeft.x > bBottomRight.x || aBottomRight.y < bTopLeft.y ||
             aTopLeft.y > bBottomRight.y);
}

// The icon a widget names, assigned again only when the name changes.
const ResourceHandle* iconOf(const std::string& name, std::string& shownName, ResourceHandle& handle)
{
    // An empty name leaves shownName and handle alone, so the same icon coming back later needs no
    // new assignment. The result points at the caller's handle and is not a copy.
    if (name.empty())
        return nullptr;
    if (name != shownName)
    {
        shownName = name;
        handle = ResourceHandle();
        assignShader(name, handle, borderTextureKind);
    }
    return &handle;
}
}

UIHelp::UIHelp()
{
    coversWorld = false;
    useTextBackdrop = true;
    for (size_t i = 0; i < borderTextures.size(); ++i)
        assignShader(borderNames[i], borderTextures[i], borderTextureKind);
}

bool UIHelp::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    if (equalsNoCase(key, "basePosition"))
        basePosition = tokenizer.readVector2();
    else if (equalsNoCase(key, "baseSize"))
        baseSize = tokenizer.readVector2();
    else if (equalsNoCase(key, "showPopupHelp"))
        showPopupHelp = tokenizer.getBool();
    else if (equalsNoCase(key, "showItemsHelp"))
        showItemsHelp = tokenizer.getBool();
    else
        return UIWidget::parseParm(key, tokenizer);
    return false;
}

bool UIHelp::areItemLabelsShown() const
{
    // showItemsHelp switches labels off in both modes. In toggle mode a full-screen menu hides
    // them without clearing showItems, so they return when it closes; otherwise they last while
    // either key is held.
    if (!showItemsHelp)
        return false;
    if (g_uiSystem && g_uiSystem->var(UIVar::UseShowItemsToggle).getBool())
        return showItems && !g_uiSystem->isFullScreenMenuShown();
    return g_clientSystem && (g_clientSystem->isVirtualKeyDown("VirtualShowItems1", false) ||
                              g_clientSystem->isVirtualKeyDown("VirtualShowItems2", false));
}

void UIHelp::update(float seconds)
{
    UIWidget::update(seconds);
    // May end below zero; draw() treats anything at or below zero as elapsed.
    if (popupDelay > 0.0f)
        popupDelay -= seconds;
    if (g_uiSystem && g_uiSystem->var(UIVar::UseShowItemsToggle).getBool() && g_clientSystem &&
        (g_clientSystem->isVirtualKeyDown("VirtualShowItems1", true) ||
         g_clientSystem->isVirtualKeyDown("VirtualShowItems2", true)))
        showItems = !showItems;
}

// Leaves its result in the one shared textBox, so each call replaces the text of the one before. A
// maxWidth of 0 or less means unlimited.
void UIHelp::prepareTextBox(const std::string& value, float maxWidth)
{
    textBox.size = {maxWidth > 0.0f ? maxWidth : unlimitedWidth, unlimitedWidth};
    textBox.font = font;
    textBox.setText(value);
    textBox.updateText();
    // The box ends at its last line, not below the break that closes it.
    while (!textBox.wideText.empty() && textBox.wideText.back() == u'\n')
        textBox.wideText.pop_back();
}

// Measures what prepareTextBox left in textBox, so that must run first.
Vector2 UIHelp::measureTextBox() const
{
    Vector2 measured;
    if (g_graphicsSystem)
        g_graphicsSystem->measureTextWide(textBox.wideText, measured, font);
    return measured;
}

// Finds the first placed box in the way and moves past it vertically; x stays as it is. A Free
// call tries both directions, and each attempt keeps its own direction in the recursion. Every
// step therefore moves further the same way until the spot is free or the box leaves the screen,
// which ends the recursion.
Vector2 UIHelp::resolveOverlap(const Vector2& corner, const Vector2& boxSize, Direction direction) const
{
    const float h = boxSize.y;
    for (size_t i = 0; i < placedTopLeft.size(); ++i)
    {
        if (!overlaps(corner, corner + boxSize, placedTopLeft[i], placedBottomRight[i]))
            continue;
        float up = 0.0f;
        float down = 0.0f;
        if (direction != Direction::Down)
        {
            // The extra 1 is essential: touching edges count as overlapping, so without it the
            // next call would hit the same box at the same place and recurse without end.
            up = placedTopLeft[i].y - h - 1.0f;
            // Off the top of the screen it stays where it is.
            if (up + h >= 0.0f)
                up = resolveOverlap({corner.x, up}, boxSize, Direction::Up).y;
        }
        if (direction != Direction::Up)
        {
            down = placedBottomRight[i].y + 1.0f;
            if (down < screenHeight)
                down = resolveOverlap({corner.x, down}, boxSize, Direction::Down).y;
        }
        if (direction == Direction::Up)
            return {corner.x, up};
        if (direction == Direction::Down)
            return {corner.x, down};
        // The shorter move wins; up on a near tie, and up when down runs off the screen.
        const bool takeUp = std::fabs(down - corner.y) + 0.1f > std::fabs(up - corner.y) || down + h >= screenHeight;
        // For example, a box 20 high at y 100 meets one from 90 to 110. Up gives 90 - 20 - 1 = 69,
        // a move of 31; down gives 111, a move of 11, so it goes down.
        return {corner.x, takeUp ? up : down};
    }
    return corner;
}

// Returns where the text starts, not the frame's corner; drawFrame adds the margins outward again.
// With avoidOverlap and a target, it also records the whole frame for later calls.
Vector2 UIHelp::placeBox(const Vector2& textSize, const Vector2& target, const Vector2& targetSize, bool avoidOverlap,
                         bool keepOnScreen)
{
    const float w = textSize.x + 2.0f * marginX;
    const float h = textSize.y + 2.0f * marginY;
    // A target size of zero both ways means there is no target. The box then goes to basePosition
    // and is not recorded, even with avoidOverlap.
    if (targetSize.x == 0.0f && targetSize.y == 0.0f)
    {
        Vector2 at = basePosition;
        if (keepOnScreen && at.x + w > screenRight)
            at.x = screenRight - w;
        return at;
    }
    float x = 0.0f;
    // Above the target is the first choice. Without keepOnScreen it stays there even past the top
    // edge. With it, a target at y 20 and 32 high, a box 50 high and no gap give -30, so the box
    // goes below, at 52.
    float y = target.y - h - gapY;
    bool beside = false;
    if (y < 0.0f && keepOnScreen)
    {
        y = target.y + targetSize.y + gapY;
        if (y + h >= screenHeight)
        {
            // Neither above nor below: beside it, centred vertically.
            y = screenHeight / 2.0f - h / 2.0f;
            x = target.x - w - gapX;
            beside = true;
            if (x < 0.0f)
            {
                x = target.x + targetSize.x + gapX;
                // If the right side has no room either, beside falls back to false. The box keeps
                // its vertical centring and is placed horizontally by the code below, where it may
                // cover the target.
                beside = x + w < screenWidth;
            }
        }
    }
    if (!beside)
    {
        x = target.x - w / 2.0f;
        if (keepOnScreen)
        {
            // The left edge is checked last and so wins for a box too wide for both: with w 700, x
            // becomes 635 - 700 = -65 and then 5, and the excess runs off the right.
            if (x + w > screenRight)
                x = screenRight - w;
            if (x < screenInset)
                x = screenInset;
        }
    }
    if (!avoidOverlap)
        return {x + marginX, y + marginY};
    const Vector2 corner = resolveOverlap({x, y}, {w, h}, Direction::Free);
    // Recorded as the full frame, margins included. The order of calls matters: earlier boxes keep
    // their place and later ones give way.
    placedTopLeft.push_back(corner);
    placedBottomRight.push_back(corner + Vector2{w, h});
    return {corner.x + marginX, corner.y + marginY};
}

// Takes the text's rectangle and draws around it. The outline style uses its own fixed padding and
// ignores both the margins and the border colour.
void UIHelp::drawFrame(const Vector2& at, const Vector2& textSize, const Vector3& fill, float alpha,
                       const Vector3& border)
{
    if (!g_graphicsSystem)
        return;
    if (hasOutline)
    {
        frame.position = {at.x - 4.0f, at.y - 1.5f};
        frame.size = {textSize.x + 8.0f, textSize.y + 3.0f};
        frame.backgroundColor = fill;
        frame.backgroundAlpha = alpha;
        frame.outlineWidth = 4.0f;
        frame.backgroundOffset = 1.5f;
        frame.draw();
        return;
    }
    GraphicsSystem& graphics = *g_graphicsSystem;
    const float x0 = at.x - marginX;
    const float y0 = at.y - marginY;
    const float x1 = at.x + textSize.x + marginX;
    const float y1 = at.y + textSize.y + marginY;
    graphics.drawImage(*graphics.getCommonTexture(CommonWhite), x0, y0, x1, y1, fill, alpha);
    graphics.drawImage(borderTextures[1], x0, y0 - 7.0f, x1, y0, border, 1.0f);
    graphics.drawImage(borderTextures[3], x1, y0, x1 + 7.0f, y1, border, 1.0f);
    graphics.drawImage(borderTextures[5], x0, y1, x1, y1 + 7.0f, border, 1.0f);
    graphics.drawImage(borderTextures[7], x0 - 7.0f, y0, x0, y1, border, 1.0f);
    // Corner pieces are left out unless the text is more than 8 wide and 8 high.
    if (textSize.x > 8.0f && textSize.y > 8.0f)
    {
        graphics.drawImage(borderTextures[0], x0 - 8.0f, y0 - 7.0f, x0, y0, border, 1.0f);
        graphics.drawImage(borderTextures[2], x1, y0 - 7.0f, x1 + 8.0f, y0, border, 1.0f);
        graphics.drawImage(borderTextures[4], x1, y1, x1 + 8.0f, y1 + 7.0f, border, 1.0f);
        graphics.drawImage(borderTextures[6], x0 - 8.0f, y1, x0, y1 + 7.0f, border, 1.0f);
    }
}

bool UIHelp::drawBoxSet(const BoxSet& set)
{
    if (set.text.empty())
        return false;
    // With a comparison, a 400 wide box is cut to 315, so the two texts take at most 630 of the
    // 640. A width of 0 stays unlimited.
    float maxWidth = set.maxWidth;
    if (!set.compareText.empty() && maxWidth > 310.0f)
        maxWidth = compareWidth;
    prepareTextBox(set.text, maxWidth);
    Vector2 textSize = measureTextBox();
    // A text taller than the screen widens by quarters up to the screen's width.
    while (set.keepOnScreen && textSize.y > screenHeight && maxWidth > 0.0f && maxWidth < screenWidth)
    {
        // From 400 the widths tried are 500, 625 and then 640, where the loop ends even if the
        // text is still too tall.
        maxWidth = std::min(maxWidth * 1.25f, screenWidth);
        prepareTextBox(set.text, maxWidth);
        textSize = measureTextBox();
    }
    // Copied because the comparison below reuses textBox, while the main text is drawn last.
    const std::u16string mainText = textBox.wideText;
    Vector2 at = placeBox(textSize, set.targetPosition, set.targetSize, set.avoidOverlap, set.keepOnScreen);
    const Vector3 white = helpPalette(0);
    const Vector3 black = helpPalette(1);
    if (!set.compareText.empty())
    {
        prepareTextBox(set.compareText, maxWidth);
        const Vector2 compareSize = measureTextBox();
        // x is the comparison's frame edge, flush with the main frame's right side. Without room
        // there it goes flush with the left side: its own two margins plus the main box's one make
        // the three subtracted.
        float x = at.x + textSize.x + marginX;
        if (x + compareSize.x + 2.0f * marginX > screenRight)
            x = at.x - compareSize.x - 3.0f * marginX;
        // This clamp can push the comparison back over the main box. The overlap test further down
        // then places the main box again, with the comparison as its target.
        x = std::max(x, screenInset);
        float y = at.y + 32.0f;
        if (y + compareSize.y + 2.0f * marginY > screenHeight)
            y = screenHeight / 2.0f - (compareSize.y + 2.0f * marginY) / 2.0f;
        const Vector2 compareAt{x + marginX, y + marginY};
        drawFrame(compareAt, compareSize, {0.15f, 0.15f, 0.15f}, set.alpha, black);
        if (set.compareIcon && g_graphicsSystem)
            g_graphicsSystem->drawImage(*set.compareIcon, compareAt.x + compareSize.x + 2.0f - iconSide, compareAt.y,
                                        compareAt.x + compareSize.x + 2.0f, compareAt.y + iconSide, white, 1.0f);
        size = compareSize;
        drawTextWide(compareAt, textBox.wideText, ColorSystem::getColor(0), false, 0.0f);
        // Overlapping the comparison, the main box moves off it.
        if (overlaps(at, at + textSize, compareAt, compareAt + compareSize))
            at = placeBox(textSize, compareAt, compareSize, false, set.keepOnScreen);
    }
    Vector3 fill = black;
    if (set.hoverShade && g_uiSystem)
    {
        // Tests the frame with its margins, after the main box has its final place.
        const float mx = static_cast<float>(g_uiSystem->mouseX());
        const float my = static_cast<float>(g_uiSystem->mouseY());
        if (mx >= at.x - marginX && mx <= at.x + textSize.x + marginX && my >= at.y - marginY &&
            my <= at.y + textSize.y + marginY)
            fill = {0.2f, 0.2f, 0.2f};
    }
    drawFrame(at, textSize, fill, set.alpha, white);
    if (set.icon && g_graphicsSystem)
        g_graphicsSystem->drawImage(*set.icon, at.x + textSize.x + 2.0f - iconSide, at.y, at.x + textSize.x + 2.0f,
                                    at.y + iconSide, white, 1.0f);
    // Overwrites the widget's own size and text; draw() saves them beforehand and puts them back.
    size = textSize;
    text = set.text;
    drawTextWide(at, mainText, ColorSystem::getColor(0), false, 0.0f);
    return true;
}

// Entities come out in number order, which is also the order of placement, so lower numbers keep
// their natural spot and higher ones move aside.
void UIHelp::collectLabelEntities(std::vector<EntityClient*>& out) const
{
    for (int32_t number = 0; g_gameClient && number < GameClient::mirroredEntityCount; ++number)
        if (EntityClient* entity = g_gameClient->getEntityClient(number); entity && entity->showsAltLabel(true))
            out.push_back(entity);
}

Vector2 UIHelp::labelPoint(const EntityClient& entity) const
{
    return g_clientSystem ? g_clientSystem->worldToScreen(entity.position) : Vector2{};
}

// Rebuilds the placed boxes and the labels from nothing. With drawLabels false it lays out without
// painting, but still records a rectangle for each label.
void UIHelp::layoutLabels(bool drawLabels)
{
    placedTopLeft.clear();
    placedBottomRight.clear();
    labels.clear();
    pointedEntity = nullptr;
    std::vector<EntityClient*> wanting;
    collectLabelEntities(wanting);
    const GraphicsSystem* graphics = g_graphicsSystem;
    const bool centred = g_uiSystem && g_uiSystem->isWidescreenCentered() && graphics && graphics->getScreenWidth() > 0;
    for (EntityClient* entity : wanting)
    {
        const Vector2 point = labelPoint(*entity);
        // Only the visibility test uses the corrected x; the label itself is placed at point.x. On
        // a 1920 by 1080 screen the factor is 0.5625 / 0.75 = 0.75, so x 0 is checked as 80 and
        // points somewhat outside 0 to 640 still pass.
        float checkedX = point.x;
        if (centred)
            checkedX = (point.x - 320.0f) * (static_cast<float>(graphics->getScreenHeight()) /
                                             static_cast<float>(graphics->getScreenWidth())) / 0.75f + 320.0f;
        if (checkedX < 0.0f || checkedX >= screenWidth || point.y < 0.0f || point.y >= screenHeight)
            continue;
        BoxSet set;
        set.text = entity->getTooltipText(true, true, false, false);
        set.targetPosition = point;
        set.targetSize = {labelTargetSide, labelTargetSide};
        set.alpha = labelAlpha;
        set.avoidOverlap = true;
        set.hoverShade = true;
        set.keepOnScreen = false;
        // Must come before the drawing: drawBoxSet places nothing for an empty text, and the
        // back() calls below would then read another label's box or an empty list.
        if (set.text.empty())
            continue;
        if (drawLabels)
            drawBoxSet(set);
        else
        {
            prepareTextBox(set.text, 0.0f);
            placeBox(measureTextBox(), set.targetPosition, set.targetSize, true, false);
        }
        Label label;
        label.entity = entity;
        // The last placed box is this label's, because avoidOverlap is set and the target size is
        // not zero, so placeBox has just added it.
        label.topLeft = placedTopLeft.back();
        label.bottomRight = placedBottomRight.back();
        labels.push_back(std::move(label));
    }
    if (g_uiSystem)
        if (EntityClient* under = findLabelAt(static_cast<float>(g_uiSystem->mouseX()),
                                              static_cast<float>(g_uiSystem->mouseY())))
            pointedEntity = under;
}

EntityClient* UIHelp::findLabelAt(float x, float y) const
{
    // Edges count as inside, and the first match in placement order wins.
    for (const Label& label : labels)
        if (x >= label.topLeft.x && x <= label.bottomRight.x && y >= label.topLeft.y && y <= label.bottomRight.y)
            return label.entity.getAs<EntityClient>();
    return nullptr;
}

bool UIHelp::handleButton(int32_t button, bool down, int32_t x, int32_t y)
{
    PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    if (button != 0 || !down || !player || !isShown(false) || !areItemLabelsShown())
        return false;
    // The boxes of this frame's label pass, as drawn.
    EntityClient* entity = findLabelAt(static_cast<float>(x), static_cast<float>(y));
    if (!entity)
        return false;
    // The press counts as handled once it hits a label, even if actOnEntity then does nothing, as
    // for a dead entity.
    actOnEntity(*player, *entity);
    return true;
}

void UIHelp::actOnEntity(PlayerClient& player, EntityClient& entity)
{
    if (entity.isDead())
        return;
    int32_t tree = 0;
    int32_t place = 0;
    player.getLeftClickSkill(tree, place);
    if (!player.useSkillOn(tree, place, &entity, 0, false))
        return;
    // Reached only once the skill was used, so a refused use leaves the held state and the button
    // capture unchanged.
    player.leftButtonHeld = {true, true, true};
    if (g_clientSystem)
        g_clientSystem->buttonCapture = &PlayerClient::onCapturedButton;
}

void UIHelp::draw()
{
    if (!isShown(false))
        return;
    const Vector2 keptPosition = position;
    const Vector2 keptSize = size;
    const std::string keptText = text;
    if (areItemLabelsShown())
        layoutLabels(true);
    else
    {
        // Without this, handleButton and pointedEntity would keep referring to boxes that are no
        // longer drawn.
        labels.clear();
        pointedEntity = nullptr;
    }
    if (showPopupHelp && g_uiSystem)
    {
        BoxSet set;
        // These two starting values hold unless getHighlightText changes them.
        float backgroundAlpha = 1.0f;
        float maxWidth = 400.0f;
        g_uiSystem->getHighlightText(set.text, set.compareText, set.targetPosition, set.targetSize, backgroundAlpha,
                                     maxWidth);
        std::string ownIcon;
        std::string equippedIcon;
        g_uiSystem->getCompareText(ownIcon, equippedIcon);
        set.icon = iconOf(ownIcon, iconName, iconTexture);
        set.compareIcon = iconOf(equippedIcon, compareIconName, compareIconTexture);
        set.alpha = backgroundAlpha;
        set.maxWidth = maxWidth;
        // Only a change of text restarts the delay. An empty text counts as a change too, so
        // leaving a widget and coming back to it waits again. A delay variable that is not ready
        // means no wait.
        if (set.text != lastPopupText)
        {
            lastPopupText = set.text;
            const UserVarRef& delay = g_uiSystem->var(UIVar::ToolTipDelay);
            popupDelay = delay.isReady(false) ? delay.getFloat() : 0.0f;
        }
        if (popupDelay <= 0.0f)
            drawBoxSet(set);
    }
    position = keptPosition;
    size = keptSize;
    text = keptText;
}
