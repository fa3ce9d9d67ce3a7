// What a town NPC's activity does: theft (the crime when it fails, the evidence quest when it
// succeeds, never money out of an empty or indebted purse), marriage with the move into the
// suitor's block, divorce into an empty house, reputation between the three NPCs, and word of
// mouth that reaches only the spouses of the one talked about.
#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/PeerText.h"
#include "definitions/Activity.h"
#include "server/behaviors/BehaviorActivity.h"
#include "server/covenants/TownReputation.h"
#include "tests/server/game/TownFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using testing_support::TownFixture;
using testing_support::TownNpc;
namespace TownSlot = testing_support::TownSlot;

class BehaviorActivityOutcomesTest : public TownFixture
{
protected:
    void load()
    {
        loadTown("", "QuestEvidenceTheft\n{\n\tBase QuestTownBase\n}\n");
        settings.defaultNpcReputation = 50.0f;
        settings.minReputationForMarriage = 70.0f;
        settings.maxReputationForDivorce = 30.0f;
        settings.minReputationForSuitor = 60.0f;
        settings.onScreenDistance = 1000.0f;
        settings.minMoneyBase = settings.maxMoneyBase = 40.0f;
        settings.moneyChance = 1.0f;
        player = connectPlayer("Ann", 0, 30.0f, 40.0f);
    }

    // The behaviour of the NPC, running the rules with the partners.
    BehaviorActivity& perform(Actor* npc, Entity* partner, Entity* outsider = nullptr)
    {
        behaviour = std::make_unique<BehaviorActivity>();
        behaviour->owner = npc;
        behaviour->activity = &rules;
        behaviour->target = partner;
        behaviour->thirdParty = outsider;
        return *behaviour;
    }

    static bool has(const std::vector<std::string>& lines, const std::string& text)
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    int32_t quests() const
    {
        int32_t count = 0;
        for (int32_t id = 0; id < game->getQuestListSize(); ++id)
            count += game->getQuest(id) ? 1 : 0;
        return count;
    }

    Activity rules;
    Player* player = nullptr;
    std::unique_ptr<BehaviorActivity> behaviour;
};
}

TEST_F(BehaviorActivityOutcomesTest, ATheftIsACrimeOrTakesWhatThePurseHolds)
{
    load();
    TownNpc* thief = townNpc(TownSlot::Man, "NpcTownsman");
    TownNpc* victim = townNpc(TownSlot::Woman, "NpcTownswoman");
    rules.Crime = g_database->findEntry("CrimeTheft");
    rules.StealNormalMult = 0.2f;
    struct Case
    {
        float chance;
        int32_t purse;
        int32_t taken;   // -1: caught instead
    };
    const Case cases[] = {
        {0.0f, 100, -1}, // no chance: always the crime
        {1.0f, 100, 20}, // a fifth of the purse
        {1.0f, 0, 0},    // an empty purse gives nothing, but the theft is still evidence
        {1.0f, -50, 0},  // nor does one in debt pay the thief
    };
    for (const Case& c : cases)
    {
        rules.StealSuccessChance = c.chance;
        thief->setStat(CharacterStat::Money, 10);
        victim->setStat(CharacterStat::Money, c.purse);
        victim->reputations.clear();
        const int32_t before = quests();
        takeLines(player);
        perform(thief, victim).doTheft();
        const std::vector<std::string> lines = takeLines(player);
        if (c.taken < 0)
        {
            EXPECT_TRUE(has(lines, "CrimeTheft"));
            // The crime's -20 for the victim, then the town's -5 from everyone.
            EXPECT_FLOAT_EQ(victim->getReputationWith(thief), 25.0f);
            EXPECT_EQ(victim->getStat(CharacterStat::Money), c.purse);
            EXPECT_EQ(quests(), before);
            continue;
        }
        EXPECT_FALSE(has(lines, "CrimeTheft")) << c.purse;
        EXPECT_EQ(thief->getStat(CharacterStat::Money), 10 + c.taken) << c.purse;
        EXPECT_EQ(victim->getStat(CharacterStat::Money), c.purse - c.taken) << c.purse;
        EXPECT_EQ(quests(), before + 1) << "QuestEvidenceTheft";
    }
}

