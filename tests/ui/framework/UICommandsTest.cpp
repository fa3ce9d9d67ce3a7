// The UI's console commands and user variables: their registration as written, the level
// methods, the widget and menu commands, and UI commands refused from a server.
#include "tests/support/InfoRows.h"
#include "tests/ui/framework/UIFixture.h"

#include "client/objects/PlayerClient.h"
#include "core/CommandRecord.h"

using ui_testing::CountingWidget;
using ui_testing::UIFixture;

namespace
{
// A local player whose level the test sets.
class LevelledPlayer : public PlayerClient
{
public:
    int32_t getStat(int32_t stat) const override { return stat == CharacterStat::Level ? level : 0; }
    int32_t level = 0;
};
}

class UICommandsTest : public UIFixture
{
protected:
    void setLevel(int32_t level)
    {
        player.level = level;
        client.localPlayer = &player;
    }
    ~UICommandsTest() override { client.localPlayer = nullptr; }

    LevelledPlayer player;
};

// Every command as registered: help text, argument names and types exactly as written (also
// where the type string is longer than the names), and who may type it.
TEST_F(UICommandsTest, CommandsAreRegisteredAsWritten)
{
    struct Expected
    {
        const char* name;
        const char* types;
        const char* names;
        const char* help;
        bool internal;
    };
    const Expected expected[] = {
        {"showMenu", "s", "menuName", "Shows a menu", true},
        {"hideMenu", "s", "menuName", "Hides a menu", true},
        {"pushMenu", "s", "menuName", "Pushes the menu on to the menu stack", true},
        {"popMenu", "S", "menuName", "Pops off the top menu on to the menu stack", true},
        {"toggleMenu", "s", "menuName", "toggles a menus visibility", true},
        {"pushPopMenu", "s", "menuName", "toggles a menus visibility using push/pop", true},
        {"refreshWidget", "s", "widgetName", "Refreshes a widget", true},
        {"selectWidget", "sb", "widgetName selected", "Selects or widget (or deselects)", true},
        {"setCovenantDir", "", "", "Sets up the covenant directory", true},
        {"widgetCommand", "ssSSSSSS", "widgetName widgetCommand parm1 parm2 parm3 parm4 parm5 parm6",
         "Sends a command to a widget", true},
        {"sendCommandToMenu", "sSSSSSS", "menuName command parm1 parm2 parm3 parm4 parm5 parm6",
         "Sends a command to a menu", true},
        {"reloadMenus", "", "", "Reloads all of the menus", false},
        {"setUIMode", "s", "modeName", "Sets the UI mode", true},
        {"showHistory", "", "", "Shows the history of the highlighted item", true},
        {"toggleWorldHistory", "", "", "Shows/hides the history for the world", true},
        {"showCharHistory", "", "", "Shows the history of the current char", true},
        {"showRescueText", "", "", "Shows the rescue text from the current selected entity", true},
        {"sellHighlightedItem", "", "", "Sells the highlighted item", true},
        {"clearSlot", "", "", "Clears the highlighted slot", true},
        {"setFocus", "s", "widgetName", "Sets the focus to the specified widget", true},
        {"moveWidgetY", "sdds", "widgetName startX endX MethodName",
         "Moves the widget to a different position based on the parameters", true},
        {"calculateUserVar", "ss", "userVarName MethodName", "Sets the user var based on the method", true},
        {"addHelpTopic", "s", "helpTopicName", "Adds a help topic so the player can read it", true},
        {"readHelpTopic", "", "", "Marks that the player has read the current help topic", true},
        {"hideHelpTopicButton", "", "", "Hides the help topic button for the current help topic", true},
        {"readAllHelpTopics", "", "", "Marks that the player has read all of the help topics", false},
        {"resetAllHelpTopics", "", "", "Marks that the player has not read any of the help topics", false},
        {"repositionHelpTopics", "", "", "Reposition all of the help topics", true},
        {"uiBusy", "", "", "Tells the ui that the system is busy", true},
        {"conditionalShowWidget", "ssdd", "widgetName userVarName min max", "Conditional shows or hides a widget",
         true},
        {"clickRandomWidget", "ssSSSSSSSSSSSSSSSSSS",
         "widget1 widget2 widget3 widget4 widget5 widget6 widget7 widget8 widget9 widget10",
         "Clicks one of the specified widgets randomly", true},
        {"showHelp", "s", "helpWidgetText", "Shows the specified help topic", true},
        {"toggleShowItems", "", "", "Toggles show items", true},
    };
    EXPECT_EQ(std::size(expected), 33u);
    for (const Expected& e : expected)
    {
        const CommandRecord* record = commands.findCommand(e.name);
        ASSERT_NE(record, nullptr) << e.name;
        EXPECT_EQ(record->name, e.name);
        EXPECT_EQ(record->argumentTypes, e.types) << e.name;
        EXPECT_EQ(record->argumentNames, e.names) << e.name;
        EXPECT_EQ(record->help, e.help) << e.name;
        EXPECT_EQ(record->internal, e.internal) << e.name;
    }
}

