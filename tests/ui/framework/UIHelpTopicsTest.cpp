// Help topics: chains followed to the first unread topic, the button row, the buttons' commands
// with names that hold blanks, forcing a topic open, quick tips, pointing at the help screen and
// the help bars shown only while drawn.
#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/Database.h"
#include "tests/ui/framework/UIFixture.h"

namespace
{
using ui_testing::UIFixture;

class PointerInput : public InputSystem
{
public:
    void setCursorPosition(int x, int y) override { moves.push_back({x, y}); }
    std::vector<std::pair<int, int>> moves;
};

const char* const helpEntries = R"(
UISystem
{
	Type Info
	HelpTopicBasePosition "300 400"
	HelpTopicButtonOffset 50
	HelpTopicButtonSize 32
}
HelpTopics
{
	Type Info
	HelpTopic A
	HelpTopic B
	HelpTopic C
	HelpTopic "Deep Space"
	StartHelpTopic "Deep Space"
	NextHelpTopicA B
	NextHelpTopicB C
	NextHelpTopicC A
	QuickTip first
	QuickTip second
}
)";

class UIHelpTopicsTest : public UIFixture
{
protected:
    UIHelpTopicsTest()
    {
        EXPECT_TRUE(database.loadSubDatabaseText("help.gdb", helpEntries, -1, DatabaseEntryType::None, -1));
        g_database = &database;
        ui->loadSettings();
        ui->loadHelpTopics();
        game.gameRunning = true;
        game.levelStarted = true;
        g_gameClient = &game;
        client.localPlayer = &player;
        addMenu("name helpTopic");
    }
    ~UIHelpTopicsTest() override
    {
        client.localPlayer = nullptr;
        g_gameClient = nullptr;
        g_database = nullptr;
    }
    UIMenu* button(const char* topic) { return ui->findMenu(std::string(topic) + "Button"); }
    bool offered(const char* topic)
    {
        const UIMenu* menu = button(topic);
        return menu && menu->isActive();
    }

    Database database;
    GameClient game;
    PlayerClient player;
};

// Reading a topic offers the first unread one after it in its chain; a chain that comes round
// ends once every topic of it is read; nothing outside a game.
TEST_F(UIHelpTopicsTest, ChainsLeadToTheFirstUnreadTopic)
{
    EXPECT_EQ(ui->findHelpTopic("deep space"), 3);
    EXPECT_EQ(ui->findHelpTopic("Z"), -1);
    player.helpTopicsRead = {false, true, false};
    player.setHelpTopicRead(0);
    EXPECT_TRUE(offered("C"));
    EXPECT_FALSE(offered("B"));
    EXPECT_EQ(button("B"), nullptr);

    // addHelpTopic follows the chain the same way: A and B read and C offered once already,
    // so the hidden button of C does not come back.
    ASSERT_TRUE(run("hideHelpTopicButton")); // helpTopic is empty: nothing happens
    EXPECT_TRUE(offered("C"));
    setVar("helpTopic", "C");
    ASSERT_TRUE(run("hideHelpTopicButton"));
    EXPECT_FALSE(offered("C"));
    ASSERT_TRUE(run("addHelpTopic A"));
    EXPECT_FALSE(offered("C"));
    EXPECT_TRUE(player.isHelpTopicRead(2));

    // A -> B -> C -> A, all read: nothing is offered and the chain ends.
    ASSERT_TRUE(run("readAllHelpTopics"));
    EXPECT_FALSE(offered("C"));
    player.showHelpTopic("A");
    EXPECT_FALSE(offered("A"));

    game.characterSelection = true;
    player.helpTopicsRead.clear();
    player.showHelpTopic("A");
    EXPECT_EQ(button("A"), nullptr);
}

// The active buttons sit in a row centred on the base x; hidden ones keep their place, and an
// offered topic whose button was hidden shows it again.
TEST_F(UIHelpTopicsTest, ButtonRow)
{
    ui->offerHelpTopic(0);
    ui->offerHelpTopic(1);
    EXPECT_EQ(button("A")->position, (Vector2{250.0f, 400.0f}));
    EXPECT_EQ(button("B")->position, (Vector2{300.0f, 400.0f}));
    // The new topic's centre text.
    const TextEvent* notice = graphics->findTextEvent(TextEventKind::Center);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text, "$$NewHelpTopic$$");

    setVar("helpTopic", "A");
    ASSERT_TRUE(run("hideHelpTopicButton"));
    ASSERT_TRUE(run("repositionHelpTopics"));
    EXPECT_EQ(button("B")->position, (Vector2{275.0f, 400.0f}));
    EXPECT_EQ(button("A")->position, (Vector2{250.0f, 400.0f}));
    const size_t menus = ui->menuCount();
    ui->offerHelpTopic(0);
    EXPECT_EQ(ui->menuCount(), menus);
    EXPECT_TRUE(offered("A"));
    EXPECT_EQ(button("A")->position, (Vector2{250.0f, 400.0f}));
    EXPECT_EQ(button("B")->position, (Vector2{300.0f, 400.0f}));
    ui->offerHelpTopic(7);
    EXPECT_EQ(ui->menuCount(), menus);
}

