// The text box: wrapping in a fixed-width font, the lines that fit, the window of lines it shows
// with the colour codes in it, the scroll keys, the story, file and user-variable sources with
// both file encodings, and the names it refuses to read.
#include "tests/ui/widgets/TextFixture.h"

#include "ui/widgets/UIScrollBar.h"
#include "ui/widgets/UIText.h"

using namespace ui_testing;

namespace
{
class UITextTest : public TextFixture
{
protected:
    // A box outside any menu (so without a bar) of a width, in the fixed font.
    std::unique_ptr<UIText> looseBox(float width, float height = 100.0f)
    {
        auto box = std::make_unique<UIText>();
        box->size = {width, height};
        box->loadFont("Fixed");
        return box;
    }
    // A shown menu "Reader" with one text box of these keys; the box's bar follows it.
    UIText* menuBox(const std::string& keys)
    {
        UIMenu* menu = addMenu("name Reader\nText\n{\nfont Fixed\n" + keys + "\n}\n");
        ui->setMenuVisible("Reader", true);
        return dynamic_cast<UIText*>(menu->getWidget(0));
    }
    static std::vector<std::string> narrow(const std::vector<WideString>& lines)
    {
        std::vector<std::string> out;
        for (const WideString& line : lines)
            out.push_back(wideToNarrow(line));
        return out;
    }
    static std::string utf16(const std::string& text)
    {
        std::string bytes = "\xFF\xFE";
        for (const char c : text)
        {
            bytes += c;
            bytes += '\0';
        }
        return bytes;
    }
    bool key(int32_t code, bool down = true) { return ui->handleKey(code, down, false); }
};

TEST_F(UITextTest, WordsWrapAtTheBoxWidth)
{
    struct Case
    {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // Every character advances 8 units.
    const Case cases[] = {
        {"alpha beta gamma", 60.0f, {"alpha ", "beta ", "gamma"}},
        {"", 60.0f, {}},
        {"one two", 40.0f, {"one ", "two"}},
        {"one two", 56.0f, {"one two"}}, // 7 x 8 = 56 fits exactly
        {"a\\nb\\nc\\n", 60.0f, {"a", "b", "c"}},
        {"a\\n\\nb", 60.0f, {"a", "", "b"}},
        {"one  two", 40.0f, {"one  ", "two"}}, // blanks stay at the end of the line they close
        // Colour codes take no width.
        {"^c001alpha^c145 beta", 60.0f, {"^c001alpha^c145 ", "beta"}},
        // A word wider than the box is broken at the box's width.
        {"abcdefghij", 60.0f, {"abcdefg", "hij"}},
        {"ab abcdefghijklmnopq", 60.0f, {"ab ", "abcdefg", "hijklmn", "opq"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        auto box = looseBox(c.width);
        box->setText(c.text);
        EXPECT_EQ(narrow(box->lines), c.lines);
    }
    // Carriage returns vanish and a tab closes a word like a blank.
    auto box = looseBox(60.0f);
    box->wrapText(u"one\r\ntwo\tthree");
    EXPECT_EQ(narrow(box->lines), (std::vector<std::string>{"one", "two\t", "three"}));
}

TEST_F(UITextTest, TheLinesThatFitFollowTheFontAndTheLineSpace)
{
    setLineSpace(1.0f);
    auto box = looseBox(200.0f, 100.0f);
    box->setText("x");
    EXPECT_EQ(box->visibleLines, 6);
    // Without a font nothing fits and the window is empty.
    auto plain = std::make_unique<UIText>();
    plain->size = {200.0f, 100.0f};
    plain->setText("one two");
    EXPECT_EQ(plain->visibleLines, 0);
    plain->updateText();
    EXPECT_TRUE(plain->wideText.empty());
}

// The window is built from the lines the bar points at: a colour code colours what follows it in
// the window only while its line is in view.
TEST_F(UITextTest, TheWindowShowsTheLinesFromTheBarsPosition)
{
    UIText* box = menuBox("position 10 10 size 200 32 text \"one\\ntwo ^c001red\\nthree\\nfour\"");
    ASSERT_NE(box, nullptr);
    UIScrollBar* bar = box->getScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->position, (Vector2{194, 10}));
    EXPECT_FLOAT_EQ(bar->drawOrder, box->drawOrder + 1.0f);
    ASSERT_EQ(box->visibleLines, 2);
    box->updateText();
    EXPECT_EQ(bar->rowCount, 4);
    EXPECT_EQ(wideToNarrow(box->wideText), "one\ntwo ^c001red\n");
    bar->scrollPosition = 1;
    box->updateText();
    EXPECT_EQ(wideToNarrow(box->wideText), "two ^c001red\nthree\n");
    bar->scrollPosition = 2;
    box->updateText();
    EXPECT_EQ(wideToNarrow(box->wideText), "three\nfour\n");
    // Wrapping again with the same count keeps the view; another count goes back to the top.
    box->setText("a\\nb\\nc\\nd");
    box->updateText();
    EXPECT_EQ(bar->scrollPosition, 2);
    box->setText("a\\nb\\nc");
    box->updateText();
    EXPECT_EQ(bar->scrollPosition, 0);
    EXPECT_EQ(wideToNarrow(box->wideText), "a\nb\n");
    // Hiding the box hides its bar.
    box->setVisible(false);
    EXPECT_FALSE(bar->visible);
}

TEST_F(UITextTest, ScrollKeysMoveTheWindow)
{
    setLineSpace(1.0f);
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "line" + std::to_string(i) + "\\n";
    UIText* box = menuBox("position 0 0 size 200 100 keyboardControl 1 text \"" + text + "\"");
    ASSERT_EQ(box->visibleLines, 6);
    box->updateText();
    UIScrollBar* bar = box->getScrollBar();
    ui->focusWidget = box;
    struct Case
    {
        int32_t from;
        int32_t key;
        int32_t to;
    };
    const Case cases[] = {
        {0, 208, 1},   {0, 200, 0},  {5, 200, 4},  {0, 209, 5},  {12, 209, 14}, {3, 201, 0},
        {10, 201, 5},  {7, 199, 0},  {0, 207, 14}, {14, 208, 14},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.key << " from " << c.from);
        bar->scrollPosition = c.from;
        EXPECT_TRUE(key(c.key));
        EXPECT_EQ(bar->scrollPosition, c.to);
    }
    // Held keys repeat; other keys, releases and a box without keyboard control take nothing.
    bar->scrollPosition = 0;
    EXPECT_TRUE(ui->handleKey(208, true, true));
    EXPECT_EQ(bar->scrollPosition, 1);
    EXPECT_FALSE(key(30));
    EXPECT_FALSE(key(208, false));
    box->keyboardControl = false;
    EXPECT_FALSE(key(208));
    EXPECT_EQ(bar->scrollPosition, 1);
}

// The same words from a UTF-16 file with CR LF line ends and from a single-byte file.
TEST_F(UITextTest, BothFileEncodingsGiveTheSameLines)
{
    const std::string text = "The hull ^c001groans^c145\r\nunder the weight of the\r\nsilent stars.\r\n";
    writeAsset("Stories/wide.txt", utf16(text));
    writeAsset("Stories/narrow.txt", text);
    auto wide = looseBox(120.0f);
    wide->loadTextFile("Stories/wide.txt");
    auto single = looseBox(120.0f);
    single->loadTextFile("Stories/narrow.txt");
    EXPECT_EQ(wide->loadedFileName, "Stories/wide.txt");
    EXPECT_EQ(narrow(wide->lines),
              (std::vector<std::string>{"The hull ^c001groans^c145", "under the ", "weight of the", "silent stars."}));
    EXPECT_EQ(wide->lines, single->lines);
    // A name that yields no text leaves the lines.
    CapturedLog quiet;
    wide->loadTextFile("");
    wide->loadTextFile("Stories/none.txt");
    EXPECT_EQ(wide->lines, single->lines);
}

TEST_F(UITextTest, TheStoryTextIsLoadedOnceAndReplacedByAnother)
{
    writeAsset("Stories/one.txt", "a\nb\nc\nd\n");
    writeAsset("Stories/two.txt", "e\nf\ng\n");
    UIText* box = menuBox("position 0 0 size 200 32 textSource TextFile");
    ui->showStory("Stories/one.txt", "Reader");
    box->update(0.0f);
    box->updateText();
    EXPECT_EQ(narrow(box->lines), (std::vector<std::string>{"a", "b", "c", "d"}));
    box->getScrollBar()->scrollPosition = 2;
    box->updateText();
    box->update(0.0f);
    EXPECT_EQ(box->shownFirstLine, 2); // not wrapped again
    ui->showStory("Stories/two.txt", "Reader");
    box->update(0.0f);
    box->updateText();
    EXPECT_EQ(narrow(box->lines), (std::vector<std::string>{"e", "f", "g"}));
    EXPECT_EQ(box->getScrollBar()->scrollPosition, 0);
}

TEST_F(UITextTest, SourcesReadTheArgumentTheVariableOrTheBuiltText)
{
    writeAsset("Stories/one.txt", "from the file");
    UIText* direct = menuBox("position 0 0 size 200 100 textSource TextFileDirect Stories/one.txt");
    direct->update(0.0f);
    EXPECT_EQ(narrow(direct->lines), (std::vector<std::string>{"from the file"}));

    setVar("shownStory", "Stories/one.txt");
    auto byVariable = looseBox(200.0f);
    Tokenizer keys("{\ntextSource TextFileUserVar\nuserVar shownStory\n}\n");
    byVariable->parseBlock(keys);
    byVariable->onlyUpdateOnShow = true;
    byVariable->update(0.0f);
    EXPECT_EQ(narrow(byVariable->lines), (std::vector<std::string>{"from the file"}));
    // Read once per showing.
    setVar("shownStory", "Stories/two.txt");
    byVariable->update(0.0f);
    EXPECT_EQ(byVariable->loadedFileName, "Stories/one.txt");
    byVariable->onShow(false);
    CapturedLog quiet;
    byVariable->update(0.0f);
    EXPECT_EQ(byVariable->loadedFileName, "Stories/two.txt");
}

// A file name from a user variable (which a server may set) or a menu only ever names a file
// below the asset folders.
TEST_F(UITextTest, NamesOutsideTheAssetFoldersAreRefused)
{
    root.write("Game/secret.txt", "secret");
    writeAsset("Stories/one.txt", "kept");
    auto box = looseBox(200.0f);
    box->loadTextFile("Stories/one.txt");
    for (const char* name : {"../secret.txt", "Stories/../../secret.txt", "/etc/passwd", "C:/secret.txt", "\\\\host\\x.txt"})
    {
        SCOPED_TRACE(name);
        CapturedLog log;
        box->loadTextFile(name);
        EXPECT_EQ(narrow(box->lines), (std::vector<std::string>{"kept"}));
        EXPECT_TRUE(log.contains("refused")) << log.text();
    }
}
}