// The variables with their defaults; the accessors read them (the damage numbers hide during a
// raid only when asked to).
TEST_F(UICommandsTest, VariablesHaveTheirDefaults)
{
    const std::pair<const char*, const char*> defaults[] = {
        {"ui_inGameHealthBars", "1"}, {"ui_playerHealthBar", "0"}, {"ui_showPlayerNames", "1"},
        {"ui_hardwareCursor", "1"}, {"drawUI", "1"}, {"ui_showSimpleTips", "1"}, {"ui_constrainMouse", "0"},
        {"ui_showDamageNumbers", "1"}, {"ui_showRelationNumbers", "1"}, {"ui_showXpNumbers", "1"},
        {"ui_hideNumbersDuringRaids", "0"}, {"ui_showUseHints", "1"}, {"ui_maxTextEventsShown", "10"},
        {"ui_autoAttack", "1"}, {"ui_disablePartyMemberDialog", "0"}, {"ui_canClickOnPets", "1"},
        {"ui_useShowItemsToggle", "0"}, {"ui_useStayStillToggle", "0"}, {"ui_mouseWheelAction", "0"},
        {"ui_pickupItemsOnlyByText", "0"}, {"ui_centerWidescreenUI", "0"}, {"ui_hideCrappyItems", "0"},
        {"ui_autoFillUseSlots", "1"}, {"ui_usingThrusterToggle", "0"}, {"ui_thrusterDisengage", "0"},
        {"ui_thrusterCursor", "0"}, {"ui_allowBasicMouseMove", "1"}, {"ui_toolTipDelay", "0.0"},
        {"ui_playIntroMovie", "1"}, {"ui_longRangeTargetLock", "0"}, {"ui_compareItemPriceForBetterThan", "0"},
        {"ui_declineFailedQuests", "0"}, {"ui_enableConsole", "0"}, {"ui_eventTextAlpha", "1.0"},
    };
    EXPECT_EQ(std::size(defaults), 34u);
    for (const auto& [name, value] : defaults)
        EXPECT_EQ(userVars->getString(name), value) << name;
    EXPECT_TRUE(ui->showDamageNumbers());
    EXPECT_FLOAT_EQ(ui->getEventTextAlpha(), 1.0f);

    struct RaidingPlayer : PlayerClient
    {
        bool isInRaid() const override { return true; }
    } raider;
    client.localPlayer = &raider;
    EXPECT_TRUE(ui->showXpNumbers());
    setVar("ui_hideNumbersDuringRaids", "1");
    EXPECT_FALSE(ui->showDamageNumbers());
    EXPECT_FALSE(ui->showXpNumbers());
    client.localPlayer = nullptr;
}

// A menu binding a ui_ variable without a value still finds the variable's default: the
// variables are made before the menus are read.
TEST_F(UICommandsTest, MenusFindTheVariablesTheirDefaults)
{
    writeMenu("Options.mnu", "name Options\nWidget { userVar ui_autoAttack \"\" 1\n }\n");
    UISystem fresh;
    g_uiSystem = &fresh;
    userVars = std::make_unique<UserVarSystem>();
    userVars->setSetUp(true);
    g_userVarSystem = userVars.get();
    fresh.registerCommands();
    EXPECT_EQ(userVars->getString("ui_autoAttack"), "1");
    EXPECT_TRUE(userVars->find("ui_autoAttack")->isSaved());
    EXPECT_TRUE(fresh.isReady());
    g_uiSystem = ui.get();
}

