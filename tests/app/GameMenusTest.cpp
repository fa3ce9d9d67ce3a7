// The bundled menus follow the game in the running program: the main menu's quit hint and version
// line build their texts from their sources, the game's panels load with every condition and
// source they name, and the status bar shows the local player's name and shows or hides its marks
// as the player's state changes, the pilot's sheet shows the player's stats, and the relations
// screen finds its pages and the charts' toggles when it opens.
#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "net/ClientSystem.h"
#include "tests/support/AppHarness.h"
#include "ui/framework/UIMenu.h"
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

// The widget a click at a point of the layout reaches: the first that takes it, front to back, in
// the order the menus are offered a mouse button.
const UIWidget* widgetTakingClickAt(float x, float y)
{
    std::vector<UIMenu*> order;
    g_uiSystem->orderMenus(true, order);
    for (UIMenu* menu : order)
        if (const UIWidget* widget = menu->widgetAt(static_cast<int32_t>(x), static_cast<int32_t>(y), false))
            return widget;
    return nullptr;
}

std::string widgetName(const UIWidget* widget)
{
    return widget ? widget->getMenuName() + "::" + widget->internalName : "nothing";
}

// In a game, with the HUD's minimap and its zoom buttons shown at the top right, the pilot's sheet
// opened beside them: a click anywhere on the plus beside each attribute reaches that plus (the
// minimap's frame and buttons lie over the upper pluses' places and stay behind the panels).
TEST(GameMenusTest, EveryPlusOfThePilotsSheetTakesItsClickOverTheMinimap)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    app.runFrames(2);
    Pilot pilot;
    pilot.stats[CharacterStat::AttributePointsLeft] = 6;
    g_clientSystem->localPlayer = &pilot;
    g_gameClient->gameRunning = true;
    g_uiSystem->showGameMenus();
    g_uiSystem->toggleMenu("Character");
    ASSERT_TRUE(g_uiSystem->isMenuShown("Character"));
    const UIWidget* zoom = g_uiSystem->findWidgetByPath("HUD::ZoomMiddle");
    ASSERT_NE(zoom, nullptr);
    ASSERT_TRUE(zoom->isShown(true)) << "the minimap's buttons show in a game";
    // Where nothing but the HUD lies, its button takes the click.
    EXPECT_EQ(widgetName(widgetTakingClickAt(610.0f, 157.0f)), "HUD::ZoomFar");
    for (const char* attribute : {"Strength", "Dexterity", "Vitality", "Intelligence", "Spirit", "Captain"})
    {
        const UIWidget* plus = g_uiSystem->findWidgetByPath(std::string("Character::") + attribute + "Up");
        ASSERT_NE(plus, nullptr) << attribute;
        ASSERT_TRUE(plus->isShown(true)) << attribute;
        const Vector2 at = plus->getScreenPosition(false);
        const Vector2 extent = plus->getScaledSize();
        // Its middle and its four corners, a unit inside.
        const Vector2 points[] = {{at.x + extent.x / 2.0f, at.y + extent.y / 2.0f},
                                  {at.x + 1.0f, at.y + 1.0f},
                                  {at.x + extent.x - 1.0f, at.y + 1.0f},
                                  {at.x + 1.0f, at.y + extent.y - 1.0f},
                                  {at.x + extent.x - 1.0f, at.y + extent.y - 1.0f}};
        for (const Vector2& point : points)
        {
            const UIWidget* taker = widgetTakingClickAt(point.x, point.y);
            EXPECT_EQ(widgetName(taker), widgetName(plus)) << "a click at " << point.x << " " << point.y;
        }
    }
    g_uiSystem->toggleMenu("Character");
    g_gameClient->gameRunning = false;
    g_clientSystem->localPlayer = nullptr;
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
}
