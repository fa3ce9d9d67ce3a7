// A town NPC's pastimes: the happiness thresholds that give its start chance, the choice of an
// activity by weight, the partner weights of money, regard and closeness, and the walk to the
// partner with its arrival and its give-up after ten failed path searches; a pastime that cannot
// be done ends in the tick it starts without being performed.
#include "core/Database.h"
#include "definitions/Activity.h"
#include "server/behaviors/BehaviorActivity.h"
#include "server/covenants/TownReputation.h"
#include "tests/server/game/TownFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using testing_support::TownFixture;
using testing_support::TownNpc;
namespace TownSlot = testing_support::TownSlot;

const char* const activityEntries =
    "ActivityIdle\n{\n\tType Activity\n\tMinHappiness -100\n\tMaxHappiness 100\n\tMaxMoneyMult 1000\n"
    "\tUseWeight 0\n\tNeedNpcType None\n}\n"
    "ActivityWalk\n{\n\tType Activity\n\tMinHappiness -100\n\tMaxHappiness 100\n\tMaxMoneyMult 1000\n"
    "\tUseWeight 3\n\tWalkToTarget 1\n\tNeedNpcType None\n}\n"
    "ActivitySad\n{\n\tType Activity\n\tMinHappiness -100\n\tMaxHappiness -50\n\tMaxMoneyMult 1000\n"
    "\tUseWeight 100\n\tNeedNpcType None\n}\n"
    "BehaviorDataUneven\n{\n\tType BehaviorData\n\tMinHappyLevel 10\n\tMinHappyLevel 0\n\tHappyActivityChance 1\n}\n";

class BehaviorActivityTest : public TownFixture
{
protected:
    void load(const std::string& entries = activityEntries)
    {
        loadTown("", entries);
        settings.buildActivityRegistry();
        settings.levelTileWidth = 32;
        settings.tileSize = 2.0f;
        settings.defaultNpcReputation = 50.0f;
    }

    BehaviorActivity& behaviourOf(Actor* npc)
    {
        behaviour = std::make_unique<BehaviorActivity>();
        behaviour->owner = npc;
        return *behaviour;
    }

    std::unique_ptr<BehaviorActivity> behaviour;
};
}

TEST_F(BehaviorActivityTest, TheFirstHappinessThresholdReachedGivesTheStartChance)
{
    load();
    TownNpc* man = townNpc(TownSlot::Man, "NpcTownsman");
    man->position.zone = 0;
    BehaviorActivity& activity = behaviourOf(man);
    activity.minHappyLevel = {60, 20};
    activity.happyActivityChance = {0.5f, 0.1f};
    struct Case
    {
        int32_t happiness;
        float chance; // 0: never, and no draw for it
    };
    for (const Case& c : {Case{65, 0.5f}, Case{25, 0.1f}, Case{15, 0.0f}})
    {
        man->setHappiness(c.happiness);
        activity.activityTimer.active = false;
        RandomSystem replay;
        replay.setState(0, random.getState(0));
        // "ActivityTime" 0: the timer starts, has run out at once and starts again; then the chance.
        replay.nextFloat(0);
        replay.nextFloat(0);
        const bool expected = c.chance > 0.0f && c.chance > replay.nextFloat(0);
        EXPECT_EQ(activity.wantsToStart(), expected) << c.happiness;
        EXPECT_EQ(random.getState(0), replay.getState(0)) << c.happiness;
    }

    // Lists of different lengths are both emptied: never.
    ASSERT_NE(g_database->findEntry("BehaviorDataUneven"), nullptr);
    activity.loadData(*g_database->findEntry("BehaviorDataUneven"));
    EXPECT_TRUE(activity.minHappyLevel.empty());
    EXPECT_TRUE(activity.happyActivityChance.empty());
    activity.activityTimer.active = false;
    EXPECT_FALSE(activity.wantsToStart());
}