// A button's commands take the topic's whole name as one argument and open the topic's menu.
TEST_F(UIHelpTopicsTest, ButtonCommandsKeepTheNameWhole)
{
    ui->offerHelpTopic(3);
    UIMenu* menu = button("Deep Space");
    ASSERT_NE(menu, nullptr);
    UIWidget* widget = menu->getWidget(0);
    EXPECT_EQ(widget->highlightText, "$$HelpTopic$$ - $$HelpTitleDeep Space$$\n^c008$$LeftClickToRead$$");
    EXPECT_EQ(widget->blinkCondition, UICondition::AlwaysTrue);
    widget->runCommands();
    EXPECT_EQ(userVars->getString("helpTopic"), "Deep Space");
    EXPECT_TRUE(ui->isMenuShown("helpTopic"));
    ASSERT_TRUE(run("readHelpTopic"));
    EXPECT_TRUE(player.isHelpTopicRead(3));
}

// resetAllHelpTopics opens the start topic at once; a forced topic already read opens nothing.
TEST_F(UIHelpTopicsTest, ResetShowsTheStartTopic)
{
    player.helpTopicsRead = {true, true, true, true};
    ASSERT_TRUE(run("resetAllHelpTopics"));
    EXPECT_TRUE(offered("Deep Space"));
    EXPECT_EQ(userVars->getString("helpTopic"), "Deep Space");
    EXPECT_TRUE(ui->isMenuShown("helpTopic"));
    EXPECT_FALSE(player.isHelpTopicRead(0));
}

TEST_F(UIHelpTopicsTest, QuickTips)
{
    EXPECT_EQ(ui->getNextQuickTip(), "first");
    EXPECT_EQ(ui->getNextQuickTip(), "second");
    EXPECT_EQ(ui->getNextQuickTip(), "first");
    for (int i = 0; i < 20; ++i)
    {
        const std::string tip = ui->getRandomQuickTip();
        EXPECT_TRUE(tip == "first" || tip == "second") << tip;
    }
    // A missing entry is reported and keeps what was read.
    Database empty;
    g_database = &empty;
    CapturedLog log;
    ui->loadHelpTopics();
    EXPECT_TRUE(log.contains("HelpTopics database entry not found!"));
    EXPECT_EQ(ui->findHelpTopic("C"), 2);
}

// showHelp opens "HelpSystem" and moves the pointer to the widget's centre in window pixels.
TEST_F(UIHelpTopicsTest, ShowHelpPointsAtTheWidget)
{
    PointerInput pointer;
    g_inputSystem = &pointer;
    addMenu("name HelpSystem\nposition 100 40\nWidget { internalName Bar position 20 10 size 40 20 }");
    graphics->setViewport(0, 0, 1280, 960, true);
    graphics->onWindowMoved(7, 9, 0, 0);
    ASSERT_TRUE(run("showHelp Bar"));
    EXPECT_TRUE(ui->isMenuShown("HelpSystem"));
    ASSERT_EQ(pointer.moves.size(), 1u);
    EXPECT_EQ(pointer.moves[0], (std::pair<int, int>{(140 * 2) + 7, (60 * 2) + 9}));
    CapturedLog log;
    ASSERT_TRUE(run("showHelp Missing"));
    EXPECT_TRUE(log.contains("Could not find widget Missing"));
    EXPECT_EQ(pointer.moves.size(), 1u);
    g_inputSystem = &input;
}

// The help bars are shown for their drawing only: their show commands run once a frame.
TEST_F(UIHelpTopicsTest, HelpBarsShowOnlyWhileDrawn)
{
    UIMenu* bottom = addMenu("name HelpBottom\naddShowCommand \"addFloatUserVar shows 1\"");
    ui->helpBottomMenu = bottom;
    setVar("shows", "0");
    for (int frame = 0; frame < 3; ++frame)
        ui->drawHelpBottom(0.1f);
    EXPECT_FLOAT_EQ(userVars->getFloat("shows"), 3.0f);
    EXPECT_FALSE(bottom->shown);
}
}
