// The rewards of a won sector: chests by the kind of victory and the world's first-win chest, the
// military, economic and legend rewards, the keep-alive bonus, and only once.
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
// Entries the tests load before any covenant or player exists. The chest entries are told apart by
// entry name, which is what chestsOn counts. In Korr each ResearchTechName is followed by its own
// ResearchTechPriorityMult, so the drill has 1 and the laser 2. Name and ColorName reach the
// expected output: "Laser" in the item record, "^c002Korr" in the keep-alive line.
const char* const gameRewardsDefinitions = R"(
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
	ResearchTechName	TechDrill
	ResearchTechPriorityMult	1
	ResearchTechName	TechLaser
	ResearchTechPriorityMult	2
}
TechDrill
{
	Name			"Drill"
}
TechLaser
{
	Name			"Laser"
}
)";

// A world whose first win sets flag 7 and brings "ChestFirstWin", with monster levels 3 to 8.
class RewardWorld : public World
{
public:
    int32_t getWinPlayerFlag() const override { return 7; }
    std::string getFirstWinRewardChest() const override { return "ChestFirstWin"; }
    // The levels add up to an odd number on purpose to note: the expected chest level of 7 needs
    // the half dropped, 11 / 2 giving 5 before the bonus of 2.
    int32_t getLowestMonsterLevel() const override { return 3; }
    int32_t getHighestMonsterLevel() const override { return 8; }
};

// A player that notes the items and experience the rules hand it: an item lands in its
// backpack unless it is told its backpack is full.
class RewardedPlayer : public Player
{
public:
    // Nothing is stored in a real backpack. The call is kept as "name quality level", for example
    // "Laser 3 7", and a null definition is noted as "?" instead of being dereferenced.
    void receiveItemOfDefinition(const DatabaseEntry* definition, int32_t quality, int32_t level, bool& inBackpack,
                                 bool& dropped) override
    {
        received.push_back((definition ? definition->getString("Name") : std::string("?")) + " " +
                           std::to_string(quality) + " " + std::to_string(level));
        // Exactly one of the two results is true, and both are written on every call. The choice
        // decides which military line the player is sent.
        inBackpack = !backpackFull;
        dropped = backpackFull;
    }
    // Notes the arguments as "level kind amount"; std::to_string prints a float with six decimals,
    // so 1 becomes "1.000000". The result is a fixed number unrelated to the arguments, large
    // enough to show the thousands separator in the legend line.
    int32_t awardExperience(int32_t sourceLevel, int32_t kind, float amount) override
    {
        awarded.push_back(std::to_string(sourceLevel) + " " + std::to_string(kind) + " " +
                          std::to_string(amount));
        return 12345;
    }
    bool backpackFull = false;
    std::vector<std::string> received;
    std::vector<std::string> awarded;
};

class RewardsTest : public EntityFixture
{
protected:
    // Keeps the previous g_world before replacing it, so the destructor can put it back. Three
    // computer covenants and the players' own make four in all, and the chest counts in the tests
    // depend on that number.
    RewardsTest() : savedWorld(g_world)
    {
        define(gameRewardsDefinitions);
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
        // Each player stands on its own level, so chestsOn can tell their chests apart by level
        // alone.
        first = join("Ada", 1);
        second = join("Bo", 2);
        first->covenantIndex = second->covenantIndex = own->covenantIndex;
        // The second player already carries the world's win flag, so only the first can get
        // ChestFirstWin.
        second->setFlag(7, true);
    }
    // This body runs before the members are destroyed, so the game is reset while g_world still
    // points at a living RewardWorld. Restoring the pointer afterwards keeps it from outliving the
    // member it pointed to.
    ~RewardsTest() override
    {
        game->reset();
        g_world = savedWorld;
    }

    // Spawns a player in the middle of the 1000 by 1000 zone and links it to a client, through
    // which linesOf can find the lines sent to it. The name and player are set before the server
    // gets the client.
    RewardedPlayer* join(const char* name, int32_t level)
    {
        auto* player = spawn<RewardedPlayer>(level, 500.0f, 500.0f);
        player->maxHealth = 10;
        player->health = 10;
        auto* client = new ServerClient();
        client->name = name;
        client->player = player;
        server.addClient(client);
        return player;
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
                // A kind gets an entry only once a chest of it is found, so comparing the whole
                // map also proves that no other kind of chest lies on the level.
                ++found[chest->getEntryName()];
            }
        return found;
    }
    // Treaties are stored per side, so the double loop visits each pair in both orders. With four
    // covenants that makes twelve treaties, the players' own covenant included.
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
    RewardedPlayer* first = nullptr;
    RewardedPlayer* second = nullptr;
};

