// A UIText shows a long text word-wrapped to its width, a window of whole lines at a time, with
// its own scroll bar and, when asked, scrolling by the cursor keys. The text is the menu file's
// literal, what the widget's text sources build, or a text file (the UI system's current story,
// the text source's argument or the widget's user variable): UTF-16 when it begins with FF FE,
// else one byte per character. Colour codes act on the window as drawn, so a code scrolled out of
// view no longer colours what follows. The help panel owns one outside any menu (no scroll bar).
// Owned by its menu; main thread only.
#pragma once

#include "core/StringUtil.h"
#include "core/Vector2.h"
#include "ui/framework/UIWidget.h"

#include <cstdint>
#include <string>
#include <vector>

class UIScrollBar;

class UIText : public UIWidget
{
public:
    std::unique_ptr<UIWidget> clone() const override { return std::make_unique<UIText>(*this); }
    UIText();
    ~UIText() override;

    // ---- UIWidget operations ----
    void update(float seconds) override;
    void setVisible(bool on) override;
    bool handleKey(int32_t key, bool down) override;
    void updateText() override;
    void onShow(bool firstShow) override;
    void finishSetup() override;
    bool parseParm(const std::string& key, Tokenizer& tokenizer) override;

    // ---- Content ----
    // A narrow text with tokens and "\n" escapes: widened, translated, unescaped and wrapped.
    void setText(const std::string& value);
    // A text file by resource name; "" does nothing, and a name that yields no text keeps the
    // lines. Names outside the asset folders (absolute, "..", a drive) are refused.
    void loadTextFile(const std::string& fileName);
    // Breaks the text into lines of the box's width (less the bar's) and counts the lines that fit.
    void wrapText(const WideString& value);

    // The bar, null without one.
    UIScrollBar* getScrollBar() const;

    // ---- State ----
    std::string loadedFileName;
    std::vector<WideString> lines;
    int32_t visibleLines = 0;
    int32_t shownFirstLine = -1;   // first line of the window last built; -1 rebuilds
    SafePointer scrollBar;         // a UIScrollBar, owned by the menu; none outside a menu
    bool rangeDirty = false;       // the bar's range is to be set again
    Vector2 scrollBarOffset;       // key scrollBarOffset: the bar's position in the menu
    Vector2 scrollBarSize;
    bool keyboardControl = false;  // the cursor keys scroll
    bool resetOnShow = false;
    bool onlyUpdateOnShow = false; // the content is read once per showing
    bool needsUpdate = true;

private:
    std::string literalText; // the menu file's text, kept until the bar is made
};
