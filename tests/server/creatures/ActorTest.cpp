/*
 * Follows an actor from construction and set-up through death, rising or removal, and checks how
 * it picks one behaviour among several. The ActorTest cases mostly make monsters in the fixture's
 * game and move time on with game->update, while deletion waits for updateDelayedEvents. Stream 0
 * of the fixture's random generator is shared by whatever is constructed, so the order of
 * construction matters where seeds are compared. The behaviour choice is tested apart, by calling
 * thinkBehaviors on a bare actor whose fake behaviours write each call into one log.
 */
#include "core/RandomSystem.h"
#include "server/behaviors/BehaviorIdle.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"
#include "tests/core/CapturedLog.h"
#include "tests/server/creatures/ActorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using testing_support::ActorFixture;

class ActorTest : public ActorFixture
{
protected:
    // Keeps the order of the actor's list, which matters because thinkBehaviors asks the
    // behaviours from front to back.
    std::vector<int32_t> behaviorTypes(const Actor& actor) const
    {
        std::vector<int32_t> out;
        for (const auto& behavior : actor.behaviors)
            out.push_back(behavior->getType());
        return out;
    }
    // Searches the whole entity table and returns the stack size of each item on the ground,
    // whatever the item is. It gives money piles only in a test where nothing else is dropped.
    // Sorting makes the result independent of the table places the piles landed in.
    std::vector<int32_t> groundMoney() const
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < Game::EntityTableSize; ++i)
            if (const auto* ground = dynamic_cast<const ItemGround*>(game->getEntity(i)))
                if (const Item* item = ground->getItem())
                    out.push_back(item->stackCount);
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(ActorTest, ConstructionMakesAGenericMonsterAndAdvancesStreamZero)
{
    // A copy taken before the actor exists, so it can repeat the draws that the constructor makes
    // from the fixture's generator.
    RandomSystem replay = random;
    const Actor actor;
    // The activity timer draws first (two steps); the seed is the state of the stream's last step.
    const float activity = 0.5f + replay.nextFloat(0) * (0.6f - 0.5f);
    // Read straight after construction, this is the state the constructor left behind, and it has
    // to be the appearance seed too.
    const uint32_t seed = random.getState(0);
    bool seedIsTheNextState = false;
    // Steps the copy forward until it reaches the seed, giving up after 16 steps, so the test does
    // not depend on how many draws the constructor makes. Reaching it counts only if the step also
    // fits the generator's formula, state x 724605 + 1977310, in unsigned 32-bit arithmetic that
    // wraps around.
    for (int steps = 0; steps < 16 && !seedIsTheNextState; ++steps)
    {
        const uint32_t before = replay.getState(0);
        seedIsTheNextState = replay.nextState(0) == seed && before * 724605u + 1977310u == seed;
    }
    EXPECT_TRUE(seedIsTheNextState);

    ASSERT_NE(actor.getCharacterClass(), nullptr);
    EXPECT_EQ(actor.getCharacterClass()->getEntryName(), "ClassMonsterGeneric");
    EXPECT_GT(actor.maxHealth, 0);
    EXPECT_EQ(actor.health, actor.maxHealth) << "refilled";
    EXPECT_EQ(actor.countStatusEffectsOfDefinition(entry("StatusEffectBasicRegen")), 1);
    EXPECT_TRUE(actor.activityTimer.active);
    EXPECT_FLOAT_EQ(actor.activityTimer.duration, activity);
    EXPECT_GE(actor.activityTimer.duration, 0.5f);
    EXPECT_LE(actor.activityTimer.duration, 0.6f);
    EXPECT_EQ(static_cast<uint32_t>(actor.appearanceSeed), seed);
    // Nothing may draw from stream 0 after the seed was taken, or the state would have moved on.
    EXPECT_EQ(random.getState(0), seed);
    // The seven timers, registered after the Sentient's own, in their order.
    const std::vector<const RandomTimer*> expected{&actor.deathTimer,    &actor.activityTimer,  &actor.sensesTimer,
                                                   &actor.hearingTimer,  &actor.knowledgeTimer, &actor.moraleTimer,
                                                   &actor.productionTimer};
    // Seven entries must exist before end() - 7 is formed below. The comparison is by address, so
    // it proves that the actor's own timers are registered, in this order, at the end of the list.
    ASSERT_GE(actor.timers.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), actor.timers.end() - 7));
    EXPECT_EQ(actor.getItems().getGroupSize(InventoryGroupIndex::Loot), Actor::LootPlaces);
}

