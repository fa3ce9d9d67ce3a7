// A new world made from the bundled "World" entry as the started game makes it: the "start" line
// creates it without a warning or error, the same seed and options give the same world in another
// process, the planets of a system without a second star lie on the rings of the first, and the
// charted sector's gates stand on their systems' maps.
#include "core/RandomSystem.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Gate.h"
#include "server/objects/WorldModifier.h"
#include "tests/support/AppHarness.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/World.h"
#include "world/WorldServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t DigestSeedState = 20261213u;

// The world made from a random state with the fixed options.
void createWorldFrom(uint32_t seedState)
{
    g_game->reset();
    AdventureParams params;
    params.loadedCharacter = true; // only the mode: the world is made below
    g_game->startAdventure(params);
    g_randomSystem->setState(0, seedState);
    g_game->createWorld(5, 3, 1, 0, 0, "World");
}

// The world made from a fixed random state with fixed options.
void createFixedWorld()
{
    createWorldFrom(DigestSeedState);
}

// Modifiers, covenants (without the players' when asked: a player's joins later), planets with
// their owners and places, and the time of day.
std::string bundledWorldWorldDigest(bool withPlayerCovenants = true)
{
    std::ostringstream out;
    out << "seed " << g_world->getSeed() << " levels " << g_world->getLevelCount() << "\n";
    for (const WorldModifier* modifier : g_game->getWorldModifiers())
        out << "modifier " << modifier->getEntryName() << "\n";
    for (const Covenant* covenant : g_game->getCovenants())
        if (withPlayerCovenants || !covenant->isPlayerCovenant())
            out << "covenant " << covenant->covenantIndex << " " << covenant->getDefinitionName() << " "
                << covenant->eliminated << " " << covenant->countPlanets() << "\n";
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
    {
        const Entity* entity = g_game->getEntity(number);
        if (!entity || !entity->isPlanet())
            continue;
        char place[96];
        std::snprintf(place, sizeof place, "%d %.3f %.3f", entity->position.zone, static_cast<double>(entity->position.x),
                      static_cast<double>(entity->position.y));
        out << "planet " << entity->getEntryName() << " " << entity->name << " " << place << " owner "
            << entity->covenantIndex << "\n";
    }
    char time[64];
    std::snprintf(time, sizeof time, "day %d hour %.6f", g_game->day, g_game->hours);
    out << time << "\n";
    return out.str();
}
}

