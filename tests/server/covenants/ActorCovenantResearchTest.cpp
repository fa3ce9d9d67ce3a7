// A computer covenant's research over the spawn system's item tables: the target it picks, money
// beyond its needs turned into technology (taken from the money it was read from: its leader's, or
// its own when crystals are gold; a covenant without a leader keeps its purse for its ships),
// research that succeeds or fails, the level-up that drops what it has outgrown, and its current
// technology.
#include "server/covenants/ActorCovenant.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"
#include "tests/server/behaviors/SpawnFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

namespace
{
const char* const researchEntries = R"(
BaseWeaponBeam { Base Defaults BaseOnly 1 }
Beam1 { Base BaseWeaponBeam Name "$$Beam1$$" ItemLevel 1 CanBeUsedForTech 1 SpawnChance 10 AvailableAtMaxLevel 1 ModifiersAllowed 0 }
Beam3 { Base BaseWeaponBeam Name "$$Beam3$$" ItemLevel 3 BaseValue 40 CanBeUsedForTech 1 SpawnChance 10 AvailableAtMaxLevel 1 ModifiersAllowed 0 }
Beam3Twin { Base BaseWeaponBeam Name "$$Beam3Twin$$" ItemLevel 3 CanBeUsedForTech 1 SpawnChance 10 AvailableAtMaxLevel 1 ModifiersAllowed 0 }
Beam5 { Base BaseWeaponBeam Name "$$Beam5$$" ItemLevel 5 CanBeUsedForTech 1 SpawnChance 10 AvailableAtMaxLevel 1 ModifiersAllowed 0 }
BaseWeaponBallistics { Base Defaults BaseOnly 1 }
Slug5 { Base BaseWeaponBallistics Name "$$Slug5$$" ItemLevel 5 CanBeUsedForTech 1 }
BaseWeaponMissile { Base Defaults BaseOnly 1 }
Missile3 { Base BaseWeaponMissile Name "$$Missile3$$" ItemLevel 3 CanBeUsedForTech 1 }
Missile4 { Base BaseWeaponMissile Name "$$Missile4$$" ItemLevel 4 BaseValue 70 CanBeUsedForTech 1 SpawnChance 10 AvailableAtMaxLevel 1 ModifiersAllowed 0 }
QuestTechnologyKnowledge { Type Quest QuestType TechnologyKnowledge StayHidden 1 }
Twin { Type Covenant Name Twin ResearchTechName BaseWeaponBeam ResearchTechPriorityMult 1
       ResearchTechName BaseWeaponMissile ResearchTechPriorityMult 1 }
Korr { Type Covenant Name Korr ResearchTechName BaseWeaponBeam ResearchTechPriorityMult 1 TooMuchMoneyMult 2
       StartMoneyDropsBase 10 StartMoneyDropsPerLevel 0 }
)";

// Level 1's average money is 40 (MinMoneyBase = MaxMoneyBase, MoneyChance 1): the money cap is
// ceil(2 x floor(40 x 10)) = 800.
const char* const researchSettings = R"(
MaxLevel 10
MoneyChance 1
ResearchCreditsToTechMult 1
ResearchSuccessChance 1
ResearchFailureLossMult 0.5
TechWorthMult 4
)";

// A covenant whose leader the test gives it.
class Researcher : public ActorCovenant
{
public:
    Sentient* getLeader() const override { return leader; }
    Sentient* leader = nullptr;
};

class ActorCovenantResearchTest : public testing_support::SpawnFixture
{
protected:
    void SetUp() override
    {
        startGame(std::string(testing_support::spawnFixtureEntries) + researchEntries,
                  std::string(testing_support::spawnFixtureSettings) + researchSettings);
        g_spawnSystem = &spawner;
        spawner.load();
        game->addCovenant(korr);
        korr->setDefinitionByName("Korr");
        korr->loadResearchBases();
        korr->leader = holder;
    }
    GameSettings& rules() { return *const_cast<GameSettings*>(g_gameSettings); }

    Researcher* korr = new Researcher();
};
}

TEST_F(ActorCovenantResearchTest, TheTargetIsTheLowestTechnologyAboveItsLevelAndNoneAtTheTop)
{
    korr->level = 2;
    korr->chooseResearchTarget();
    ASSERT_EQ(korr->researchTarget, entry("Beam3")) << "Beam1 lies below level 3";
    EXPECT_EQ(korr->researchCost, 40) << "its price x 1";

    korr->researchTarget = nullptr;
    korr->level = 10;
    korr->chooseResearchTarget();
    EXPECT_EQ(korr->researchTarget, nullptr) << "at MaxLevel";
    EXPECT_FALSE(korr->canLevelUp());
}