// The set-up of three types worked out from their entries (the stat rules of a monster are the
// class's until the monster stat rules come, so only the set-up's own values are checked).
TEST_F(ActorTest, SetUpDigestOfThreeTypes)
{
    Actor* brute = monster("MonsterBrute", 3);
    Actor* raider = monster("MonsterBruteRaider", 3);
    Actor* townsman = monster("MonsterTownsman", 5);

    EXPECT_EQ(brute->archetype, settings.findMonsterArchetype("ArchetypeBrute"));
    EXPECT_NE(brute->monsterAttributes, nullptr);
    EXPECT_EQ(brute->getCharacterClass()->getEntryName(), "ClassMonsterMelee");
    EXPECT_EQ(brute->getStat(CharacterStat::Level), 3);
    // Attributes at level 3: base + trunc(per level x 2).
    const int32_t attributes[] = {15, 9, 14, 3, 4, 1};
    // Relies on the six base attributes following one another from BaseStrength on. The factor of
    // 2 in the sums is level 3 less one.
    for (int32_t a = 0; a < 6; ++a)
        EXPECT_EQ(brute->getStat(CharacterStat::BaseStrength + a), attributes[a]) << a;
    // 1.5 x 9 is 13.5, and adding 0.5 before the floor rounds it up to 14.
    EXPECT_EQ(brute->baseMovement, 14) << "floor(1.5 x 9 + 0.5)";
    EXPECT_GE(brute->sprintSpeed, 12);
    EXPECT_LE(brute->sprintSpeed, 15);
    EXPECT_FLOAT_EQ(brute->activationDistance, 400.0f);
    EXPECT_FLOAT_EQ(brute->alpha, 0.75f);
    // The Fire value below shows that archetype and type are added together, -2 + 5 = 3, rather
    // than one replacing the other.
    EXPECT_EQ(brute->baseResistances[DamageType::Physical], 4);
    EXPECT_EQ(brute->baseResistances[DamageType::Fire], 3) << "-2 of the archetype, 5 of the type";
    EXPECT_EQ(brute->countStatusEffectsOfDefinition(entry("EnhancementThick")), 1);
    EXPECT_NE(brute->findSkillNamed("SkillShot"), nullptr) << "the archetype's skill";
    EXPECT_NE(brute->findSkillNamed("SkillBurst"), nullptr) << "the type's skill";
    EXPECT_EQ(behaviorTypes(*brute), (std::vector<int32_t>{ActorBehavior::Melee, ActorBehavior::Idle}));
    EXPECT_FLOAT_EQ(brute->radius, 6.0f);
    EXPECT_FLOAT_EQ(brute->moraleBase, 30.0f);
    EXPECT_FLOAT_EQ(brute->morale, 30.0f);
    EXPECT_FALSE(brute->npc);
    EXPECT_FALSE(brute->active);
    EXPECT_LE(brute->activityTimer.duration, 0.6f) << "SensesTime 2 leaves the 0.5..0.6 s activity timer alone";
    EXPECT_EQ(brute->getStat(CharacterStat::Skill1), 3);
    EXPECT_EQ(brute->health, brute->maxHealth);
    EXPECT_GT(brute->maxHealth, 0) << "the enhancement took health, the final stats gave it back";

    EXPECT_FLOAT_EQ(raider->moraleBase, 45.0f) << "the type's own morale";
    // The same archetype family and level, yet separate seeds: each actor takes its own from the
    // generator.
    EXPECT_NE(raider->nameSeed, brute->nameSeed);
    EXPECT_NE(raider->appearanceSeed, brute->appearanceSeed);

    EXPECT_TRUE(townsman->npc);
    EXPECT_TRUE(townsman->isNpc());
    EXPECT_TRUE(townsman->flags & EntityFlags::TakeNoDamage) << "CanBeHurt 0";
    // The shorter time wins: 0.3 is below the 0.5 to 0.6 range and replaces it, while the brute's
    // 2 above is longer and changes nothing.
    EXPECT_FLOAT_EQ(townsman->activityTimer.duration, 0.3f) << "SensesTime 0.3 shortens the activity timer";
    EXPECT_EQ(townsman->getCharacterClass()->getEntryName(), "ClassMonsterGeneric");
    ASSERT_EQ(townsman->behaviors.size(), 2u);
    // The cast gives null for another kind of behaviour, so the check after it also proves that
    // Idle stands second.
    const auto* idle = dynamic_cast<const BehaviorIdle*>(townsman->behaviors[1].get());
    ASSERT_NE(idle, nullptr);
    EXPECT_FLOAT_EQ(idle->idleDistance, 55.0f) << "the archetype's IdleData";
    EXPECT_EQ(idle->owner, townsman);
    EXPECT_NE(idle, brute->behaviors[1].get()) << "every actor owns its own behaviours";
}

