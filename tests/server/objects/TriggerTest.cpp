// Triggers: the generated name of a nameless trigger and the object that takes it, the gate a
// trigger opens levels onward (a table of offsets), firing once, who can reach a trigger, firing by
// approach, and the save record with the rule that a fading trigger is not saved.
#include "server/objects/Trigger.h"

#include "core/BitStream.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using testing_support::EntityFixture;
using testing_support::SmallWorld;

// Eight levels.
class EightLevels : public SmallWorld
{
public:
    // Levels count from 0, so the last one is 7, and the gate tests rely on that limit.
    int32_t getLevelCount() const override { return 8; }
};

// A player that records the gates it is given.
class TriggerGatePlayer : public Player
{
public:
    // The gate is only noted, in order of arrival, so a test can check both how many gates were
    // opened and which.
    void activateGate(int32_t level, bool /*announce*/) override { gates.push_back(level); }
    std::vector<int32_t> gates;
};

// An object that a trigger's name can reach.
class Switchable : public testing_support::TestEntity
{
public:
    bool canBeTriggered() const override { return true; }
    // Keeps the name that a trigger hands over, for comparison with the trigger's own.
    void setTriggerName(const std::string& name) override { triggerName = name; }
    std::string triggerName;
};

class TriggerTest : public EntityFixture
{
protected:
    TriggerTest()
    {
        // The global points at a member of this fixture, so it may not outlive the fixture.
        g_worldServices = &levels;
        define(R"(
TriggerPlate { Type Object ModelName plate TriggerName doorA TriggerDistance 3 SpawnObjectName Lever SpawnObjectDistance 4 RandomTriggerDistance 10 }
TriggerRandom { Type Object ModelName shrine RandomTriggerDistance 10 }
TriggerSpawner { Type Object ModelName shrine SpawnObjectName Lever SpawnObjectDistance 4 }
TriggerFading { Type Object ModelName plate TriggerName doorB FadeTime 2 }
Lever { Type Object }
)");
    }
    ~TriggerTest() override
    {
        // The entities go first, while the eight levels still exist. The member is destroyed right
        // after this body and before the base class, so the global has to be put back here.
        game->reset();
        g_worldServices = &world;
    }

    Trigger* placeTrigger(const char* name, int32_t zone, float x, float y)
    {
        return place<Trigger>(name, zone, x, y);
    }

    EightLevels levels;
};

TEST_F(TriggerTest, ANamelessTriggerNamesItselfAfterItsNumberAndLinksANearbyObject)
{
    // Entity numbers 0..41 are taken first, so the trigger gets 42.
    for (int i = 0; i < 42; ++i)
        spawn(1, 60.0f, 60.0f);
    Trigger* trigger = placeTrigger("TriggerRandom", 2, 20.0f, 20.0f);
    ASSERT_EQ(trigger->entityNumber, 42);
    // The object stands 5 from the trigger, inside RandomTriggerDistance 10, but nothing is linked
    // until a player is near as well.
    auto* target = spawn<Switchable>(2, 25.0f, 20.0f);
    trigger->update(0.05f);
    EXPECT_EQ(trigger->getTriggerName(), "") << "no player near yet";

    Player* player = connectPlayer("Ann", 2, 15.0f, 20.0f);
    trigger->update(0.05f);
    EXPECT_EQ(trigger->getTriggerName(), "random42");
    EXPECT_EQ(target->triggerName, "random42");
    // The distance is set to 0 once the link is made, so later updates do not look for another
    // object.
    EXPECT_EQ(trigger->randomTriggerDistance, 0.0f);

    // Activation sends the generated name to the linked object and passes the user along as the
    // source.
    trigger->activate(player);
    ASSERT_FALSE(target->triggers.empty());
    EXPECT_EQ(target->triggers.back().second, "random42");
    EXPECT_EQ(target->triggers.back().first, player);
}

TEST_F(TriggerTest, ANamedTriggerNeverSpawnsOrLinksAndANamelessOneSpawnsItsObjectOnce)
{
    // This entry has a name and the keys for spawning and linking too, so it shows that the name
    // alone rules both out.
    Trigger* named = placeTrigger("TriggerPlate", 2, 20.0f, 20.0f);
    spawn<Switchable>(2, 22.0f, 20.0f);
    connectPlayer("Ann", 2, 10.0f, 40.0f);
    named->update(0.05f);
    EXPECT_EQ(named->getTriggerName(), "doorA");
    EXPECT_TRUE(spawner.spawned.empty());

    Trigger* nameless = placeTrigger("TriggerSpawner", 2, 40.0f, 40.0f);
    // TriggerSpawner has no RandomTriggerDistance, and it spawns although the only player is 30
    // away.
    nameless->update(0.05f);
    EXPECT_EQ(spawner.spawned, std::vector<std::string>{"Lever"});
    EXPECT_EQ(nameless->getTriggerName(), "random" + std::to_string(nameless->entityNumber));
    EXPECT_EQ(nameless->spawnObjectDistance, 0.0f);
}

