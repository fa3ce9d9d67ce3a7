// The Game's level records: blocks filled around the players, respawns brought closer by kills
// and held back near players, purges of the least recently seen level, and the saved form.
#include "core/BitStream.h"
#include "core/RandomSystem.h"
#include "tests/core/CapturedLog.h"
#include "tests/server/game/RulesFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

namespace
{
using testing_support::RulesFixture;
using testing_support::TestEntity;

class GameLevelsTest : public RulesFixture
{
protected:
    GameLevelsTest() { game->resizeLevelRecords(); }

    LevelRecord& record(int32_t level) { return *game->getLevelRecord(level); }
    // The block cell of a position on the fixture's 16-unit blocks.
    static int32_t blockAt(float x, float y)
    {
        return static_cast<int32_t>(y / 16.0f) * 4 + static_cast<int32_t>(x / 16.0f);
    }
};

TEST_F(GameLevelsTest, AFreshRecordIsSizedOnFirstUseAndCountsEachBlockOnce)
{
    LevelRecord& fresh = record(2);
    EXPECT_FALSE(fresh.initialized);
    EXPECT_FALSE(game->isBlockPopulated(fresh, 5));
    EXPECT_TRUE(fresh.initialized);
    EXPECT_EQ(fresh.populated.size(), 16u);

    game->clock = TimeSpan(0, 1, 0, 0.0f);
    game->setBlockPopulated(fresh, 5);
    game->setBlockPopulated(fresh, 5);
    EXPECT_EQ(fresh.populatedCount, 1);
    EXPECT_TRUE(game->wasBlockEverPopulated(fresh, 5));
    EXPECT_EQ(fresh.lastVisit.hours, 1);
    EXPECT_FALSE(game->isBlockPopulated(fresh, 16)) << "past the last block";
    EXPECT_FALSE(game->isBlockPopulated(fresh, -1));
}

// SpawnSteps 1 of 16 units around (24, 24): the nine block centres of blocks 0-2, 4-6 and 8-10;
// a refused block stays unpopulated, a populated one is not asked for again, and a purged one is
// asked again as no longer the first time.
TEST_F(GameLevelsTest, PopulationFillsTheBlocksAroundAPositionOnce)
{
    loadRules("\tSpawnSteps 1\n\tSpawnStepDistance 16\n");
    rulesSpawner.refusedBlocks = {6};
    WorldPosition center = at(2, 24.0f, 24.0f);
    game->populateAround(center, false);
    std::vector<int32_t> asked;
    for (const auto& [level, block, first] : rulesSpawner.populated)
    {
        EXPECT_EQ(level, 2);
        EXPECT_TRUE(first);
        asked.push_back(block);
    }
    EXPECT_EQ(asked, (std::vector<int32_t>{0, 1, 2, 4, 5, 6, 8, 9, 10}));
    EXPECT_EQ(record(2).populatedCount, 8);

    rulesSpawner.populated.clear();
    game->populateAround(center, true);
    ASSERT_EQ(rulesSpawner.populated.size(), 1u) << "only the refused block is asked again";
    EXPECT_EQ(std::get<1>(rulesSpawner.populated[0]), 6);

    game->purgeLevel(record(2), true);
    rulesSpawner.populated.clear();
    game->populateBlock(2, 5, false);
    ASSERT_EQ(rulesSpawner.populated.size(), 1u);
    EXPECT_FALSE(std::get<2>(rulesSpawner.populated[0])) << "the spawn system hears it was populated before";
}

// Three kills with RespawnTimeChangePerKill 10 take 30 seconds off every respawn of the level at
// the next pass. Due respawns near a player wait a fresh MonsterRespawnTime (varied by 5 % on
// stream 0, then through the world modifiers: none here); far ones come back, unpetrified.
TEST_F(GameLevelsTest, RespawnsComeCloserWithKillsAndWaitWhilePlayersAreNear)
{
    settings.respawnTimeChangePerKill = 10.0f;
    settings.respawnMinPlayerDistance = 20.0f;
    settings.monsterRespawnTime = 100.0f;
    settings.shouldAlwaysRespawn = true;
    connectPlayer("Ann", 2, 10.0f, 10.0f);

    RandomSystem replay = random;
    game->queueRespawn(at(2, 12.0f, 10.0f), 40.0f, true); // near the player
    game->queueRespawn(at(2, 60.0f, 60.0f), 40.0f, true); // far away
    game->queueRespawn(at(2, 60.0f, 10.0f), 80.0f, true);
    const float near = replay.varyByFraction(40.0f, 0.05f);
    replay.varyByFraction(40.0f, 0.05f); // the far one
    const float later = replay.varyByFraction(80.0f, 0.05f);
    ASSERT_EQ(record(2).respawns.size(), 3u);
    EXPECT_FLOAT_EQ(record(2).respawns[0].totalDelay, near);
    EXPECT_EQ(record(2).pendingKills, 3);

    // 12.5 seconds and the 30 of the kills pass both delays of about 40.
    game->updateLevelRespawns(2, record(2), 12.5f);
    EXPECT_EQ(record(2).pendingKills, 0);
    ASSERT_EQ(rulesSpawner.monsterPlaces.size(), 1u) << "only the far one was made";
    EXPECT_EQ(rulesSpawner.monsterPlaces[0].x, 60.0f);
    std::vector<Entity*> made;
    game->findEntitiesInRadius(at(2, 60.0f, 60.0f), 1.0f, false, made);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_FALSE(static_cast<Actor*>(made[0])->isPetrified());

    const float requeued = replay.varyByFraction(100.0f, 0.05f);
    const LevelRecord& after = record(2);
    ASSERT_EQ(after.respawns.size(), 2u);
    EXPECT_FLOAT_EQ(after.respawns[0].remainingDelay, later - 42.5f) << "the later one keeps counting";
    EXPECT_EQ(after.respawns[1].position.x, 12.0f) << "the near one waits again, at the end of the list";
    EXPECT_FLOAT_EQ(after.respawns[1].remainingDelay, requeued);
}

// The saved form, word by word: populated bools, populated count, level flag, protected bools,
// ever-populated bools, the respawn count, then level, x, y and remaining per respawn.
TEST_F(GameLevelsTest, TheSavedFormHoldsTheBlockSetsAndTheRespawns)
{
    settings.blocksAcross = 2;
    settings.blocksDown = 1;
    LevelRecord written;
    game->setBlockPopulated(written, 1);
    written.protectedBlocks[0] = true;
    written.levelFlag = true;
    RespawnRecord respawn;
    respawn.position = at(3, 1.5f, -2.0f);
    respawn.totalDelay = 9.0f;
    respawn.remainingDelay = 4.0f;
    written.respawns.push_back(respawn);
    respawn.active = false;
    written.respawns.push_back(respawn);

    BitStream stream;
    Game::writeLevelRecord(written, stream);
    const std::vector<uint32_t> expected = {
        2, 0, 1,                   // populated
        1,                         // populated count
        1,                         // level flag
        2, 1, 0,                   // protected
        2, 0, 1,                   // ever populated
        2,                         // respawns
        3, 0x3FC00000, 0xC0000000, 0x40800000, // level 3, 1.5, -2, 4
        3, 0x3FC00000, 0xC0000000, 0x00000000, // inactive: 0 remaining
    };
    ASSERT_EQ(stream.size(), static_cast<int32_t>(expected.size() * 4));
    std::vector<uint32_t> words(expected.size());
    std::memcpy(words.data(), stream.data(), expected.size() * 4);
    EXPECT_EQ(words, expected);

    stream.rewind();
    LevelRecord read;
    ASSERT_TRUE(game->readLevelRecord(read, stream));
    EXPECT_EQ(read.populated, written.populated);
    EXPECT_EQ(read.populatedCount, 1);
    EXPECT_TRUE(read.levelFlag);
    EXPECT_EQ(read.protectedBlocks, written.protectedBlocks);
    EXPECT_EQ(read.everPopulated, written.everPopulated);
    ASSERT_EQ(read.respawns.size(), 2u);
    EXPECT_EQ(read.respawns[0].position.zone, 3);
    EXPECT_TRUE(read.respawns[0].position.wraps);
    EXPECT_TRUE(read.respawns[1].active);
    EXPECT_EQ(read.respawns[0].totalDelay, 4.0f);
    EXPECT_EQ(read.respawns[0].remainingDelay, 4.0f);
    EXPECT_EQ(read.respawns[1].totalDelay, 0.0f);
}

// A damaged record: more bits than the geometry has, a count that contradicts them, a respawn
// outside the world and a stream that ends early.
TEST_F(GameLevelsTest, ADamagedRecordKeepsTheGeometryAndFailsWhenShort)
{
    settings.blocksAcross = 2;
    settings.blocksDown = 1;
    BitStream stream;
    stream.writeBoolList({true, true, true, true});
    stream.writeInt(32, 77);
    stream.writeBool(false);
    stream.writeBoolList({});
    stream.writeBoolList({});
    stream.writeInt(32, 2);
    stream.writeInt(32, 9); // no level 9
    stream.writeFloat(1.0f);
    stream.writeFloat(1.0f);
    stream.writeFloat(1.0f);
    stream.writeInt(32, 1);
    stream.rewind();
    LevelRecord read;
    CapturedLog log;
    EXPECT_FALSE(game->readLevelRecord(read, stream));
    EXPECT_TRUE(log.contains("Respawn on level 9 is outside the world"));
    EXPECT_EQ(read.populated.size(), 2u);
    EXPECT_EQ(read.populatedCount, 2) << "counted from the bits";
    EXPECT_TRUE(read.respawns.empty());
}

// Four levels: the player on level 0, level 1 next to it (seen longest ago), level 2 whose
// populated blocks are all protected, level 3 with an unprotected block. A forced purge passes
// level 1 by, finds nothing to remove on level 2 and goes on to level 3.
class GamePurgeTest : public GameLevelsTest
{
protected:
    GamePurgeTest()
    {
        loadRules("\tPurgeEntitiesTime 30\n\tPurgeEntitiesThreshold 0.5\n");
        connectPlayer("Ann", 0, 10.0f, 10.0f);
        for (int32_t level = 1; level <= 3; ++level)
        {
            game->clock = TimeSpan(0, level, 0, 0.0f);
            game->setBlockPopulated(record(level), blockAt(8.0f, 8.0f));
            standing[level] = spawn(level, 8.0f, 8.0f);
            numbers[level] = standing[level]->entityNumber;
        }
        game->setLevelCellBit(2, blockAt(8.0f, 8.0f));
        game->clock = TimeSpan(0, 5, 0, 0.0f);
    }
    // Compared by address only: a removed entity is gone.
    bool present(int32_t level) const { return game->getEntity(numbers[level]) == standing[level]; }