TEST(BundledWorldTest, TheStartLineCreatesTheWorldQuietly)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_game, nullptr);
    // Whatever the seed, every covenant finds a home: a start point whose nearest star system has
    // no planet for it takes one of the next system that has.
    for (uint32_t seedState = 1; seedState <= 4; ++seedState)
    {
        createWorldFrom(seedState * 7919u);
        EXPECT_GE(g_game->countSurvivingCovenants(false), 3) << "seed state " << seedState * 7919u;
    }
    g_game->reset();
    createFixedWorld();
    EXPECT_TRUE(g_game->isWorldCreated());
    EXPECT_GE(g_game->countSurvivingCovenants(false), 3) << "the world's fixed covenants";
    EXPECT_NE(g_game->findCovenantByName("CovenantKorrath"), nullptr);
    const Covenant* korrath = g_game->findCovenantByName("CovenantKorrath");
    const Covenant* vashari = g_game->findCovenantByName("CovenantVashari");
    ASSERT_TRUE(korrath && vashari);
    EXPECT_EQ(const_cast<Covenant*>(korrath)->getTreaty(vashari->covenantIndex), CovenantTreaty::War)
        << "the world's starting treaty";
    // The world's starting pact holds at the covenants' first think: its relation carries it.
    auto* selune = dynamic_cast<ActorCovenant*>(g_game->findCovenantByName("CovenantSelune"));
    auto* vashariComputer = dynamic_cast<ActorCovenant*>(g_game->findCovenantByName("CovenantVashari"));
    ASSERT_TRUE(selune && vashariComputer);
    EXPECT_EQ(selune->getTreaty(vashariComputer->covenantIndex), CovenantTreaty::NonAggressionPact);
    EXPECT_FALSE(selune->wantsToDropTreaty(*vashariComputer));
    EXPECT_FALSE(vashariComputer->wantsToDropTreaty(*selune));
    EXPECT_GT(korrath->countPlanets(), 0);
    const Entity* first = nullptr;
    for (int32_t number = 0; number < Game::EntityTableSize && !first; ++number)
        if (const Entity* entity = g_game->getEntity(number); entity && entity->isPlanet())
            first = entity;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getEntryName(), "PlanetTerranMedium") << "the home system's first planet";
    // Planets are monsters the spawn system made: their archetype's behaviour stack is theirs.
    const auto* planet = dynamic_cast<const Actor*>(first);
    ASSERT_NE(planet, nullptr);
    ASSERT_EQ(planet->behaviors.size(), 1u) << "BehaviorStackPlanet";
    EXPECT_EQ(planet->behaviors.front()->getType(), ActorBehavior::Sleep);
    // A pirate spawned beside it at the level's monster level, placed with its stack of ten (seven
    // of its own and three missions it flies when a covenant sends it).
    Actor* pirate = g_spawnSystem->spawnMonster(g_gameSettings->findMonsterType("MonsterPirateRaider"),
                                                first->position, -1, MonsterRarity::Normal, MonsterRarity::Boss);
    ASSERT_NE(pirate, nullptr);
    EXPECT_GE(pirate->entityNumber, 0);
    EXPECT_EQ(pirate->behaviors.size(), 10u);
    EXPECT_TRUE(pirate->hasHome());

    g_game->reset();
    app.executeCommand("start both 0 0");
    app.runFrames(3);
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}

// Every size a new game may ask for or draw (0 draws one of 1 to 4) is offered by the bundled world.
TEST(BundledWorldTest, EverySizeOfTheFrontEndStartsQuietly)
{
    const char* const names[] = {"", "Tiny", "Small", "Standard", "Large", "Huge"};
    for (int32_t size = 0; size <= 5; ++size)
    {
        SCOPED_TRACE(size);
        testing_support::AppHarness app;
        ASSERT_TRUE(app.start());
        // The front end's choice: the opening screen leaves its own world's name behind.
        g_userVarSystem->setString("WorldName", "World");
        g_userVarSystem->setString("WorldSize", std::to_string(size));
        g_game->reset();
        ASSERT_TRUE(app.executeCommand("start both 0 0"));
        app.runFrames(2);
        ASSERT_TRUE(g_game->isWorldCreated());
        if (size > 0)
        {
            EXPECT_EQ(g_world->getWorldSizeName(), names[size]);
        }
        g_game->reset();
        app.quit();
        for (const std::string& line : app.problemLines())
            ADD_FAILURE() << line;
    }
}

// A new sector started after the opening screen (whose world names itself in WorldName) is the
// standard one, with its rival covenants, so no victory holds at the start: with the opening
// screen's world there were none, and "all covenants eliminated" held from the first tick.
TEST(BundledWorldTest, ANewSectorAfterTheOpeningScreenIsTheStandardOneWithItsRivals)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    g_userVarSystem->setString("WorldSize", "1");
    g_userVarSystem->setString("WorldName", "WorldOpeningScreen");
    g_game->reset();
    g_randomSystem->setState(0, 20261215u); // one sector, every run
    ASSERT_TRUE(app.executeCommand("start both 0 0"));
    app.runFrames(60);
    ASSERT_TRUE(g_game->isWorldCreated());
    EXPECT_EQ(g_world->getWorldSizeName(), "Tiny");
    // A tiny sector may lack the planets for all three of its listed covenants.
    EXPECT_GE(g_game->countSurvivingCovenants(false), 1);
    EXPECT_FALSE(g_game->checkVictory(false));
    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}