TEST_F(ActorCovenantResearchTest, ATechnologyAPlayerHoldsTheKnowledgeOfComesFirst)
{
    korr->setDefinitionByName("Twin");
    korr->loadResearchBases();
    korr->level = 2;
    korr->chooseResearchTarget();
    ASSERT_EQ(korr->researchTarget, entry("Beam3")) << "level 3 before level 4 at equal priorities";

    auto* blueprint = new Quest();
    ASSERT_TRUE(blueprint->initialize(game->clock, 1, 5, entry("QuestTechnologyKnowledge"), 0));
    blueprint->questItem = entry("Missile4");
    game->addQuest(blueprint, nullptr);
    korr->chooseResearchTarget();
    EXPECT_EQ(korr->researchTarget, entry("Beam3")) << "nobody holds the quest yet";

    ASSERT_TRUE(holder->giveQuest(blueprint->questId));
    korr->chooseResearchTarget();
    EXPECT_EQ(korr->researchTarget, entry("Missile4"));
    EXPECT_EQ(korr->researchScore, 0.0f);
    EXPECT_EQ(korr->researchCost, 70) << "its own price";
}

TEST_F(ActorCovenantResearchTest, MoneyBeyondTheCapBecomesTechnologyOnceAndLeavesTheLeader)
{
    rules().useCrystalsAsGold = false;
    korr->researchTarget = entry("Beam3");
    korr->researchCost = 1000000; // nothing is researched here
    holder->setStat(CharacterStat::Money, 1300);
    korr->stats.set(CovenantStat::Money, 77);

    korr->updateResearch(1.0f);
    EXPECT_EQ(korr->stats.get(CovenantStat::Technology), 125) << "500 over the cap of 800, / 4";
    EXPECT_EQ(holder->getStat(CharacterStat::Money), 800) << "the leader keeps the cap";
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), 77) << "the covenant's own money is not the leader's";

    korr->updateResearch(1.0f);
    EXPECT_EQ(korr->stats.get(CovenantStat::Technology), 125) << "the surplus is gone";
}

TEST_F(ActorCovenantResearchTest, TheCapHoldsAtTheHighestLevelWithoutATarget)
{
    rules().useCrystalsAsGold = true;
    korr->level = 10;
    korr->stats.set(CovenantStat::Money, 1000000);
    korr->updateResearch(1.0f);
    ASSERT_EQ(korr->researchTarget, nullptr);
    const int32_t kept = korr->stats.get(CovenantStat::Money);
    EXPECT_LT(kept, 1000000);
    EXPECT_GT(kept, 0);
    EXPECT_NEAR(korr->stats.get(CovenantStat::Technology), (1000000 - kept) / 4.0, 1.0) << "the surplus / 4";
}

TEST_F(ActorCovenantResearchTest, TechnologyWithoutATargetStopsAtItsLargestValue)
{
    // At the highest level nothing spends the points: hours of surplus must not wrap the stat.
    rules().useCrystalsAsGold = true;
    korr->level = 10;
    const int32_t top = std::numeric_limits<int32_t>::max();
    korr->stats.set(CovenantStat::Technology, top - 10);
    korr->stats.set(CovenantStat::Money, 2000000);
    korr->updateResearch(1.0f);
    EXPECT_EQ(korr->stats.get(CovenantStat::Technology), top);
    const int32_t kept = korr->stats.get(CovenantStat::Money);
    EXPECT_LT(kept, 2000000) << "the surplus still leaves the purse";

    korr->stats.set(CovenantStat::Money, 2000000);
    korr->updateResearch(1.0f);
    EXPECT_EQ(korr->stats.get(CovenantStat::Technology), top) << "stays at the top";
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), kept);
}

TEST_F(ActorCovenantResearchTest, ACovenantWithoutALeaderKeepsItsPurseWholeForItsShips)
{
    // The covenant's own money pays its ships, and an escort costs more than the cap: turning the
    // purse beyond the cap into technology kept a covenant without a leader from ever paying one.
    rules().useCrystalsAsGold = false;
    korr->leader = nullptr;
    korr->researchTarget = entry("Beam3");
    korr->researchCost = 1000000;
    korr->stats.set(CovenantStat::Money, 1300);
    korr->updateResearch(1.0f);
    EXPECT_EQ(korr->stats.get(CovenantStat::Technology), 0) << "no leader: no money of a leader beyond the cap";
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), 1300);

    // With crystals as gold the purse is the money read, and the surplus leaves it.
    rules().useCrystalsAsGold = true;
    korr->updateResearch(1.0f);
    EXPECT_EQ(korr->stats.get(CovenantStat::Technology), 125) << "500 over the cap of 800, / 4";
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), 800);
}

