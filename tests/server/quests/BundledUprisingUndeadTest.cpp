// The bundled game's rising dead: when a spreader of undeath comes back to life it starts the
// quest "QuestUprisingUndead" for its killer, as a creature's resurrection asks for it, and the
// bundled content makes that quest an uprising with its own texts.
#include "core/Database.h"
#include "definitions/QuestDefinition.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "tests/support/AppHarness.h"
#include "tests/support/BundledPlayer.h"

#include <gtest/gtest.h>

TEST(BundledUprisingUndeadTest, ASpreadersKillerGetsAnUprisingOfTheDead)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    testing_support::startBundledAdventure(20261215u);
    Player* killer = testing_support::joinBundledPlayer();
    ASSERT_NE(killer, nullptr);

    const DatabaseEntry* entry = g_database->findEntry("QuestUprisingUndead");
    ASSERT_NE(entry, nullptr);
    bool eventRan = false;
    Quest* quest = g_game->createQuestFromDefinition(entry, killer, nullptr, 0, false, eventRan);
    ASSERT_NE(quest, nullptr) << "the bundled game refuses the rising dead";
    EXPECT_FALSE(eventRan);
    EXPECT_EQ(quest->questType, QuestType::Uprising);
    EXPECT_EQ(g_game->getQuest(quest->questId), quest);
    EXPECT_FALSE(quest->failed);

    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
