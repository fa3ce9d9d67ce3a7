// Traps that objects carry and traps lying on the ground: the life of a trap from arming to going
// off (disarms, duds, repeated triggers, a victim that walked away), a projectile trap that stays
// armable while its projectile flies, a skill name without a definition, and the ground trap's
// looks for victims, its removal and its save record.
#include "core/BitStream.h"
#include "server/objects/Projectile.h"
#include "server/objects/Trap.h"
#include "server/objects/TrapGround.h"
#include "tests/server/objects/ProjectileFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using testing_support::ProjectileFixture;
using testing_support::TestEntity;

// Chances are 0 or 1 throughout, so no test depends on a roll. TrapBase sets a certain trigger and
// the texts and sounds that the tests look for, and each later entry changes only the keys it is
// about.
const char* const trapDefinitions = R"(
ProjDart
{
	Type			Projectile
	ProjectileType		Normal
	Speed			10
}
SkillDart
{
	Type			Skill
	SkillType		DirectDamage
	DamageType		Physical
	ProjDamageType		Physical
	RequiredEnemyStatus	Normal
	EnemyEvent		None
	MaxUserRarity		Boss
	StatReq			None
	UpgradeItemType		Other
	Projectile		ProjDart
	ProjMinDamage		3
	ProjMaxDamage		5
}
TrapBase
{
	Type			Trap
	TriggerChance		1
	TriggerSound		"Sounds/click.ogg"
	DisarmSound		"Sounds/disarm.ogg"
	TrapPrint		"TrapSprung"
	Alpha			1
	ModelName		"Models/plate.mdl"
}
TrapPlain		{ Base TrapBase }
TrapNeverArms		{ Base TrapBase TriggerChance 0 }
TrapDisarmable		{ Base TrapBase CanBeDisarmed 1 }
TrapDud			{ Base TrapBase DudChance 1 }
TrapRepeating		{ Base TrapBase MultipleTriggers 1 CanBeDisarmed 1 }
TrapShortReach		{ Base TrapBase MaxVictimRange 10 InterruptsVictim 1 }
TrapDart		{ Base TrapBase Skill SkillDart }
TrapUnknownSkill	{ Base TrapBase Skill SkillNobodyWrote }
GroundPlate		{ Base TrapBase ThinkTime 0 TriggerDistance 5 MultipleTriggers 1 TriggerName "PlateSwitch" }
GroundSlowPlate		{ Base TrapBase ThinkTime 1 TriggerDistance 5 MultipleTriggers 1 }
GroundFailingMine	{ Base TrapBase TriggerChance 0 TriggerDistance 5 }
GroundDartMine		{ Base TrapBase Skill SkillDart TriggerDistance 5 }
)";

class TrapTest : public ProjectileFixture
{
protected:
    TrapTest()
    {
        define(trapDefinitions);
        // The carrier's Skill1 of 4 is what the dart's level is checked against. The watcher
        // stands 2 away on the same level, where it receives the announcements and sounds, and it
        // is also the player that the ground traps find.
        carrier = creature(2, 10.0f, 10.0f);
        carrier->setStat(CharacterStat::Skill1, 4);
        watcher = connectPlayer("watcher", 2, 12.0f, 10.0f);
    }

    // The trap belongs to the caller and not to the game, so it dies at the end of the caller's
    // scope or at a reset. The owner is set before the definition is read.
    std::unique_ptr<Trap> makeTrap(const char* name)
    {
        auto trap = std::make_unique<Trap>();
        trap->setOwner(carrier);
        trap->setEntry(entry(name));
        return trap;
    }
    // The announcements of traps going off that the watching player received.
    int announcements() const
    {
        // This is a running total over the whole test, so a loop has to subtract the count it took
        // before its own trap.
        const std::vector<std::string> lines = linesOf(watcher);
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("TrapSprung") != std::string::npos;
        }));
    }
    std::vector<std::string> soundsHeard() const
    {
        std::vector<std::string> names;
        // A watcher without a client gives an empty list, not a failure.
        if (const ServerClient* client = server.findClientOfPlayer(watcher))
            for (const auto& sound : client->soundEvents)
                names.push_back(sound.name);
        return names;
    }
    TestEntity* carrier = nullptr;
    Player* watcher = nullptr;
};