// Run alone by the next test in a process of its own: writes the digest to the named file.
TEST(BundledWorldTest, WritesTheDigestWhenAsked)
{
    const char* target = std::getenv("TE_WORLD_DIGEST_FILE");
    if (!target)
        GTEST_SKIP() << "only as the second process of SameSeedSameWorldInTwoProcesses";
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    createFixedWorld();
    const std::string digest = bundledWorldWorldDigest();
    if (FILE* file = std::fopen(target, "wb"))
    {
        std::fwrite(digest.data(), 1, digest.size(), file);
        std::fclose(file);
    }
    g_game->reset();
    app.quit();
}

TEST(BundledWorldTest, SameSeedSameWorldInTwoProcesses)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    createFixedWorld();
    const std::string here = bundledWorldWorldDigest();
    EXPECT_NE(here.find("planet "), std::string::npos);
    EXPECT_NE(here.find("modifier "), std::string::npos);
    g_game->reset();
    app.quit();

    const std::string file = app.userDir() + "/digest.txt";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The child runs the one test whatever shard this process is.
    const std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX TE_WORLD_DIGEST_FILE='" + file + "' '" + self +
                                "' --gtest_filter=BundledWorldTest.WritesTheDigestWhenAsked >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string there;
    if (FILE* input = std::fopen(file.c_str(), "rb"))
    {
        char buffer[4096];
        size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof buffer, input)) > 0)
            there.append(buffer, count);
        std::fclose(input);
    }
    EXPECT_EQ(here, there);
}

TEST(BundledWorldTest, WithoutABinaryStarThePlanetsLieOnTheFirstRings)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    createFixedWorld();
    // Every system gets the three-planet star, no second star and no nebula.
    GameSettings& settings = *g_gameSettings;
    settings.binaryStarSystemChance = 0.0f;
    settings.nebulaChance = 0.0f;
    DatabaseEntry* star = g_database->findEntry("StarOrangeDwarf");
    ASSERT_NE(star, nullptr);
    int32_t systems = 0;
    for (int32_t index = 0; index < g_world->getLevelCount(); ++index)
        if (Level* level = g_world->getLevel(index); level && level->star)
        {
            level->star = star;
            ++systems;
        }
    ASSERT_GT(systems, 0);
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (Entity* entity = g_game->getEntity(number))
            g_game->deleteEntity(entity, true);
    g_game->createSystemBodies();

    const float step = 0.8f * settings.outOfLevelDistance / 5.0f;
    int32_t planets = 0;
    std::vector<std::vector<float>> radii(static_cast<size_t>(g_world->getLevelCount()));
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
    {
        const Entity* entity = g_game->getEntity(number);
        if (!entity || !entity->isPlanet())
            continue;
        ++planets;
        // The planet's own level: the centre re-expressed in the zone it wrapped into.
        WorldPosition centre;
        centre.x = settings.levelCenterX;
        centre.y = settings.levelCenterY;
        float best = 1e9f;
        for (int32_t zone = 0; zone < g_world->getLevelCount(); ++zone)
        {
            centre.zone = zone;
            best = std::min(best, WorldPosition::difference(centre, entity->position).length());
        }
        radii[0].push_back(best);
    }
    EXPECT_EQ(planets, 3 * systems);
    for (float radius : radii[0])
    {
        const float ring = radius / step;
        EXPECT_NEAR(ring, std::round(ring), 0.01f) << radius;
        EXPECT_GE(std::lround(ring), 2);
        EXPECT_LE(std::lround(ring), 4);
    }
    g_game->reset();
    app.quit();
}

// The bundled charted sector fixes its seed in its world entry: the front end's start line makes
// it from that seed, and a second start makes the same world whatever the random state before.
TEST(BundledWorldTest, TheChartedSectorStartsFromItsFixedSeed)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    std::string digests[2];
    for (int start = 0; start < 2; ++start)
    {
        SCOPED_TRACE(start);
        g_userVarSystem->setString("WorldSize", "1");
        g_userVarSystem->setString("WorldName", "AdventureCharted");
        g_game->reset();
        g_randomSystem->setState(0, 7919u * static_cast<uint32_t>(start + 1));
        ASSERT_TRUE(app.executeCommand("start both 0 0"));
        app.runFrames(2);
        ASSERT_TRUE(g_game->isWorldCreated());
        EXPECT_EQ(g_world->getSeed(), 20261215u);
        EXPECT_EQ(g_world->getWorldSizeName(), "Tiny");
        // The clock runs with the frames' real time: the day is compared, not the hour.
        digests[start] = bundledWorldWorldDigest(false);
        digests[start].erase(digests[start].rfind(" hour "));
        g_game->reset();
    }
    EXPECT_EQ(digests[0], digests[1]);
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}