TEST_F(BehaviorActivityTest, TheChoiceGoesByWeightAndWalkersAreTownsfolk)
{
    load();
    TownNpc* man = townNpc(TownSlot::Man, "NpcTownsman");
    man->setHappiness(0);
    BehaviorActivity& activity = behaviourOf(man);
    const Activity* idle = settings.activities().findExact("ActivityIdle");
    const Activity* walk = settings.activities().findExact("ActivityWalk");
    ASSERT_NE(walk, nullptr);
    // Weights 0 and 3: the walk on every draw but an exact 0 (the sad one is out of its range).
    for (int i = 0; i < 5; ++i)
    {
        RandomSystem replay;
        replay.setState(0, random.getState(0));
        const Activity* expected = replay.nextFloat(0) * 3.0f > 0.0f ? walk : idle;
        EXPECT_EQ(activity.chooseActivity(), expected);
    }
    // A warmaster does not walk to anyone: the idle one, weighing 0, is all that is left.
    TownNpc* warmaster = townNpc(TownSlot::Warmaster, "NpcWarmaster");
    warmaster->setHappiness(0);
    EXPECT_EQ(behaviourOf(warmaster).chooseActivity(), idle);
}

TEST_F(BehaviorActivityTest, PartnerWeightsBySignedFactors)
{
    load();
    TownNpc* man = townNpc(TownSlot::Man, "NpcTownsman");
    TownNpc* woman = townNpc(TownSlot::Woman, "NpcTownswoman");
    TownNpc* warmaster = townNpc(TownSlot::Warmaster, "NpcWarmaster");
    BehaviorActivity& activity = behaviourOf(man);
    Activity rules;
    activity.activity = &rules;
    const float width = 64.0f; // LevelTileWidth x TileSize
    struct Case
    {
        float good, bad, close, regard, distance;
        float weight;
    };
    // Worked out by hand: h = m x (e - 50) / 50 for good, m x (50 - e) / 50 for bad,
    // c x (1.05 - min(d, L) / L) for closeness; a factor 1 + h, or 1 / (1 - h) below 0.
    const Case cases[] = {
        {2.0f, 0.0f, 0.0f, 60.0f, 10.0f, 1.4f},
        {1.0f, 0.0f, 0.0f, 75.0f, 10.0f, 1.5f},
        {0.0f, 1.0f, 0.0f, 0.0f, 10.0f, 2.0f},
        {-1.0f, 0.0f, 0.0f, 100.0f, 10.0f, 0.5f},
        {0.0f, 1.0f, 0.0f, 60.0f, 10.0f, 1.0f}, // liked: the bad factor does not apply
        {0.0f, 0.0f, 1.0f, 50.0f, 0.0f, 2.05f},
        {0.0f, 0.0f, 1.0f, 50.0f, width / 2.0f, 1.55f},
        {0.0f, 0.0f, 1.0f, 50.0f, width * 2.0f, 1.05f},
    };
    for (const Case& c : cases)
    {
        rules.PickTargetMultGoodReputation = c.good;
        rules.PickTargetMultBadReputation = c.bad;
        rules.PickTargetMultCloseDistance = c.close;
        man->findReputationRecord(woman, true)->value = c.regard;
        woman->position = man->position;
        woman->position.x += c.distance;
        EXPECT_FLOAT_EQ(activity.partnerWeight(*woman), c.weight)
            << c.good << " " << c.bad << " " << c.close << " " << c.regard << " " << c.distance;
    }
    // Opposites only: one of its own sex weighs nothing.
    rules.PickTargetOppositeGender = true;
    EXPECT_GT(activity.partnerWeight(*woman), 0.0f);
    EXPECT_EQ(activity.partnerWeight(*warmaster), 0.0f);
}

TEST_F(BehaviorActivityTest, DistanceAloneDrawsNoTarget)
{
    load("ActivityNear\n{\n\tType Activity\n\tMinHappiness -100\n\tMaxHappiness 100\n\tMaxMoneyMult 1000\n"
         "\tUseWeight 1\n\tNeedNpcType None\n\tPickTargetMultCloseDistance 1\n}\n");
    TownNpc* man = townNpc(TownSlot::Man, "NpcTownsman");
    townNpc(TownSlot::Woman, "NpcTownswoman");
    man->setHappiness(0);
    BehaviorActivity& activity = behaviourOf(man);
    activity.start();
    EXPECT_FALSE(activity.finished);
    EXPECT_FALSE(activity.needsTarget);
    EXPECT_EQ(activity.target.get(), nullptr);
}

