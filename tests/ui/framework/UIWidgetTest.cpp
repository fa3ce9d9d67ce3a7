// The widget base: its place on a wide screen, clicks and keys, the automatic click, the bound
// user variable, the highlight text and the keys of a widget block.
#include "tests/ui/framework/UIFixture.h"

#include "core/UserVar.h"
#include "core/VirtualKeySystem.h"

using ui_testing::CountingWidget;
using ui_testing::UIFixture;

class UIWidgetTest : public UIFixture
{
protected:
    UIWidgetTest() : menu(addMenu("name M")) { ui->setMenuVisible("M", true); }

    // A plain widget read from its keys, in the shown menu M.
    UIWidget* widget(const std::string& keys)
    {
        const std::string block = "{ " + keys + " }";
        Tokenizer tokenizer(block);
        std::unique_ptr<UIWidget> made = UISystem::createWidget("Widget");
        made->parseBlock(tokenizer);
        UIWidget* added = made.get();
        added->parentMenu = menu;
        menu->addWidget(std::move(made));
        return added;
    }

    UIMenu* menu;
};

// Both edges of the rectangle count.
TEST_F(UIWidgetTest, ContainsPointCountsBothEdges)
{
    UIWidget* w = widget("position 10 10 size 20 5");
    EXPECT_TRUE(w->containsPoint(10, 10));
    EXPECT_TRUE(w->containsPoint(30, 15));
    EXPECT_FALSE(w->containsPoint(31, 15));
    EXPECT_FALSE(w->containsPoint(9, 12));
}

// On a wide display with the centred layout, a widget that ignores the centring spreads over the
// whole width about x = 320; a partly ignoring one only moves; on 4:3 nothing changes.
TEST_F(UIWidgetTest, WidescreenStretchesAboutTheCentre)
{
    struct Case
    {
        const char* title;
        int width;
        int height;
        const char* flag;
        float x;
        float w;
    };
    // 1280 x 720: factor (16 / 9) / (4 / 3) = 4 / 3; x = 4/3 (0 - 320) + 320.
    const Case cases[] = {
        {"ignoring", 1280, 720, "IgnoreWidescreenCenter 1", -106.666664f, 133.33333f},
        {"partly ignoring", 1280, 720, "PartiallyIgnoreWidescreenCenter 1", -106.666664f, 100.0f},
        {"centred", 1280, 720, "", 0.0f, 100.0f},
        {"ignoring on 4:3", 1024, 768, "IgnoreWidescreenCenter 1", 0.0f, 100.0f},
    };
    setVar("ui_centerWidescreenUI", "1");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        graphics->setViewport(0, 0, static_cast<float>(c.width), static_cast<float>(c.height), true);
        UIWidget* w = widget(std::string("position 0 50 size 100 20 offset 1 0 ") + c.flag);
        EXPECT_NEAR(w->getScreenPosition(false).x, c.x + 1.0f, 1e-3f);
        EXPECT_NEAR(w->getScaledSize().x, c.w, 1e-3f);
        EXPECT_EQ(w->getScreenPosition(true).x, 1.0f) << "no stretch asked for";
    }
}

// Clicks: the click button runs the commands (and toggles a selectable widget); a right click
// runs the right-click commands only; a middle press is not taken; a release is never taken and
// ends the repeat; a refusing verify procedure runs the fail commands and is taken; a widget
// that is not clickable still answers its hot key.
TEST_F(UIWidgetTest, ClicksRunTheirCommandLists)
{
    UIWidget* w = widget("position 0 0 size 50 50 canClick 1 selectable 1 addCommand \"setUserVar left 1\""
                         " addRightClickCommand \"setUserVar right 1\" addFailCommand \"setUserVar failed 1\"");
    EXPECT_TRUE(w->handleButton(1, true, 10, 10));
    EXPECT_EQ(userVars->getString("right"), "1");
    EXPECT_EQ(userVars->getString("left"), "");
    EXPECT_FALSE(w->selected);
    EXPECT_FALSE(w->handleButton(2, true, 10, 10));
    EXPECT_FALSE(w->handleButton(0, true, 60, 10));
    EXPECT_TRUE(w->handleButton(0, true, 10, 10));
    EXPECT_EQ(userVars->getString("left"), "1");
    EXPECT_TRUE(w->selected);
    EXPECT_FALSE(w->handleButton(0, false, 10, 10));

    bool allowed = false;
    commands.registerVerifyFunction("canBuy", [&allowed] { return allowed; });
    w->verifyProcs = {"canBuy"};
    setVar("left", "0");
    EXPECT_TRUE(w->handleButton(0, true, 10, 10));
    EXPECT_EQ(userVars->getString("failed"), "1");
    EXPECT_EQ(userVars->getString("left"), "0");
    EXPECT_TRUE(w->selected) << "a refused click does not toggle";
    allowed = true;
    w->verifyProcs.push_back("neverRegistered");
    setVar("failed", "0");
    EXPECT_TRUE(w->handleButton(0, true, 10, 10));
    EXPECT_EQ(userVars->getString("failed"), "1");

    UIWidget* keyOnly = widget("position 0 0 size 50 50 addCommand \"setUserVar key 1\"");
    keyOnly->hotKey = 30;
    EXPECT_FALSE(keyOnly->handleButton(0, true, 10, 10));
    EXPECT_TRUE(keyOnly->handleKeyEvent(30, true, false));
    EXPECT_EQ(userVars->getString("key"), "1");
}

