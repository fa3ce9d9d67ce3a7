// The drop-down box: its rows from a list function, the shown value, opening over the menu,
// picking a row with its scroll bar beside the rows; and the drop-down menu of fixed choices.
#include "ui/widgets/UIDropDownBox.h"

#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "core/input/InputSystem.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "graphics/sound/SoundSystem.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UIDropDownMenu.h"
#include "ui/widgets/UIScrollBar.h"

#include <algorithm>

namespace
{
// The request parameter of interface images.
constexpr int32_t dropDownBoxInterfaceImageKind = 6;

Vector3 dropDownBoxToVector(const Color& colour)
{
    return {colour.r, colour.g, colour.b};
}

void requestSelectSound(ResourceHandle& handle)
{
    const std::string name = UIButton::settingSoundName("SoundNameUISelect");
    // An empty name means the setting is missing, and then the handle stays unset, which
    // playSelectSound takes as silence.
    if (!name.empty() && g_resourceSystem)
        g_resourceSystem->request(name, handle);
}

void playSelectSound(const ResourceHandle& sound)
{
    // The handle may be unset and the sound system absent or not started; in each case picking
    // goes on without a sound.
    if (sound.isSet() && g_soundSystem && g_soundSystem->isStarted())
        g_soundSystem->startChannel(WorldPosition3D(), g_soundSystem->findFreeChannel(), sound,
                                    SoundSystem::localPlayerId(), 0, false, 0.0f, 0.0f);
}

void hoverColourSetUp(UIWidget& widget)
{
    widget.canClick = true;
    if (g_uiSystem)
    {
        widget.hoverColor = g_uiSystem->getSettings().defaultHoverColor;
        widget.hasHoverColor = true;
    }
}
}

// ---------------------------------------------------------------------------------------------
// Drop-down box: set-up

UIDropDownBox::UIDropDownBox()
{
    if (g_shaderSystem)
    {
        assignShader("Textures/UI/scrollbar_downarrow.tga", arrowTexture, dropDownBoxInterfaceImageKind);
        assignShader("Textures/UI/dropdown_bg.tga", boxTexture, dropDownBoxInterfaceImageKind);
        assignShader("Textures/UI/dropdown_menu.tga", openTexture, dropDownBoxInterfaceImageKind);
        assignShader("Textures/UI/rows01.tga", lineTexture, dropDownBoxInterfaceImageKind);
    }
    hoverColourSetUp(*this);
    requestSelectSound(selectSound);
}

UIDropDownBox::~UIDropDownBox()
{
    // An open box holds the input capture, so it is given back before the widget goes away.
    releaseInput();
}

bool UIDropDownBox::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    if (equalsNoCase(key, "baseSize"))
        baseSize = tokenizer.readVector2();
    else if (equalsNoCase(key, "maxSize"))
        maxSize = tokenizer.readVector2();
    else if (equalsNoCase(key, "infoProc"))
        infoProc = tokenizer.readString(false);
    else if (equalsNoCase(key, "refreshEachFrame"))
        refreshEachFrame = tokenizer.getBool();
    else if (equalsNoCase(key, "addSelectCommand"))
        selectCommands.push_back(tokenizer.readString(false));
    else
        return UIWidget::parseParm(key, tokenizer);
    return false;
}

void UIDropDownBox::finishSetup()
{
    // Outside a menu there is nobody to own a scroll bar, so none is made. The other methods
    // therefore test getScrollBar for null and work unscrolled.
    if (!parentMenu)
        return;
    size = baseSize;
    // The bar stands against the right edge of the open box and starts below the closed part: with
    // a maxSize of 200 by 150 and a baseSize height of 20 it is 130 high. It stays hidden until
    // openBox.
    scrollBar = UIScrollBar::addFor(*this, [&](UIScrollBar& bar) {
        bar.position = Vector2(position.x + maxSize.x - UIScrollBar::Thickness, position.y + baseSize.y);
        bar.size = Vector2(UIScrollBar::Thickness, maxSize.y - baseSize.y);
        bar.setVisible(false);
    });
}

UIScrollBar* UIDropDownBox::getScrollBar() const
{
    return scrollBar.getAs<UIScrollBar>();
}

// ---------------------------------------------------------------------------------------------
// Rows

int32_t UIDropDownBox::visibleRowCount() const
{
    // Only whole rows count, and the closed box takes the first row height: with maxSize.y 150 and
    // baseSize.y 20, 130 / 20 = 6.5 gives 6 rows. The zero test avoids a division by zero before
    // baseSize has been read.
    return baseSize.y > 0.0f ? static_cast<int32_t>((maxSize.y - baseSize.y) / baseSize.y) : 0;
}