TEST_F(ActorTest, RestoringSkipsTheRandomParts)
{
    // A lurker always hides and carries its type's random enhancement, unless it is restored.
    Actor* fresh = monster("MonsterLurker", 2);
    // Both random results are certain for this type, which makes their absence in the restored
    // actor below meaningful and not a matter of luck.
    EXPECT_TRUE(fresh->flags & EntityFlags::Hidden);
    EXPECT_EQ(fresh->countStatusEffectsOfDefinition(entry("EnhancementMinorSpikes")), 1);
    Actor restored;
    // The last argument marks a restored actor. Type and level equal those of the fresh one, so
    // the differences come from that flag.
    restored.initFromDefinition(type("MonsterLurker"), 2, true);
    EXPECT_FALSE(restored.flags & EntityFlags::Hidden);
    EXPECT_EQ(restored.countStatusEffectsOfDefinition(entry("EnhancementMinorSpikes")), 0);
    EXPECT_EQ(restored.countStatusEffectsOfDefinition(entry("EnhancementThick")), 1) << "fixed ones stay";
}

TEST_F(ActorTest, DyingWithoutADyingAnimationWalksThroughEveryLifeState)
{
    connectPlayer("Ann", 2, 40.0f, 40.0f);
    Actor* brute = monster("MonsterBrute", 3);
    // Becomes null when the actor is deleted. The plain pointer would dangle, so the end of the
    // test asks this one.
    const SafePointer watch(brute);
    // The amount does not divide evenly: 2003 makes five piles of 400 and a rest of 3, and the
    // sorted list below starts with the rest.
    brute->setStat(CharacterStat::Money, 2003);
    brute->health = 0;

    game->update(0.1f);
    EXPECT_EQ(brute->lifeState, ActorLifeState::Dead) << "no dying frames: Dead in the same tick";
    EXPECT_TRUE(brute->deathHandled);
    EXPECT_EQ(brute->getStat(CharacterStat::Money), 0);
    EXPECT_EQ(groundMoney(), (std::vector<int32_t>{3, 400, 400, 400, 400, 400}));
    EXPECT_FLOAT_EQ(brute->deathTimer.duration, 2.0f) << "DeathFadeTime";

    // The death timer holds 2 seconds. The first update leaves 1 second, so the actor stays Dead;
    // the second uses it up and fading starts with a new timer.
    game->update(1.0f);
    EXPECT_EQ(brute->lifeState, ActorLifeState::Dead);
    game->update(1.0f);
    EXPECT_EQ(brute->lifeState, ActorLifeState::Fading);
    EXPECT_FLOAT_EQ(brute->deathTimer.duration, 1.5f) << "RemoveFadeTime + 0.5";

    game->update(1.5f);
    EXPECT_EQ(brute->lifeState, ActorLifeState::Removed);
    // A second and third tick while Removed post more "delete" events: the first deletes the
    // actor, the others find nobody.
    brute->update(0.1f);
    brute->update(0.1f);
    // The deletion happens here and not in update(), so brute must not be used from this line on.
    game->updateDelayedEvents(0.0f);
    EXPECT_EQ(watch.get(), nullptr);
    // Runs the queue once more after the actor is gone, to show that nothing left in it trips over
    // the deleted actor.
    game->updateDelayedEvents(0.0f);
}

