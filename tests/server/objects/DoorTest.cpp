// Doors: the four-state machine in one doorway (opening, open, closing, closed, and what each
// state does with a toggle), double doors and their second half, keys, stuck doors, secret doors
// that open their neighbours, trap arming times, breaking, the noise of an attack and the save
// record.
#include "core/BitStream.h"
#include "server/objects/Door.h"
#include "server/objects/Trap.h"
#include "tests/server/objects/ProjectileFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using testing_support::ProjectileFixture;
using testing_support::TestEntity;

// A derived door takes its type and radius from DoorPlain through Base and adds one trait. The
// bulkhead's equal MinHealth and MaxHealth pin its maximum health at 4, whatever is drawn between
// them. The trap's delays of 10 lie far above the half second an opening lasts, so a delay taken
// from here instead of from the door would show.
const char* const doorDefinitions = R"(
TrapPlain
{
	Type			Trap
	TriggerChance		1
	ShortDelayMin		10
	ShortDelayMax		10
}
DoorPlain
{
	Type			Door
	Radius			0.5
	CollisionMask		Normal
}
DoorDouble		{ Base DoorPlain DoubleWide 1 }
DoorSecret		{ Base DoorPlain Secret 1 }
DoorBulkhead		{ Base DoorPlain CanAttack 1 MinHealth 4 MaxHealth 4 FadeTime 2 }
)";

// An attacker that keeps the status effects laid on it by name.
class Attacker : public TestEntity
{
public:
    // Keeps the name alone; the source and both numbers are dropped, so a test can check which
    // effects arrived and in what order, but not their strength.
    void addStatusEffectByName(const std::string& effect, Entity*, int32_t, int32_t) override
    {
        effects.push_back(effect);
    }
    std::vector<std::string> effects;
};

class DoorTest : public ProjectileFixture
{
protected:
    DoorTest()
    {
        define(doorDefinitions);
        // Half a second to open, close or break; loops for the four states.
        models.animations = {
            {"opening", 10.0f, 5}, {"closing", 10.0f, 5}, {"breaking", 10.0f, 5},
            {"open", 10.0f, 10},   {"closed", 10.0f, 10}, {"broken", 10.0f, 10},
        };
        settings.lockPickMult = 1.0f;
        settings.lockPickChanceChange = 0.05f;
    }