void UIDropDownBox::fillRows()
{
    // Cleared first, so a box without a list function or a command system ends up empty and does
    // not keep old rows.
    rows.clear();
    if (!infoProc.empty() && g_commandSystem)
        g_commandSystem->fillList(rows, infoProc);
    for (InfoRow& row : rows)
        if (row.value.empty())
            row.value = row.text;
    // The bar has to hear of each refill, since firstVisibleRow takes its scroll position as an
    // index into these rows.
    if (UIScrollBar* bar = getScrollBar())
        bar->setRange(static_cast<int32_t>(rows.size()), visibleRowCount());
}

void UIDropDownBox::onShow(bool firstShow)
{
    UIWidget::onShow(firstShow);
    // A box hidden while open (the client dropped its capture) shows closed.
    if (open)
        closeBox();
    fillRows();
}

void UIDropDownBox::refreshContents()
{
    fillRows();
}

void UIDropDownBox::update(float seconds)
{
    UIWidget::update(seconds);
    // Costs a run of the list function each frame, so it is meant for lists that change while they
    // are shown.
    if (refreshEachFrame)
        refreshContents();
    if (barPressed)
    {
        const UIScrollBar* bar = getScrollBar();
        // The bar has finished with the press, or is gone. The box takes the capture back while it
        // is open, because the next press must reach it wherever the pointer is, in order to pick
        // or close.
        if (!bar || !bar->holdsInput())
        {
            barPressed = false;
            if (open)
                captureInput();
        }
    }
}

std::string UIDropDownBox::shownText() const
{
    // isReady is asked before the value is read; with no usable variable the box shows an empty
    // text.
    if (!userVar.get() || !g_userVarSystem || !g_userVarSystem->isSetUp() || !userVar.isReady(false))
        return std::string();
    const std::string value = userVar.getString();
    // The variable holds a value, not a text, so the rows are searched for it. A value that no row
    // has also shows as empty.
    for (const InfoRow& row : rows)
        if (equalsNoCase(row.value, value))
            return row.text;
    return std::string();
}

int32_t UIDropDownBox::firstVisibleRow() const
{
    const UIScrollBar* bar = getScrollBar();
    return bar ? bar->scrollPosition : 0;
}

int32_t UIDropDownBox::lastVisibleRow() const
{
    // Index of the last row, inclusive: with first row 3 and 6 rows fitting it is 8, cut to 6 if
    // there are only 7 rows. An empty list gives -1, so the drawing loop does not run.
    const int32_t last = firstVisibleRow() + visibleRowCount() - 1;
    return std::min(last, static_cast<int32_t>(rows.size()) - 1);
}

int32_t UIDropDownBox::rowAt(int32_t x, int32_t y) const
{
    const Vector2 at = getScreenPosition(false);
    // Rows start one row height below the top of the box, under the part that shows the current
    // value.
    const float top = at.y + baseSize.y;
    const auto px = static_cast<float>(x);
    const auto py = static_cast<float>(y);
    if (px < at.x || px > at.x + baseSize.x || py < top || py > top + maxSize.y || baseSize.y <= 0.0f)
        return -1;
    // Turns the height into a row and adds the scrolling: with top 120, row height 20 and first
    // row 3, y 165 gives 45 / 20 = 2, so row 5. Points below the last row shown are turned away by
    // the test that follows.
    const int32_t index = static_cast<int32_t>((py - top) / baseSize.y) + firstVisibleRow();
    return index > lastVisibleRow() ? -1 : index;
}

void UIDropDownBox::pickRow(int32_t index)
{
    // Also covers the -1 that rowAt gives for a miss, so the index below is in range.
    if (index < 0 || index >= static_cast<int32_t>(rows.size()) || !userVar.get())
        return;
    if (g_userVarSystem && g_userVarSystem->isSetUp())
        userVar.setString(rows[static_cast<size_t>(index)].value);
}

// ---------------------------------------------------------------------------------------------
// Opening, picking, closing

void UIDropDownBox::openBox()
{
    // Size, open, selected, the bar and the capture change together here and are all undone in
    // closeBox. Changing one of them elsewhere would leave the box half open.
    size = maxSize;
    open = true;
    selected = true;
    if (UIScrollBar* bar = getScrollBar())
        bar->setVisible(true);
    captureInput();
}

void UIDropDownBox::closeBox()
{
    size = baseSize;
    open = false;
    // Must be cleared with open, or update would still be waiting for the bar to let go of a press
    // the box no longer cares about.
    barPressed = false;
    selected = false;
    if (UIScrollBar* bar = getScrollBar())
        bar->setVisible(false);
    releaseInput();
}

