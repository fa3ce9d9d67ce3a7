// The bundled monsters in a started game: a pirate that a player struck takes the player as its
// target, fights it in melee and walks after it; one left alone near the player idles; their stats
// come from the bundled attribute tables; none of it logs a warning or an error.
#include "core/Vector2.h"
#include "core/WorldPosition.h"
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

#include <algorithm>
#include <map>
#include <string>
#include <vector>

TEST(BundledMonstersTest, AStruckPirateFightsThePlayerAndAnotherIdles)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_game, nullptr);
    Player* player = testing_support::playerAtTheFirstPlanet(100);
    ASSERT_NE(player, nullptr);

    const MonsterType* type = g_gameSettings->findMonsterType("MonsterPirateRaider");
    ASSERT_NE(type, nullptr);
    // Both within the player's part of a star system (128 units across): the idler idles only
    // while a player is near.
    WorldPosition near = player->position;
    near.x += 12.0f;
    Actor* fighter = g_spawnSystem->spawnMonster(type, near, -1, MonsterRarity::Normal, MonsterRarity::Normal);
    near.y += 30.0f;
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
    // A second and a half of game time in the server's steps, whatever the machine's speed.
    for (int step = 0; step < 30; ++step)
        ASSERT_TRUE(testing_support::stepBundledGame()) << "the home system's area file was never read";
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

    // The player leaves the planet (10 units in radius) for the system's middle: a pirate weighs
    // the covenant's planet as much as the player, and of the two the nearer becomes its target.
    const WorldPosition planet = player->position;
    const float middle = 0.5f * static_cast<float>(g_gameSettings->levelTileWidth) * g_gameSettings->tileSize;
    Vector2 inward{middle - planet.x, middle - planet.y};
    if (inward.normalize() <= 0.0f)
        inward = {1.0f, 0.0f};
    player->setPosition(WorldPosition::offsetCopy(planet, inward * 40.0f));
    player->setDestination(player->position);
    // Within a pirate's sight of the player (a few tens of units), farther on from the planet.
    Actor* pirate = g_spawnSystem->spawnMonster(g_gameSettings->findMonsterType("MonsterPirateRaider"),
                                                WorldPosition::offsetCopy(player->position, inward * 20.0f), -1,
                                                MonsterRarity::Normal, MonsterRarity::Normal);
    Actor* townsman = g_spawnSystem->spawnMonster(g_gameSettings->findMonsterType("NpcTownsman"),
                                                  WorldPosition::offsetCopy(player->position, inward * -20.0f), -1,
                                                  MonsterRarity::Normal, MonsterRarity::Normal);
    ASSERT_TRUE(pirate && townsman);
    ASSERT_NE(g_factionSystem, nullptr);
    EXPECT_EQ(g_factionSystem->getAttitude(pirate, player), Attitude::Hate);
    EXPECT_GE(g_factionSystem->getAttitude(townsman, player), Attitude::Neutral);
    EXPECT_EQ(g_factionSystem->getAttitude(player, townsman), Attitude::Like);

    // Watched step by step in the server's own steps: frames of the real clock brought up to five
    // steps each on a loaded machine, and a fight that had moved on by the frame's end (after three
    // seconds the pirate turns to the planet) hid the moment the pirate chose the player.
    bool targeted = false;
    int step = 0;
    for (; step < 40 && !targeted; ++step)
    {
        ASSERT_TRUE(testing_support::stepBundledGame()) << "the home system's area file was never read";
        targeted = pirate->getTarget() == player;
    }
    EXPECT_NE(pirate->findOpponent(player), nullptr);
    const Entity* target = pirate->getTarget();
    EXPECT_TRUE(targeted) << "after " << step << " steps the pirate's target is "
                          << (target ? target->getEntryName() : std::string("nobody"));
    // The townsman may well fight the pirate; never the player.
    EXPECT_EQ(townsman->findOpponent(player), nullptr);
    EXPECT_NE(townsman->getTarget(), player);

    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}

// The charted sector's creatures at the scale of its star systems (128 units across): beside a
// new captain, whose ship flies 10.8 to 13.2 units a second by its class, for a minute and a half
// no monster, town ship or covenant ship flies faster than a chasing monster's sprint, and they do
// fly.
TEST(BundledMonstersTest, TheChartedSectorsCreaturesFlyAboutAsFastAsACaptainsShip)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.startSmallWorld("AdventureCharted"));
    auto* player = new Player();
    player->maxHealth = player->health = 100000;
    player->setPosition(g_game->getStartPosition());
    player->setDestination(player->position);
    ASSERT_GE(g_game->addEntity(player, 0, false), 0);

    constexpr float Step = 0.1f;
    constexpr float FastestSprint = 16.0f;
    std::map<int32_t, WorldPosition> last;
    std::map<int32_t, float> fastest;
    std::map<int32_t, std::string> names;
    for (int32_t step = 0; step < 900; ++step)
    {
        g_game->update(Step);
        for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        {
            const auto* creature = dynamic_cast<const Actor*>(g_game->getEntity(number));
            if (!creature || creature->isPlanet() || creature->isStar())
                continue;
            // A step into another system is a gate's warp, and a jump of tens of units
            // within a step a teleport or a warp home, not flight.
            if (const auto seen = last.find(number); seen != last.end() && seen->second.zone == creature->position.zone)
                if (const float moved = WorldPosition::difference(seen->second, creature->position).length();
                    moved < 40.0f)
                    fastest[number] = std::max(fastest[number], moved / Step);
            last[number] = creature->position;
            names[number] = creature->getEntryName();
        }
    }
    int32_t flew = 0;
    for (const auto& [number, speed] : fastest)
    {
        EXPECT_LE(speed, FastestSprint) << names[number] << " (" << number << ")";
        flew += speed > 6.0f ? 1 : 0;
    }
    EXPECT_GE(flew, 5) << "hardly a creature flew";

    g_game->reset();
    app.quit();
    EXPECT_EQ(app.problemLines(), std::vector<std::string>());
}
