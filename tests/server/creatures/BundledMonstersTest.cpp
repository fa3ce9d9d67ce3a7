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

#include <gtest/gtest.h>

#include <string>

namespace
{
// A new bundled world and a player of 100 health at its first planet; null when there is none.
// The ships the covenants launched at their planets are taken away: the monsters meet the player
// alone.
Player* playerAtTheFirstPlanet()
{
    g_game->reset();
    AdventureParams params;
    params.loadedCharacter = true; // only the mode: the world is made below
    g_game->startAdventure(params);
    g_game->createWorld(5, 3, 1, 0, 0, "World");
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (auto* ship = dynamic_cast<Actor*>(g_game->getEntity(number)); ship && ship->shipMission != 0)
            g_game->deleteEntity(ship, true);
    const Entity* planet = nullptr;
    for (int32_t number = 0; number < Game::EntityTableSize && !planet; ++number)
        if (const Entity* entity = g_game->getEntity(number); entity && entity->isPlanet())
            planet = entity;
    if (!planet)
        return nullptr;
    auto* player = new Player();
    player->setPosition(planet->position);
    player->setDestination(planet->position);
    player->maxHealth = player->health = 100;
    if (g_game->addEntity(player, 0, false) < 0)
    {
        delete player;
        return nullptr;
    }
    return player;
}
}

TEST(BundledMonstersTest, AStruckPirateFightsThePlayerAndAnotherIdles)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_game, nullptr);
    Player* player = playerAtTheFirstPlanet();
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
    Player* player = playerAtTheFirstPlanet();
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

    app.runFrames(30);
    EXPECT_NE(pirate->findOpponent(player), nullptr);
    EXPECT_EQ(pirate->getTarget(), player);
    // The townsman may well fight the pirate; never the player.
    EXPECT_EQ(townsman->findOpponent(player), nullptr);
    EXPECT_NE(townsman->getTarget(), player);

    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
