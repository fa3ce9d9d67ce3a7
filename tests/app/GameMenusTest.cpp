// The bundled menus follow the game in the running program: the main menu's quit hint and version
// line build their texts from their sources, the game's panels load with every condition and
// source they name, and the status bar shows the local player's name and shows or hides its marks
// as the player's state changes, the pilot's sheet shows the player's stats, and the relations
// screen finds its pages and the charts' toggles when it opens.
#include "client/objects/PlayerClient.h"
#include "net/ClientSystem.h"
#include "tests/support/AppHarness.h"
#include "ui/framework/UISystem.h"
#include "ui/framework/UIWidget.h"
#include "ui/widgets/UIRelationsMenu.h"
#include "ui/widgets/UIStatValue.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
class Pilot : public PlayerClient
{
public:
    Pilot() { name = "Ada"; }
    int32_t getStat(int32_t stat) const override
    {
        const auto found = stats.find(stat);
        return found == stats.end() ? 0 : found->second;
    }
    std::map<int32_t, int32_t> stats;
};

UIWidget* shownWidget(const std::string& path)
{
    UIWidget* widget = g_uiSystem->findWidgetByPath(path);
    if (widget)
        widget->updateText();
    return widget;
}

TEST(GameMenusTest, BundledMenusFollowTheGame)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    app.runFrames(2);

    const UIWidget* hint = shownWidget("Main::QuitHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text, "^c008$$PressHotKeyAction~<Q@@$$MainQuitAction$$@@>~$$^c145");
    const UIWidget* version = shownWidget("Main::Version");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text, "$$MainVersion$$ 1.042");
    for (const char* menu : {"StatusBar", "TargetPanel", "CovenantPanel", "Character"})
        EXPECT_NE(g_uiSystem->findMenu(menu), nullptr) << menu;

    Pilot pilot;
    pilot.stats[CharacterStat::Level] = 7;
    g_clientSystem->localPlayer = &pilot;
    EXPECT_EQ(shownWidget("StatusBar::Name")->text, "Ada");
    EXPECT_EQ(shownWidget("StatusBar::Level")->text, "$$LevelAbrev$$ 7");
    const UIWidget* points = shownWidget("StatusBar::PointsWaiting");
    EXPECT_FALSE(points->isShown(false));
    // Points to spend are spent where the player finds them: a plus beside each attribute on the
    // pilot's sheet while attribute points wait, and a key for the skill screen.
    const UIWidget* strengthUp = g_uiSystem->findWidgetByPath("Character::StrengthUp");
    ASSERT_NE(strengthUp, nullptr);
    EXPECT_EQ(strengthUp->commands, std::vector<std::string>{"ClientIncrementAttribute Strength"});
    EXPECT_FALSE(strengthUp->isShown(false));
    pilot.stats[CharacterStat::AttributePointsLeft] = 3;
    EXPECT_TRUE(points->isShown(false));
    EXPECT_TRUE(strengthUp->isShown(false));
    const UIWidget* skillsKey = g_uiSystem->findWidgetByPath("StatusBar::SkillsKey");
    ASSERT_NE(skillsKey, nullptr);
    EXPECT_EQ(skillsKey->commands, std::vector<std::string>{"toggleMenu Skills"});
    EXPECT_FALSE(shownWidget("TargetPanel::Repair")->isShown(false)) << "no target";
    // The pilot's sheet: an attribute raised above its base in green, the level in its conversion.
    pilot.stats[CharacterStat::BaseStrength] = 12;
    pilot.stats[CharacterStat::Strength] = 14;
    const auto* strength = dynamic_cast<UIStatValue*>(g_uiSystem->findWidgetByPath("Character::Strength"));
    ASSERT_NE(strength, nullptr);
    EXPECT_EQ(strength->buildValueText(false, true), "^c00214^c145");
    const auto* level = dynamic_cast<UIStatValue*>(g_uiSystem->findWidgetByPath("Character::Level"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->buildValueText(false, true), "$$LevelAbrev$$ 7");
    g_clientSystem->localPlayer = nullptr;

    // The relations key's command opens the screen on its graph page; its buttons' commands
    // reach it from the pages.
    auto* relations = dynamic_cast<UIRelationsMenu*>(g_uiSystem->findMenu("CovenantRelations"));
    ASSERT_NE(relations, nullptr);
    app.execute("toggleMenu CovenantRelations");
    EXPECT_EQ(relations->getCurrentSubMenu(), UIRelationsMenu::RelationsMain);
    EXPECT_NE(relations->getToggle(true, 4).widget, nullptr);
    EXPECT_NE(relations->getToggle(false, 3).widget, nullptr);
    g_uiSystem->findMenu("RelationsMain")->runCommands({"ShowPowerCompare"});
    EXPECT_EQ(relations->getCurrentSubMenu(), UIRelationsMenu::RelationsPowerCompare);
    app.execute("toggleMenu CovenantRelations");

    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
}
