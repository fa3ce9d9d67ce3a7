// The "UISystem" settings entry and the UI name tables.
#include "tests/ui/framework/UIFixture.h"

#include "core/Database.h"

using ui_testing::UIFixture;

class UISettingsTest : public UIFixture
{
protected:
    void loadEntry(const std::string& keys)
    {
        const std::string text = "UISystem\n{\n\tType Info\n" + keys + "}\n";
        ASSERT_TRUE(database.loadSubDatabaseText("ui.gdb", text, -1, DatabaseEntryType::None, -1));
        g_database = &database;
        ui->loadSettings();
        g_database = nullptr;
    }
    Database database;
};

// Each kind of value as the entry writes it: vectors of two numbers (a missing one 0), colours
// by name or numbers, repeated keys as lists, the key's font as a path, way-point colours as
// palette indices (an unknown name giving None).
TEST_F(UISettingsTest, EntryValuesAreRead)
{
    loadEntry("\tCenterTextPosition \"320 160\"\n"
              "\tSideStackStart \"600\"\n"
              "\tDefaultHoverColor Yellow\n"
              "\tDefaultSelectedColor \"1 0.5 0\"\n"
              "\tGameMenu HelpBottom\n\tGameMenu HelpTop\n"
              "\tStartGameCommand \"setUserVar a 1\"\n"
              "\tMouseFirstRepeatTime 0.4\n"
              "\tMinBusyFrames 12\n"
              "\tShowRankWidget 1\n"
              "\tWorldMapKeyFontName Small\n"
              "\tWayPointColor Cyan\n\tWayPointColor Nonsense\n");
    const UISettings& s = ui->getSettings();
    EXPECT_EQ(s.centerTextPosition, (Vector2{320, 160}));
    EXPECT_EQ(s.sideStackStart, (Vector2{600, 0}));
    EXPECT_EQ(s.defaultHoverColor.g, 1.0f);
    EXPECT_EQ(s.defaultHoverColor.b, 0.0f);
    EXPECT_EQ(s.defaultSelectedColor.g, 0.5f);
    EXPECT_EQ(s.gameMenus, (std::vector<std::string>{"HelpBottom", "HelpTop"}));
    EXPECT_EQ(s.startGameCommands, (std::vector<std::string>{"setUserVar a 1"}));
    EXPECT_FLOAT_EQ(s.mouseFirstRepeatTime, 0.4f);
    EXPECT_EQ(s.minBusyFrames, 12);
    EXPECT_TRUE(s.showRankWidget);
    EXPECT_EQ(s.worldMapKeyFontName, "Fonts/Small.fnt");
    EXPECT_EQ(s.wayPointColors, (std::vector<int32_t>{static_cast<int32_t>(ColorType::Cyan), 146}));
    EXPECT_EQ(ui->getWayPointColor(0), static_cast<int32_t>(ColorType::Cyan));
    EXPECT_EQ(ui->getWayPointColor(-1), 0);
    EXPECT_EQ(ui->getWayPointColor(2), 0);
}

// Without the entry every setting keeps its zero default, a game's start shows no menus, and the
// UI still loads its menus.
TEST_F(UISettingsTest, NoEntryLeavesZeroDefaults)
{
    ui->loadSettings();
    const UISettings& s = ui->getSettings();
    EXPECT_EQ(s.sideStackStart, (Vector2{0, 0}));
    EXPECT_EQ(s.defaultHoverColor.r, 0.0f);
    EXPECT_TRUE(s.gameMenus.empty());
    EXPECT_TRUE(s.startGameCommands.empty());
    writeMenu("Main.mnu", "name Main\n");
    ui->registerCommands();
    EXPECT_TRUE(ui->isMenuShown("Main"));
    ui->closeAllMenus();
    ui->showGameMenus();
    EXPECT_FALSE(ui->isMenuShown("Main"));
}

// The name tables look names up in any case; an unknown one is reported with its table's name.
TEST_F(UISettingsTest, NameTablesHaveTheirSizesAndLookUps)
{
    EXPECT_EQ(ui->conditionTable().count(), 232);
    EXPECT_EQ(ui->textSourceTable().count(), 190);
    EXPECT_EQ(ui->entityTable().count(), 11);
    EXPECT_EQ(ui->colorSourceTable().count(), 3);
    EXPECT_EQ(ui->modeTable().count(), 2);
    EXPECT_EQ(ui->conditionTable().findValue("alwaystrue"), 99);
    EXPECT_EQ(ui->conditionTable().valueName(231), "WinGamePreventedLegend");
    EXPECT_EQ(ui->textSourceTable().findValue("GAMEBLURB"), 189);
    EXPECT_EQ(ui->entityTable().findValue("SelectedCovenant"), 10);
    CapturedLog log;
    EXPECT_EQ(statConversionTypeFromName("SimplePlusAndPercent"), 14);
    EXPECT_EQ(statConversionTypeFromName("Roman"), 0);
    EXPECT_TRUE(log.contains("Unknown StatConversionType name Roman\n"));
}
