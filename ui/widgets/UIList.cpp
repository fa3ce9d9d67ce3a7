// The list: its rows from a list function or a folder, the row under the pointer, selecting one
// row or several, clicks and double clicks, drawing the visible rows and their tooltips.
#include "ui/widgets/UIList.h"

#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/StringUtil.h"
#include "core/TimerSystem.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "core/input/InputSystem.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/UIScrollBar.h"

namespace
{
// The request parameter of interface images.
constexpr int32_t listInterfaceImageKind = 6;
// Stands in for a parsed itemHeight below 1, because rowAt and visibleRowCount divide by the row
// height.
constexpr int32_t defaultItemHeight = 10;

Vector3 listToVector(const Color& colour)
{
    return {colour.r, colour.g, colour.b};
}

// Asked before a bound variable is read or written: the variable system must exist and also have
// finished its set-up.
bool variablesReady()
{
    return g_userVarSystem && g_userVarSystem->isSetUp();
}

// A bound variable, made with "" when it does not exist yet.
UserVarRef listBindVariable(const std::string& name)
{
    return UserVarRef(g_userVarSystem ? g_userVarSystem->findOrCreate(name, "", true) : nullptr);
}

// Does nothing when the key was not given or the variables are not set up, so selectRow and
// clearSelection can call it without a test of their own.
void setIfBound(const UserVarRef& variable, const char* value)
{
    if (variable.get() && variablesReady())
        variable.setString(value);
}

// "^c" with a palette index, or "^l" with 0 (every further code of the line ignored).
std::string code(char kind, int32_t number)
{
    // The number is padded to three digits: code('c', 4) gives "^c004" and code('l', 0) gives
    // "^l000".
    return formatString("%c%c%03d", '^', kind, number);
}
}

// ---------------------------------------------------------------------------------------------
// Keys and set-up

bool UIList::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    if (equalsNoCase(key, "itemHeight"))
    {
        itemHeight = tokenizer.getInt(false);
        if (itemHeight < 1)
            itemHeight = defaultItemHeight;
    }
    else if (equalsNoCase(key, "directoryVar"))
        directoryVar = listBindVariable(tokenizer.readString(false));
    else if (equalsNoCase(key, "ItemSelectedUserVar"))
        itemSelectedVar = listBindVariable(tokenizer.readString(false));
    else if (equalsNoCase(key, "directory"))
        directory = tokenizer.readString(false);
    else if (equalsNoCase(key, "extension"))
        extension = tokenizer.readString(false);
    else if (equalsNoCase(key, "fileType"))
        directoryKind = equalsNoCase(tokenizer.readString(false), "user") ? DirUser : DirAssets;
    else if (equalsNoCase(key, "infoProc"))
        infoProc = tokenizer.readString(false);
    else if (equalsNoCase(key, "refreshEachFrame"))
        refreshEachFrame = tokenizer.getBool();
    else if (equalsNoCase(key, "canSelectMultiple"))
        canSelectMultiple = tokenizer.getBool();
    else if (equalsNoCase(key, "runCommandOnSelect"))
        runCommandOnSelect = tokenizer.getBool();
    else if (equalsNoCase(key, "userVarHoldsName"))
        userVarHoldsName = tokenizer.getBool();
    else if (equalsNoCase(key, "doubleClickRedirect"))
        doubleClickRedirect = tokenizer.readString(false);
    else if (equalsNoCase(key, "selectFirstItem"))
        selectFirstItem = tokenizer.getBool();
    else if (equalsNoCase(key, "scrollBarOffset"))
        scrollBarOffset = tokenizer.readVector2();
    else if (equalsNoCase(key, "scrollBarSize"))
        scrollBarSize = tokenizer.readVector2();
    else if (equalsNoCase(key, "resetOnChange"))
        resetOnChange = tokenizer.getBool();
    else if (equalsNoCase(key, "resetOnShow"))
        resetOnShow = tokenizer.getBool();
    else if (equalsNoCase(key, "SelectedTexture"))
    {
        // The word is read before the shader system is tested, so the tokenizer moves past it even
        // when no image can be assigned.
        const std::string name = tokenizer.readString(false);
        if (g_shaderSystem)
            assignShader(name, selectedTexture, listInterfaceImageKind);
    }
    else if (equalsNoCase(key, "SelectedTextureOffset"))
        selectedTextureOffset = tokenizer.readVector2();
    else if (equalsNoCase(key, "SelectedTextureSize"))
        selectedTextureSize = tokenizer.readVector2();
    else
        return UIWidget::parseParm(key, tokenizer);
    // Keys handled above end here with false; a key the list does not know takes the base class's
    // answer instead.
    return false;
}