// Auto-repeated keys are ignored unless keysCanRepeat; a later ignoreRepeatedKeys wins. A hot
// key that names an action matches what is bound to the action (here the left mouse button,
// which works even on a widget that takes no clicks); a key code matches only that key.
TEST_F(UIWidgetTest, HotKeysAndRepeatedKeys)
{
    VirtualKeySystem keys;
    g_virtualKeySystem = &keys;
    const std::string line = "Fire \"LeftMouseButton\"";
    Tokenizer binding(line);
    keys.parseLine(binding);
    keys.resolveKeyCodes();
    const int fire = keys.findAction("Fire", true);
    ASSERT_EQ(fire, VirtualKeySystem::firstActionCode);

    UIWidget* byAction = widget("addCommand \"addFloatUserVar fired 1\"");
    byAction->hotKey = fire;
    UIWidget* byKey = widget("keysCanRepeat 1 addCommand \"addFloatUserVar pressed 1\"");
    byKey->hotKey = 57;
    UIWidget* later = widget("keysCanRepeat 1 ignoreRepeatedKeys 1");
    setVar("fired", "0");
    setVar("pressed", "0");
    EXPECT_TRUE(byAction->handleButton(0, true, 500, 400));
    EXPECT_FALSE(byAction->handleButton(1, true, 500, 400));
    EXPECT_FALSE(byAction->handleKeyEvent(0, true, false)) << "the button's number is no key";
    EXPECT_TRUE(byAction->handleKeyEvent(fire, true, false));
    EXPECT_FALSE(byAction->handleKeyEvent(fire, true, true));
    EXPECT_TRUE(byKey->handleKeyEvent(57, true, true));
    EXPECT_FALSE(byKey->handleKeyEvent(57, false, false)) << "only a key going down";
    EXPECT_FALSE(byKey->handleKeyEvent(58, true, false));
    EXPECT_EQ(userVars->getInt("fired"), 2);
    EXPECT_EQ(userVars->getInt("pressed"), 1);
    EXPECT_TRUE(later->ignoreRepeatedKeys);
    g_virtualKeySystem = nullptr;
}

// AutoClick presses and releases once the delay has run out after a show, once per show.
TEST_F(UIWidgetTest, AutoClickPressesOncePerShow)
{
    CountingWidget* w = addCounter(menu, "position 0 0 size 10 10 canClick 1 AutoClick autoGo 0.5");
    setVar("autoGo", "1");
    menu->hide();
    menu->show();
    ui->update(0.3f);
    EXPECT_TRUE(w->clicks.empty());
    ui->update(0.3f);
    EXPECT_EQ(w->clicks, (std::vector<std::pair<int32_t, bool>>{{0, true}, {0, false}}));
    ui->update(0.3f);
    ui->update(0.3f);
    EXPECT_EQ(w->clicks.size(), 2u) << "not again while the variable stays set";
    menu->hide();
    menu->show();
    ui->update(0.6f);
    EXPECT_EQ(w->clicks.size(), 4u);
}

// A userVar key finds or makes the variable; its value is written at the first show only, and
// the flag marks the variable to be saved.
TEST_F(UIWidgetTest, BoundVariableIsWrittenAtTheFirstShow)
{
    UIWidget* w = widget("userVar fresh 5 1\n");
    UIWidget* plain = widget("userVar other\n");
    ASSERT_NE(userVars->find("fresh"), nullptr);
    EXPECT_TRUE(userVars->find("fresh")->isSaved());
    EXPECT_EQ(userVars->getString("fresh"), "");
    EXPECT_FALSE(userVars->find("other")->isSaved());
    menu->show();
    EXPECT_EQ(userVars->getString("fresh"), "5");
    setVar("fresh", "7");
    menu->hide();
    menu->show();
    EXPECT_EQ(userVars->getString("fresh"), "7");
    EXPECT_EQ(w->readUserVar(), "7");
    EXPECT_EQ(userVars->getString("other"), "");
    (void)plain;

    UIWidget* setter = widget("position 0 0 size 10 10 canClick 1 text \"$$Two$$\" setVarOnButtonPress 1\n"
                              "userVar chosen\n");
    EXPECT_TRUE(setter->handleButton(0, true, 5, 5));
    EXPECT_EQ(userVars->getString("chosen"), "Two");
}