TEST_F(ActorTest, DeathWorkRunsOnceAndAnUndeadKillerRaisesItsVictim)
{
    connectPlayer("Ann", 2, 40.0f, 40.0f);
    Actor* killer = monster("MonsterBruteRaider", 3, 12.0f, 10.0f);
    Actor* victim = monster("MonsterBrute", 3);
    // The killer has to be known before the death is handled, since the raise time and the risen
    // effect are settled in that same tick.
    victim->recordKiller(killer);
    victim->health = 0;

    game->update(0.1f);
    EXPECT_EQ(victim->lifeState, ActorLifeState::Dead);
    EXPECT_FLOAT_EQ(victim->deathTimer.duration, 3.0f) << "the killer's VictimRaiseDeadTime";
    EXPECT_EQ(victim->countStatusEffectsOfDefinition(entry("StatusEffectRisen")), 1);
    // Death took the money once. Putting 10 back makes a second run visible, because it would take
    // these as well.
    victim->setStat(CharacterStat::Money, 10);
    game->update(0.1f);
    EXPECT_EQ(victim->getStat(CharacterStat::Money), 10) << "the death work ran once";

    // With the 0.1 of the update before, more than the 3 seconds of the raise timer have passed,
    // so the victim rises instead of fading.
    game->update(3.0f);
    EXPECT_EQ(victim->lifeState, ActorLifeState::Alive);
    EXPECT_EQ(victim->health, victim->maxHealth);
    EXPECT_FALSE(victim->firstLife);

    // A unique monster never rises.
    Actor* unique = monster("MonsterBrute", 3, 20.0f, 20.0f);
    // The same killer and the same type as before, so rarity is what prevents the rise. The timer
    // then falls back from the killer's 3 seconds to the victim's own 2.
    unique->rarity = MonsterRarity::Unique;
    unique->recordKiller(killer);
    unique->health = 0;
    game->update(0.1f);
    EXPECT_FALSE(unique->shouldRiseUndead());
    EXPECT_FLOAT_EQ(unique->deathTimer.duration, 2.0f) << "its own DeathFadeTime";
}

TEST_F(ActorTest, ActivityFollowsTheNearestPlayerAndSleepingActorsStopEarly)
{
    Player* player = connectPlayer("Ann", 2, 10.0f, 10.0f);
    // Placed 399 away along y alone, just inside the limit of 400, so the distance needs no
    // working out.
    Actor* brute = monster("MonsterBrute", 3, 10.0f, 10.0f + 399.0f);
    // Makes the next activity test due at once; otherwise an update of 0.01 would fall inside the
    // current wait of at least 0.5 seconds.
    brute->activityTimer.remaining = 0.0f;
    game->update(0.01f);
    EXPECT_TRUE(brute->active) << "399 is within IdleDistance 400";
    EXPECT_GE(brute->activityTimer.duration, 0.5f);
    EXPECT_LE(brute->activityTimer.duration, 0.6f);

    // The player moves beyond 1000: an idle actor falls asleep and is tested every 1.0..1.2 s.
    player->setPosition(at(2, 10.0f, 10.0f + 1500.0f));
    // The player is now at y 1510 and the brute at about 409, some 1101 apart, which is beyond
    // 1000. The timer is run down again so that the change is noticed in the next update.
    brute->activityTimer.remaining = 0.0f;
    game->update(0.01f);
    EXPECT_FALSE(brute->active);
    EXPECT_GE(brute->activityTimer.duration, 1.0f);
    EXPECT_LE(brute->activityTimer.duration, 1.2f);
}