void UIList::finishSetup()
{
    // Outside a menu the list gets no bar. getScrollBar then has nothing to give, and
    // firstVisibleRow starts the list at row 0.
    if (!parentMenu)
        return;
    scrollBar = UIScrollBar::addFor(*this, [&](UIScrollBar& bar) {
        // One nonzero number among the four is enough to choose the explicit placement. The two
        // keys therefore belong together: an offset of (5, 0) without a size gives a bar of size
        // (0, 0), not one placed at the edge.
        if (scrollBarOffset.x != 0.0f || scrollBarOffset.y != 0.0f || scrollBarSize.x != 0.0f || scrollBarSize.y != 0.0f)
        {
            bar.position = position + scrollBarOffset;
            bar.size = scrollBarSize;
        }
        else
            bar.placeAtEdge(position, getScaledSize());
        bar.resetOnShow = resetOnShow;
        bar.resetOnRangeChange = resetOnChange;
    });
}

UIScrollBar* UIList::getScrollBar() const
{
    return scrollBar.getAs<UIScrollBar>();
}

void UIList::setVisible(bool on)
{
    // The bar belongs to the menu and is a widget of its own, so it has to be shown and hidden
    // along with the list.
    visible = on;
    if (UIScrollBar* bar = getScrollBar())
        bar->setVisible(on);
}

// ---------------------------------------------------------------------------------------------
// Rows

