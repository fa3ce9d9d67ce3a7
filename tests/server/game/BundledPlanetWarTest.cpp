// The bundled sector at war and at home: a covenant's ship at war with a planet's owner may strike
// that planet and takes it for its enemy, while a planet nobody owns and a star stay out of every
// fight; the home system's blocks bring no wild ships near the town, while quests may still
// choose the home system; and a boss quest that a new world makes and drops again takes its boss
// with it.
#include "definitions/GameSettings.h"
#include "model/CovenantBase.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "tests/support/AppHarness.h"
#include "tests/support/BundledPlayer.h"
#include "tests/support/TestPaths.h"
#include "world/Level.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// The first actor the test asks for, in the Game's order; null when there is none.
template <typename Test>
Actor* firstActorWhere(Test test)
{
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (auto* actor = dynamic_cast<Actor*>(g_game->getEntity(number)); actor && test(*actor))
            return actor;
    return nullptr;
}

// The living wild ships of the home system: no covenant, no town folk, no planet or star.
int32_t wildShipsAtHome()
{
    int32_t wild = 0;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (const auto* actor = dynamic_cast<const Actor*>(g_game->getEntity(number));
            actor && actor->position.zone == 0 && actor->isAlive() && !actor->getCovenant() && !actor->isNpc() &&
            !actor->isPlanet() && !actor->isStar() && !dynamic_cast<const Player*>(actor))
            ++wild;
    return wild;
}

// The living bosses of no covenant that no quest of the Game holds as its monster.
int32_t bossesWithoutQuest()
{
    int32_t lost = 0;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
    {
        const auto* actor = dynamic_cast<const Actor*>(g_game->getEntity(number));
        if (!actor || !actor->isAlive() || actor->getCovenant() || actor->rarity != MonsterRarity::Boss)
            continue;
        bool held = false;
        for (int32_t id = 0; id < g_game->getQuestListSize() && !held; ++id)
            if (const Quest* quest = g_game->getQuest(id))
                held = quest->getSecondaryEntity() == actor;
        lost += held ? 0 : 1;
    }
    return lost;
}

// Every block of the home system filled once more, as the Game fills a block a player comes near.
void populateEveryHomeBlock()
{
    for (int32_t block = 0; block < g_gameSettings->blocksAcross * g_gameSettings->blocksDown; ++block)
        g_spawnSystem->populateLevelBlock(0, block, false, false);
}
}

TEST(BundledPlanetWarTest, AShipAtWarStrikesTheEnemysPlanetsButNeverAFreePlanetOrAStar)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    testing_support::startBundledAdventure(20261214u);

    // A computer covenant's ship and a planet of another covenant, the two at war.
    Actor* ship = firstActorWhere([](const Actor& actor)
                                  { return actor.shipMission != 0 && actor.getCovenant() != nullptr; });
    ASSERT_NE(ship, nullptr);
    Actor* planet = firstActorWhere([ship](const Actor& actor)
                                    { return actor.isPlanet() && actor.getCovenant() && actor.covenantIndex != ship->covenantIndex; });
    ASSERT_NE(planet, nullptr);
    Actor* freePlanet = firstActorWhere([](const Actor& actor) { return actor.isPlanet() && !actor.getCovenant(); });
    ASSERT_NE(freePlanet, nullptr);
    Actor* star = firstActorWhere([](const Actor& actor) { return actor.isStar(); });
    ASSERT_NE(star, nullptr);

    ship->getCovenant()->setTreaty(planet->covenantIndex, CovenantTreaty::War);
    planet->getCovenant()->setTreaty(ship->covenantIndex, CovenantTreaty::War);
    EXPECT_TRUE(ship->canAttack(planet)) << planet->getEntryName();
    ship->addOpponent(planet);
    EXPECT_NE(ship->findOpponent(planet), nullptr) << "the enemy's planet is the ship's enemy";

    EXPECT_FALSE(ship->canAttack(freePlanet)) << freePlanet->getEntryName();
    EXPECT_FALSE(ship->canAttack(star)) << star->getEntryName();

    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}

// The safe zone around the start covers the whole home system (128 units across), so its blocks
// bring no wild ship even where no gate or planet holds spawns back; with a town-sized safe zone
// (20 units) they brought pirates within their reach of the townsfolk. The home area keeps its
// chance of wild ships, which keeps it among the levels a quest may choose.
TEST(BundledPlanetWarTest, TheHomeSystemsBlocksBringNoWildShipsYetQuestsMayChooseIt)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    testing_support::startBundledAdventure(20261214u);
    Player* player = testing_support::joinBundledPlayer();
    ASSERT_NE(player, nullptr);

    // A minute at home: the home system is built around the player.
    for (int32_t step = 0; step < 120; ++step)
    {
        g_game->update(0.5f);
        testing_support::buildLevelsOnceRead();
    }
    ASSERT_TRUE(g_world->isLevelLoaded(0));
    EXPECT_EQ(g_world->pickLevelForMonsterLevel(g_world->getLevelMonsterLevel(0), 0.0f, true, -1, 0), 0)
        << "a quest of the home system's monster level may choose it";

    const float gates = g_spawnSystem->minSpawnDistFromGates;
    const float planets = g_spawnSystem->minSpawnDistFromPlanets;
    const float safeZone = g_gameSettings->safeZoneDistance;
    g_spawnSystem->minSpawnDistFromGates = 0.0f;
    g_spawnSystem->minSpawnDistFromPlanets = 0.0f;
    const int32_t before = wildShipsAtHome(); // quests' creatures
    populateEveryHomeBlock();
    EXPECT_EQ(wildShipsAtHome(), before);

    // The same blocks without the safe zone do bring wild ships.
    g_gameSettings->safeZoneDistance = 0.0f;
    populateEveryHomeBlock();
    EXPECT_GT(wildShipsAtHome(), before);

    g_spawnSystem->minSpawnDistFromGates = gates;
    g_spawnSystem->minSpawnDistFromPlanets = planets;
    g_gameSettings->safeZoneDistance = safeZone;
    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}

// A new world gives each computer covenant a quest of its own, making and dropping quests of the
// others on the way. A dropped boss quest took no boss along, so two pirate bosses of no quest
// stood in the home system from the first tick and emptied the town within minutes; now the
// dropped quest's boss fades out with it.
TEST(BundledPlanetWarTest, BossQuestsDroppedWhenTheWorldBeginsLeaveNoBossBehind)
{
    testing_support::AppHarness app;
    namespace fs = std::filesystem;
    const fs::path from = fs::path(testing_support::sourceDir()) / "Expansions";
    for (const auto& entry : fs::recursive_directory_iterator(from))
    {
        const fs::path target = fs::path(app.baseDir()) / "Expansions" / fs::relative(entry.path(), from);
        if (entry.is_directory())
            fs::create_directories(target);
        else
            fs::create_symlink(entry.path(), target);
    }
    ASSERT_TRUE(app.start());
    testing_support::startBundledAdventure(20261214u);
    ASSERT_NE(testing_support::joinBundledPlayer(), nullptr);

    // Ten seconds: the initial quests are made, and a boss let go fades out in five.
    for (int32_t step = 0; step < 20; ++step)
    {
        g_game->update(0.5f);
        testing_support::buildLevelsOnceRead();
    }
    EXPECT_EQ(bossesWithoutQuest(), 0);
    EXPECT_EQ(wildShipsAtHome(), 0);

    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