    TestEntity* standing[4] = {};
    int32_t numbers[4] = {};
};

TEST_F(GamePurgeTest, AForcedPurgeSkipsNeighboursAndProtectedBlocksAndTriesEachLevelOnce)
{
    game->purgeEntities(true, 0);
    EXPECT_TRUE(present(1)) << "next to the player";
    EXPECT_TRUE(present(2)) << "on a protected block";
    EXPECT_EQ(record(2).populatedCount, 1);
    EXPECT_EQ(record(2).lastVisit.hours, 5) << "purged, though nothing was removed";
    EXPECT_FALSE(present(3)) << "removed at once: an excluded level was given";
    EXPECT_EQ(record(3).populatedCount, 0);
    EXPECT_TRUE(game->timers[GameTimer::EntityPurge].active);
    EXPECT_FLOAT_EQ(game->timers[GameTimer::EntityPurge].remaining, 30.0f);
}

// With only the protected level to choose, the purge gives up after one try (it was chosen again
// and again before) and leaves the timer expired.
TEST_F(GamePurgeTest, APurgeThatRemovesNothingAnywhereEnds)
{
    rules.unpurgeable = {3};
    RandomTimer& timer = game->timers[GameTimer::EntityPurge];
    timer.minTime = timer.maxTime = 30.0f;
    timer.active = true;
    timer.remaining = 0.0f;
    game->purgeEntities(true, -1);
    EXPECT_TRUE(present(2));
    EXPECT_TRUE(present(3));
    EXPECT_TRUE(timer.isExpired());
}

// Unforced purges wait for the timer and for a table at least PurgeEntitiesThreshold full; an
// unforced purge posts the entities' delete events.
TEST_F(GamePurgeTest, UnforcedPurgesWaitForTheTimerAndACrowdedTable)
{
    RandomTimer& timer = game->timers[GameTimer::EntityPurge];
    game->purgeEntities(false, -1);
    EXPECT_TRUE(timer.active) << "started on first call";
    EXPECT_TRUE(present(3));

    timer.remaining = 0.0f;
    game->purgeEntities(false, -1);
    EXPECT_TRUE(present(3)) << "4 of 4000 entities is below half";

    std::vector<TestEntity*> crowd;
    while (game->countEntities() < Game::EntityTableSize / 2)
        crowd.push_back(spawn(0, 40.0f, 40.0f));
    game->purgeEntities(false, -1);
    EXPECT_TRUE(present(3)) << "removed through its delete event";
    game->updateDelayedEvents(0.0f);
    EXPECT_FALSE(present(3));
    EXPECT_TRUE(present(1));
}
}
