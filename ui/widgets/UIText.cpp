// The text box: where its text comes from, how it wraps, and the window of lines it shows.
#include "ui/widgets/UIText.h"

#include "core/FileSystem.h"
#include "core/LocalizationSystem.h"
#include "core/Log.h"
#include "core/ResourceSystem.h"
#include "core/TextResource.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "graphics/render/GraphicsSystem.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/UIScrollBar.h"

#include <algorithm>

namespace
{
// The key codes the box scrolls by.
constexpr int32_t keyHome = 199;
constexpr int32_t keyUp = 200;
constexpr int32_t keyPageUp = 201;
constexpr int32_t keyEnd = 207;
constexpr int32_t keyDown = 208;
constexpr int32_t keyPageDown = 209;

// Escaped newlines are converted after the translation, so those that a translation brings in also
// become real line breaks for wrapText.
void translateWide(WideString& value)
{
    if (g_localizationSystem)
        g_localizationSystem->translate(value, false);
    unescapeNewlinesWide(value);
}

// Without a graphics system each width is 0, so wrapText then breaks only at newlines.
float measureWidth(const WideString& value, const ResourceHandle& font)
{
    if (value.empty() || !g_graphicsSystem)
        return 0.0f;
    Vector2 measured;
    g_graphicsSystem->measureTextWide(value, measured, font);
    return measured.x;
}
}

UIText::UIText()
{
    // Held keys scroll on.
    ignoreRepeatedKeys = false;
}

UIText::~UIText() = default;

// Gives null while there is no bar, as during parsing, so callers test the result.
UIScrollBar* UIText::getScrollBar() const
{
    return scrollBar.getAs<UIScrollBar>();
}

bool UIText::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    if (equalsNoCase(key, "scrollBarOffset"))
        scrollBarOffset = tokenizer.readVector2();
    else if (equalsNoCase(key, "scrollBarSize"))
        scrollBarSize = tokenizer.readVector2();
    else if (equalsNoCase(key, "text"))
    {
        // Kept beside the wrapped lines because finishSetup needs the source text to wrap it a
        // second time.
        literalText = tokenizer.readString(false);
        setText(literalText);
    }
    else if (equalsNoCase(key, "keyboardControl"))
        keyboardControl = tokenizer.getInt(false) != 0;
    else if (equalsNoCase(key, "resetOnShow"))
        resetOnShow = tokenizer.getInt(false) != 0;
    else if (equalsNoCase(key, "onlyUpdateOnShow"))
        onlyUpdateOnShow = tokenizer.getInt(false) != 0;
    else
        return UIWidget::parseParm(key, tokenizer);
    return false;
}

void UIText::finishSetup()
{
    if (!parentMenu)
        return;
    scrollBar = UIScrollBar::addFor(*this, [&](UIScrollBar& bar) {
        // All four numbers at 0 count as not given, and the bar goes to the box's edge. One
        // nonzero number is enough for the menu's offset and size to be used as they are.
        if (scrollBarOffset.x == 0.0f && scrollBarOffset.y == 0.0f && scrollBarSize.x == 0.0f && scrollBarSize.y == 0.0f)
            bar.placeAtEdge(position, getScaledSize());
        else
        {
            bar.position = scrollBarOffset;
            bar.size = scrollBarSize;
        }
        bar.resetOnShow = resetOnShow;
    });
    // The menu's literal text was wrapped before the bar existed: again, beside the bar, so that
    // the bar learns the count.
    if (!literalText.empty())
        setText(literalText);
    literalText.clear();
}

// ---------------------------------------------------------------------------------------------
// Content

void UIText::setText(const std::string& value)
{
    WideString wide = narrowToWide(value);
    translateWide(wide);
    wrapText(wide);
}