// calculateUserVar rounds the level down to an even number, never below 0; NewMin raises only.
// moveWidgetY places the widget between its two heights by the level as a percentage.
TEST_F(UICommandsTest, LevelMethodsSetVariablesAndPositions)
{
    const std::pair<int32_t, const char*> cases[] = {{7, "6"}, {-3, "0"}, {8, "8"}, {0, "0"}};
    for (const auto& [level, value] : cases)
    {
        setLevel(level);
        EXPECT_TRUE(run("calculateUserVar minLevel ParsedCharacterLevel"));
        EXPECT_EQ(userVars->getString("minLevel"), value) << level;
    }
    setLevel(7);
    setVar("atLeast", "8");
    run("calculateUserVar atLeast parsedcharacterlevelnewmin");
    EXPECT_EQ(userVars->getString("atLeast"), "8");
    setVar("atLeast", "2");
    run("calculateUserVar atLeast ParsedCharacterLevelNewMin");
    EXPECT_EQ(userVars->getString("atLeast"), "6");

    // Outside a game the level is the variable's.
    client.localPlayer = nullptr;
    setVar("ParsedCharacterLevel", "50");
    addMenu("name Main Widget { internalName Bar position 30 0 }");
    EXPECT_TRUE(run("moveWidgetY Main::Bar 100 300 ParsedCharacterLevel"));
    UIWidget* bar = ui->findWidgetByPath("Main::Bar");
    EXPECT_EQ(bar->position.y, 200.0f);
    EXPECT_EQ(bar->position.x, 30.0f);
    run("moveWidgetY Main::Bar 100 300 SomethingElse");
    EXPECT_EQ(bar->position.y, 100.0f);
}

// widgetCommand hands the widget the line "widgetCommand" and the further words; a menu command
// without its command word sends nothing; selectWidget, setFocus and conditionalShowWidget act on
// the widget at the path.
TEST_F(UICommandsTest, WidgetAndMenuCommandsReachTheirTargets)
{
    UIMenu* main = addMenu("name Main");
    CountingWidget* list = addCounter(main, "internalName List");
    EXPECT_TRUE(run("widgetCommand Main::List refresh 3"));
    EXPECT_EQ(list->commandLines, (std::vector<std::string>{"widgetCommand refresh 3"}));

    setVar("heard", "0");
    main->showCommands.clear();
    EXPECT_TRUE(run("sendCommandToMenu Main"));
    EXPECT_TRUE(run("sendCommandToMenu Main addFloatUserVar heard 1"));
    EXPECT_EQ(userVars->getInt("heard"), 1);

    run("selectWidget Main::List 1");
    EXPECT_TRUE(list->selected);
    run("setFocus Main::List");
    EXPECT_EQ(ui->focusWidget.get(), list);
    setVar("tier", "4");
    run("conditionalShowWidget Main::List tier 1 3");
    EXPECT_FALSE(list->visible);
    run("conditionalShowWidget Main::List tier 4 4");
    EXPECT_TRUE(list->visible);
}

// setUIMode takes a mode name in any case; an unknown one is reported and gives Normal.
TEST_F(UICommandsTest, SetUIModeLooksTheNameUp)
{
    run("setUIMode increaseskill");
    EXPECT_EQ(ui->uiMode, UIMode::IncreaseSkill);
    CapturedLog log;
    run("setUIMode Fast");
    EXPECT_EQ(ui->uiMode, UIMode::Normal);
    EXPECT_TRUE(log.contains("Unknown UIMode name Fast\n"));
}

// Menu commands stay local: a server's line naming one is not run (the caller reports it as
// unknown), while menus and the console still run it.
TEST_F(UICommandsTest, ServerLinesCannotRunUICommands)
{
    UIMenu* main = addMenu("name Main Widget { internalName List }");
    EXPECT_FALSE(commands.executeFromServer("showMenu Main"));
    EXPECT_FALSE(commands.executeFromServer("widgetCommand Main::List x"));
    EXPECT_FALSE(commands.executeFromServer("calculateUserVar a ParsedCharacterLevel"));
    EXPECT_FALSE(main->isActive());
    EXPECT_TRUE(run("showMenu Main"));
    EXPECT_TRUE(main->isActive());
}

// clickRandomWidget presses and releases one of its widgets.
TEST_F(UICommandsTest, ClickRandomWidgetClicksOneOfThem)
{
    UIMenu* main = addMenu("name Main");
    CountingWidget* a = addCounter(main, "internalName A");
    CountingWidget* b = addCounter(main, "internalName B");
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(run("clickRandomWidget Main::A Main::B"));
    EXPECT_EQ(a->clicks.size() + b->clicks.size(), 40u);
    EXPECT_FALSE(a->clicks.empty());
    EXPECT_FALSE(b->clicks.empty());
    EXPECT_EQ(a->clicks.front(), (std::pair<int32_t, bool>{0, true}));
    EXPECT_EQ(a->clicks.back(), (std::pair<int32_t, bool>{0, false}));
}

// The wheel actions offered to the options menu.
TEST_F(UICommandsTest, MouseWheelActionsAreListed)
{
    ui->registerCommands();
    std::vector<InfoRow> list;
    commands.fillList(list, "getMouseWheelActions");
    EXPECT_EQ(list, testing_support::textValueRows(
                        {{"$$MouseWheelActionZoom$$", "0"}, {"$$MouseWheelActionScrollSkills$$", "2"}}));
}
