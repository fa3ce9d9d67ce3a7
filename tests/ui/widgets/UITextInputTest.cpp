// The text entry field: a table of keys over text and cursor (and whether the variable was
// written), pasting, the redirects of Enter and Tab, the caption's blinking bar, the variable
// read back each update, and the cursor placed by a click.
#include "tests/ui/framework/UIFixture.h"

#include "core/LocalizationSystem.h"
#include "tests/support/QuietPlatform.h"
#include "ui/widgets/UITextInput.h"

using namespace ui_testing;

namespace
{
// A platform whose clipboard holds a text the test sets.
class ClipboardPlatform : public testing_support::QuietPlatform
{
public:
    void pasteFromClipboard(void*, std::string& text) override { text += clipboard; }
    std::string clipboard;
};

// Key codes of the test's keyboard: the digit 1, the letters a, x and v, and Space.
constexpr int32_t key1 = 2;
constexpr int32_t keyA = 30;
constexpr int32_t keyX = 45;
constexpr int32_t keyV = 47;
constexpr int32_t keySpace = 57;

// A Send button: on its release it notes the line the variable holds and clears it.
class SendingWidget : public UIWidget
{
public:
    bool repeatClick(int32_t, bool down) override
    {
        if (!down && g_userVarSystem)
        {
            sent = g_userVarSystem->getString("t_text");
            g_userVarSystem->setString("t_text", "");
        }
        return true;
    }
    std::string sent;
};

class UITextInputTest : public UIFixture
{
protected:
    UITextInputTest()
    {
        root.write("Game/Assets/Loc/English/keyNames.loc",
                   "1 Escape \"\" \"\"\n2 1 \"1\" \"!\"\n14 Backspace \"\" \"\"\n15 Tab \"\" \"\"\n30 A a A\n"
                   "45 X x X\n47 V v V\n57 Space \" \" \" \"\n");
        root.write("Game/Assets/Loc/English/layout.loc", "AddRankEndings 0\n");
        g_localizationSystem = &localization;
        localization.setUp();
        g_platform = &platform;
        menu = addMenu("name Form\nTextInput\n{\ninternalName Name\nposition 100 100 size 200 20 userVar t_text \"\"\n}\n");
        ui->setMenuVisible("Form", true);
        field = dynamic_cast<UITextInput*>(menu->getWidget(0));
    }
    ~UITextInputTest() override
    {
        g_platform = nullptr;
        g_localizationSystem = nullptr;
    }

    // The field showing text with the cursor, the variable then set to a mark that only a write
    // replaces.
    void start(const std::string& text, uint32_t cursor)
    {
        setVar("t_text", text);
        field->cursor = cursor;
        field->update(0.0f);
        setVar("t_text", "#");
    }
    std::string variable() { return userVars->getString("t_text"); }

    LocalizationSystem localization;
    ClipboardPlatform platform;
    UIMenu* menu = nullptr;
    UITextInput* field = nullptr;
};
}

TEST_F(UITextInputTest, KeysEditTheTextAtTheCursorCountedFromTheEnd)
{
    struct Case
    {
        const char* text;
        uint32_t cursor;
        int32_t key;
        bool onlyNumbers;
        int32_t maxCharacters;
        const char* expected; // "#" when nothing was written
        uint32_t expectedCursor;
        bool consumed;
    };
    const Case cases[] = {
        {"abcd", 2, keyX, false, -1, "abxcd", 2, true},                      // inserted before "cd"
        {"abcd", 0, keyX, false, -1, "abcdx", 0, true},                      // appended
        {"abcd", 4, keyX, false, -1, "xabcd", 4, true},                      // before the first
        {"abxcd", 2, UITextInput::KeyBack, false, -1, "abcd", 2, true},      // the character before the cursor
        {"abcd", 2, UITextInput::KeyDelete, false, -1, "abd", 1, true},      // the one after it
        {"abcd", 4, UITextInput::KeyBack, false, -1, "abcd", 4, true},       // at the start: nothing, still written
        {"abcd", 4, UITextInput::KeyDelete, false, -1, "bcd", 3, true},      // the first character
        {"abcd", 0, UITextInput::KeyDelete, false, -1, "abcd", 0, true},     // at the end: nothing
        {"abcd", 1, UITextInput::KeyLeft, false, -1, "abcd", 2, true},
        {"abcd", 4, UITextInput::KeyLeft, false, -1, "abcd", 4, true},       // no further than the start
        {"abcd", 1, UITextInput::KeyRight, false, -1, "abcd", 0, true},
        {"abcd", 0, UITextInput::KeyRight, false, -1, "abcd", 0, true},      // no further than the end
        {"abcd", 1, UITextInput::KeyHome, false, -1, "abcd", 4, true},
        {"abcd", 3, UITextInput::KeyEnd, false, -1, "abcd", 0, true},
        {"abcd", 2, UITextInput::KeyEnter, false, -1, "abcd", 2, true},      // never inserts
        {"abcd", 2, UITextInput::KeyPadEnter, false, -1, "abcd", 2, true},
        {"abcd", 2, UITextInput::KeyTab, false, -1, "abcd", 2, true},        // no character: swallowed
        {"abcd", 2, UITextInput::KeyEscape, false, -1, "#", 2, false},       // goes on through the menus
        {"12", 0, keyA, true, -1, "#", 0, true},                             // a letter in a number field
        {"12", 0, key1, true, -1, "121", 0, true},
        {"12", 0, UITextInput::KeyBack, true, -1, "1", 0, true},             // Back still erases
        {"abc", 0, keyX, false, 3, "#", 0, true},                            // the limit reached
        {"ab", 0, keySpace, false, 3, "ab ", 0, true},
        {"ab", 0, keyV, false, -1, "abv", 0, true},                          // V without Control types
    };
    ASSERT_NE(field, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " cursor " + std::to_string(c.cursor) + " key " + std::to_string(c.key));
        field->onlyAllowNumbers = c.onlyNumbers;
        field->maxCharacters = c.maxCharacters;
        start(c.text, c.cursor);
        EXPECT_EQ(field->handleKey(c.key, true), c.consumed);
        EXPECT_EQ(variable(), c.expected);
        EXPECT_EQ(field->cursor, c.expectedCursor);
    }
    // A release is taken and changes nothing.
    start("abcd", 0);
    EXPECT_TRUE(field->handleKey(keyX, false));
    EXPECT_EQ(variable(), "#");
}