void UIDropDownBox::click(int32_t button, bool down, int32_t /*x*/, int32_t /*y*/)
{
    // While the box holds the capture, releases arrive here too. The release of the opening press
    // must be ignored, or it would pick or close at once.
    if (button != 0 || !down)
        return;
    if (!open)
    {
        openBox();
        return;
    }
    // The pointer is read from the input system and the coordinates passed in are not used, so
    // both the bar and rowAt work from the same position.
    const int32_t mouseX = g_inputSystem ? g_inputSystem->getMouseX() : 0;
    const int32_t mouseY = g_inputSystem ? g_inputSystem->getMouseY() : 0;
    // The bar is asked before the rows, because a press on it has to scroll and not pick or close.
    if (UIScrollBar* bar = getScrollBar())
        if (bar->handleButton(button, down, mouseX, mouseY))
        {
            // The bar holds the capture until its release; the box takes it back then.
            barPressed = true;
            return;
        }
    const int32_t index = rowAt(mouseX, mouseY);
    if (index != -1)
    {
        // The value is written before the select commands run, so they find the new choice in the
        // variable.
        pickRow(index);
        runCommandList(selectCommands);
        playSelectSound(selectSound);
    }
    // Reached by every left press the bar did not take, so a press outside the rows closes the box
    // without changing the value.
    closeBox();
}

bool UIDropDownBox::handleButton(int32_t button, bool down, int32_t x, int32_t y)
{
    // While captured, every button event is reported as used, even those click ignores, so nothing
    // beneath the open box reacts to them.
    if (holdsInput())
    {
        if (!isShown(true))
        {
            // A box that stopped being shown while open closes itself, since it would otherwise
            // keep the input capture.
            closeBox();
            return false;
        }
        click(button, down, x, y);
        return true;
    }
    return UIWidget::handleButton(button, down, x, y);
}

void UIDropDownBox::draw()
{
    if (!isShown(false) || !g_graphicsSystem)
        return;
    const Vector2 at = getScreenPosition(false);
    const Vector2 extent = getScaledSize();
    const Vector3 white = dropDownBoxToVector(ColorSystem::getColor(0));
    g_graphicsSystem->drawImage(open ? openTexture : boxTexture, at.x, at.y, at.x + extent.x, at.y + extent.y, white,
                                1.0f, false, false, false);
    drawText(Vector2(at.x + 2.0f, at.y), shownText(), ColorSystem::getColor(0), false, 0.0f);
    // The arrow is a square with the row height as its side, set against the right edge of the
    // current size.
    g_graphicsSystem->drawImage(arrowTexture, at.x + extent.x - baseSize.y, at.y, at.x + extent.x, at.y + baseSize.y,
                                white, 1.0f, false, false, false);
    if (!open)
        return;
    // The line under the shown value is 1.5 units thick: with a row height of 20 it runs from 19
    // to 20.5.
    g_graphicsSystem->drawImage(lineTexture, at.x, at.y + baseSize.y - 1.0f, at.x + baseSize.x,
                                at.y + baseSize.y + 0.5f, white, 1.0f, false, false, false);
    int32_t hovered = -1;
    if (hasHoverColor && isHovered() && g_inputSystem)
        hovered = rowAt(g_inputSystem->getMouseX(), g_inputSystem->getMouseY());
    const int32_t first = firstVisibleRow();
    const int32_t last = lastVisibleRow();
    // Bold is a member and not an argument of drawText, so it is switched for each row and put
    // back after the loop to leave the widget's own setting as it was.
    const bool wasBold = textBold;
    for (int32_t i = first; i <= last; ++i)
    {
        if (i < 0)
            continue;
        textBold = i == hovered;
        // The 1 skips the shown value: the first visible row is drawn one row height down, in step
        // with the top used by rowAt.
        drawText(Vector2(at.x, at.y + baseSize.y * static_cast<float>(i - first + 1)), rows[static_cast<size_t>(i)].text,
                 i == hovered ? hoverColor : ColorSystem::getColor(0), false, 0.0f);
    }
    textBold = wasBold;
}

// ---------------------------------------------------------------------------------------------
// Drop-down menu

UIDropDownMenu::UIDropDownMenu()
{
    canClick = true;
    requestSelectSound(selectSound);
}

UIDropDownMenu::~UIDropDownMenu()
{
    releaseInput();
}