// One arming and the state it leaves behind. A trap can be spent without having gone off, which is
// why the two are separate expectations.
struct LifecycleCase
{
    const char* trap;
    int32_t disarmSkill;   // the victim's DisarmTrap
    float victimDistance;  // from the carrier when the trap goes off
    bool triggered;
    bool spent;
    bool wentOff;          // announced
    bool canFireAgain;
};
}

// Both delays are 0, so "Activate" runs within the "Trigger" handling of an arming without delay.
TEST_F(TrapTest, TheLifeOfATrapFromArmingToItsEnd)
{
    // A disarmed trap is spent without being triggered. A dud, or a victim 30 away with
    // MaxVictimRange 10, is triggered and spent but announces nothing. TrapRepeating goes off in
    // spite of CanBeDisarmed and a skill of 10, because disarming does not stop a repeating trap,
    // and it can fire again although it is marked spent.
    const LifecycleCase cases[] = {
        {"TrapPlain", 0, 5.0f, true, true, true, false},
        {"TrapNeverArms", 0, 5.0f, false, false, false, true},
        {"TrapDisarmable", 10, 5.0f, false, true, false, false},
        {"TrapDisarmable", 0, 5.0f, true, true, true, false},
        {"TrapDud", 0, 5.0f, true, true, false, false},
        {"TrapRepeating", 10, 5.0f, false, true, true, true},
        {"TrapShortReach", 0, 5.0f, true, true, true, false},
        {"TrapShortReach", 0, 30.0f, true, true, false, false},
    };
    for (const LifecycleCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.trap) + " skill " + std::to_string(c.disarmSkill) + " at " +
                     std::to_string(c.victimDistance));
        TestEntity* victim = creature(2, 10.0f + c.victimDistance, 10.0f);
        victim->setStat(CharacterStat::DisarmTrap, c.disarmSkill);
        // Opening a chest leaves a UseEntity event pending for 3 seconds, which gives an
        // interrupting trap something to cancel.
        victim->startUsingEntity(TimedAction::OpeningChest, 3.0f, nullptr);
        std::unique_ptr<Trap> trap = makeTrap(c.trap);
        const int before = announcements();
        // With a delay of 0 the whole life of the trap runs inside this call, so its state can be
        // checked right after it.
        trap->tryTrigger(0.0f, victim);
        EXPECT_EQ(trap->triggered, c.triggered);
        EXPECT_EQ(trap->spent, c.spent);
        EXPECT_EQ(announcements() - before, c.wentOff ? 1 : 0);
        EXPECT_EQ(trap->canStillFire(), c.canFireAgain);
        // Only TrapShortReach with its victim at distance 5 gets here. At distance 30 it does not
        // go off, so nothing is expected of the opening.
        if (trap->interruptsVictim && c.wentOff)
        {
            EXPECT_EQ(game->findDelayedEvent(Sentient::eventType(CreatureEvent::UseEntity), victim), nullptr)
                << "going off stops the victim's opening";
        }
    }
}

TEST_F(TrapTest, ADisarmedTrapPlaysItsDisarmSoundAndNeverTheTriggerSound)
{
    TestEntity* victim = creature(2, 11.0f, 10.0f);
    victim->setStat(CharacterStat::DisarmTrap, 10);
    std::unique_ptr<Trap> trap = makeTrap("TrapDisarmable");
    trap->tryTrigger(0.0f, victim);
    // The whole list is compared, so a trigger sound before or after the disarm sound would fail
    // as well.
    EXPECT_EQ(soundsHeard(), (std::vector<std::string>{"Sounds/disarm.ogg"}));
    // The second arming finds the trap already spent and has to end without an announcement.
    trap->tryTrigger(0.0f, victim);
    EXPECT_EQ(announcements(), 0) << "a spent trap does not arm again";
}

TEST_F(TrapTest, ARepeatingTrapReplacesItsPendingTriggerOnEveryArming)
{
    TestEntity* victim = creature(2, 11.0f, 10.0f);
    std::unique_ptr<Trap> trap = makeTrap("TrapRepeating");
    // A delay of 5 seconds keeps the Trigger event pending, so the second call meets the first
    // one's event.
    trap->tryTrigger(5.0f, victim);
    trap->tryTrigger(5.0f, victim);
    // An update of zero seconds brings no event due, so the count shows only what arming and
    // cancelling left behind.
    game->updateDelayedEvents(0.0f);
    EXPECT_EQ(game->countDelayedEvents(), 1) << "the earlier Trigger was cancelled";
    EXPECT_EQ(announcements(), 0) << "not gone off yet";
    // The pending event refers to the trap, so destroying the trap has to drop it, or it would
    // later run on a dead object.
    trap.reset();
    game->updateDelayedEvents(0.0f);
    EXPECT_EQ(game->countDelayedEvents(), 0) << "a deleted trap takes its events with it";
}

