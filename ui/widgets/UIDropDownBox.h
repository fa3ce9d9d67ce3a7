// A UIDropDownBox (keyword DropDownBox) shows the row of a list function whose value its user
// variable holds; a left press opens it over the menu (holding the input capture) and the next
// press picks the row under the pointer, writes its value, runs the box's select commands and
// closes it. Long lists scroll with a UIScrollBar made in finishSetup and owned by the box's menu.
// Owned by its menu; main thread only.
#pragma once

#include "core/CommandSystem.h"
#include "core/ResourceHandle.h"
#include "core/Vector2.h"
#include "ui/framework/UIWidget.h"

#include <cstdint>
#include <string>
#include <vector>

class UIScrollBar;

class UIDropDownBox : public UIWidget
{
public:
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UIDropDownBox>(*this); }
    UIDropDownBox();
    ~UIDropDownBox() override;

    // ---- UIWidget operations ----
    void draw() override;
    void update(float seconds) override;
    void refreshContents() override;
    bool handleButton(int32_t button, bool down, int32_t x, int32_t y) override;
    void click(int32_t button, bool down, int32_t x, int32_t y) override;
    void onShow(bool firstShow) override;
    void finishSetup() override;
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override;

    // ---- Rows ----
    // Refills the rows (a row without a value takes its text) and tells the bar the count.
    void fillRows();
    // The text of the first row whose value is the variable's (any case); "" for none.
    std::string shownText() const;
    // The rows that fit below the box while open; 0 without a row height.
    int32_t visibleRowCount() const;
    int32_t firstVisibleRow() const;
    int32_t lastVisibleRow() const;
    // The row under a screen point while open; -1 for none.
    int32_t rowAt(int32_t x, int32_t y) const;
    // Writes row i's value into the variable; nothing for a row that does not exist.
    void pickRow(int32_t index);
    void openBox();
    void closeBox();
    bool isOpen() const { return open; }
    UIScrollBar* getScrollBar() const;

    // ---- State ----
    ResourceHandle arrowTexture;
    ResourceHandle boxTexture;
    ResourceHandle openTexture;
    ResourceHandle lineTexture;
    Vector2 baseSize;                        // size while closed; its height is the row height
    Vector2 maxSize;                         // size while open
    std::string infoProc;                    // the list function (CommandSystem::fillList)
    std::vector<InfoRow> rows;
    SafePointer scrollBar;                   // a UIScrollBar owned by the menu; none outside a menu
    bool refreshEachFrame = false;           // refill every frame
    bool open = false;                       // kept with the widget's selected flag
    bool barPressed = false;                 // the bar took a press and holds the capture
    std::vector<std::string> selectCommands; // run after a row is picked
    ResourceHandle selectSound;
};
