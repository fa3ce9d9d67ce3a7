// The bundled worlds as the game makes them: generated on the server and recreated on a client
// from the server's description, level for level the same, tens of levels joined into one graph,
// the town of the home system, the secret levels of a secret seed; and nothing logs a warning or
// an error on the way.
#include "core/Database.h"
#include "core/LocalizationSystem.h"
#include "core/RandomSystem.h"
#include "tests/core/CapturedLog.h"
#include "tests/support/AppHarness.h"
#include "tests/world/WorldDigest.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/World.h"
#include "world/WorldServices.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t worldSeed = 918273u;
constexpr uint32_t secretSeed = 4455u;
// Monster types are drawn from the play stream, whose state differs between peers; the digests
// compare worlds made from the same state of it.
constexpr uint32_t playState = 777u;

// The server's way: a seed of its own, the world, then the secret levels of its secret seed.
std::string serverWorld(World& world, const std::string& name, int32_t difficulty, int32_t extra)
{
    g_randomSystem->setState(0, playState);
    world.setSeed(worldSeed);
    world.setSecretSeed(secretSeed);
    world.clearWorldSize(); // the opening screen's world chose its own size
    EXPECT_TRUE(world.generate(name, difficulty, extra, "", 0));
    world.createSecretLevels();
    return testing_support::worldDigest(world);
}

// Levels reachable from level 0 through links and neighbours.
std::set<int32_t> reachableLevels(World& world)
{
    std::set<int32_t> seen{0};
    std::vector<int32_t> open{0};
    while (!open.empty())
    {
        const Level& level = *world.getLevel(open.back());
        open.pop_back();
        std::vector<int32_t> next(level.neighbors.begin(), level.neighbors.end());
        for (const LevelLink& link : level.links)
            next.push_back(link.target);
        for (int32_t target : next)
            if (target >= 0 && seen.insert(target).second)
                open.push_back(target);
    }
    return seen;
}
}

TEST(BundledWorldTest, TheServersWorldIsTheClientsWorld)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    CapturedLog log;
    World& server = *g_world;
    const std::string generated = serverWorld(server, "World", 1, 3);
    EXPECT_EQ(serverWorld(server, "World", 1, 3), generated) << "a second generation repeats the first";

    {
        World client;
        g_randomSystem->setState(0, playState);
        ASSERT_TRUE(client.create("World", server.getWorldSizeId(), server.getSeed(), server.getSecondSeed(), 3, 1,
                                  0));
        client.setSecretSeed(secretSeed);
        client.createSecretLevels();
        EXPECT_EQ(testing_support::worldDigest(client), generated);
    }
    g_worldServices = &server; // the one world of the program answers again
    EXPECT_EQ(log.complaints(), "");

    // What the bundled world is: tens of levels, one graph, a home system with its town first.
    const int32_t levels = server.getLevelCount();
    EXPECT_GE(levels, 30);
    EXPECT_LE(levels, 120);
    EXPECT_EQ(static_cast<int32_t>(reachableLevels(server).size()), server.getSecretLevelsEnd() > 0
                                                                         ? server.getFirstSecretLevel()
                                                                         : levels);
    ASSERT_NE(server.getLevel(0)->area, nullptr);
    EXPECT_EQ(server.getLevel(0)->area->entry->name(), "AreaHomeSystem");
    EXPECT_EQ(server.getTownLayout().townGatePositions.size(), 3u);
    EXPECT_TRUE(server.hasNpcSlot(3));
    EXPECT_EQ(server.getWorldSizeName(), "Standard");
    EXPECT_EQ(server.getSecretLevelsEnd() - server.getFirstSecretLevel(), 2);
    std::set<std::string> names;
    int32_t stars = 0;
    int32_t dungeons = 0;
    for (int32_t i = 0; i < levels; ++i)
    {
        Level& level = *server.getLevel(i);
        const std::string shown = g_localizationSystem->translateLine(level.getDisplayName());
        EXPECT_FALSE(shown.empty()) << i;
        EXPECT_EQ(shown.find('$'), std::string::npos) << shown;
        names.insert(shown);
        stars += level.star ? 1 : 0;
        dungeons += level.isDungeon ? 1 : 0;
        EXPECT_GE(level.monsterLevel, 1);
        if (!level.area->secretLevel && level.area->numMonsterTypesToUse > 0)
        {
            EXPECT_FALSE(level.monsterTypes.empty()) << i;
        }
    }
    EXPECT_GT(stars, 5);
    EXPECT_GT(dungeons, 5);
    EXPECT_GT(names.size(), static_cast<size_t>(levels) * 3 / 4) << "names are mostly unique";
    server.reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}

TEST(BundledWorldTest, TheOpeningScreenWorldIsMadeQuietly)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    CapturedLog log;
    World& world = *g_world;
    serverWorld(world, "WorldOpeningScreen", 0, 4);
    EXPECT_EQ(log.complaints(), "");
    EXPECT_EQ(world.getWorldSizeName(), "Opening");
    EXPECT_GE(world.getLevelCount(), 5);
    EXPECT_FALSE(world.addsStarLanes());
    world.reset();
    app.quit();
}