// The highlight text: the fixed text, then the sources' text on a line of its own; a widget
// that blocks the mouse claims the pointer even without text; a redirect is asked first.
TEST_F(UIWidgetTest, HighlightTextFallsBackToBlockingTheMouse)
{
    std::string text;
    std::string second;
    UIWidget* blank = widget("internalName Blank");
    EXPECT_TRUE(blank->getHighlightText(0, 0, text, second));
    EXPECT_EQ(text, "");
    UIWidget* open = widget("blocksMouse 0");
    EXPECT_FALSE(open->getHighlightText(0, 0, text, second));
    UIWidget* tip = widget("internalName Tip highlightText \"Line one\\nLine two\"");
    EXPECT_TRUE(tip->getHighlightText(0, 0, text, second));
    EXPECT_EQ(text, "Line one\nLine two");
    UIWidget* redirected = widget("highlightRedirect M::Tip highlightText Own");
    text.clear();
    EXPECT_TRUE(redirected->getHighlightText(0, 0, text, second));
    EXPECT_EQ(text, "Line one\nLine two");
    (void)blank;
}

// A source line: each name with its text argument (for the sources that take one) or its
// optional number; an unknown first name still gives an entry, with id 0.
TEST_F(UIWidgetTest, TextSourceLinesBecomeEntries)
{
    struct Case
    {
        const char* line;
        std::vector<TextSourceEntry> expected;
    };
    const Case cases[] = {
        {"PlayerStat Level", {{UITextSource::PlayerStat, -1, "Level"}}},
        {"PlayerName 3 Version", {{UITextSource::PlayerName, 3, ""}, {UITextSource::Version, -1, ""}}},
        {"EntityLevel -2 Text \"a b\" SubmenuName +1",
         {{UITextSource::EntityLevel, -2, ""}, {UITextSource::Text, -1, "a b"}, {UITextSource::SubmenuName, 1, ""}}},
        {"Nonsense PlayerName", {{UITextSource::None, -1, ""}, {UITextSource::PlayerName, -1, ""}}},
    };
    CapturedLog log;
    for (const Case& c : cases)
    {
        UIWidget* w = widget(std::string("textSource ") + c.line + "\n internalName After");
        ASSERT_EQ(w->textSource.size(), c.expected.size()) << c.line;
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_EQ(w->textSource[i].id, c.expected[i].id) << c.line;
            EXPECT_EQ(w->textSource[i].intParam, c.expected[i].intParam) << c.line;
            EXPECT_EQ(w->textSource[i].strParam, c.expected[i].strParam) << c.line;
        }
        EXPECT_EQ(w->internalName, "After") << "the next line is a key again";
    }
    EXPECT_TRUE(log.contains("Unknown UITextSource name Nonsense\n"));
}

// A key reads its values from its own line; what is left on the line is read as further keys.
TEST_F(UIWidgetTest, KeysReadTheirOwnLine)
{
    setVar("developer", "1");
    CapturedLog log;
    UIWidget* hover = widget("useDefaultHoverColor 1");
    EXPECT_TRUE(hover->hasHoverColor);
    EXPECT_TRUE(log.contains("Unknown widget parm 1\n"));

    log.clear();
    UIWidget* loose = widget("color 1 0 0");
    EXPECT_EQ(loose->color.r, 1.0f);
    EXPECT_EQ(loose->color.g, 0.0f);
    EXPECT_EQ(log.text(), "Unknown widget parm 0\nUnknown widget parm 0\n");
    log.clear();
    UIWidget* quoted = widget("color \"0 1 0.5\" startsSelected");
    EXPECT_EQ(quoted->color.g, 1.0f);
    EXPECT_EQ(quoted->color.b, 0.5f);
    EXPECT_TRUE(quoted->selected);
    EXPECT_EQ(log.text(), "");

    UIWidget* tiledLate = widget("texture Textures/Interface/white tiled 1");
    EXPECT_TRUE(tiledLate->tiled);
    EXPECT_TRUE(log.contains("Tiled parm should only be used before Texture parm\n"));

    log.clear();
    UIWidget* condition = widget("showCondition NoSuchCondition inGameOnly");
    EXPECT_EQ(condition->showCondition, UICondition::None);
    EXPECT_TRUE(log.contains("Unknown UICondition name NoSuchCondition\n"));
    EXPECT_TRUE(log.contains("Unknown widget parm inGameOnly\n"));
    EXPECT_TRUE(condition->isShown(true));

    UIWidget* text = widget("text Plain");
    EXPECT_TRUE(text->hasHoverColor);
    EXPECT_EQ(text->hoverColor.r, ui->getSettings().defaultHoverColor.r);
}

// The drawOrder key of a widget already in its menu moves it at once.
TEST_F(UIWidgetTest, DrawOrderKeyResortsInTheMenu)
{
    UIWidget* first = widget("internalName First drawOrder 2");
    UIWidget* second = widget("internalName Second drawOrder 1");
    EXPECT_EQ(menu->getWidget(0), second);
    std::string line = "drawOrder 0.5";
    Tokenizer tokenizer(line);
    std::string key;
    tokenizer.nextToken(key, true);
    first->parseParm(key, tokenizer);
    EXPECT_EQ(menu->getWidget(0), first);
}
