// The bundled monsters in a started game: a pirate that a player struck takes the player as its
// target, fights it in melee and walks after it; one left alone near the player idles; their stats
// come from the bundled attribute tables; none of it logs a warning or an error.
#include "definitions/GameSettings.h"
#include "model/DamageList.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "tests/support/AppHarness.h"
#include "tests/support/BundledPlayer.h"

#include <gtest/gtest.h>

#include <string>

TEST(BundledMonstersTest, AStruckPirateFightsThePlayerAndAnotherIdles)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_game, nullptr);
    Player* player = testing_support::playerAtTheFirstPlanet(100);
    ASSERT_NE(player, nullptr);

    const MonsterType* type = g_gameSettings->findMonsterType("MonsterPirateRaider");
    ASSERT_NE(type, nullptr);
    WorldPosition near = player->position;
    near.x += 150.0f;
    Actor* fighter = g_spawnSystem->spawnMonster(type, near, -1, MonsterRarity::Normal, MonsterRarity::Normal);
    near.y += 300.0f;
    Actor* idler = g_spawnSystem->spawnMonster(type, near, -1, MonsterRarity::Normal, MonsterRarity::Normal);
    ASSERT_TRUE(fighter && idler);
    // Pirates hate players on sight; this one belongs to no faction, so only a blow would rouse it.
    idler->factionIndex = -1;

    // The archetype's factors: 0.8 of the physical damage stays, 0.2 of it comes as fire.
    DamageList damage;
    fighter->addDamageBonuses(nullptr, nullptr, damage);
    EXPECT_NE(damage.find(DamageType::Fire), nullptr);
    EXPECT_GT(fighter->getStat(CharacterStat::Armor), 0) << "the bundled attribute table";
    EXPECT_GT(fighter->maxHealth, 0);

    fighter->onAttackedBy(player);
    fighter->addHate(player, 10.0f, HateKind::Damage);
    app.runFrames(30);
    EXPECT_EQ(fighter->getTarget(), player);
    ASSERT_NE(fighter->currentBehavior, nullptr);
    EXPECT_EQ(fighter->currentBehavior->getType(), ActorBehavior::Melee);
    EXPECT_EQ(idler->getTarget(), nullptr);
    ASSERT_NE(idler->currentBehavior, nullptr);
    EXPECT_EQ(idler->currentBehavior->getType(), ActorBehavior::Idle);

    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}

// The bundled factions: a pirate near a player takes it as its opponent by itself, a town NPC
// beside it does not.
TEST(BundledMonstersTest, APirateNearAPlayerAttacksItATownNpcDoesNot)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_game, nullptr);
    Player* player = testing_support::playerAtTheFirstPlanet(100);
    ASSERT_NE(player, nullptr);

    WorldPosition near = player->position;
    near.x += 120.0f;
    Actor* pirate = g_spawnSystem->spawnMonster(g_gameSettings->findMonsterType("MonsterPirateRaider"), near, -1,
                                                MonsterRarity::Normal, MonsterRarity::Normal);
    near.x -= 240.0f;
    Actor* townsman = g_spawnSystem->spawnMonster(g_gameSettings->findMonsterType("NpcTownsman"), near, -1,
                                                  MonsterRarity::Normal, MonsterRarity::Normal);
    ASSERT_TRUE(pirate && townsman);
    ASSERT_NE(g_factionSystem, nullptr);
    EXPECT_EQ(g_factionSystem->getAttitude(pirate, player), Attitude::Hate);
    EXPECT_GE(g_factionSystem->getAttitude(townsman, player), Attitude::Neutral);
    EXPECT_EQ(g_factionSystem->getAttitude(player, townsman), Attitude::Like);

    // Watched frame by frame: on a loaded machine each frame covers more game time, and by the
    // thirtieth the fight may have moved on from the moment the pirate chose its opponent.
    bool targeted = false;
    for (int frame = 0; frame < 30 && !targeted; ++frame)
    {
        app.runFrames(1);
        targeted = pirate->getTarget() == player;
    }
    EXPECT_NE(pirate->findOpponent(player), nullptr);
    EXPECT_TRUE(targeted) << "the pirate never took the player as its target";
    // The townsman may well fight the pirate; never the player.
    EXPECT_EQ(townsman->findOpponent(player), nullptr);
    EXPECT_NE(townsman->getTarget(), player);

    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