// Counts the lines that contain the part, not its occurrences: a line holding it twice still adds
// one.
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
    // One line covers all four chests.
    EXPECT_EQ(count(linesOf(first), "msg 3 \"$$RewardChestAvailable~<7@@>~$$\" 1 0 -1 -1"), 1);

    game->giveWinRewards();
    EXPECT_EQ(chestsOn(1, first).at("ChestRewardSmall"), 3) << "nothing the second time";
    // The lines are not cleared between the two calls, so a count of one covers both.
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
    // 900 + 451 would be 1351, so the cap leaves 1000, and the line names the 100 really gained
    // rather than the 451 earned.
    EXPECT_EQ(second->getStat(CharacterStat::Money), 1000);
    EXPECT_EQ(count(linesOf(second), "$$EconomicWinReward~<100@@>~$$"), 1);
    // The first-win chest takes the place of the medium one that the second player gets.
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

    // Clearing the flag lets the rewards run again in the same game, which otherwise happens only
    // once.
    game->rewardsGiven = false;
    computer[0]->eliminated = false;
    game->giveWinRewards();
    EXPECT_EQ(count(linesOf(second), "msg 3 \"$$BonusChestForKeepingCovenantAlive~<^c002Korr@@>~$$\" 1 0 -1 -1"), 1);
    // The chests of both runs are still on the level: one medium from the first, then one medium
    // and the bonus chest from the second.
    EXPECT_EQ(chestsOn(2, second), (std::map<std::string, int>{{"ChestRewardMedium", 3}}));
}

TEST_F(RewardsTest, AMilitaryWinGivesOneChestAndAnItemOfTheAllysFavouredTechnology)
{
    settings.winConditionAlliedWithWinningCovenant = true;
    settings.buildCovenantDefinitionRegistry();
    computer[0]->setDefinitionByName("Korr");
    computer[0]->setTreaty(own->covenantIndex, CovenantTreaty::Alliance);
    // With the other two eliminated, the players' ally is the only computer covenant left.
    computer[1]->eliminated = true;
    computer[2]->eliminated = true;
    second->backpackFull = true;
    game->giveWinRewards();
    EXPECT_EQ(game->victoryKind, 39);
    EXPECT_EQ(chestsOn(1, first), (std::map<std::string, int>{{"ChestFirstWin", 1}}));
    EXPECT_EQ(chestsOn(2, second), (std::map<std::string, int>{{"ChestRewardMedium", 1}}));
    // Korr favours only the laser (priority above 1); quality 3 at the chest level.
    EXPECT_EQ(first->received, (std::vector<std::string>{"Laser 3 7"}));
    // The full backpack does not change the item, only the line that announces it.
    EXPECT_EQ(second->received, (std::vector<std::string>{"Laser 3 7"}));
    EXPECT_EQ(count(linesOf(first), "msg 3 \"$$MilitaryWinReward~<Laser@@>~$$\" 1 0 -1 -1"), 1);
    EXPECT_EQ(count(linesOf(second), "msg 3 \"$$MilitaryWinRewardGround~<Laser@@>~$$\" 1 0 -1 -1"), 1);
    EXPECT_TRUE(first->awarded.empty());
}

TEST_F(RewardsTest, AFearWinGivesASmallChestPerSurvivingCovenantAndOneMore)
{
    settings.winConditionFearPoints = true;
    settings.fearPointsNeededForWin = 0.0f;
    computer[2]->eliminated = true;
    game->giveWinRewards();
    EXPECT_EQ(game->victoryKind, 41);
    // Three computer covenants less the eliminated one give two small chests.
    EXPECT_EQ(chestsOn(1, first), (std::map<std::string, int>{{"ChestFirstWin", 1}, {"ChestRewardSmall", 2}}));
    EXPECT_EQ(chestsOn(2, second), (std::map<std::string, int>{{"ChestRewardMedium", 1}, {"ChestRewardSmall", 2}}));
    for (RewardedPlayer* player : {first, second})
    {
        const std::vector<std::string> lines = linesOf(player);
        // Comparing the whole list, not counting matches, makes any additional line fail the test.
        EXPECT_EQ(lines, (std::vector<std::string>{"msg 3 \"$$RewardChestAvailable~<7@@>~$$\" 1 0 -1 -1"}))
            << "a fear win brings nothing more";
        EXPECT_TRUE(player->received.empty());
        EXPECT_TRUE(player->awarded.empty());
    }
}

TEST_F(RewardsTest, ALegendWinAwardsExperienceForTheChestLevel)
{
    settings.winConditionLegendPoints = true;
    settings.legendPointsNeededForWin = 0.0f;
    game->giveWinRewards();
    EXPECT_EQ(game->victoryKind, 42);
    EXPECT_EQ(chestsOn(1, first), (std::map<std::string, int>{{"ChestFirstWin", 1}}));
    EXPECT_EQ(chestsOn(2, second), (std::map<std::string, int>{{"ChestRewardMedium", 1}}));
    for (RewardedPlayer* player : {first, second})
    {
        // Level 7 is the chest level, not a level of the player.
        EXPECT_EQ(player->awarded, (std::vector<std::string>{"7 8 1.000000"}));
        EXPECT_EQ(count(linesOf(player), "msg 3 \"$$LegendWinReward~<12,345@@>~$$\" 1 0 -1 -1"), 1);
    }
}

TEST_F(RewardsTest, OnlyChatMessagesSilenceTheRewardLinesButNotTheRewards)
{
    settings.winConditionLegendPoints = true;
    settings.legendPointsNeededForWin = 0.0f;
    settings.sendOnlyChatMessages = true;
    game->giveWinRewards();
    EXPECT_TRUE(linesOf(first).empty());
    // The award is still made although its line is withheld.
    EXPECT_EQ(first->awarded.size(), 1u);
    EXPECT_EQ(chestsOn(1, first), (std::map<std::string, int>{{"ChestFirstWin", 1}}));
}
