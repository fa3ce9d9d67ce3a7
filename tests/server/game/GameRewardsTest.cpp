// The rewards of a won sector: chests by the kind of victory and the world's first-win chest, the
// economic reward, the keep-alive bonus, and only once.
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/objects/Chest.h"
#include "core/WorldPosition.h"
#include "tests/server/objects/EntityFixture.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace testing_support;

namespace
{
const char* const definitions = R"(
ChestRewardSmall
{
	Type			Chest
	TrapChance		0
}
ChestRewardMedium
{
	Type			Chest
	TrapChance		0
}
ChestFirstWin
{
	Type			Chest
	TrapChance		0
}
Korr
{
	Type			Covenant
	Name			Korr
	ColorName		"^c002Korr"
}
)";

// A world whose first win sets flag 7 and brings "ChestFirstWin", with monster levels 3 to 8.
class RewardWorld : public World
{
public:
    int32_t getWinPlayerFlag() const override { return 7; }
    std::string getFirstWinRewardChest() const override { return "ChestFirstWin"; }
    int32_t getLowestMonsterLevel() const override { return 3; }
    int32_t getHighestMonsterLevel() const override { return 8; }
};

class RewardsTest : public EntityFixture
{
protected:
    RewardsTest() : savedWorld(g_world)
    {
        define(definitions);
        setZoneGeometry(1000.0f, 1000.0f, false); // room for every chest beside the ship
        g_world = &world;
        settings.rewardChestLevelBonus = 2; // (3 + 8) / 2 + 2 = 7
        settings.maxMoney = 1000;
        for (int i = 0; i < 3; ++i)
        {
            auto* covenant = new ActorCovenant();
            game->addCovenant(covenant);
            computer.push_back(covenant);
        }
        own = new PlayerCovenant();
        game->addCovenant(own);
        first = connectPlayer("Ada", 1, 500.0f, 500.0f);
        second = connectPlayer("Bo", 2, 500.0f, 500.0f);
        first->covenantIndex = second->covenantIndex = own->covenantIndex;
        second->setFlag(7, true);
    }
    ~RewardsTest() override
    {
        game->reset();
        g_world = savedWorld;
    }

    // The chests on the level by entry name, each checked to be the player's at the chest level.
    std::map<std::string, int> chestsOn(int32_t level, const Player* owner)
    {
        std::map<std::string, int> found;
        // The table's first slots are enough for the handful of entities here.
        for (int32_t number = 0; number < 256; ++number)
            if (auto* chest = dynamic_cast<Chest*>(game->getEntity(number)); chest && chest->position.zone == level)
            {
                EXPECT_EQ(chest->getOwner(), owner);
                EXPECT_EQ(chest->getItemLevel(), 7);
                ++found[chest->getEntryName()];
            }
        return found;
    }
    void allAllied()
    {
        for (Covenant* a : game->getCovenants())
            for (Covenant* b : game->getCovenants())
                if (a != b)
                    a->setTreaty(b->covenantIndex, CovenantTreaty::Alliance);
    }

    RewardWorld world;
    World* savedWorld;
    std::vector<Covenant*> computer;
    PlayerCovenant* own = nullptr;
    Player* first = nullptr;
    Player* second = nullptr;
};

int count(const std::vector<std::string>& lines, const std::string& part)
{
    int found = 0;
    for (const std::string& line : lines)
        found += line.find(part) != std::string::npos;
    return found;
}
}

TEST_F(RewardsTest, ADiplomaticWinGivesASmallChestPerCovenantAndTheFirstWinChestOnce)
{
    settings.winConditionAllCovenantsAllied = true;
    allAllied();
    game->giveWinRewards();
    EXPECT_EQ(game->victoryKind, 38);
    EXPECT_EQ(chestsOn(1, first), (std::map<std::string, int>{{"ChestFirstWin", 1}, {"ChestRewardSmall", 3}}));
    EXPECT_EQ(chestsOn(2, second), (std::map<std::string, int>{{"ChestRewardSmall", 3}})) << "already won this world";
    EXPECT_EQ(count(linesOf(first), "msg 3 \"$$RewardChestAvailable~<7@@>~$$\" 1 0 -1 -1"), 1);

    game->giveWinRewards();
    EXPECT_EQ(chestsOn(1, first).at("ChestRewardSmall"), 3) << "nothing the second time";
    EXPECT_EQ(count(linesOf(first), "RewardChestAvailable"), 1);
}

TEST_F(RewardsTest, TheEconomicRewardIsFlooredAndCappedAtMaxMoney)
{
    settings.winConditionEconomicPoints = true;
    settings.economicPointsNeededForWin = 0.0f;
    settings.economicWinRewardMult = 1.5f;
    game->economicPoints = 301.0f; // floor(451.5) = 451
    first->setStat(CharacterStat::Money, 100);
    second->setStat(CharacterStat::Money, 900);
    game->giveWinRewards();
    EXPECT_EQ(game->victoryKind, 40);
    EXPECT_EQ(first->getStat(CharacterStat::Money), 551);
    EXPECT_EQ(count(linesOf(first), "$$EconomicWinReward~<451@@>~$$"), 1);
    EXPECT_EQ(second->getStat(CharacterStat::Money), 1000);
    EXPECT_EQ(count(linesOf(second), "$$EconomicWinReward~<100@@>~$$"), 1);
    EXPECT_EQ(chestsOn(1, first), (std::map<std::string, int>{{"ChestFirstWin", 1}}));
    EXPECT_EQ(chestsOn(2, second), (std::map<std::string, int>{{"ChestRewardMedium", 1}}));
}

TEST_F(RewardsTest, TheKeepAliveBonusNeedsTheCovenantAliveAtTheRewards)
{
    settings.winConditionEconomicPoints = true;
    settings.economicPointsNeededForWin = 0.0f;
    settings.buildCovenantDefinitionRegistry();
    computer[0]->setDefinitionByName("Korr");
    game->winBonusKeepAlive = entry("Korr");
    computer[0]->eliminated = true;
    game->giveWinRewards();
    EXPECT_EQ(count(linesOf(second), "BonusChestForKeepingCovenantAlive"), 0) << "fell after the win";

    game->rewardsGiven = false;
    computer[0]->eliminated = false;
    game->giveWinRewards();
    EXPECT_EQ(count(linesOf(second), "msg 3 \"$$BonusChestForKeepingCovenantAlive~<^c002Korr@@>~$$\" 1 0 -1 -1"), 1);
    EXPECT_EQ(chestsOn(2, second), (std::map<std::string, int>{{"ChestRewardMedium", 3}}));
}