TEST_F(BehaviorActivityTest, TheWalkArrivesBelowAHundredAndGivesUpAfterTenFailures)
{
    load();
    TownNpc* man = townNpc(TownSlot::Man, "NpcTownsman");
    TownNpc* woman = townNpc(TownSlot::Woman, "NpcTownswoman");
    BehaviorActivity& activity = behaviourOf(man);
    Activity rules;
    rules.WalkToTarget = true;
    activity.activity = &rules;
    activity.mode = BehaviorActivity::Walking;
    activity.target = woman;
    activity.needsTarget = true;

    man->position = at(0, 0.0f, 0.0f);
    woman->position = at(0, 100.0f, 0.0f);
    activity.checkArrival = true;
    activity.update(0.1f);
    EXPECT_EQ(activity.mode, BehaviorActivity::Walking) << "exactly 100 walks on";
    EXPECT_FALSE(activity.checkArrival) << "a leg was issued";

    activity.onEvent(SimpleEvent::PathFindingSuccess, 0);
    woman->position.x = 99.0f;
    activity.update(0.1f);
    EXPECT_EQ(activity.mode, BehaviorActivity::Performing);
    EXPECT_TRUE(activity.continueTimer.active);

    // Each failed search is tried again at once, but ten in a row end the walk.
    activity.mode = BehaviorActivity::Walking;
    activity.pathFailures = 0;
    for (int32_t failure = 1; failure <= 9; ++failure)
    {
        activity.onEvent(SimpleEvent::PathFindingFailed, 0);
        EXPECT_FALSE(activity.finished) << failure;
    }
    activity.onEvent(SimpleEvent::PathFindingFailed, 0);
    EXPECT_TRUE(activity.finished);

    // A partner gone ends it at the next update.
    activity.finished = false;
    game->deleteEntity(woman, true);
    activity.update(0.1f);
    EXPECT_TRUE(activity.finished);
}

TEST_F(BehaviorActivityTest, APastimeThatCannotBeDoneEndsWithoutBeingPerformed)
{
    // A pickpocketing aimed at the trader, refused to a happily married NPC and to a thief whose
    // victim has no money; when it is performed the thief thinks better of its victim.
    load("ActivityPickpocket\n{\n\tType Activity\n\tMinHappiness -100\n\tMaxHappiness 100\n"
         "\tMaxMoneyMult 1000\n\tUseWeight 1\n\tNeedNpcType VendorBasic\n\tSteal 1\n\tStealSuccessChance 0\n"
         "\tRequiresNoHappyMarriage 1\n\tReputationChange 5\n}\n");
    settings.minReputationForHappyMarriage = 60.0f;
    struct Case
    {
        const char* what;
        bool happilyMarried;
        int32_t victimMoney;
        bool performed;
    };
    for (const Case& c : {Case{"happily married", true, 100, false}, Case{"an empty purse", false, 0, false},
                          Case{"possible", false, 100, true}})
    {
        TownNpc* man = townNpc(TownSlot::Man, "NpcTownsman");
        TownNpc* woman = townNpc(TownSlot::Woman, "NpcTownswoman");
        TownNpc* trader = townNpc(TownSlot::Trader, "NpcTrader");
        man->setHappiness(0);
        trader->setStat(CharacterStat::Money, c.victimMoney);
        if (c.happilyMarried)
        {
            ASSERT_TRUE(marryNpcs(man, woman, false));
            man->findReputationRecord(woman, false)->value = 80.0f;
        }
        // The pastime is the NPC's only behaviour and wants to start at once.
        auto pastime = std::make_unique<BehaviorActivity>();
        pastime->owner = man;
        pastime->minHappyLevel = {-100};
        pastime->happyActivityChance = {1.0f};
        BehaviorActivity& activity = *pastime;
        man->behaviors.clear();
        man->currentBehavior = nullptr;
        man->behaviors.push_back(std::move(pastime));

        man->thinkBehaviors(0.1f); // chosen, started and updated in the same tick
        EXPECT_EQ(man->currentBehavior, &activity) << c.what;
        ASSERT_NE(activity.activity, nullptr) << c.what;
        EXPECT_EQ(activity.target.get(), trader) << c.what;
        EXPECT_TRUE(activity.finished) << c.what << ": performed once, and not to be continued";
        EXPECT_EQ(man->findReputationRecord(trader, false) != nullptr, c.performed) << c.what;

        man->thinkBehaviors(0.1f); // stopped at the next tick
        EXPECT_NE(man->currentBehavior, &activity) << c.what;
        EXPECT_EQ(man->findReputationRecord(trader, false) != nullptr, c.performed) << c.what;
        for (Actor* npc : {static_cast<Actor*>(man), static_cast<Actor*>(woman), static_cast<Actor*>(trader)})
            game->deleteEntity(npc, true);
    }
}