TEST_F(TriggerTest, TheUnlockedGateLiesTheOffsetOnwardUpToTheLastLevel)
{
    struct Case
    {
        int32_t minOffset;
        int32_t maxOffset;
        int32_t level;
        std::set<int32_t> allowed; // empty: no gate
    };
    // The gate is the player's level plus an offset between the two limits, cut off at level 7:
    // level 5 with offset 2 gives 7, and level 6 with offset 2 would give 8 and is held at 7. Two
    // zero offsets mean no gate at all, not the gate of the current level.
    const Case cases[] = {
        {2, 2, 5, {7}},
        {2, 2, 6, {7}},       // 8 lies past the last level
        {0, 0, 3, {}},
        {1, 3, 4, {5, 6, 7}},
    };
    for (const Case& c : cases)
    {
        auto* player = spawn<TriggerGatePlayer>(c.level, 20.0f, 20.0f);
        auto* trigger = placeTrigger("TriggerFading", c.level, 21.0f, 20.0f);
        trigger->unlockGateMinOffset = c.minOffset;
        trigger->unlockGateMaxOffset = c.maxOffset;
        // Calling fire directly skips the check of who can reach the trigger, so only the choice
        // of gate is tested.
        trigger->fire(player);
        if (c.allowed.empty())
            EXPECT_TRUE(player->gates.empty()) << (&c - cases);
        else
        {
            ASSERT_EQ(player->gates.size(), 1u) << (&c - cases);
            EXPECT_TRUE(c.allowed.count(player->gates[0]) != 0) << (&c - cases) << " " << player->gates[0];
        }
    }
}

TEST_F(TriggerTest, OffsetsOneToThreeAreEquallyLikely)
{
    std::vector<int32_t> seen(3, 0);
    for (int i = 0; i < 300; ++i)
    {
        auto* player = spawn<TriggerGatePlayer>(1, 20.0f, 20.0f);
        auto* trigger = placeTrigger("TriggerFading", 1, 21.0f, 20.0f);
        trigger->unlockGateMinOffset = 1;
        trigger->unlockGateMaxOffset = 3;
        trigger->fire(player);
        ASSERT_EQ(player->gates.size(), 1u);
        // From level 1 the offsets 1 to 3 give gates 2 to 4, and subtracting 2 turns them into
        // indices 0 to 2.
        ++seen[static_cast<size_t>(player->gates[0] - 2)];
        // Clears the player and the trigger of this round, so the pointers above must not be used
        // after it.
        game->reset();
    }
    for (const int32_t count : seen)
        EXPECT_NEAR(count, 100, 30);
}

TEST_F(TriggerTest, FiresOnceAndOnlyForAUserThatCanReachIt)
{
    Trigger* trigger = placeTrigger("TriggerFading", 2, 20.0f, 20.0f);
    auto* listener = spawn(2, 30.0f, 30.0f);
    // This player has the trigger's own coordinates on another level, so only the level can keep
    // it away. The other is on the right level but 25 away.
    Player* elsewhere = connectPlayer("Far", 1, 20.0f, 20.0f);
    Player* offScreen = connectPlayer("Off", 2, 20.0f, 45.0f);
    // A player's "useEntity" names any entity number: from another level or out of sight it
    // does nothing.
    trigger->activate(elsewhere);
    trigger->activate(offScreen);
    EXPECT_FALSE(trigger->isTriggered());

    // A monster reaches it through its use-object behaviour, wherever it stands.
    auto* monster = spawn(2, 60.0f, 60.0f);
    trigger->activate(monster);
    EXPECT_TRUE(trigger->isTriggered());
    ASSERT_EQ(listener->triggers.size(), 1u);
    EXPECT_EQ(listener->triggers[0].second, "doorB");
    // Both ways in are tried again, use by the monster and a direct fire, and neither may reach
    // the listener a second time.
    trigger->activate(monster);
    trigger->fire(offScreen);
    EXPECT_EQ(listener->triggers.size(), 1u) << "a fired trigger stays fired";
    EXPECT_TRUE(trigger->isBeingRemoved()) << "FadeTime 2 fades it out";
    EXPECT_FALSE(trigger->isSaved());
}

TEST_F(TriggerTest, APlayerComingNearFiresItAndAStayingTriggerIsSavedAsFired)
{
    Trigger* trigger = placeTrigger("TriggerPlate", 2, 20.0f, 20.0f);
    Player* player = connectPlayer("Ann", 2, 30.0f, 20.0f);
    trigger->update(0.05f);
    EXPECT_FALSE(trigger->isTriggered());
    // This puts the player 2.9 away, just inside TriggerDistance 3, after 10 away did nothing.
    player->setPosition(at(2, 22.9f, 20.0f));
    trigger->update(0.05f);
    EXPECT_TRUE(trigger->isTriggered());
    EXPECT_TRUE(trigger->isSaved()) << "no fade time: it stays and is saved";

    BitStream stream;
    trigger->writeSave(stream);
    stream.rewind();
    // The copy is never placed and has no definition, so its name and its fired state can only
    // come from the record.
    Trigger copy;
    copy.readSave(150, stream);
    EXPECT_FALSE(stream.hasFailed());
    EXPECT_TRUE(copy.isTriggered());
    EXPECT_EQ(copy.getTriggerName(), "doorA");
}
}
