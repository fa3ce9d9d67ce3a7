// The start conditions of a new quest in their order, the minimum level through the entries a
// definition names, the accept rules with their refusals, and the accept costs: the bet and the
// slot the quest fills with its own item.
#include "definitions/Enumerations.h"
#include "net/server/ServerClient.h"
#include "net/transport/NetAddress.h"
#include "server/behaviors/LevelChanceTable.h"
#include "server/objects/Item.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace testing_support;

namespace
{
// Checks new quests at two moments, when they ask to start and when a player accepts them, against
// the small definitions held in this text. The fixture's constructor hands the text to setUpGame,
// so each test begins with its own game and two players. Tests of starting and set-up use loose
// quests from make, which the test owns and the game does not list. Tests of accepting register
// theirs with addQuest, because acceptQuest looks a quest up by its id. A refusal shows as a null
// result, and the tests then look at the message sent or at the money and quest slots left behind.
const char* const questStartEntries =
    "QuestAny\n{\n\tType Quest\n\tQuestType KillMonsters\n}\n"
    "QuestSpare\n{\n\tType Quest\n\tQuestType KillMonsters\n\tOptional 1\n}\n"
    "QuestElite\n{\n\tType Quest\n\tQuestType KillMonsters\n\tRequiredDifficulty Elite\n}\n"
    "QuestFamous\n{\n\tType Quest\n\tQuestType KillMonsters\n\tMinReputationLevel 3\n}\n"
    "QuestLate\n{\n\tType Quest\n\tQuestType KillMonsters\n\tMinGameTime 3600\n}\n"
    "QuestBase12\n{\n\tType Quest\n\tQuestType KillMonsters\n\tMinLevel 12\n}\n"
    "QuestDerived\n{\n\tType Quest\n\tQuestType KillMonsters\n\tMinLevel 5\n\tGetMinLevelFrom QuestBase12\n}\n"
    "QuestLoopA\n{\n\tType Quest\n\tQuestType KillMonsters\n\tMinLevel 2\n\tGetMinLevelFrom QuestLoopB\n}\n"
    "QuestLoopB\n{\n\tType Quest\n\tQuestType KillMonsters\n\tMinLevel 4\n\tGetMinLevelFrom QuestLoopA\n}\n"
    "QuestAway\n{\n\tType Quest\n\tQuestType KillMonsters\n\tNoPlayerInTown 1\n}\n"
    "QuestHigher\n{\n\tType Quest\n\tQuestType KillMonsters\n\tAlwaysHigherLevel 1\n}\n"
    "QuestBet\n{\n\tType Quest\n\tQuestType KillMonsters\n\tBetNoDeath 1\n}\n"
    "QuestRing\n{\n\tType Quest\n\tQuestType KillMonsters\n\tRequiresEmptySlotType Ring\n\tDefaultItem Band\n}\n"
    "QuestLight\n{\n\tType Quest\n\tQuestType KillMonsters\n\tRequiresEmptySlotType Light\n\tDefaultItem Band\n}\n"
    "QuestBetRing\n{\n\tType Quest\n\tQuestType KillMonsters\n\tBetNoDeath 1\n\tRequiresEmptySlotType Light\n}\n"
    "QuestOnce\n{\n\tType Quest\n\tQuestType KillMonsters\n\tPlayerCanOnlyDoOneAtATime 1\n"
    "\tDuplicatesAllowed 1\n}\n"
    "QuestInPerson\n{\n\tType Quest\n\tQuestType KillMonsters\n\tCanOnlyAcceptInPerson 1\n}\n"
    "QuestHunt\n{\n\tType Quest\n\tQuestType KillCovenantMember\n\tCount 3\n}\n"
    "Band\n{\n\tType Item\n}\n"
    "BandPlain\n{\n\tBase Band\n\tMaxDurability 40\n}\n";

class QuestStartTest : public QuestFixture
{
protected:
    QuestStartTest() { setUpGame(questStartEntries, 2); }