// The worked example through the UI's key routing: a click gives the field the keyboard.
TEST_F(UITextInputTest, TypingReachesTheFocusedFieldThroughTheMenus)
{
    ASSERT_NE(field, nullptr);
    setVar("t_text", "abcd");
    field->update(0.0f);
    EXPECT_FALSE(ui->handleKey(keyX, true, false)) << "not focused yet";
    clickAt(300, 100); // the right edge: the cursor goes to the end
    EXPECT_EQ(ui->focusWidget.get(), field);
    field->cursor = 2;
    EXPECT_TRUE(ui->handleKey(keyX, true, false));
    EXPECT_EQ(variable(), "abxcd");
    EXPECT_EQ(field->cursor, 2u);
    EXPECT_TRUE(ui->handleKey(UITextInput::KeyBack, true, false));
    EXPECT_EQ(variable(), "abcd");
    EXPECT_TRUE(ui->handleKey(UITextInput::KeyDelete, true, false));
    EXPECT_EQ(variable(), "abd");
    EXPECT_EQ(field->cursor, 1u);
    EXPECT_TRUE(ui->handleKey(UITextInput::KeyHome, true, false));
    EXPECT_TRUE(ui->handleKey(UITextInput::KeyBack, true, false));
    EXPECT_EQ(variable(), "abd");
    EXPECT_FALSE(ui->handleKey(UITextInput::KeyEscape, true, false));
}

// Control+V appends at the end, past the number filter and the limit, without control characters.
TEST_F(UITextInputTest, PasteAppendsWithoutFilterOrLimitButWithoutLineBreaks)
{
    ASSERT_NE(field, nullptr);
    field->onlyAllowNumbers = true;
    field->maxCharacters = 3;
    platform.clipboard = "12 3\n";
    start("987", 2);
    input.onKeyDown(UITextInput::KeyRightControl);
    EXPECT_TRUE(field->handleKey(keyV, true));
    EXPECT_EQ(variable(), "98712 3");
    EXPECT_EQ(field->cursor, 2u);
    input.onKeyUp(UITextInput::KeyRightControl);

    input.onKeyDown(UITextInput::KeyLeftControl);
    platform.clipboard = "a\tb\r\nc\x7f";
    start("", 0);
    EXPECT_TRUE(field->handleKey(keyV, true));
    EXPECT_EQ(variable(), "abc");
}

TEST_F(UITextInputTest, EnterPressesItsRedirectAndTabMovesTheFocus)
{
    ASSERT_NE(field, nullptr);
    CountingWidget* ok = addCounter(menu, "internalName Ok position 0 0 size 10 10");
    UIMenu* other = addMenu("name Other\nTextInput\n{\ninternalName Second\nposition 0 0 size 50 20\n}\n");
    field->enterRedirect = "Form::Ok";
    field->tabRedirect = "Other::Second";
    ui->focusWidget = field;
    start("abc", 0);
    EXPECT_TRUE(ui->handleKey(UITextInput::KeyEnter, true, false));
    ASSERT_EQ(ok->clicks.size(), 2u);
    EXPECT_EQ(ok->clicks[0], std::make_pair(0, true));
    EXPECT_EQ(ok->clicks[1], std::make_pair(0, false));
    EXPECT_EQ(variable(), "abc");

    EXPECT_TRUE(field->handleKey(UITextInput::KeyTab, true));
    EXPECT_EQ(ui->focusWidget.get(), other->getWidget(0));

    // A redirect to nothing: logged, the key taken and the text written.
    CapturedLog log;
    field->enterRedirect = "Form::Missing";
    start("abc", 0);
    EXPECT_TRUE(field->handleKey(UITextInput::KeyEnter, true));
    EXPECT_EQ(variable(), "abc");
    EXPECT_TRUE(log.contains("Could not find widget Missing"));
}

