// The world a client makes from its server's description: the ReadyToConnectResponse's settings
// (without the third seed) make the world again when it is another, and the ConnectResponse's
// (with it) bring the secret levels, for the bundled world of the running program.
#include "core/Database.h"
#include "core/RandomSystem.h"
#include "net/ClientSystem.h"
#include "net/transport/GameMessages.h"
#include "tests/support/AppHarness.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Monster types are drawn from the play stream, whose state differs between peers; worlds are
// compared when made from the same state of it.
constexpr uint32_t playState = 777u;

class WorldReader : public ClientSystem
{
public:
    // Reads the settings as the handshake's answers carry them.
    void read(const WorldSettings& settings, bool withThirdSeed)
    {
        BitStream stream;
        MessageFieldWriter writer(stream, nullptr);
        WorldSettings::fields(settings, writer, withThirdSeed);
        BitStream reading;
        reading.assignBytes(stream.data(), static_cast<size_t>(stream.size()));
        int32_t secretSeed = 0;
        bool secretChanged = false;
        g_randomSystem->setState(0, playState);
        readWorldSettings(reading, withThirdSeed, secretSeed, secretChanged);
    }
};

// Every level's area and name, in index order (the monster types of a secret level are drawn
// from the play stream, so they are left out).
std::string levelList(World& world)
{
    std::string text;
    for (int32_t index = 0; index < world.getLevelCount(); ++index)
    {
        const Level* level = world.getLevel(index);
        text += std::to_string(index) + " " + (level->area ? level->area->entry->name() : "-") + " " +
                world.getLevelDisplayName(index) + "\n";
    }
    return text;
}

// The server's way: the world, then the secret levels of its third seed; its description.
WorldSettings serverWorld(uint32_t seed, uint32_t secretSeed)
{
    World& world = *g_world;
    g_randomSystem->setState(0, playState);
    world.reset();
    world.setSeed(seed);
    world.setSecondSeed(seed + 1);
    world.setSecretSeed(secretSeed);
    world.clearWorldSize();
    EXPECT_TRUE(world.generate("World", 1, 3, "", 0));
    world.createSecretLevels();
    WorldSettings settings;
    settings.worldName = world.getName();
    settings.worldSizeId = world.getWorldSizeId();
    settings.firstSeed = world.getSeed();
    settings.secondSeed = world.getSecondSeed();
    settings.monsterStartLevel = 3;
    settings.difficulty = 1;
    settings.thirdSeed = secretSeed;
    return settings;
}
}

// A world made again keeps no secret levels, so they are made from the ConnectResponse's third
// seed even when it equals the one they were last made from (a third seed that follows from the
// world's two seeds never changes). They are made once: a later answer for the same world, or a
// world its server made with its secret levels, is left as it is.
TEST(ClientWorldTest, AWorldMadeAgainGetsItsSecretLevelsOnceWhateverItsThirdSeed)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    {
        WorldReader client;
        const WorldSettings other = serverWorld(5150u, 77u);
        const WorldSettings resumed = serverWorld(918273u, 4455u);
        const std::string whole = levelList(*g_world);
        const int32_t levels = g_world->getLevelCount();
        ASSERT_GT(g_world->getSecretLevelsEnd(), g_world->getFirstSecretLevel()) << "the world has secret levels";

        // The client stood in another world; the resumed world is made again from its
        // description, then its third seed (the one the world held before) comes.
        client.read(other, false);
        client.read(resumed, false);
        EXPECT_LT(g_world->getLevelCount(), levels) << "made again without its secret levels";
        client.read(resumed, true);
        EXPECT_EQ(g_world->getLevelCount(), levels);
        EXPECT_EQ(levelList(*g_world), whole);

        const Level* lastSecret = g_world->getLevel(levels - 1);
        client.read(resumed, false);
        client.read(resumed, true);
        EXPECT_EQ(g_world->getLevelCount(), levels) << "the secret levels are not appended twice";
        EXPECT_EQ(g_world->getLevel(levels - 1), lastSecret) << "nor made again";

        // The client made a world again, then this program's server made it with its secret
        // levels before the third seed came: the server's levels stay.
        client.read(other, false);
        client.read(resumed, false);
        serverWorld(918273u, 4455u);
        const Level* serversSecret = g_world->getLevel(levels - 1);
        client.read(resumed, true);
        EXPECT_EQ(g_world->getLevelCount(), levels);
        EXPECT_EQ(g_world->getLevel(levels - 1), serversSecret);
    }
    app.quit();
}