TEST_F(BehaviorActivityOutcomesTest, AMarriageMovesTheBelovedIntoTheSuitorsBlock)
{
    load();
    TownNpc* suitor = townNpc(TownSlot::Man, "NpcTownsman");
    TownNpc* roommate = townNpc(TownSlot::Woman, "NpcTownswoman");
    TownNpc* beloved = townNpc(TownSlot::Steward, "NpcTownswoman");
    beloved->findReputationRecord(suitor, true)->value = 80.0f;

    // Standing in a block without a town slot, the suitor only proposes.
    const WorldPosition home = suitor->position;
    suitor->position = at(0, 36.0f, 8.0f);
    takeLines(player);
    perform(suitor, beloved).doMarriage();
    std::vector<std::string> lines = takeLines(player);
    EXPECT_TRUE(has(lines, "$$NpcPropose$$"));
    EXPECT_FALSE(has(lines, "$$NpcMarried$$"));
    EXPECT_FALSE(suitor->isMarried());

    // At home: married; the roommate takes the beloved's old house, the beloved the roommate's.
    suitor->position = home;
    perform(suitor, beloved).doMarriage();
    lines = takeLines(player);
    EXPECT_TRUE(has(lines, "$$NpcMarried$$"));
    EXPECT_EQ(suitor->getSpouse(), beloved);
    EXPECT_EQ(beloved->getSpouse(), suitor);
    EXPECT_EQ(game->getTownNpc(TownSlot::Woman), beloved);
    EXPECT_EQ(game->getTownNpc(TownSlot::Steward), roommate);
    const std::string announcement = makeLocKey("NpcMarriage", "%s %s", escapePeerText(suitor->name).c_str(),
                                                escapePeerText(beloved->name).c_str());
    EXPECT_TRUE(has(lines, announcement));
}

// The town's officers keep their posts through a wedding: the couple's home is a townsfolk's house
// of the suitor's block, even when an officer's post in that block comes first.
TEST_F(BehaviorActivityOutcomesTest, AWeddingMovesNoneOfTheTownsOfficers)
{
    auto& places = TownFixture::rules.npcPositions; // the town's layout, not the pastime's rules
    places[TownSlot::Trader] = at(0, places[TownSlot::Man].x + 4.0f, 40.0f);
    load();
    TownNpc* warmaster = townNpc(TownSlot::Warmaster, "NpcWarmaster");
    TownNpc* steward = townNpc(TownSlot::Steward, "NpcSteward");
    TownNpc* trader = townNpc(TownSlot::Trader, "NpcTrader");
    TownNpc* suitor = townNpc(TownSlot::Man, "NpcTownsman");
    TownNpc* beloved = townNpc(TownSlot::Woman, "NpcTownswoman");
    beloved->findReputationRecord(suitor, true)->value = 80.0f;
    const WorldPosition home = suitor->position;

    // Proposing among the officers' posts, with no townsfolk's house there: only the proposal.
    suitor->position = warmaster->position;
    takeLines(player);
    perform(suitor, beloved).doMarriage();
    EXPECT_TRUE(has(takeLines(player), "$$NpcPropose$$"));
    EXPECT_FALSE(suitor->isMarried());
    EXPECT_EQ(game->getTownNpc(TownSlot::Warmaster), warmaster);
    EXPECT_EQ(game->getTownNpc(TownSlot::Steward), steward);

    // At home, beside the trader's post: wed in the townsfolk's houses, the trader stays.
    suitor->position = home;
    perform(suitor, beloved).doMarriage();
    EXPECT_EQ(suitor->getSpouse(), beloved);
    EXPECT_EQ(game->getTownNpc(TownSlot::Trader), trader);
    EXPECT_EQ(game->getTownNpc(TownSlot::Woman), beloved);
    EXPECT_EQ(game->getTownNpc(TownSlot::Man), suitor);
}

TEST_F(BehaviorActivityOutcomesTest, ADivorceSendsTheSpouseToAnEmptyHouse)
{
    load();
    TownNpc* husband = townNpc(TownSlot::Man, "NpcTownsman");
    TownNpc* wife = townNpc(TownSlot::Steward, "NpcTownswoman");
    ASSERT_TRUE(marryNpcs(husband, wife, false));
    husband->findReputationRecord(wife, false)->value = 40.0f;
    perform(husband, nullptr).doDivorce();
    EXPECT_EQ(husband->getSpouse(), wife) << "not unhappy enough";

    husband->findReputationRecord(wife, false)->value = 20.0f;
    perform(husband, nullptr).doDivorce();
    EXPECT_EQ(husband->getSpouse(), nullptr);
    EXPECT_EQ(wife->getSpouse(), nullptr);
    EXPECT_EQ(game->getTownNpc(TownSlot::Woman), wife) << "the free townsfolk's house";
    EXPECT_EQ(game->getTownNpc(TownSlot::Steward), nullptr) << "one NPC, one house";
    EXPECT_TRUE(has(takeLines(player), "NpcDivorce~"));
}