    // A quest of the entry at the level, not registered.
    std::unique_ptr<Quest> make(const char* entryName, int32_t questLevel)
    {
        auto quest = std::make_unique<Quest>();
        // EXPECT rather than ASSERT, since gtest's fatal checks can't be used in a function that
        // returns a value; after a failed initialize the caller still gets the quest.
        EXPECT_TRUE(quest->initialize(game->clock, questLevel, 5, entry(entryName), 0)) << entryName;
        return quest;
    }
};

// One row per start condition, in the order canStart tests them; each row sets up the game and
// says whether a quest of the entry at the level starts.
TEST_F(QuestStartTest, StartConditionsHoldInTheirOrder)
{
    struct Case
    {
        const char* name;
        const char* entryName;
        int32_t level;
        // Runs after the loop has restored the defaults, so a row states just what differs from
        // them.
        std::function<void()> setUp;
        bool starts;
    };
    // With 0 points needed the victory holds without anyone earning points. The loop puts back the
    // address family, worldRunning and the win flag, but the needed points stay at 0 for the rows
    // that follow.
    auto winEconomically = [this]() {
        server.findClientOfPlayer(players[0])->address.family = NetFamilyLocal;
        game->worldRunning = true;
        settings.winConditionEconomicPoints = true;
        settings.economicPointsNeededForWin = 0.0f;
    };
    // Most rules get a row on either side of their limit. For QuestLate's 3600 seconds, 59 min
    // 59.5 s is 3599.5 and refused, while one hour exactly starts. The row a day later has hours,
    // minutes and seconds of 0, so it fails if the days are left out of the sum.
    const Case cases[] = {
        {"no conditions", "QuestAny", 1, [] {}, true},
        {"victory holds", "QuestAny", 1, winEconomically, false},
        {"victory holds, optional", "QuestSpare", 1, winEconomically, true},
        {"own MinLevel 5 under 12 from GetMinLevelFrom", "QuestDerived", 11, [] {}, false},
        {"own MinLevel 5 under 12 from GetMinLevelFrom", "QuestDerived", 12, [] {}, true},
        {"difficulty 2 on 0", "QuestElite", 1, [] {}, false},
        {"difficulty 2 on 2", "QuestElite", 1, [this] { questWorld.difficulty = 2; }, true},
        {"no difficulty on 5", "QuestAny", 1, [this] { questWorld.difficulty = 5; }, true},
        {"reputation level 2", "QuestFamous", 1,
         [this] { players[0]->setStat(CharacterStat::ReputationLevel, 2); }, false},
        {"reputation level 3", "QuestFamous", 1,
         [this] { players[0]->setStat(CharacterStat::ReputationLevel, 3); }, true},
        {"0:59:59.5", "QuestLate", 1, [this] { game->clock = TimeSpan(0, 0, 59, 59.5f); }, false},
        {"1:00:00", "QuestLate", 1, [this] { game->clock = TimeSpan(0, 1, 0, 0.0f); }, true},
        {"a day later", "QuestLate", 1, [this] { game->clock = TimeSpan(1, 0, 0, 0.0f); }, true},
        {"a player in town", "QuestAway", 1, [this] { players[1]->position.zone = 0; }, false},
        {"a player in town while the first quests are made", "QuestAway", 1,
         [this] {
             // Zone 0 is the town; the loop puts both players in zone 1, so one player moved here
             // is enough to block the quest.
             players[1]->position.zone = 0;
             game->initialQuestsPending = true;
         },
         true},
        {"players 10 and 14, quest 14", "QuestHigher", 14,
         [this] {
             // Two different levels show that the highest player counts and that the quest must
             // lie above it: 14 is refused against 10 and 14, although it beats the first player,
             // and 15 starts.
             players[0]->setStat(CharacterStat::Level, 10);
             players[1]->setStat(CharacterStat::Level, 14);
         },
         false},
        {"players 10 and 14, quest 15", "QuestHigher", 15,
         [this] {
             players[0]->setStat(CharacterStat::Level, 10);
             players[1]->setStat(CharacterStat::Level, 14);
         },
         true},
    };
    for (const Case& c : cases)
    {
        // The rows share one game, so whatever a row may have changed is put back first; otherwise
        // a player left in town or a raised reputation would decide later rows.
        questWorld.difficulty = 0;
        game->clock = TimeSpan();
        game->worldRunning = false;
        game->initialQuestsPending = false;
        settings.winConditionEconomicPoints = false;
        server.findClientOfPlayer(players[0])->address.family = NetFamilyInternet;
        for (Player* player : players)
        {
            player->position.zone = 1;
            player->setStat(CharacterStat::Level, 1);
            player->setStat(CharacterStat::ReputationLevel, 0);
        }
        c.setUp();
        // The quest is made after setUp because make passes the game's clock to initialize.
        EXPECT_EQ(make(c.entryName, c.level)->canStart(), c.starts) << c.name;
    }
}

TEST_F(QuestStartTest, MinimumLevelFollowsTheNamedEntries)
{
    EXPECT_EQ(Quest::getQuestMinLevel(nullptr), 0);
    EXPECT_EQ(Quest::getQuestMinLevel(entry("QuestAny")), 0);
    // The entry's own 5 gives way to the 12 of the entry it names; the larger value wins.
    EXPECT_EQ(Quest::getQuestMinLevel(entry("QuestDerived")), 12);
    // Entries that name each other end the walk instead of hanging; both values count.
    EXPECT_EQ(Quest::getQuestMinLevel(entry("QuestLoopA")), 4);
}

TEST_F(QuestStartTest, AReputationRuleWithoutPlayersDoesNotBlock)
{
    for (Player* player : players)
        player->postEvent(EntityEvent::Delete, 0.0f);
    // The Delete events are only posted above; a step has to run before the game has lost its
    // players.
    runSteps(1);
    players.clear();
    ASSERT_FALSE(game->hasPlayers());
    // The entry asks for reputation level 3, which nobody is left to reach.
    EXPECT_TRUE(make("QuestFamous", 1)->canStart());
}

// The bet is half the money reward with its bonus, rounded down; 49 copper are not enough for 50.
TEST_F(QuestStartTest, ABetIsTakenOnAcceptAndTooLittleMoneyIsRefused)
{
    Quest* quest = addQuest("QuestBet");
    // An odd reward makes the rounding visible: 101 / 2 = 50.5, so the bet is 50.
    quest->moneyReward = 101;
    players[0]->setStat(CharacterStat::Money, 49);
    EXPECT_EQ(players[0]->acceptQuest(quest->questId), nullptr);
    EXPECT_EQ(players[0]->getStat(CharacterStat::Money), 49);
    EXPECT_EQ(countLines(players[0], "msg 2 \"$$NotEnoughMoneyForBet$$\""), 1);
    EXPECT_EQ(players[0]->findQuestSlot(quest->questId), -1);

    // The first player's refusal leaves the quest open to others; 120 - 50 leaves 70, where a bet
    // rounded up would leave 69.
    players[1]->setStat(CharacterStat::Money, 120);
    ASSERT_NE(players[1]->acceptQuest(quest->questId), nullptr);
    EXPECT_EQ(players[1]->getStat(CharacterStat::Money), 70);
}

TEST_F(QuestStartTest, TheRequiredSlotIsFilledWithTheQuestsItemRepaired)
{
    // BandPlain has Band as its base, which ties it to the quest's DefaultItem. It must be in the
    // spawner's table before the accept, since the item is chosen then.
    LevelChanceEntry band;
    band.definition = entry("BandPlain");
    band.minLevel = 1;
    band.maxLevel = 105;
    band.chance = 1.0f;
    rulesSpawner.normalItems.add(band);
    Quest* quest = addQuest("QuestLight");
    // Looked up before the accept, because afterwards the quest's item occupies the place.
    const int32_t place = players[0]->findFreeEquipPlace(ItemSlotType::Light);
    ASSERT_NE(place, -1);
    ASSERT_NE(players[0]->acceptQuest(quest->questId), nullptr);
    Item* item = players[0]->getItems().getItemAt(InventoryGroupIndex::Equipment, place);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getEntry(), entry("BandPlain")) << "the best item of the DefaultItem's family";
}

