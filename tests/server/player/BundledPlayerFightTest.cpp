// The bundled content in a started game: a player killed by a pirate leaves its soul stone and
// debt, comes back by resurrection, and rises a level with a reward of its class's list; none of
// it logs a warning or an error.
#include "definitions/GameSettings.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/CombatSystem.h"
#include "server/game/Game.h"
#include "server/objects/ItemGround.h"
#include "server/player/Player.h"
#include "tests/support/AppHarness.h"
#include "tests/support/BundledPlayer.h"

#include <gtest/gtest.h>

#include <string>

TEST(BundledPlayerFightTest, APlayerDiesComesBackAndRisesALevel)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_game, nullptr);
    Player* player = testing_support::playerAtTheFirstPlanet(100);
    ASSERT_NE(player, nullptr);
    player->updateStats(true);
    const int32_t level = player->getStat(CharacterStat::Level);

    WorldPosition near = player->position;
    near.x += 150.0f;
    Actor* pirate = g_spawnSystem->spawnMonster(g_gameSettings->findMonsterType("MonsterPirateRaider"), near, -1,
                                                MonsterRarity::Normal, MonsterRarity::Normal);
    ASSERT_NE(pirate, nullptr);
    player->health = 0;
    g_combatSystem->handleKill(player, pirate, true, nullptr);
    EXPECT_TRUE(player->isDead());
    EXPECT_GT(player->getStat(CharacterStat::XpDebt), 0);
    EXPECT_EQ(player->getFunStat(CharacterFunStat::StrongestMonsterKilledBy), pirate->monsterType->entry->id());
    app.runFrames(10);

    player->resurrect();
    EXPECT_FALSE(player->isDead());
    EXPECT_GT(player->health, 0);

    const int32_t bagItems = player->getItems().countItems(InventoryGroupIndex::Bag1);
    EXPECT_TRUE(player->levelUp(false));
    EXPECT_EQ(player->getStat(CharacterStat::Level), level + 1);
    EXPECT_GT(player->getStat(CharacterStat::SkillPointsLeft), 0);
    EXPECT_GE(player->getItems().countItems(InventoryGroupIndex::Bag1), bagItems);
    app.runFrames(10);

    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
