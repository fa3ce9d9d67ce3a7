// A town NPC's death: told once, by who killed it; the town turns on a killer of its own, and
// every NPC's record of the dead one turns dead.
#include "server/creatures/Actor.h"
#include "tests/server/game/TownFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace testing_support;

namespace
{
class NpcDeathsTest : public TownFixture
{
protected:
    NpcDeathsTest()
    {
        loadTown();
        settings.defaultNpcReputation = 50.0f;
        settings.fightKillOthersReputationChange = -1.0f;
        ann = connectPlayer("Ann", 0, 1.0f, 1.0f);
        warmaster = townNpc(TownSlot::Warmaster, "NpcWarmaster");
        trader = townNpc(TownSlot::Trader, "NpcTrader");
        man = townNpc(TownSlot::Man, "NpcTownsman");
        woman = townNpc(TownSlot::Woman, "NpcTownswoman");
    }

    int count(const std::string& part)
    {
        const std::vector<std::string> lines = linesOf(ann);
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }

    Player* ann = nullptr;
    TownNpc* warmaster = nullptr;
    TownNpc* trader = nullptr;
    TownNpc* man = nullptr;
    TownNpc* woman = nullptr;
};
}

TEST_F(NpcDeathsTest, AKillerFromTownLosesTheStandingItsVictimHadAndTheDeathIsToldOnce)
{
    // The warmaster liked the trader 30 above a stranger: the killer loses 1 x 30 x 0.01.
    warmaster->changeReputationWith(trader, 30.0f);
    const float before = warmaster->getReputationWith(woman);
    game->onNpcKilled(trader, woman, false);
    EXPECT_EQ(count("msg 3 \"$$XWasKilledByY~<"), 1);
    EXPECT_FLOAT_EQ(warmaster->getReputationWith(woman), before - 0.3f);
    ASSERT_NE(warmaster->findReputationRecord(trader, false), nullptr);
    EXPECT_EQ(warmaster->findReputationRecord(trader, false)->state, ReputationRecord::Dead);

    game->onNpcKilled(trader, woman, false);
    EXPECT_EQ(count("XWasKilledByY"), 1) << "already reported";
}

TEST_F(NpcDeathsTest, TheLineFollowsTheVictimAndTheKiller)
{
    game->onNpcKilled(man, nullptr, true);
    EXPECT_EQ(count("$$X"), 0) << "silent";
    game->onNpcKilled(man, nullptr, false);
    EXPECT_EQ(count("msg 3 \"$$XWanderingRecruitHasDied~<"), 1) << "neither quests nor wares";
    game->onNpcKilled(trader, trader, false);
    EXPECT_EQ(count("msg 3 \"$$XHasDied~<"), 1) << "its own doing";
    trader->deathReported = false; // as a respawned trader
    game->onNpcKilled(trader, ann, false);
    EXPECT_EQ(count("msg 3 \"$$XWasKilledByY~<"), 1) << "by a player";
}