// Replaces the lines with a file's text, going through the same translation and wrapping as
// setText. An empty name, a refused name or a file without text leaves the present lines in place.
void UIText::loadTextFile(const std::string& fileName)
{
    if (fileName.empty())
        return;
    // The name may come from a user variable a server sets, or from a menu: it only ever names a
    // file below the asset folders.
    if (!FileSystem::isSafeRelativePath(fileName))
    {
        // The refused name is remembered below, so the same name asked for again on later updates
        // is logged only once.
        if (fileName != loadedFileName)
            logPrint(LogWarning, "Text file %s refused: only files below the asset folders are shown\n",
                     fileName.c_str());
        loadedFileName = fileName;
        return;
    }
    // Stored before the load and whatever its outcome, so update does not ask again each frame for
    // a named file that gave no text.
    loadedFileName = fileName;
    if (!g_resourceSystem)
        return;
    ResourceHandle handle;
    g_resourceSystem->request(fileName, handle, 0);
    const auto* resource = dynamic_cast<const TextResource*>(g_resourceSystem->getResource(handle));
    // A missing file's stand-in holds no text: the lines stay.
    std::string_view bytes = resource ? resource->text() : std::string_view();
    // FF FE is the byte order mark of little-endian UTF-16. There a last byte of 0 can be half of
    // a character, as in 41 00 for "A", so zeros are stripped only from other texts.
    const bool wideFile = bytes.size() > 1 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
    // A text made in memory carries its terminating 0.
    while (!wideFile && !bytes.empty() && bytes.back() == '\0')
        bytes.remove_suffix(1);
    if (!bytes.empty())
    {
        WideString wide;
        bytesToWide(wide, bytes.data(), bytes.size());
        translateWide(wide);
        wrapText(wide);
    }
    // bytes is a view of the resource's text, so the handle is held until that text has been
    // converted.
    handle.release();
}

// Splits the text into lines that fit the box. Characters gather in word; a blank, a newline or
// the end of the text closes the word and moves it to the open line, or first starts a new one.
// The lines reach the screen only when updateText copies the visible ones.
void UIText::wrapText(const WideString& value)
{
    UIScrollBar* bar = getScrollBar();
    if (bar)
        rangeDirty = true;
    // No scroll position shown has this value, so updateText rebuilds the shown text even if the
    // bar has not moved.
    shownFirstLine = -1;
    const Vector2 extent = getScaledSize();
    // A box 300 wide beside a bar 16 wide leaves 282 for text.
    const float width = extent.x - (bar ? bar->getScaledSize().x + 2.0f : 0.0f);
    lines.clear();

    // Widths add up along a line (codes take none), so each word is measured once, when it ends,
    // and the line's width is kept as it grows.
    const float blankWidth = measureWidth(u" ", font);
    const float tabWidth = measureWidth(u"\t", font);
    WideString line;
    WideString word;
    float lineWidth = 0.0f;
    const auto closeWord = [&]() {
        if (word.empty())
            return;
        float wordWidth = measureWidth(word, font);
        // The word moves on to the next line when the line cannot take it.
        if (!line.empty() && lineWidth + wordWidth > width)
        {
            lines.push_back(std::move(line));
            // A moved-from string has no specified content, so it is cleared before reuse.
            line.clear();
            lineWidth = 0.0f;
        }
        // A word wider than the whole box is broken at the box's width.
        while (line.empty() && wordWidth > width && word.size() > 1)
        {
            // At least one character is taken on each pass, so the loop ends even when a single
            // character is wider than the box. At width 100, a word of 25 characters each 10 wide
            // gives two lines of 10, and the last 5 stay on the open line.
            size_t fits = 1;
            while (fits < word.size() && measureWidth(word.substr(0, fits + 1), font) <= width)
                ++fits;
            lines.push_back(word.substr(0, fits));
            word.erase(0, fits);
            wordWidth = measureWidth(word, font);
        }
        line += word;
        lineWidth += wordWidth;
        word.clear();
    };
    for (const char16_t character : value)
    {
        switch (character)
        {
        case u' ':
        case u'\t':
            // The word is closed before its blank is added, to keep their order. Blanks are not
            // tested against the width; the next word is what moves to a new line.
            closeWord();
            line += character;
            lineWidth += character == u' ' ? blankWidth : tabWidth;
            break;
        case u'\n':
            closeWord();
            // An empty line is stored too, so two newlines in a row keep their blank line.
            lines.push_back(std::move(line));
            line.clear();
            lineWidth = 0.0f;
            break;
        // Dropped, so a carriage return and newline pair makes one break.
        case u'\r':
            break;
        default:
            word += character;
            break;
        }
    }
    closeWord();
    // Text that ends in a newline gets no extra empty line.
    if (!line.empty())
        lines.push_back(std::move(line));

    Vector2 test;
    if (g_graphicsSystem)
        g_graphicsSystem->measureText("Test", test, font);
    const float spacing = g_uiSystem ? g_uiSystem->getSpaceBetweenTextLines() : 0.0f;
    // Rounded down to whole lines: a height of 100 with text 14 high and spacing 2 gives 6. It is
    // 0 when the font cannot be measured.
    visibleLines = test.y > 0.0f ? static_cast<int32_t>(extent.y / (test.y + spacing)) : 0;
}