// Mended: the bet is given back when the slot cannot be filled after all (here the entry names
// no DefaultItem), so that a player never pays for a quest it did not get.
TEST_F(QuestStartTest, TheBetComesBackWhenTheSlotItemCannotBeMade)
{
    Quest* quest = addQuest("QuestBetRing");
    quest->moneyReward = 100;
    // 80 covers the bet of 50, so lack of money can't be the reason for the refusal; a bet that
    // was kept would leave 30.
    players[0]->setStat(CharacterStat::Money, 80);
    EXPECT_EQ(players[0]->acceptQuest(quest->questId), nullptr);
    EXPECT_EQ(players[0]->getStat(CharacterStat::Money), 80);
    EXPECT_EQ(players[0]->findQuestSlot(quest->questId), -1);
}

TEST_F(QuestStartTest, AcceptRulesRefuseWithTheirOwnMessage)
{
    // No equipment place takes a ring: the slot type's name travels as a token of its own.
    Quest* ring = addQuest("QuestRing");
    // A precondition: if a ring place existed, the refusal below would prove nothing.
    ASSERT_EQ(players[0]->findFreeEquipPlace(ItemSlotType::Ring), -1);
    EXPECT_EQ(players[0]->acceptQuest(ring->questId), nullptr);
    EXPECT_EQ(countLines(players[0], "msg 4 \"$$MustHaveFreeSlotX"), 1);
    EXPECT_EQ(countLines(players[0], "$$Ring$$"), 1);

    Quest* once = addQuest("QuestOnce");
    // A second quest with an id of its own, so the refusal comes from the kind of quest already
    // held and not from accepting one id twice.
    Quest* again = addQuest("QuestOnce");
    ASSERT_NE(players[1]->acceptQuest(once->questId), nullptr);
    EXPECT_EQ(players[1]->acceptQuest(again->questId), nullptr);
    EXPECT_EQ(countLines(players[1], "msg 4 \"$$OnlyOneQuestAtATime$$\""), 1);

    auto* giver = spawn<Actor>(1, 20.0f, 20.0f);
    Quest* inPerson = addQuest("QuestInPerson", giver);
    EXPECT_EQ(players[1]->acceptQuest(inPerson->questId), nullptr);
    EXPECT_EQ(countLines(players[1], "msg 4 \"$$CanOnlyAcceptInPerson$$\""), 1);
    // Nobody is moved; making the giver the player's action target is what turns the refusal into
    // an acceptance. The QuestOnce still held doesn't stand in the way of a quest of another
    // entry.
    players[1]->actionTarget.assign(giver);
    EXPECT_NE(players[1]->acceptQuest(inPerson->questId), nullptr);
}

