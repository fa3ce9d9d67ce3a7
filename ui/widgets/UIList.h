// A UIList is the menu widget (keyword List) that shows a column of text rows, lets the player
// pick one row (or several) with the mouse and writes the pick into user variables. The rows are
// the file names of a folder or the records of a named list function (infoProc); a picked row may
// also become a command line (runCommandOnSelect, a UIListButton, a double click forwarded to
// another widget). The list owns the rows; its vertical UIScrollBar is made in finishSetup and
// belongs to the list's menu. Owned by its menu; main thread only.
#pragma once

#include "core/ResourceHandle.h"
#include "core/TimeSpan.h"
#include "core/UserVarRef.h"
#include "core/Vector2.h"
#include "ui/framework/UIWidget.h"

#include <cstdint>
#include <string>
#include <vector>

class UIScrollBar;

// One row of a list, copied field by field from a list function's record.
struct ListRow
{
    std::string text;      // shown (translation tokens and colour codes allowed)
    std::string value;     // written instead of the text when userVarHoldsName is off; the command
    std::string helpText;  // tooltip
    std::string extraText; // the tooltip's comparison text
    bool enabled = true;   // a disabled row is grey and cannot be clicked
};

class UIList : public UIWidget
{
public:
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UIList>(*this); }
    UIList() = default;
    ~UIList() override = default;

    // ---- UIWidget operations ----
    void draw() override;
    void update(float seconds) override;
    void refreshContents() override;
    void setVisible(bool on) override;
    void click(int32_t button, bool down, int32_t x, int32_t y) override;
    void onShow(bool firstShow) override;
    bool getHighlightText(int32_t x, int32_t y, std::string& text, std::string& compareText) override;
    void finishSetup() override;
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override;

    // ---- The selection ----
    // The selected row's value; false without a selection (also when the rows have shrunk
    // under it).
    bool getSelectedValue(std::string& out) const;
    // Every selected row's value in row order when several may be selected, else the one
    // selected row's value ("" without a selection).
    void getSelectedValues(std::vector<std::string>& out) const;
    // Selects a row below the row count and writes it into the variables; others do nothing.
    void selectRow(int32_t index);
    void clearSelection();

    // ---- The rows ----
    // Rebuilds the rows from the list function or the folder and tells the bar the count.
    void fillRows();
    // The row under a screen point; -1 outside the list, without rows or past the last row.
    int32_t rowAt(int32_t x, int32_t y) const;
    // A listed file's shown name: cut at the first '.' after the last '/'.
    static std::string stripExtension(const std::string& fileName);
    // The rows that fit in the list's height; 0 without a row height.
    int32_t visibleRowCount() const;
    // The bar's first visible row; 0 without a bar.
    int32_t firstVisibleRow() const;
    UIScrollBar* getScrollBar() const;
    size_t rowCount() const { return rows.size(); }
    const ListRow& getRow(size_t index) const { return rows[index]; }

    // ---- State ----
    std::vector<ListRow> rows;
    std::string directory;         // listed when there is no list function
    std::string extension;
    int32_t directoryKind = 0;     // 4, the writable user folder, for fileType "user"
    int32_t itemHeight = 10;
    int32_t selectedRow = -1;
    std::vector<bool> selectedSet; // several-row selection, one flag a row
    int32_t lastClickedRow = -1;
    TimeSpan lastClickTime;
    UserVarRef directoryVar;       // its text replaces directory at each fill
    UserVarRef itemSelectedVar;    // "1" with a selection, "0" without
    std::string infoProc;
    bool refreshEachFrame = false;
    bool canSelectMultiple = false;
    bool runCommandOnSelect = false;
    bool userVarHoldsName = true;
    std::string doubleClickRedirect; // a widget path
    bool selectFirstItem = false;
    bool resetOnChange = true;
    bool resetOnShow = false;
    Vector2 scrollBarOffset;
    Vector2 scrollBarSize;
    ResourceHandle selectedTexture;
    Vector2 selectedTextureOffset;
    Vector2 selectedTextureSize;
    SafePointer scrollBar;         // a UIScrollBar owned by the menu; none outside a menu
};