// Enter's redirect reads the line as typed, and the variable it clears stays cleared: the field
// is empty at the next update.
TEST_F(UITextInputTest, WhatEntersRedirectLeavesInTheVariableStands)
{
    ASSERT_NE(field, nullptr);
    auto widget = std::make_unique<SendingWidget>();
    Tokenizer tokenizer("{ internalName Send position 0 0 size 10 10 }");
    widget->parseBlock(tokenizer);
    widget->parentMenu = menu;
    SendingWidget* send = widget.get();
    menu->addWidget(std::move(widget));
    field->enterRedirect = "Form::Send";
    ui->focusWidget = field;
    start("hello", 0);
    EXPECT_TRUE(ui->handleKey(UITextInput::KeyEnter, true, false));
    EXPECT_EQ(send->sent, "hello");
    EXPECT_EQ(variable(), "");
    field->update(0.0f);
    EXPECT_EQ(field->inputText, "");
}

// The caption: the bar at the cursor only while focused, plain or black by the half-second
// blink; a command's new value is read at the next update and the cursor clamped to it.
TEST_F(UITextInputTest, CaptionShowsTheBlinkingBarAndFollowsTheVariable)
{
    ASSERT_NE(field, nullptr);
    setVar("t_text", "abcd");
    field->cursor = 1;
    field->update(0.0f);
    EXPECT_EQ(field->text, "abcd");
    ui->focusWidget = field;
    field->update(0.0f);
    EXPECT_EQ(field->text, "abc|d");
    timer.advance(500);
    field->update(0.0f);
    EXPECT_EQ(field->text, "abc^c010|^c145d");
    timer.advance(500);

    setVar("t_text", "x\\ny");
    field->cursor = 9;
    field->update(0.0f);
    EXPECT_EQ(field->inputText, "x\\ny");
    EXPECT_EQ(field->cursor, 4u);
    EXPECT_EQ(field->text, "|x\ny") << "the escape becomes a line break in the caption only";
}

// A click places the cursor at the nearest character boundary of the text as drawn (5 units a
// character, the bar counting as one), and takes the focus with the left button only.
TEST_F(UITextInputTest, AClickPlacesTheCursorAtTheNearestBoundary)
{
    ASSERT_NE(field, nullptr);
    graphics->measures = true;
    setVar("t_text", "abcd");
    field->update(0.0f);
    struct Case
    {
        uint32_t cursor;
        int32_t x, y;
        uint32_t expected;
    };
    const Case cases[] = {
        {0, 112, 105, 2}, // "abcd": 12 units in, nearest the boundary after "ab"
        {0, 90, 105, 4},  // left of the text: before the first character
        {3, 140, 105, 0}, // right of it: after the last
        {2, 117, 105, 2}, // "ab|cd": just after the bar is still before "c"
        {2, 122, 105, 1}, // nearest the boundary before "d"
        {2, 107, 105, 3}, // before "b"
        {1, 112, 115, 1}, // below the text's height: nothing
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.cursor) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        field->cursor = c.cursor;
        field->click(1, true, c.x, c.y);
        EXPECT_EQ(field->cursor, c.expected);
    }
    EXPECT_EQ(ui->focusWidget.get(), nullptr) << "the right button does not take the focus";
    field->click(0, true, 112, 105);
    EXPECT_EQ(ui->focusWidget.get(), field);
}

TEST_F(UITextInputTest, MenuKeysAreRead)
{
    addMenu("name Keys\nTextInput\n{\ninternalName First\nONLYALLOWNUMBERS 1\nallowTabs 1\nenterRedirect A::B\n"
            "tabRedirect C::D\nmaxCharacters 20\nsize 10 10\n}\nTextInput\n{\ninternalName Second\nonlyAllowNumbers\n}\n");
    const auto* first = dynamic_cast<UITextInput*>(ui->findWidget("Keys", "First"));
    const auto* second = dynamic_cast<UITextInput*>(ui->findWidget("Keys", "Second"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->onlyAllowNumbers);
    EXPECT_TRUE(first->allowTabs);
    EXPECT_EQ(first->enterRedirect, "A::B");
    EXPECT_EQ(first->tabRedirect, "C::D");
    EXPECT_EQ(first->maxCharacters, 20);
    EXPECT_FLOAT_EQ(first->size.x, 10.0f);
    EXPECT_TRUE(first->canClick);
    EXPECT_FALSE(second->onlyAllowNumbers);
    EXPECT_EQ(second->maxCharacters, -1);
}