TEST_F(QuestStartTest, AKillCovenantMemberQuestAgainstTooSmallACovenantIsAborted)
{
    auto* enemy = new Covenant();
    game->addCovenant(enemy);
    auto* ship = spawn<Actor>(1, 20.0f, 20.0f);
    // The index alone makes the actor count towards the covenant's size here; addMember is not
    // called.
    ship->covenantIndex = enemy->covenantIndex;
    auto* other = spawn<Actor>(1, 24.0f, 20.0f);
    other->covenantIndex = enemy->covenantIndex;
    auto quest = make("QuestHunt", 1);
    // The hunted covenant is found through this actor, so it has to be assigned before
    // setupFromDefinition.
    quest->secondaryEntity.assign(ship);
    quest->setupFromDefinition(false);
    ASSERT_EQ(quest->requiredCount, 3);
    EXPECT_TRUE(quest->aborted) << "two ships for three kills";

    auto* third = spawn<Actor>(1, 28.0f, 20.0f);
    third->covenantIndex = enemy->covenantIndex;
    // A fresh quest, as the first has already been set up and aborted; three actors now match the
    // three kills asked for.
    auto enough = make("QuestHunt", 1);
    enough->secondaryEntity.assign(ship);
    enough->setupFromDefinition(false);
    EXPECT_FALSE(enough->aborted);

    // The covenant still has its three actors, but without a secondary entity nothing leads the
    // quest to it.
    auto alone = make("QuestHunt", 1);
    alone->setupFromDefinition(false);
    EXPECT_TRUE(alone->aborted) << "no covenant to hunt";
}
}