// ---------------------------------------------------------------------------------------------
// The frame

void UIText::update(float seconds)
{
    UIWidget::update(seconds);
    // With onlyUpdateOnShow the source is read once, then this stops further reads until onShow
    // sets the flag again.
    if (!needsUpdate)
        return;
    switch (getTextSourceId())
    {
    case UITextSource::None:
        break;
    case UITextSource::TextFile:
        if (g_uiSystem && g_uiSystem->currentTextFile() != loadedFileName)
            loadTextFile(g_uiSystem->currentTextFile());
        break;
    case UITextSource::TextFileDirect:
        loadTextFile(getFirstTextSourceText());
        break;
    case UITextSource::TextFileUserVar:
        // The variable is read only once its system is set up, and the file is loaded only when
        // the name differs from the last one.
        if (userVar.get() && g_userVarSystem && g_userVarSystem->isSetUp())
            if (const std::string named = readUserVar(); named != loadedFileName)
                loadTextFile(named);
        break;
    default:
        setText(buildSourceText(textSource));
        break;
    }
    if (onlyUpdateOnShow)
        needsUpdate = false;
}

// Copies the window of lines at the bar's scroll position into wideText. The bar gets a new line
// count before its position is read, so the window follows any change setRange makes to it.
void UIText::updateText()
{
    UIScrollBar* bar = getScrollBar();
    if (rangeDirty && bar)
    {
        bar->setRange(static_cast<int32_t>(lines.size()), visibleLines);
        rangeDirty = false;
    }
    const int32_t first = bar ? bar->scrollPosition : 0;
    if (first == shownFirstLine)
        return;
    WideString shown;
    const auto count = static_cast<int32_t>(lines.size());
    for (int32_t i = std::max(first, 0); i < first + visibleLines && i < count; ++i)
    {
        shown += lines[static_cast<size_t>(i)];
        shown += u'\n';
    }
    unescapeNewlinesWide(shown);
    wideText = std::move(shown);
    shownFirstLine = first;
}

bool UIText::handleKey(int32_t key, bool down)
{
    UIScrollBar* bar = getScrollBar();
    if (!keyboardControl || !down || !bar)
        return false;
    // One line less than the window, so a page step keeps one line in view: 10 visible lines move
    // by 9.
    const int32_t page = visibleLines - 1;
    // A reference into the bar: the keys move the bar itself, and updateText sees the new
    // position.
    int32_t& at = bar->scrollPosition;
    switch (key)
    {
    case keyUp: at -= 1; break;
    case keyDown: at += 1; break;
    case keyHome: at = 0; break;
    // The line count lies past the last line; clampPosition below has to bring it back into range.
    case keyEnd: at = static_cast<int32_t>(lines.size()); break;
    case keyPageUp: at -= page; break;
    case keyPageDown: at += page; break;
    default: return false;
    }
    if (at < 0)
        at = 0;
    else
        bar->clampPosition();
    return true;
}

void UIText::setVisible(bool on)
{
    visible = on;
    // The bar is a widget of its own, so it has to be shown and hidden along with the box.
    if (UIScrollBar* bar = getScrollBar())
        bar->setVisible(on);
}

void UIText::onShow(bool)
{
    needsUpdate = true;
}