TEST_F(TrapTest, AProjectileTrapStaysArmableWhileItsProjectileFlies)
{
    TestEntity* victim = creature(2, 30.0f, 10.0f);
    std::unique_ptr<Trap> trap = makeTrap("TrapDart");
    ASSERT_NE(trap->trapSkill, nullptr);
    // The trap launches its dart within this call, since there is no delay to wait for.
    trap->tryTrigger(0.0f, victim);
    Projectile* dart = trap->getLaunchedProjectile();
    ASSERT_NE(dart, nullptr);
    EXPECT_EQ(dart->getTargetEntity(), victim);
    EXPECT_EQ(dart->getLevel(), 4) << "the skill acts at its carrier's level";
    EXPECT_TRUE(trap->projectileOut);
    // While the dart is out the trap is not marked spent, which keeps it able to fire although it
    // is no repeating trap.
    EXPECT_FALSE(trap->spent);
    EXPECT_TRUE(trap->canStillFire());

    // Removing the dart from the game does not delete it, so the test does both, in this order.
    // The trap notices the loss by itself and can no longer fire.
    game->removeEntity(dart);
    delete dart;
    EXPECT_FALSE(trap->canStillFire()) << "its projectile is gone";
}

TEST_F(TrapTest, ASkillNameWithoutADefinitionMakesNoSkillAndTheTrapStillWorks)
{
    TestEntity* victim = creature(2, 11.0f, 10.0f);
    std::unique_ptr<Trap> trap = makeTrap("TrapUnknownSkill");
    // An unknown name leaves a null skill. The trap still goes through its life and announces
    // itself, so code that uses the skill has to allow for null.
    EXPECT_EQ(trap->trapSkill, nullptr);
    trap->tryTrigger(0.0f, victim);
    EXPECT_TRUE(trap->spent);
    EXPECT_EQ(announcements(), 1);
}

// ---- Ground traps

class GroundTrapTest : public TrapTest
{
protected:
    // The carried trap is made only by createTrap, after placing has loaded the entry. The tests
    // reach it through getTrap.
    TrapGround* lay(const char* name, float x, float y)
    {
        TrapGround* ground = place<TrapGround>(name, 2, x, y);
        ground->createTrap();
        return ground;
    }
};

TEST_F(GroundTrapTest, ThinkTimeZeroLooksAtEveryUpdateAndOneSecondOnlyOnceASecond)
{
    // Both plates have the watcher within their distance of 5, one at 1 and the other at 2. They
    // are updated directly, so each announcement can be put down to one plate.
    TrapGround* plate = lay("GroundPlate", 13.0f, 10.0f);
    TrapGround* slowPlate = lay("GroundSlowPlate", 12.0f, 12.0f);
    for (int i = 0; i < 3; ++i)
        plate->update(0.125f);
    EXPECT_EQ(announcements(), 3);
    // Three updates add up to 0.375 seconds, less than the ThinkTime of 1, so only the first look
    // happens and the total goes from 3 to 4.
    for (int i = 0; i < 3; ++i)
        slowPlate->update(0.125f);
    EXPECT_EQ(announcements(), 4) << "the first look starts the timer";
    EXPECT_FALSE(deletePending(plate)) << "a repeating plate stays";
}

TEST_F(GroundTrapTest, AOneShotTrapWhoseRollFailedCountsAsFiredAndStays)
{
    TrapGround* mine = lay("GroundFailingMine", 13.0f, 10.0f);
    mine->update(0.125f);
    // The ground trap records the attempt and its carried trap the success, so with TriggerChance
    // 0 the first is set and the second is not.
    EXPECT_TRUE(mine->fired);
    EXPECT_FALSE(mine->getTrap()->triggered);
    // A further update gives the mine the chance to remove itself, which it must not do.
    mine->update(0.125f);
    EXPECT_FALSE(deletePending(mine));
    EXPECT_FALSE(mine->isSaved()) << "a fired trap is not saved";
}