// Names carry no mark-up into the town's announcement: a "$$" token or a colour code in them is
// shown as text.
TEST_F(BehaviorActivityOutcomesTest, TheCouplesNamesAreAnnouncedAsText)
{
    load();
    TownNpc* husband = townNpc(TownSlot::Man, "NpcTownsman");
    TownNpc* wife = townNpc(TownSlot::Steward, "NpcTownswoman");
    husband->name = "Per $$NpcMarried$$";
    wife->name = "^c001Mia\"";
    ASSERT_TRUE(marryNpcs(husband, wife, false));
    husband->findReputationRecord(wife, false)->value = 20.0f;
    takeLines(player);
    perform(husband, nullptr).doDivorce();
    const std::string expected =
        "msg 3 \"" +
        makeLocKey("NpcDivorce", "%s %s", escapePeerText(husband->name).c_str(), escapePeerText(wife->name).c_str()) +
        "\" 1 0 -1 -1";
    std::vector<std::string> announced;
    for (const std::string& line : takeLines(player))
        if (line.rfind("msg ", 0) == 0)
            announced.push_back(line);
    EXPECT_EQ(announced, std::vector<std::string>{expected});
    EXPECT_EQ(expected.find("$$NpcMarried"), std::string::npos);
    EXPECT_EQ(expected.find("^c001"), std::string::npos);
}

TEST_F(BehaviorActivityOutcomesTest, ReputationGoesBetweenThePartnersThatExist)
{
    load();
    TownNpc* actor = townNpc(TownSlot::Man, "NpcTownsman");
    TownNpc* partner = townNpc(TownSlot::Woman, "NpcTownswoman");
    rules.ReputationChange = 5.0f;
    rules.ReputationChangeTarget = -10.0f;
    rules.ReputationChangeForThirdParty = 7.0f;
    rules.ReputationChangeThirdParty = 9.0f;
    rules.ReputationChangeTargetForThirdParty = 0.0f;
    perform(actor, partner).perform();
    EXPECT_FLOAT_EQ(actor->getReputationWith(partner), 55.0f);
    EXPECT_FLOAT_EQ(partner->getReputationWith(actor), 40.0f);
    // No third NPC: nothing about one, and the amounts of 0 made no records.
    EXPECT_EQ(actor->reputations.size(), 1u);
    EXPECT_EQ(partner->reputations.size(), 1u);
}

TEST_F(BehaviorActivityOutcomesTest, WordOfMouthReachesSuitorsAndOnlyTheOtherSpouses)
{
    load();
    TownNpc* gossip = townNpc(TownSlot::Man, "NpcTownsman");
    TownNpc* talkedOf = townNpc(TownSlot::Woman, "NpcTownswoman");
    TownNpc* suitor = townNpc(TownSlot::Warmaster, "NpcWarmaster");
    TownNpc* spouse = townNpc(TownSlot::Steward, "NpcTownsman");
    TownNpc* friendOf = townNpc(TownSlot::Apothecary, "NpcApothecary");
    rules.ReputationChangeTargetSuitor = 4.0f;
    rules.ReputationChangeTargetSpouse = -6.0f;
    suitor->findReputationRecord(talkedOf, true)->value = 65.0f;
    ASSERT_TRUE(marryNpcs(spouse, talkedOf, false));
    friendOf->findReputationRecord(talkedOf, true)->value = 90.0f;
    perform(gossip, talkedOf).spreadWordOfMouth();

    // The suitor (the other sex, regard at least "MinReputationForSuitor") likes the gossip more.
    EXPECT_FLOAT_EQ(suitor->getReputationWith(gossip), 54.0f);
    // The spouse minds it; the married record is "relationship 1". The spouse is male like the
    // gossip, so the suitor's rule passes it by.
    EXPECT_FLOAT_EQ(spouse->getReputationWith(gossip), 44.0f);
    // A woman who likes the one talked about is no suitor of hers.
    EXPECT_EQ(friendOf->findReputationRecord(gossip, false), nullptr);
    // The gossip makes no record of itself.
    EXPECT_EQ(gossip->findReputationRecord(gossip, false), nullptr);
}