// The charted sector's gates stand on their systems' maps: a star lane's gate lies at 85 to 95
// percent of "OutOfLevelDistance" from its system's centre, and a gate beyond the map is out of
// the captain's sight for good (the sight field counts what lies off the map as blocked), so a
// captain beside it could never use it. On the systems that are built, each gate's place is in
// sight.
TEST(BundledWorldTest, EveryGateOfTheChartedSectorStandsOnItsSystemsMapInSight)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.startSmallWorld("AdventureCharted"));
    app.runFrames(2);
    ASSERT_TRUE(g_game->isWorldCreated());

    const GameSettings& settings = *g_gameSettings;
    int32_t gates = 0;
    int32_t inBuiltSystems = 0;
    std::vector<std::string> astray;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
    {
        const auto* gate = dynamic_cast<const Gate*>(g_game->getEntity(number));
        if (!gate)
            continue;
        ++gates;
        const WorldPosition& at = gate->position;
        const bool onMap = at.x >= 0.0f && at.x < settings.levelWidth && at.y >= 0.0f && at.y < settings.levelHeight;
        const bool built = g_game->isLevelBuilt(at.zone);
        inBuiltSystems += built ? 1 : 0;
        if (!onMap || (built && g_worldServices->blocksSightAt(at)))
        {
            char place[128];
            std::snprintf(place, sizeof place, "%s %d in system %d at %.1f %.1f", gate->getEntryName().c_str(), number,
                          at.zone, static_cast<double>(at.x), static_cast<double>(at.y));
            astray.push_back(place);
        }
    }
    EXPECT_GE(gates, 9);
    EXPECT_GE(inBuiltSystems, 5);
    EXPECT_EQ(astray, std::vector<std::string>());
    g_game->reset();
    app.quit();
}

// A system of the charted sector leaves room for its wild monsters: the distance a spawn keeps
// from gates and planets is smaller than a system (128 units across, its star lanes' gates near
// the edge of its map), so that every built system with monsters in its area has blocks whose
// centre may take them, and the home system's lane leads somewhere monsters live. The home
// system is the exception: the safe zone about the start covers all of it.
TEST(BundledWorldTest, EverySystemOfTheChartedSectorHasBlocksWhereMonstersMaySpawn)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.startSmallWorld("AdventureCharted"));
    app.runFrames(2);
    ASSERT_TRUE(g_game->isWorldCreated());

    const GameSettings& settings = *g_gameSettings;
    const int32_t blocks = settings.blocksAcross * settings.blocksDown;
    ASSERT_GT(blocks, 0);
    int32_t systems = 0;
    for (int32_t level = 0; level < g_world->getLevelCount(); ++level)
    {
        const Level* found = g_world->getLevel(level);
        if (!found || !found->area || !(found->area->monsterChancePerBlock > 0.0f) || g_world->isSecretLevel(level) ||
            level == g_game->getStartPosition().zone)
            continue;
        ++systems;
        int32_t spawnable = 0;
        for (int32_t block = 0; block < blocks; ++block)
            spawnable += g_spawnSystem->isBlockCentreSpawnable(block, level) ? 1 : 0;
        std::printf("system %d: %d of %d blocks may take monsters\n", level, spawnable, blocks);
        // The map is a disc within the square of blocks; the gates and planets take a part of it.
        EXPECT_GE(spawnable, blocks / 4) << "system " << level;
    }
    EXPECT_GE(systems, 2);
    g_game->reset();
    app.quit();
}