TEST_F(GroundTrapTest, ADeadPlayerSetsOffAMineAndItGoesWhenItsDartIsGone)
{
    watcher->health = 0;
    TrapGround* mine = lay("GroundDartMine", 13.0f, 10.0f);
    mine->update(0.125f);
    Projectile* dart = mine->getTrap()->getLaunchedProjectile();
    ASSERT_NE(dart, nullptr) << "the nearest player is taken whether alive or not";
    // Removal is decided during an update, so the mine is updated once with the dart in flight and
    // once after it is gone.
    mine->update(0.125f);
    EXPECT_FALSE(deletePending(mine)) << "its dart still flies";
    game->removeEntity(dart);
    delete dart;
    mine->update(0.125f);
    EXPECT_TRUE(deletePending(mine));
}

TEST_F(GroundTrapTest, ANamedTriggerArmsThePlateAndTheSaveRecordRoundTrips)
{
    // The watcher is far outside the plate's distance of 5, so only the named trigger can set it
    // off.
    TrapGround* plate = lay("GroundPlate", 40.0f, 40.0f);
    TestEntity* source = creature(2, 40.0f, 41.0f);
    plate->onTrigger(source, "plateswitch");
    EXPECT_EQ(announcements(), 1) << "names compare without case";
    plate->onTrigger(source, "OtherSwitch");
    EXPECT_EQ(announcements(), 1);

    // The new name differs from the definition's PlateSwitch, which the second plate starts with,
    // so finding it there proves that it was read from the record.
    plate->setTriggerName("RenamedSwitch");
    BitStream saved;
    plate->writeSave(saved);
    TrapGround* loaded = lay("GroundPlate", 50.0f, 50.0f);
    BitStream reading;
    reading.assignBytes(saved.data(), static_cast<size_t>(saved.size()));
    loaded->readSave(150, reading);
    ASSERT_FALSE(reading.hasFailed());
    EXPECT_EQ(loaded->triggerName, "RenamedSwitch");
    BitStream again;
    loaded->writeSave(again);
    // The sizes have to match first, because the comparison reads as many bytes from the second
    // record as the first one holds. Comparing whole records also covers fields that are not
    // checked by name.
    ASSERT_EQ(again.size(), saved.size());
    EXPECT_TRUE(std::equal(saved.data(), saved.data() + saved.size(), again.data()));
}

// A ground trap and the trap it carries read the same entry for different keys, each kind once;
// a value the entry gains later is read for the next trap made from it, not for those made before.
TEST_F(GroundTrapTest, GroundTrapsOfOneDefinitionShareItsReadingUntilItChanges)
{
    TrapGround* first = lay("GroundPlate", 13.0f, 10.0f);
    // A name set on one ground trap must stay with it. The second one, made from the same entry,
    // still gets PlateSwitch.
    first->setTriggerName("Mine");
    TrapGround* second = lay("GroundPlate", 30.0f, 30.0f);
    EXPECT_EQ(second->triggerName, "PlateSwitch");
    EXPECT_EQ(second->triggerDistance, 5.0f);
    EXPECT_TRUE(second->multipleTriggers);
    EXPECT_EQ(second->getTrap()->triggerChance, 1.0f);
    EXPECT_EQ(second->getTrap()->trapPrint, "TrapSprung");

    DatabaseEntry* plate = entry("GroundPlate");
    // TriggerChance is read by the carried trap, MoveSpeed and Radius by the ground trap itself,
    // so both readings of the entry have to be renewed.
    plate->setKeyValue("TriggerChance", "0");
    plate->setKeyValue("MoveSpeed", "3");
    plate->setKeyValue("Radius", "2");
    TrapGround* third = lay("GroundPlate", 40.0f, 40.0f);
    EXPECT_EQ(third->getTrap()->triggerChance, 0.0f);
    EXPECT_EQ(third->moveSpeed, 3.0f);
    EXPECT_EQ(third->radius, 2.0f);
    // The second trap was made before the change and keeps what it read then: a chance of 1, and a
    // speed of 0 because the key was not there yet.
    EXPECT_EQ(second->getTrap()->triggerChance, 1.0f);
    EXPECT_EQ(second->moveSpeed, 0.0f);
}