TEST_F(ActorTest, AMissingBehaviourDataEntryLogsOnceAndTakesTheDefault)
{
    // Has to exist before the settings are loaded, since the warnings are written during loading.
    CapturedLog log;
    game->loadSettings();
    int32_t missing = 0;
    for (const CapturedLog::Line& line : log.lines())
        if (line.text == "Couldn't find behavior data BehaviorDataMissing\n")
            ++missing;
    // Exactly one line is wanted, not just its presence: a missing entry must not be reported
    // again for each use.
    EXPECT_EQ(missing, 1);
    EXPECT_TRUE(log.contains("Unknown ActorBehavior name Wander")) << "an unknown kind is Sleep";
    const BehaviorStack* stack = game->findBehaviorStack(settings.findMonsterArchetype("ArchetypeBrute"));
    ASSERT_NE(stack, nullptr);
    // Reads the shared prototype rather than a living actor's behaviour, so the default is checked
    // where the settings put it. Place 1 is Idle in this stack.
    const auto* idle = dynamic_cast<const BehaviorIdle*>(stack->getPrototypes()[1].get());
    ASSERT_NE(idle, nullptr);
    EXPECT_FLOAT_EQ(idle->idleDistance, 77.0f) << "BehaviorDataDefaultIdle";
    // The lurker's empty IdleData logs nothing and takes the default too.
    const BehaviorStack* lurker = game->findBehaviorStack(settings.findMonsterArchetype("ArchetypeLurker"));
    ASSERT_NE(lurker, nullptr);
    const auto* lurkerIdle = dynamic_cast<const BehaviorIdle*>(lurker->getPrototypes()[1].get());
    ASSERT_NE(lurkerIdle, nullptr);
    EXPECT_FLOAT_EQ(lurkerIdle->idleDistance, 77.0f);
    const BehaviorStack* sleeper = game->findBehaviorStack(settings.findMonsterArchetype("ArchetypeSleeper"));
    ASSERT_NE(sleeper, nullptr);
    // Guards the index 2 below. The behaviour with the unknown name keeps its place in the list
    // and becomes Sleep, instead of being dropped.
    ASSERT_EQ(sleeper->getPrototypes().size(), 3u);
    EXPECT_EQ(sleeper->getPrototypes()[2]->getType(), ActorBehavior::Sleep);
}

// ---- The behaviour choice, with behaviours whose answers the test sets.

class FakeBehavior : public BehaviorBase
{
public:
    // The log is held by reference and shared by the fakes of a test, which puts their calls in
    // one common order. It has to outlive them.
    FakeBehavior(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log)
    {
        // The base class list holds the address of this member, which lets the actor run the
        // timer. The object must therefore stay where it is; the actor keeps it behind a
        // unique_ptr.
        timers.push_back(&timer);
    }
    void copySettings(const BehaviorBase&) override {}
    int32_t getType() const override { return ActorBehavior::Idle; }
    // Notes that it was asked and then gives the answer set by the test, so the log shows both who
    // was asked and who was left out.
    bool wantsToStart() override
    {
        log.push_back(name + " asked");
        return wantsStart;
    }
    bool wantsToContinue() override
    {
        log.push_back(name + " continue?");
        return wantsGoOn;
    }
    // Leaves no trace in the log, unlike the other questions, so the expected lists do not mention
    // it.
    bool mustContinue() override { return must; }
    void start() override { log.push_back(name + " start"); }
    void stop() override { log.push_back(name + " stop"); }
    void update(float) override { log.push_back(name + " update"); }
    void onEvent(int32_t kind, int32_t) override { log.push_back(name + " event " + std::to_string(kind)); }
    // Worded differently from onEvent, so the log tells whether the actor treated this behaviour
    // as the running one.
    void onEventInactive(int32_t kind, int32_t) override
    {
        log.push_back(name + " inactive event " + std::to_string(kind));
    }

    std::string name;
    std::vector<std::string>& log;
    bool wantsStart = false;
    // True from the start, so a running fake goes on until a test says otherwise.
    bool wantsGoOn = true;
    bool must = false;
    RandomTimer timer;
};

class BehaviorChoiceTest : public ActorFixture
{
protected:
    // The order of these two calls is the priority in the tests below: Melee comes first and is
    // asked before Idle.
    BehaviorChoiceTest()
    {
        melee = add("Melee");
        idle = add("Idle");
    }
    // The actor's list owns the new behaviour. The returned pointer stays valid when the list
    // grows, because only the unique_ptr moves and not the object.
    FakeBehavior* add(const char* name)
    {
        actor.behaviors.push_back(std::make_unique<FakeBehavior>(name, log));
        actor.behaviors.back()->owner = &actor;
        return static_cast<FakeBehavior*>(actor.behaviors.back().get());
    }
    // One round of choice, 0.25 seconds long. The log is emptied first, so the returned copy holds
    // the calls of this round only.
    std::vector<std::string> tick()
    {
        log.clear();
        actor.thinkBehaviors(0.25f);
        return log;
    }

    // Declared before the actor, so it is destroyed after the actor and the fakes that refer to
    // it.
    std::vector<std::string> log;
    Actor actor;
    FakeBehavior* melee = nullptr;
    FakeBehavior* idle = nullptr;
};

