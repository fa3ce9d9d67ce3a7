// The client game as the program starts it on the bundled content: its whole command set is found
// by name, the "GameSystem" sounds and precache list are loaded without a missing file, and a
// client mirror loads every kind of bundled definition it mirrors.
#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "core/CommandSystem.h"
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
TEST(GameClientStartUpTest, TheBundledGameStartsTheClientGameWithItsSettings)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_gameClient, nullptr);

    for (const char* name : {"msg", "dipRes", "usedItem", "exportHtml", "exportForumMarkup", "test_checkAll",
                             "ClientSearchForEnemy", "ChooseWorldDifficultyLevelDefault"})
        EXPECT_NE(g_commandSystem->findCommand(name), nullptr) << name;

    // Every sound of the settings is named and found (the thruster loops and the achievement
    // sound under their fixed names), and the theme music is named.
    for (size_t i = 0; i < g_gameClient->sounds.size(); ++i)
        EXPECT_TRUE(g_gameClient->sounds[i].isSet()) << "sound " << i;
    EXPECT_FALSE(g_gameClient->themeMusicName.empty());
    EXPECT_GT(g_gameClient->musicFadeTime, 0.0f);
    EXPECT_FALSE(g_gameClient->precachedResources.empty());
    // The font of every font type is among what the client game keeps loaded.
    for (int32_t type = 0; type < FontType::Count; ++type)
    {
        const std::string& font = g_gameSettings->getFontName(type);
        if (font.empty())
            continue;
        const bool held = std::any_of(g_gameClient->precachedResources.begin(), g_gameClient->precachedResources.end(),
                                      [&](const ResourceHandle& handle) { return handle.getName() == font; });
        EXPECT_TRUE(held) << "font " << type << " " << font;
    }
    app.runFrames(3);
    const std::string log = app.logText();
    EXPECT_EQ(log.find("Couldn't find"), std::string::npos) << log;
    EXPECT_EQ(log.find("GameSystem database entry not found"), std::string::npos);
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << "start-up problem: " << line;

    // The trader's monster type: its archetype with the vendor's quest roles.
    {
        EntityClient trader;
        trader.setEntry(g_database->findEntry("MonsterTraderCaptain"));
        ASSERT_NE(trader.getEntry(), nullptr);
        EXPECT_NE(trader.archetype, nullptr);
        EXPECT_TRUE(trader.givesQuests);
        EXPECT_TRUE(trader.canReceiveDelivery);
        EXPECT_TRUE(trader.canBeEscorted);
        EXPECT_TRUE(trader.canRepairItems);
        EXPECT_TRUE(trader.canBeSelected);
        EXPECT_FALSE(trader.canAttack) << "the player may not attack it";
        EXPECT_FLOAT_EQ(trader.selectRadius, 2.2f);
    }
    // The first entry of each mirrored kind of definition.
    struct Kind
    {
        DatabaseEntryType type;
        bool item;
        bool lockable;
    };
    const Kind kinds[] = {
        {DatabaseEntryType::Item, true, false},       {DatabaseEntryType::Money, true, false},
        {DatabaseEntryType::QuestItem, true, false},  {DatabaseEntryType::Chest, false, true},
        {DatabaseEntryType::Door, false, true},       {DatabaseEntryType::Projectile, false, false},
    };
    for (const Kind& kind : kinds)
    {
        DatabaseEntry* found = g_database->findFirstEntryOfType(kind.type);
        if (!found)
            continue; // a kind the bundled content does not hold
        SCOPED_TRACE(found->name());
        EntityClient mirror;
        mirror.setEntry(found);
        EXPECT_EQ(mirror.isItemEntity(), kind.item);
        EXPECT_EQ(mirror.isLockable(), kind.lockable);
    }
    EntityClient gate;
    gate.setEntry(g_database->findEntry("ObjectGate"));
    EXPECT_TRUE(gate.gate);
    app.quit();
}
}