    // The fixture's doorway: a door at (20, 20) of level 2 with its model.
    Door* doorway(const char* name = "DoorPlain", float x = 20.0f, float y = 20.0f)
    {
        Door* door = place<Door>(name, 2, x, y);
        // The animations set in the constructor reach the door through this model, and its state
        // changes are timed by them.
        door->model.adopt(testing_support::FixtureModels::ModelIndex);
        return door;
    }
    // Updates the door until its state stops changing (at most two seconds).
    static void settle(Door* door)
    {
        // All 40 steps run, with no early exit: 40 × 0.05 is two seconds, four times the length of
        // a change. A door that reached its final state and then left it again would therefore be
        // caught too.
        for (int i = 0; i < 40; ++i)
            door->update(0.05f);
    }
    bool received(const Player* player, const std::string& text) const
    {
        const std::vector<std::string> lines = linesOf(player);
        return std::any_of(lines.begin(), lines.end(),
                           [&text](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    int countReceived(const Player* player, const std::string& text) const
    {
        const std::vector<std::string> lines = linesOf(player);
        // Counts lines, not occurrences: a line holding the text twice adds one.
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&text](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }
};

// One row is one toggle: the door is put into `from`, toggled once, checked at once against
// `afterToggle`, then run on and checked against the settled values.
struct StateCase
{
    const char* what;
    int32_t from;
    bool blocked;       // a solid entity stands in the doorway
    int32_t afterToggle;
    int32_t settled;    // once the change's animation has played
    bool solidSettled;
};
}

TEST_F(DoorTest, TheFourStatesOfOneDoorway)
{
    const StateCase cases[] = {
        {"a closed door opens", DoorState::Closed, false, DoorState::Opening, DoorState::Open, false},
        {"an open door closes", DoorState::Open, false, DoorState::Closing, DoorState::Closed, true},
        {"an open door stays open on a blocked doorway", DoorState::Open, true, DoorState::Open, DoorState::Open,
         false},
        {"a closed door opens whoever stands in it", DoorState::Closed, true, DoorState::Opening, DoorState::Open,
         false},
    };
    for (const StateCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Door* door = doorway();
        door->state = c.from;
        // Writing `state` directly does not touch solidity, so the matching value is set by hand;
        // otherwise the door would start in a combination the checks below rule out.
        door->solid = c.from != DoorState::Open;
        TestEntity* blocker = nullptr;
        if (c.blocked)
        {
            // The blocker stands 0.2 from the door's centre while the two radii add up to 1.0, so
            // they overlap well within the doorway.
            blocker = creature(2, 20.0f, 20.2f);
            blocker->solid = true;
            blocker->radius = 0.5f;
        }
        door->activate(nullptr);
        EXPECT_EQ(door->state, c.afterToggle);
        EXPECT_EQ(door->solid, c.afterToggle != DoorState::Open) << "solid in every state but open";
        // The blocked open door never starts to change, so the second toggle is tried just for
        // rows that are in mid-change.
        if (c.afterToggle == DoorState::Opening || c.afterToggle == DoorState::Closing)
        {
            const int32_t changing = door->state;
            door->activate(nullptr);
            EXPECT_EQ(door->state, changing) << "a toggle while changing does nothing";
        }
        settle(door);
        EXPECT_EQ(door->state, c.settled);
        EXPECT_EQ(door->solid, c.solidSettled);
        // Every row reuses the same spot, so whatever is left standing would take part in the next
        // row; the blocker of the third row, for example, would still be in the doorway for the
        // fourth. Removing an entity from the game does not free it, hence the separate delete.
        if (blocker)
        {
            game->removeEntity(blocker);
            delete blocker;
        }
        game->removeEntity(door);
        delete door;
    }
}

TEST_F(DoorTest, ADoubleDoorsSecondHalfLiesAlongXOnlyForFacingZeroAndBlocksClosingToo)
{
    Door* east = doorway("DoorDouble", 20.0f, 20.0f);
    // Facing has to be set before initForLevel, which creates the second half and places it by
    // that facing.
    east->facing = 0.0f;
    east->initForLevel(2);
    Door* second = east->getOtherHalf();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->primaryHalf);
    EXPECT_EQ(second->position.x, 22.0f) << "one tile along x";
    EXPECT_EQ(second->position.y, 20.0f);
    EXPECT_TRUE(second->flags & EntityFlags::HideModel);
    EXPECT_EQ(east->attachedTo, second->entityNumber);

    Door* north = doorway("DoorDouble", 40.0f, 20.0f);
    north->facing = 90.0f;
    north->initForLevel(2);
    ASSERT_NE(north->getOtherHalf(), nullptr);
    EXPECT_EQ(north->getOtherHalf()->position.x, 40.0f);
    EXPECT_EQ(north->getOtherHalf()->position.y, 22.0f) << "any other facing: along y";

    second->activate(nullptr);
    EXPECT_EQ(east->state, DoorState::Opening) << "the second half forwards to the first";
    settle(east);
    ASSERT_EQ(east->state, DoorState::Open);
    EXPECT_FALSE(second->solid);
    // This blocker is about 2.01 from the first half's centre, beyond the combined radii of 1.0,
    // but 0.2 from the second half's. The refusal to close can thus come from the second half's
    // doorway alone.
    TestEntity* blocker = creature(2, 22.0f, 20.2f);
    blocker->solid = true;
    blocker->radius = 0.5f;
    east->activate(nullptr);
    EXPECT_EQ(east->state, DoorState::Open) << "the second half's doorway is taken";
}

TEST_F(DoorTest, AStuckDoorRefusesEvenAfterItsLockIsPicked)
{
    Player* player = connectPlayer("Ada", 2, 18.0f, 20.0f);
    player->setStat(CharacterStat::LockPicking, 100);
    Door* door = doorway();
    door->requiresKey = "KeyBasic";
    door->activate(player);
    EXPECT_TRUE(received(player, "$$DoorLocked$$"));
    EXPECT_EQ(door->state, DoorState::Closed);

    // Set after the first refusal, so that the earlier message is known to come from the lock.
    door->stuck = true;
    // A successful pick clears the key and then tries the door itself, which is why the stuck
    // message follows without another activate.
    door->pickLock(player);
    EXPECT_TRUE(received(player, "$$LockPicked$$"));
    EXPECT_TRUE(door->requiresKey.empty());
    EXPECT_TRUE(received(player, "$$DoorStuck$$"));
    EXPECT_EQ(door->state, DoorState::Closed);

    // The trigger below is spelled "lever", so a match also shows that case is ignored. The door
    // is still stuck here, and unlike picking, the trigger leaves the key name in place.
    door->requiresKey = "Lever";
    door->onTrigger(player, "lever");
    EXPECT_EQ(door->state, DoorState::Opening) << "a named trigger opens it whatever its lock and sticking";
    EXPECT_EQ(door->requiresKey, "Lever");
}

TEST_F(DoorTest, OpeningASecretDoorOpensItsNeighboursOfTheSameKindWithOneDiscovery)
{
    Player* player = connectPlayer("Ada", 2, 18.0f, 20.0f);
    Door* found = doorway("DoorSecret", 20.0f, 20.0f);
    // A tile is 2 units, so the reach of 1.5 tiles is 3. This door is 2.5 from the found one; the
    // next is 4 from it, out of reach, but 1.5 from this one, so it can open only by the chain.
    // The plain door at distance 2 is in reach and stays shut for its kind.
    Door* neighbour = doorway("DoorSecret", 22.5f, 20.0f);
    Door* farAway = doorway("DoorSecret", 24.0f, 20.0f);
    Door* plain = doorway("DoorPlain", 20.0f, 22.0f);
    found->activate(player);
    EXPECT_EQ(found->state, DoorState::Opening);
    EXPECT_EQ(neighbour->state, DoorState::Opening) << "within 1.5 tiles";
    EXPECT_EQ(farAway->state, DoorState::Opening) << "a neighbour of the neighbour";
    EXPECT_EQ(plain->state, DoorState::Closed) << "not of the same kind";
    // Three doors opened, yet the player is told once: the neighbours open without announcing
    // themselves.
    EXPECT_EQ(countReceived(player, "$$SecretFound$$"), 1);
    EXPECT_FALSE(found->isSaved()) << "a found secret door is not saved";
}

TEST_F(DoorTest, ATrapArmsForTheOpeningAnimationOrAtOnceWhenTheDoorBreaks)
{
    TestEntity* user = creature(2, 18.0f, 20.0f);
    loot.trapTable = entry("TrapPlain");
    Door* door = doorway();
    door->trapChance = 1.0f;
    struct TrapsAllowed : testing_support::SmallWorld
    {
        bool areTrapsAllowed(int32_t) const override { return true; }
    } trapWorld;
    // The permissive world is needed just while initForLevel decides on the trap. The fixture's
    // world is put back straight after, since trapWorld is a local and the global pointer must not
    // outlive it.
    g_worldServices = &trapWorld;
    door->initForLevel(2);
    g_worldServices = &world;
    ASSERT_NE(door->getTrap(), nullptr);
    ASSERT_NE(door->getDecoyTrap(), nullptr);
    door->activate(user);
    // The trap does not go off inside activate; it is armed through a delayed event, whose delay
    // is bounded by the opening animation.
    const Event* trigger = game->findDelayedEvent(Trap::triggerEvent(), door->getTrap());
    ASSERT_NE(trigger, nullptr);
    EXPECT_GE(trigger->delay, 0.0f);
    EXPECT_LE(trigger->delay, 0.5f) << "within the half second of the opening";

    Door* bulkhead = doorway("DoorBulkhead", 30.0f, 20.0f);
    g_worldServices = &trapWorld;
    bulkhead->trapChance = 1.0f;
    bulkhead->initForLevel(2);
    g_worldServices = &world;
    ASSERT_NE(bulkhead->getTrap(), nullptr);
    // onAttackedBy is called directly, without any damage being dealt, so the health it finds is
    // set by hand.
    bulkhead->health = 0;
    bulkhead->onAttackedBy(user);
    EXPECT_TRUE(bulkhead->getTrap()->triggered) << "broken open: no delay";
}

TEST_F(DoorTest, AnAttackIsAlwaysHeardAndADeadBulkheadBreaksOpen)
{
    auto* attacker = spawn<Attacker>(2, 18.0f, 20.0f);
    Door* bulkhead = doorway("DoorBulkhead");
    bulkhead->initForLevel(2);
    ASSERT_EQ(bulkhead->getMaxHealth(), 4);
    // With health left, the attack costs the attacker the surprise penalty but does not break the
    // door.
    bulkhead->onAttackedBy(attacker);
    EXPECT_EQ(attacker->effects, (std::vector<std::string>{"StatusEffectSurprisePenalty"}));
    EXPECT_FALSE(bulkhead->broken);

    bulkhead->health = 0;
    bulkhead->onAttackedBy(attacker);
    EXPECT_TRUE(bulkhead->broken);
    // Breaking reuses the Opening state with another animation. Unlike an ordinary opening, which
    // stays solid until the door is open, the doorway is free at once.
    EXPECT_EQ(bulkhead->state, DoorState::Opening);
    EXPECT_FALSE(bulkhead->solid);
    EXPECT_TRUE(bulkhead->isPlayingAnimation("breaking"));
    settle(bulkhead);
    EXPECT_EQ(bulkhead->state, DoorState::Open);
    EXPECT_TRUE(bulkhead->isBeingRemoved()) << "a broken door fades out";
    EXPECT_FALSE(bulkhead->isSaved());
}

TEST_F(DoorTest, TheSaveRecordRoundTripsAndSetsSolidity)
{
    Door* door = doorway();
    door->state = DoorState::Open;
    door->requiresKey = "KeyVault";
    door->stuck = true;
    BitStream saved;
    door->writeSave(saved);

    Door* loaded = doorway("DoorPlain", 30.0f, 20.0f);
    BitStream reading;
    reading.assignBytes(saved.data(), static_cast<size_t>(saved.size()));
    // The loaded door was made closed, so the Open state checked below must come from the record.
    loaded->readSave(150, reading);
    ASSERT_FALSE(reading.hasFailed());
    EXPECT_EQ(loaded->state, DoorState::Open);
    EXPECT_FALSE(loaded->solid);
    EXPECT_TRUE(loaded->stuck);
    BitStream again;
    // Writing the loaded door again and comparing the bytes covers what is not checked by name,
    // such as the required key.
    loaded->writeSave(again);
    ASSERT_EQ(again.size(), saved.size());
    EXPECT_TRUE(std::equal(saved.data(), saved.data() + saved.size(), again.data()));

    BitStream bad;
    // State 9 is out of range while the fields after it are well formed, so the failure comes from
    // the value and not from running out of data.
    bad.writeInt(32, 9);
    bad.writeString("");
    bad.writeBool(false);
    bad.writeString("");
    BitStream badReading;
    badReading.assignBytes(bad.data(), static_cast<size_t>(bad.size()));
    loaded->readSave(150, badReading);
    EXPECT_TRUE(badReading.hasFailed()) << "a state beyond the four";
    // The rejected value is not stored: the door keeps the state from the good record.
    EXPECT_EQ(loaded->state, DoorState::Open);
}