TEST_F(BehaviorChoiceTest, AnEarlierBehaviourThatWantsToStartKeepsTheLaterOnesUnasked)
{
    melee->wantsStart = true;
    idle->wantsStart = true;
    // Idle would start too, but Melee's yes ends the search before Idle is asked. In the next tick
    // Melee runs and has nobody ahead of it, so only its own wish to continue is checked.
    EXPECT_EQ(tick(), (std::vector<std::string>{"Melee asked", "Melee start", "Melee update"}));
    EXPECT_EQ(tick(), (std::vector<std::string>{"Melee continue?", "Melee update"})) << "the running one is not asked";
}

TEST_F(BehaviorChoiceTest, ABehaviourStoppedInThisTickIsNotAskedAgainUntilTheNext)
{
    melee->wantsStart = true;
    idle->wantsStart = true;
    tick();
    melee->wantsGoOn = false;
    // Set by hand so that the last check can see the flag being cleared by the restart.
    melee->finished = true;
    // Melee still has wantsStart set, yet it does not get its turn back in the tick that stopped
    // it, so the search goes on to Idle.
    EXPECT_EQ(tick(), (std::vector<std::string>{"Melee continue?", "Melee stop", "Idle asked", "Idle start",
                                                "Idle update"}));
    // Idle is willing to go on, but that does not protect it from an earlier behaviour. It is
    // stopped before Melee starts, so two are never running together.
    EXPECT_EQ(tick(), (std::vector<std::string>{"Idle continue?", "Melee asked", "Idle stop", "Melee start",
                                                "Melee update"}))
        << "next tick the earlier one takes over again";
    EXPECT_FALSE(melee->finished) << "cleared before every start";
}

TEST_F(BehaviorChoiceTest, MustContinueHoldsAgainstAnEarlierBehaviour)
{
    idle->wantsStart = true;
    tick();
    idle->must = true;
    melee->wantsStart = true;
    // Melee wants to start and is ahead in the list, but is not asked either. Once the flag is
    // dropped, the usual takeover follows.
    EXPECT_EQ(tick(), (std::vector<std::string>{"Idle update"})) << "not even asked whether it goes on";
    idle->must = false;
    EXPECT_EQ(tick(), (std::vector<std::string>{"Idle continue?", "Melee asked", "Idle stop", "Melee start",
                                                "Melee update"}));
}

TEST_F(BehaviorChoiceTest, NothingRunsWhenNobodyWantsToAndTimersRunForEveryBehaviour)
{
    idle->timer.active = true;
    idle->timer.remaining = 0.3f;
    EXPECT_EQ(tick(), (std::vector<std::string>{"Melee asked", "Idle asked"}));
    EXPECT_EQ(actor.currentBehavior, nullptr);
    // The timer counts down by the length of the tick, 0.3 - 0.25 = 0.05. The next tick takes it
    // past zero, although Idle was never started.
    EXPECT_FLOAT_EQ(idle->timer.remaining, 0.05f);
    tick();
    EXPECT_TRUE(idle->timer.isExpired()) << "a timer of a behaviour that is not running still expires";
}

TEST_F(BehaviorChoiceTest, SimpleEventsReachTheRunningOneAndTheOthersInactive)
{
    idle->wantsStart = true;
    tick();
    log.clear();
    actor.handleSimpleEvent(SimpleEvent::PathFindingFailed, nullptr);
    // The event goes through the list in its own order, so the inactive Melee hears of it before
    // the running Idle. The 4 is the number of PathFindingFailed.
    EXPECT_EQ(log, (std::vector<std::string>{"Melee inactive event 4", "Idle event 4"}));
}

TEST_F(ActorTest, ASleepBehaviourFirstRunsNothingElse)
{
    Actor* sleeper = monster("MonsterSleeper", 1);
    // The premise: the actor is awake, so it is the Sleep behaviour, and not inactivity, that
    // keeps the others from running.
    ASSERT_TRUE(sleeper->active) << "StartActive";
    // Several ticks, so that a later behaviour would have had the chance to take over from the
    // first.
    for (int i = 0; i < 3; ++i)
        sleeper->thinkBehaviors(0.5f);
    ASSERT_NE(sleeper->currentBehavior, nullptr);
    EXPECT_EQ(sleeper->currentBehavior, sleeper->behaviors.front().get());
    EXPECT_EQ(sleeper->currentBehavior->getType(), ActorBehavior::Sleep);
}
}