std::string UIList::stripExtension(const std::string& fileName)
{
    // The search for the dot starts after the last slash, so dots in folder names do not count.
    // "maps/v1.2/foo.tar.gz" becomes "maps/v1.2/foo": the folder part stays and both endings go. A
    // name without a dot is returned whole.
    const size_t slash = fileName.rfind('/');
    const size_t dot = fileName.find('.', slash == std::string::npos ? 0 : slash + 1);
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

int32_t UIList::visibleRowCount() const
{
    // The cast drops a row that fits only in part: a height of 95 with rows of 10 gives 9.
    return itemHeight > 0 ? static_cast<int32_t>(getScaledSize().y / static_cast<float>(itemHeight)) : 0;
}

int32_t UIList::firstVisibleRow() const
{
    const UIScrollBar* bar = getScrollBar();
    return bar ? bar->scrollPosition : 0;
}

void UIList::fillRows()
{
    // The rows are rebuilt from nothing, and a list function wins over the folder when both are
    // set. If the system that supplies the rows is absent, the list ends up empty.
    rows.clear();
    if (!infoProc.empty())
    {
        std::vector<InfoRow> records;
        if (g_commandSystem)
            g_commandSystem->fillList(records, infoProc);
        rows.reserve(records.size());
        // The records are local to this call, so their strings are moved into the rows instead of
        // copied.
        for (InfoRow& record : records)
            rows.push_back({std::move(record.text), std::move(record.value), std::move(record.helpText),
                            std::move(record.extraText), record.enabled});
    }
    else
    {
        if (directoryVar.get() && variablesReady())
            directory = directoryVar.getString();
        std::vector<std::string> names;
        if (g_fileSystem)
            g_fileSystem->listFiles(directory, extension, names, directoryKind, false, false, false, false);
        rows.reserve(names.size());
        // A file row has a text but no value. With userVarHoldsName off, picking one writes an
        // empty string.
        for (const std::string& name : names)
            rows.push_back({stripExtension(name), std::string(), std::string(), std::string(), true});
    }
    // Flags are kept by index, not by content: after a refill, flag 3 marks whatever row is now
    // row 3. New rows start unselected, and flags past the new end are dropped.
    if (canSelectMultiple)
        selectedSet.resize(rows.size(), false);
    // Comes last because the bar's range is the new row count together with the number of rows
    // that fit.
    if (UIScrollBar* bar = getScrollBar())
        bar->setRange(static_cast<int32_t>(rows.size()), visibleRowCount());
}

int32_t UIList::rowAt(int32_t x, int32_t y) const
{
    if (!containsPoint(x, y) || rows.empty() || itemHeight <= 0)
        return -1;
    const float top = getScreenPosition(false).y;
    // With the list's top at 100, rows of 10 and the bar at row 4, y = 137 gives 3.7, cut to 3,
    // plus 4: row 7. The last line turns that into -1 when the list has seven rows or fewer.
    const int32_t index =
        static_cast<int32_t>((static_cast<float>(y) - top) / static_cast<float>(itemHeight)) + firstVisibleRow();
    return index >= 0 && index < static_cast<int32_t>(rows.size()) ? index : -1;
}

// ---------------------------------------------------------------------------------------------
// Selection

bool UIList::getSelectedValue(std::string& out) const
{
    // A selection past the rows (they shrank under it) is no selection.
    if (selectedRow < 0 || selectedRow >= static_cast<int32_t>(rows.size()))
        return false;
    // out is written on success only; getSelectedValues relies on it staying as it was otherwise.
    out = rows[static_cast<size_t>(selectedRow)].value;
    return true;
}

void UIList::getSelectedValues(std::vector<std::string>& out) const
{
    out.clear();
    if (canSelectMultiple)
    {
        // Both sizes bound the loop, because the flags are resized in fillRows and click and may
        // be fewer than the rows.
        for (size_t i = 0; i < rows.size() && i < selectedSet.size(); ++i)
            if (selectedSet[i])
                out.push_back(rows[i].value);
        return;
    }
    std::string value;
    // The result is ignored on purpose of the contract: without a selection value stays "", and
    // the caller still gets exactly one entry.
    getSelectedValue(value);
    out.push_back(value);
}

void UIList::selectRow(int32_t index)
{
    // An index out of range leaves the selection and the variables as they were. onShow depends on
    // this when selectFirstItem meets an empty list.
    if (index < 0 || index >= static_cast<int32_t>(rows.size()))
        return;
    selectedRow = index;
    const ListRow& row = rows[static_cast<size_t>(index)];
    writeUserVar(userVarHoldsName ? row.text : row.value);
    setIfBound(itemSelectedVar, "1");
}

void UIList::clearSelection()
{
    // Resets the single selection and its variables; the flags in selectedSet are not touched.
    selectedRow = -1;
    writeUserVar(std::string());
    setIfBound(itemSelectedVar, "0");
}

void UIList::onShow(bool firstShow)
{
    UIWidget::onShow(firstShow);
    // The rows must be filled before the selection is made, since selectRow checks its index
    // against the row count.
    fillRows();
    clearSelection();
    if (selectFirstItem)
        selectRow(0);
}

void UIList::refreshContents()
{
    // The selection is an index, so after the refill the row is selected again to write its
    // possibly changed text into the variables. With row 7 selected and 5 rows left, row 4 is
    // taken. With no rows left the index stays 7, getSelectedValue reports no selection, and row 7
    // is selected again once a later refill reaches that far.
    fillRows();
    const int32_t count = static_cast<int32_t>(rows.size());
    if (selectedRow >= count)
    {
        // Rows that shrank under the selection: the last row, when there is one.
        if (count > 0)
            selectRow(count - 1);
    }
    else if (selectedRow >= 0)
        selectRow(selectedRow);
}

void UIList::update(float seconds)
{
    UIWidget::update(seconds);
    if (refreshEachFrame)
        refreshContents();
}

void UIList::click(int32_t button, bool down, int32_t x, int32_t y)
{
    // Acts on the press of button 0 and ignores its release, so one click picks or toggles once.
    if (button != 0 || !down)
        return;
    const int32_t index = rowAt(x, y);
    if (index == -1 || !rows[static_cast<size_t>(index)].enabled)
        return;
    // In this mode the row's value runs as a command, and neither the selection nor the variables
    // change.
    if (runCommandOnSelect)
    {
        widgetCommand(rows[static_cast<size_t>(index)].value);
        return;
    }
    if (canSelectMultiple)
    {
        // The flags may be fewer than the rows, and writing past the end of the vector would be
        // undefined.
        if (selectedSet.size() < rows.size())
            selectedSet.resize(rows.size(), false);
        // A click toggles the flag of this row alone; selectedRow and the user variables stay as
        // they are in this mode.
        selectedSet[static_cast<size_t>(index)] = !selectedSet[static_cast<size_t>(index)];
        return;
    }
    // Selecting comes before the double click is forwarded, so the target widget already finds
    // this row selected.
    selectRow(index);
    const TimeSpan now = g_timerSystem ? g_timerSystem->runningTime() : TimeSpan();
    // Both clicks must hit the same row. lastClickedRow starts at -1, which no valid index equals,
    // so the first click cannot count as a double one.
    if (!doubleClickRedirect.empty() && index == lastClickedRow && g_uiSystem &&
        g_uiSystem->isDoubleClick(now, lastClickTime))
        if (UIWidget* target = g_uiSystem->findWidgetByPath(doubleClickRedirect))
        {
            // The target gets a press and a release, as from a full click.
            target->repeatClick(0, true);
            target->repeatClick(0, false);
        }
    // Stored after the test above, which needs the values of the previous click.
    lastClickTime = now;
    lastClickedRow = selectedRow;
}

// ---------------------------------------------------------------------------------------------
// Drawing and tooltips

void UIList::draw()
{
    if (!isShown(false) || !g_graphicsSystem)
        return;
    // Without input the value is -1, which matches no drawn row.
    const int32_t hovered = g_inputSystem ? rowAt(g_inputSystem->getMouseX(), g_inputSystem->getMouseY()) : -1;
    const Vector2 at = getScreenPosition(false);
    const float height = getScaledSize().y;
    const int32_t first = firstVisibleRow();
    const int32_t fit = visibleRowCount();
    const int32_t count = static_cast<int32_t>(rows.size());
    const Vector3 white = listToVector(ColorSystem::getColor(0));
    float rowOffset = 0.0f;
    for (int32_t v = 0; v < fit && rowOffset + static_cast<float>(itemHeight) <= height && first + v < count; ++v)
    {
        const int32_t index = first + v;
        // A skipped index adds nothing to rowOffset, so row 0 would still be drawn at the top of
        // the list.
        if (index < 0)
            continue;
        const ListRow& row = rows[static_cast<size_t>(index)];
        const bool isSelected = index == selectedRow || (canSelectMultiple && static_cast<size_t>(index) < selectedSet.size() &&
                                                         selectedSet[static_cast<size_t>(index)]);
        if (isSelected && selectedTexture.isSet())
        {
            // The image is drawn before the text, so it lies behind it. Its offset counts from the
            // row's own top left corner.
            const float x0 = at.x + selectedTextureOffset.x;
            const float y0 = at.y + rowOffset + selectedTextureOffset.y;
            g_graphicsSystem->drawImage(selectedTexture, x0, y0, x0 + selectedTextureSize.x, y0 + selectedTextureSize.y,
                                        white, 1.0f, false, false, false);
        }
        std::string shown;
        // Selection goes before the disabled look: a selected row starts with "^c001^l000" even
        // when disabled, an unselected disabled one with "^c004".
        if (isSelected)
            shown = code('c', 1) + code('l', 0);
        else if (!row.enabled)
            shown = code('c', 4);
        shown += row.text;
        // The widget's own setting is changed for the hovered row and put back after its text, so
        // the bold does not spread to later rows.
        const bool wasBold = textBold;
        if (index == hovered)
            textBold = true;
        drawText(Vector2(at.x, at.y + rowOffset), shown, color, useTextBackdrop, textBackgroundAlpha);
        textBold = wasBold;
        rowOffset += static_cast<float>(itemHeight);
    }
}

bool UIList::getHighlightText(int32_t x, int32_t y, std::string& out, std::string& compareText)
{
    // The bar may lie over the rows; a point on a shown bar gives no row tooltip.
    if (const UIScrollBar* bar = getScrollBar())
        if (bar->isShown(false) && bar->containsPoint(x, y))
            return false;
    const int32_t index = rowAt(x, y);
    if (index == -1)
        return false;
    // A row without a tooltip text still returns true with an empty string, and disabled rows are
    // reported too.
    out = rows[static_cast<size_t>(index)].helpText;
    compareText = rows[static_cast<size_t>(index)].extraText;
    return true;
}