bool UIDropDownMenu::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    if (equalsNoCase(key, "baseSize"))
    {
        baseSize = tokenizer.readVector2();
        // The size follows the closed size at once, as the menu starts closed; opening and closing
        // then switch it.
        size = baseSize;
    }
    else if (equalsNoCase(key, "choiceSize"))
        choiceSize = tokenizer.readVector2();
    else if (equalsNoCase(key, "addChoice"))
    {
        // The order in the menu file counts: the text shown comes first, then the command it runs.
        Choice choice;
        choice.text = tokenizer.readString(false);
        choice.command = tokenizer.readString(false);
        choices.push_back(std::move(choice));
    }
    else
        return UIWidget::parseParm(key, tokenizer);
    return false;
}

int32_t UIDropDownMenu::choiceAt(int32_t y) const
{
    const float top = getScreenPosition(false).y;
    const float band = choiceSize.y;
    const auto py = static_cast<float>(y);
    for (size_t k = 0; k < choices.size(); ++k)
    {
        const auto kf = static_cast<float>(k);
        // Choice k lies k + 1 bands below the top, as band 0 is the caption. With top 100 and band
        // 20, y 121 to 140 is choice 0 and 141 to 160 is choice 1, while 115 on the caption gives
        // -1.
        if (top + (kf + 1.0f) * band < py && py <= top + (kf + 2.0f) * band)
            return static_cast<int32_t>(k);
    }
    return -1;
}

void UIDropDownMenu::click(int32_t button, bool down, int32_t /*x*/, int32_t y)
{
    if (button != 0 || !down)
        return;
    if (!selected)
    {
        selected = true;
        // Room for the caption and one band per choice: a base height of 20 with three choices of
        // 20 makes 80.
        size = Vector2(baseSize.x, baseSize.y + choiceSize.y * static_cast<float>(choices.size()));
        captureInput();
        return;
    }
    const int32_t pointerY = g_inputSystem ? g_inputSystem->getMouseY() : y;
    // Only the height is looked at, so a press to the side of a choice still picks it.
    const int32_t k = choiceAt(pointerY);
    if (k != -1)
    {
        widgetCommand(choices[static_cast<size_t>(k)].command);
        playSelectSound(selectSound);
    }
    // Done for a hit and a miss alike, so the second press closes the menu whatever it landed on.
    selected = false;
    size = baseSize;
    releaseInput();
}

bool UIDropDownMenu::handleButton(int32_t button, bool down, int32_t x, int32_t y)
{
    // While open, every event is passed to click and counted as used; click itself passes over
    // releases and other buttons.
    if (holdsInput())
    {
        click(button, down, x, y);
        return true;
    }
    return UIWidget::handleButton(button, down, x, y);
}

void UIDropDownMenu::draw()
{
    if (!isShown(false))
        return;
    const Vector2 at = getScreenPosition(false);
    // True only with an input system, which is why the choice lookup further down can use
    // g_inputSystem without testing it again.
    const bool inside = g_inputSystem && containsPoint(g_inputSystem->getMouseX(), g_inputSystem->getMouseY());
    if (!selected)
    {
        drawText(at, text, inside ? hoverColor : color, false, 0.0f);
        return;
    }
    if (!g_graphicsSystem)
        return;
    const float band = choiceSize.y;
    float widest = 0.0f;
    for (const Choice& choice : choices)
    {
        Vector2 measured;
        g_graphicsSystem->measureText(choice.text, measured, font);
        // The black background is as wide as the longest choice text, measured each time it is
        // drawn; choiceSize gives the height of the bands alone.
        widest = std::max(widest, measured.x);
    }
    // The background begins under the caption: with three choices and a band of 20 it covers 20 to
    // 80 below the top.
    const auto n = static_cast<float>(choices.size());
    if (ResourceHandle* black = g_graphicsSystem->getCommonTexture(CommonUIBlack))
        g_graphicsSystem->drawImage(*black, at.x, at.y + band, at.x + widest, at.y + band * (n + 1.0f),
                                    dropDownBoxToVector(ColorSystem::getColor(0)), 1.0f, false, false, false);
    drawText(at, text, ColorSystem::getColor(static_cast<int32_t>(ColorType::Red)), false, 0.0f);
    const int32_t under = inside ? choiceAt(g_inputSystem->getMouseY()) : -1;
    // The offsets match the bands of choiceAt, so the highlighted text is the one a press would
    // run. Change the two together.
    for (size_t k = 0; k < choices.size(); ++k)
        drawText(Vector2(at.x, at.y + band * static_cast<float>(k + 1)), choices[k].text,
                 static_cast<int32_t>(k) == under ? hoverColor : color, false, 0.0f);
}