TEST_F(ActorCovenantResearchTest, ResearchSucceedsOrCostsAShareOfItsPrice)
{
    // Failure: half of the stored cost is lost, whatever the target's price now.
    rules().researchSuccessChance = 0.0f;
    korr->researchTarget = entry("Beam3");
    korr->researchCost = 30;
    korr->stats.set(CovenantStat::Technology, 50);
    korr->updateResearch(1.0f);
    EXPECT_EQ(korr->stats.get(CovenantStat::Technology), 35);
    EXPECT_EQ(korr->researchTarget, entry("Beam3"));

    // Success: the technology is learnt for its stored cost; nothing of level 2 is left to learn
    // (Beam3 known, Beam5 above), so the covenant rises to level 2.
    rules().researchSuccessChance = 1.0f;
    korr->updateResearch(1.0f);
    EXPECT_EQ(korr->stats.get(CovenantStat::Technology), 5);
    EXPECT_EQ(korr->researchTarget, nullptr);
    EXPECT_EQ(korr->level, 2);
    EXPECT_TRUE(korr->isResearched(entry("Beam3")));
}

TEST_F(ActorCovenantResearchTest, ALevelUpDropsTheTechnologiesItHasOutgrown)
{
    korr->researchedTechs = {"Beam3", "Beam5"};
    korr->levelUp(true);
    korr->levelUp(true);
    EXPECT_EQ(korr->level, 3);
    EXPECT_EQ(korr->researchedTechs, (std::vector<std::string>{"", "Beam5"})) << "the place stays, empty";
    EXPECT_FALSE(korr->wantsTechItem(entry("Beam3")));
    EXPECT_FALSE(korr->wantsTechItem(entry("Beam5"))) << "already known";
    EXPECT_EQ(korr->researchedLevelSum(), 2);
}

TEST_F(ActorCovenantResearchTest, ALevelUpLeavesTheCurrentTechnologyAsItWas)
{
    // Level 2 equips Beam1; of the two level 3 beams the base's own item at level 3 would be Beam3.
    korr->level = 2;
    EXPECT_EQ(korr->getCurrentTech("BaseWeaponBeam"), entry("Beam1"));
    ASSERT_TRUE(korr->takeTechItem(entry("Beam3Twin")));
    EXPECT_EQ(korr->level, 2) << "Beam3 is still to learn";
    EXPECT_EQ(korr->getCurrentTech("BaseWeaponBeam"), entry("Beam3Twin"));
    ASSERT_TRUE(korr->takeTechItem(entry("Beam3")));
    EXPECT_EQ(korr->level, 4) << "nothing of level 4 to learn either";
    EXPECT_EQ(korr->researchedTechs, (std::vector<std::string>{"", ""})) << "both outgrown";
    EXPECT_EQ(korr->getCurrentTech("BaseWeaponBeam"), entry("Beam3Twin")) << "no better one came";
}

TEST_F(ActorCovenantResearchTest, ACovenantThatLearntAheadTakesEveryLevelItKnowsAllOf)
{
    korr->level = 1;
    ASSERT_TRUE(korr->takeTechItem(entry("Beam5")));
    EXPECT_EQ(korr->level, 2) << "the level 3 beams are still to learn";
    ASSERT_TRUE(korr->takeTechItem(entry("Beam3")));
    EXPECT_EQ(korr->level, 2);
    EXPECT_EQ(korr->getResearchTarget(), entry("Beam3Twin"));

    // The last of level 3: nothing is left above, so it rises to the highest level at once,
    // instead of stopping at 3 with no research target.
    ASSERT_TRUE(korr->takeTechItem(entry("Beam3Twin")));
    EXPECT_EQ(korr->level, 10);
    EXPECT_EQ(korr->researchedLevelSum(), 0) << "everything outgrown";
}

TEST_F(ActorCovenantResearchTest, TheCurrentTechnologyFallsBackToTheBaseAndTiesAreDrawn)
{
    // Nothing researched: the research base's own item at its level.
    korr->level = 1;
    EXPECT_EQ(korr->getCurrentTech("BaseWeaponBeam"), entry("Beam1"));
    korr->takeTechItem(entry("Beam5"));
    EXPECT_EQ(korr->getCurrentTech("BaseWeaponBeam"), entry("Beam5")) << "the better one replaces it";

    // Beam 5, ballistics 5, missile 3: beam or ballistics, never missile.
    korr->currentTech = {entry("Beam5"), entry("Slug5"), entry("Missile3")};
    std::set<std::string> chosen;
    for (int i = 0; i < 64; ++i)
        chosen.insert(korr->preferredWeaponBase());
    EXPECT_EQ(chosen, (std::set<std::string>{"BaseWeaponBallistics", "BaseWeaponBeam"}));
}
