// What a finished quest does: failure once only, its reputation cost, the loss of a leadership
// quest, a Trigger quest's replacement objects, covenant solves, follow-up chains with their
// fallback, stopped quests and the shared solved flag; and the answer to a quest's question.
#include "core/Log.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Recruit.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace testing_support;

namespace
{
// Ends quests of a small entry table in different ways and checks what then changes in the quest,
// in the players' slot copies, in the game and in the covenants' purses. The tests share one path:
// the constructor sets up the game, connectRecordingPlayer adds the players, addQuest lists a
// quest, giveQuest puts a copy into a player's slot, and one call settles it. The listed quest and
// the slot copy carry flags of their own, so several tests check both. Reputation losses are read
// from the recording player, texts from the lines sent to it, and log lines from the vector below.
std::vector<std::string> questOutcomesLogged;
// The sink is installed as a plain function with no object behind it, so what it collects has to
// live at namespace scope. The vector outlives a test, which is why its user clears it first.
void questOutcomesCaptureLog(int /*level*/, const char* text)
{
    questOutcomesLogged.emplace_back(text);
}

// Stands in for a covenant's planet: as a quest's primary entity it ties the quest to the covenant
// whose index it carries.
class QuestOutcomesPlanet : public Actor
{
public:
    bool isPlanet() const override { return true; }
};

class QuestOutcomesRecordingPlayer : public Player
{
public:
    // Records the cost instead of passing it on to Player, so a test sees each call separately.
    // The amount arrives positive: a ReputationChangeFail of -10 is recorded as 10.
    int32_t loseReputation(int32_t amount, int32_t /*sourceLevel*/) override
    {
        lost.push_back(amount);
        return amount;
    }
    std::vector<int32_t> lost;
};

// Each OnFailQuestName pairs by position with the OnFailQuestChance that follows it. Both loop
// quests share QuestSolvedBitExact 7, so one flag marks both as solved, while the QuestSolvedBit
// 40 of QuestNextB is shifted by the world's difficulty. DuplicatesAllowed on QuestNextA lets a
// test start it twice.
const char* const questOutcomesEntries =
    "QuestPlain\n{\n\tType Quest\n\tQuestType ScoutLocation\n}\n"
    "QuestCostly\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tReputationChangeFail -10\n"
    "\tTitleText \"Costly\"\n}\n"
    "QuestSpare\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tReputationChangeFail -10\n\tOptional 1\n}\n"
    "QuestLead\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tLeadership 1\n}\n"
    "QuestTotems\n{\n\tType Quest\n\tQuestType Trigger\n\tTriggerObject Totem\n\tTriggerSpawnFail Flare\n"
    "\tTriggerSpawnedStartTime 2\n\tTriggerSpawnedNextTime 3\n}\n"
    "QuestThief\n{\n\tType Quest\n\tQuestType Thief\n\tOnFailQuestName QuestPlain\n\tOnFailQuestChance 1\n}\n"
    "QuestChain\n{\n\tType Quest\n\tQuestType NeededItem\n\tReputationChangeFail -10\n"
    "\tOnFailQuestName QuestNextA\n\tOnFailQuestChance 0\n\tOnFailQuestName QuestNextB\n"
    "\tOnFailQuestChance 0\n\tOnFailQuestOnlyOne 1\n"
    "\tOnFailQuestAlwaysOne 1\n\tOnFinishStopQuestName QuestWant\n\tStartQuestSound Gong\n}\n"
    "QuestNextA\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tDuplicatesAllowed 1\n}\n"
    "QuestNextB\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tQuestSolvedBit 40\n}\n"
    "QuestWant\n{\n\tType Quest\n\tQuestType NeededItem\n}\n"
    "QuestLoopA\n{\n\tType Quest\n\tQuestType Traps\n\tDuplicatesAllowed 1\n\tSkipIfSolved 1\n\tQuestSolvedBitExact 7\n"
    "\tNextQuest QuestLoopB\n}\n"
    "QuestLoopB\n{\n\tType Quest\n\tQuestType Traps\n\tDuplicatesAllowed 1\n\tSkipIfSolved 1\n\tQuestSolvedBitExact 7\n"
    "\tNextQuest QuestLoopA\n}\n"
    "QuestAsk\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tAnswerFormat Yes\n\tAnswerFormat No\n"
    "\tOnAnswer1QuestName QuestPlain\n\tOnAnswer1QuestChance 1\n}\n"
    "QuestMoving\n{\n\tType Quest\n\tQuestType GuardPlanet\n\tCanTransferToAnotherPlanet 1\n}\n"
    "Totem\n{\n\tType Object\n}\n"
    "Flare\n{\n\tType Object\n}\n";

class QuestOutcomesTest : public QuestFixture
{
protected:
    QuestOutcomesTest()
    {
        // The tests take players[0] to be the first player they connect themselves, so the set-up
        // must not add one of its own.
        setUpGame(questOutcomesEntries, 0);
        settings.obsoleteReputationPercent = 0.25f;
        settings.shouldShareQuestBits = true;
    }

    // Player and client must point at each other's side of the connection: the client is given the
    // player, and the server the client, before messages can be counted. Joining the fixture's own
    // covenant makes the player one of those the covenant tests treat as friendly. Adding it to
    // players keeps the loops over all players complete.
    QuestOutcomesRecordingPlayer* connectRecordingPlayer(const std::string& name)
    {
        auto* player = spawn<QuestOutcomesRecordingPlayer>(1, 10.0f, 10.0f);
        player->maxHealth = 10;
        player->health = 10;
        player->covenantIndex = own->covenantIndex;
        auto* client = new ServerClient();
        client->name = name;
        client->player = player;
        server.addClient(client);
        players.push_back(player);
        return player;
    }
};

TEST_F(QuestOutcomesTest, FailingTwiceChangesNothingTheSecondTime)
{
    QuestOutcomesRecordingPlayer* player = connectRecordingPlayer("A");
    Quest* quest = addQuest("QuestCostly");
    ASSERT_TRUE(player->giveQuest(quest->questId));
    quest->fail(false, 0);
    EXPECT_TRUE(quest->failed);
    EXPECT_FALSE(quest->obsolete);
    EXPECT_EQ(player->lost, std::vector<int32_t>{10});
    // Counted after the first failure, so that any further line sent by the second call shows up
    // as a difference.
    const size_t lines = linesOf(player).size();
    EXPECT_EQ(countLines(player, "msg 3 \"$$QuestXFailed~<"), 1);

    // The second call asks for the obsolete kind on purpose: if it got through, it would set the
    // obsolete flag and add a second loss, so both checks below would notice.
    quest->fail(true, 0);
    EXPECT_FALSE(quest->obsolete) << "a second failure changes nothing";
    EXPECT_EQ(player->lost.size(), 1u);
    EXPECT_EQ(linesOf(player).size(), lines);
}

// ReputationChangeFail -10, ObsoleteReputationPercent 0.25: ceiling(-2.5) = -2, and no text.
TEST_F(QuestOutcomesTest, AnObsoleteFailureCostsAShareOfTheReputationSilently)
{
    QuestOutcomesRecordingPlayer* player = connectRecordingPlayer("A");
    // Nobody holds this quest and the player still pays. The pointer is not kept, because a quest
    // that ends without a holder can leave the list.
    addQuest("QuestCostly")->fail(true, 0);
    EXPECT_EQ(player->lost, std::vector<int32_t>{2});
    EXPECT_EQ(countLines(player, "QuestXFailed"), 0);

    addQuest("QuestSpare")->fail(false, 0);
    EXPECT_EQ(player->lost.size(), 1u) << "an optional quest costs nothing";
}

TEST_F(QuestOutcomesTest, AFailedLeadershipQuestLosesTheGame)
{
    connectRecordingPlayer("A");
    // Taken before the quest is given, so the test relies on giveQuest filling the first slot's
    // existing object in place.
    Quest* copy = players[0]->questSlots[0].get();
    Quest* quest = addQuest("QuestLead");
    ASSERT_TRUE(players[0]->giveQuest(quest->questId));
    // The copy has to fail first: once the listed quest fails, lossKind is set and could no longer
    // show that the copy left it alone.
    copy->fail(false, 0);
    EXPECT_EQ(game->lossKind, 0) << "a copy only changes its own flags";
    quest->fail(false, 0);
    EXPECT_EQ(game->lossKind, Quest::LeadershipLossReason);
    // Pins the number itself as well, so changing the constant's value fails here even though the
    // line above would still pass.
    EXPECT_EQ(game->lossKind, 43);
}

// Two trigger objects, start 2 s and next 3 s: replacements fire at 2 and 5 s and go at 7 and 10 s.
TEST_F(QuestOutcomesTest, AFailedTriggerQuestReplacesItsObjectsInTurn)
{
    Quest* quest = addQuest("QuestTotems");
    auto* focus = place("Totem", 1, 50.0f, 50.0f);
    // The focus is a Totem too but is not in the entity list. It gets no replacement, and only its
    // reference is cleared: two listed Totems give two Flares, not three.
    quest->focusObject.assign(focus);
    quest->addQuestEntity(place("Totem", 1, 20.0f, 20.0f));
    quest->addQuestEntity(place("Flare", 1, 25.0f, 20.0f)); // not a trigger object
    quest->addQuestEntity(place("Totem", 1, 30.0f, 20.0f));
    quest->fail(false, 0);
    ASSERT_EQ(rulesSpawner.spawned, (std::vector<std::string>{"Flare", "Flare"}));
    EXPECT_EQ(quest->questEntityCount, 0);
    EXPECT_FALSE(quest->focusObject);

    // This step must come before the search: it also removes the Flare the test placed itself,
    // which would otherwise be found as a third one below.
    game->updateDelayedEvents(Entity::EventStep); // the list's own entities go at once
    std::vector<int32_t> flares;
    for (int32_t level = 0; level < 4; ++level)
    {
        std::vector<int32_t> numbers;
        game->collectLevelEntities(level, numbers);
        for (int32_t number : numbers)
            if (const Entity* e = game->getEntity(number); e && e->getEntry() == entry("Flare"))
                flares.push_back(number);
    }
    ASSERT_EQ(flares.size(), 2u);
    // Looks the entities up by number each time, since a pointer kept from the search would dangle
    // once its Flare is gone.
    const auto alive = [&]() {
        int32_t n = 0;
        for (int32_t number : flares)
            n += game->getEntity(number) ? 1 : 0;
        return n;
    };
    // Time moves in whole event steps. The 0.001 taken off keeps the rounding of the summed float
    // from adding one step too many.
    const auto runSeconds = [&](float seconds) {
        for (float t = 0.0f; t < seconds - 0.001f; t += Entity::EventStep)
            game->updateDelayedEvents(Entity::EventStep);
    };
    // The waits bracket both removals: 6.85 s is short of 7, 7.05 is past it, 9.85 is short of 10
    // and 10.05 is past it. The single step run before the search comes on top, so the margins
    // must stay wider than one step.
    runSeconds(6.85f);
    EXPECT_EQ(alive(), 2);
    runSeconds(0.2f);
    EXPECT_EQ(alive(), 1) << "the first goes at 7 s";
    runSeconds(2.8f);
    EXPECT_EQ(alive(), 1);
    runSeconds(0.2f);
    EXPECT_EQ(alive(), 0) << "the second at 10 s";
}

TEST_F(QuestOutcomesTest, AThiefSolvedByAnotherCovenantFailsWithoutItsFollowUps)
{
    QuestOutcomesRecordingPlayer* player = connectRecordingPlayer("A");
    auto* race = new ActorCovenant();
    game->addCovenant(race);
    auto* hunter = spawn<Actor>(1, 30.0f, 30.0f);
    hunter->covenantIndex = race->covenantIndex;
    Quest* quest = addQuest("QuestThief");
    const int32_t id = quest->questId;
    ASSERT_TRUE(player->giveQuest(id));

    // The players' own covenant, and one that adventures with them, never solve it.
    auto* friendly = spawn<Actor>(1, 30.0f, 30.0f);
    friendly->covenantIndex = own->covenantIndex;
    EXPECT_FALSE(quest->checkCovenantKill(friendly));
    // The partnership is set on the hunter's side and names the players' covenant. It is undone
    // below, so the same hunter then succeeds with nothing else changed.
    race->adventurePartner = own->covenantIndex;
    EXPECT_FALSE(quest->checkCovenantKill(hunter));
    EXPECT_FALSE(quest->checkCovenantKill(nullptr));
    race->adventurePartner = -1;

    EXPECT_TRUE(quest->checkCovenantKill(hunter));
    std::string name;
    game->getCovenantName(name, race->covenantIndex);
    EXPECT_EQ(countLines(player, "msg 3 \"$$QuestCovKillThief~<" + name + "@@>~$$\""), 1);
    EXPECT_TRUE(quest->failed);
    EXPECT_EQ(quest->failReason, Quest::CovenantSolved);
    // The slot copy gets the reason as well, and the literal pins the value of CovenantSolved.
    EXPECT_EQ(slotOf(player, id).failReason, 6);
    // QuestThief names QuestPlain with chance 1, so an ordinary failure would be sure to try it. A
    // count of 0 therefore means the follow-ups were skipped, not that a draw was lost.
    EXPECT_EQ(countQuests("QuestPlain"), 0) << "no on-fail quest";
}

// A covenant that solves another's quest is paid its reward by the giver ("UseCrystalsAsGold"
// off: the leaders hold the money). A computer covenant without a leader is paid into, and pays
// from, its own purse; with one, its leader is paid.
TEST_F(QuestOutcomesTest, ACovenantSolverIsPaidByTheGiverThroughItsLeaderOrItsPurse)
{
    settings.useCrystalsAsGold = false;
    settings.vendorsUseRealMoney = true;
    settings.covenantsPayForQuests = true;
    settings.raceToRaceQuestMoneyRewardMult = 0.5f;
    settings.maxMoney = 100000;
    auto* solver = new ActorCovenant();
    auto* giver = new ActorCovenant();
    game->addCovenant(solver);
    game->addCovenant(giver);
    auto* planet = spawn<QuestOutcomesPlanet>(1, 20.0f, 20.0f);
    // The giver is never passed to payCovenantSolver. It is found through the quest's primary
    // entity, this planet, and its covenant index.
    planet->covenantIndex = giver->covenantIndex;
    Quest* quest = addQuest("QuestPlain", planet);
    quest->moneyReward = 301; // half, rounded down: 150
    solver->stats.set(CovenantStat::Money, 10);
    giver->stats.set(CovenantStat::Money, 1000);
    // No member leads either covenant yet, so purse pays purse: 10 + 150 = 160 and 1000 - 150 =
    // 850.
    quest->payCovenantSolver(solver);
    EXPECT_EQ(solver->stats.get(CovenantStat::Money), 160);
    EXPECT_EQ(giver->stats.get(CovenantStat::Money), 850);

    auto* leader = spawn<Actor>(1, 30.0f, 20.0f);
    leader->setStat(CharacterStat::Money, 5);
    // Now the solver has a leader and the giver still has none. The same 150 goes to the leader, 5
    // + 150 = 155, while the giver pays from its purse again, 850 - 150 = 700.
    solver->members.push_back(std::make_unique<Recruit>());
    solver->members.back()->leader = true;
    solver->members.back()->actor = leader;
    quest->payCovenantSolver(solver);
    EXPECT_EQ(leader->getStat(CharacterStat::Money), 155);
    EXPECT_EQ(solver->stats.get(CovenantStat::Money), 160) << "the purse stays as it is";
    EXPECT_EQ(giver->stats.get(CovenantStat::Money), 700);
}

TEST_F(QuestOutcomesTest, ALeadershipQuestIsNeverSolvedByACovenant)
{
    connectRecordingPlayer("A");
    auto* race = new ActorCovenant();
    game->addCovenant(race);
    auto* hunter = spawn<Actor>(1, 30.0f, 30.0f);
    hunter->covenantIndex = race->covenantIndex;
    Quest* quest = addQuest("QuestLead");
    // The hunter belongs to a foreign covenant without a partner, the kind of actor that solves
    // the thief quest above. If the call failed this quest, the game would be lost with it.
    EXPECT_FALSE(quest->checkCovenantKill(hunter));
    EXPECT_FALSE(quest->failed);
}

// The chain: QuestChain fails as obsolete, its forward pass (chances 0) starts nothing and the
// fallback tries QuestNextB first; it stops the QuestWant of its own primary entity only; the
// follow-up, solved by one player, marks all three (flag 40 + difficulty 1).
TEST_F(QuestOutcomesTest, AChainFailsObsoleteStartsItsFallbackAndStopsItsOwnNeededItem)
{
    for (const char* name : {"A", "B", "C"})
        connectRecordingPlayer(name);
    // Shifts the solved flag of QuestNextB from 40 to 41, which the last loop checks from both
    // sides.
    questWorld.difficulty = 1;
    auto* npc = spawn<Actor>(1, 20.0f, 20.0f);
    auto* stranger = spawn<Actor>(1, 40.0f, 20.0f);
    Quest* chain = addQuest("QuestChain", npc);
    // Shares its primary entity with the chain, while the next one belongs to the stranger. That
    // entity is the only difference in how the two are made, and it decides which one is stopped.
    Quest* mine = addQuest("QuestWant", npc);
    Quest* theirs = addQuest("QuestWant", stranger);
    // Being held keeps the stopped quest in the list, so the pointer can still be read after it
    // fails.
    ASSERT_TRUE(players[0]->giveQuest(mine->questId));

    chain->fail(true, 0);
    EXPECT_EQ(countQuests("QuestNextA"), 0);
    ASSERT_EQ(countQuests("QuestNextB"), 1);
    EXPECT_TRUE(mine->failed) << "held, so still listed, and failed";
    EXPECT_TRUE(slotOf(players[0], mine->questId).failed);
    EXPECT_FALSE(theirs->failed);
    for (Player* player : players)
    {
        // The cast is valid because every player in this test came from connectRecordingPlayer.
        // Each of them pays the obsolete share of 2, though nobody holds the chain.
        EXPECT_EQ(static_cast<QuestOutcomesRecordingPlayer*>(player)->lost, std::vector<int32_t>{2});
        EXPECT_EQ(countLines(player, "QuestXFailed"), 0);
    }

    Quest* next = nullptr;
    // Ids serve as positions in the list, and a position may be empty, hence the null test before
    // the entry is compared.
    for (int32_t id = 0; id < game->getQuestListSize(); ++id)
        if (Quest* quest = game->getQuest(id); quest && quest->getDefinitionEntry() == entry("QuestNextB"))
            next = quest;
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(players[1]->giveQuest(next->questId));
    // Only the second player solves it. The other two get the flag because the constructor turned
    // shouldShareQuestBits on.
    game->finishSolvedQuest(players[1], next->questId);
    for (Player* player : players)
    {
        EXPECT_TRUE(player->hasFlag(41));
        EXPECT_FALSE(player->hasFlag(40));
    }
}

// The fallback walks backwards with chance 1.0; one draw of stream 0 for each try.
TEST_F(QuestOutcomesTest, FollowUpListsNeedOneLengthAndTheFallbackWalksBackwards)
{
    connectRecordingPlayer("A");
    Quest* parent = addQuest("QuestPlain");
    // The one chance given is 1.0 and the fallback is on, so without the length check at least one
    // quest would be tried.
    parent->startChainedQuests({"QuestNextA", "QuestNextB"}, {1.0f}, true, true);
    EXPECT_EQ(countQuests("QuestNextA") + countQuests("QuestNextB"), 0) << "lists of different lengths";

    parent->startChainedQuests({"QuestNextA", "QuestNextB"}, {0.0f, 0.0f}, true, false);
    EXPECT_EQ(countQuests("QuestNextA") + countQuests("QuestNextB"), 0) << "no fallback without alwaysOne";

    // Walking from the end, QuestNextB is tried first and starts, and onlyOne ends the walk there,
    // so QuestNextA at the front is never reached.
    parent->startChainedQuests({"QuestNextA", "QuestPlain", "QuestNextB"}, {0.0f, 0.0f, 0.0f}, true, true);
    EXPECT_EQ(countQuests("QuestNextB"), 1);
    EXPECT_EQ(countQuests("QuestNextA"), 0);

    // Every entry that starts is tried in turn without onlyOne; the sound plays once.
    Quest* chain = addQuest("QuestChain");
    chain->startChainedQuests({"QuestNextA", "QuestNextA"}, {1.0f, 1.0f}, false, false);
    EXPECT_EQ(countQuests("QuestNextA"), 2);
}

// Two solved quests that name each other as the next: each start gives way to the other's until
// an entry is asked to start inside its own start.
TEST_F(QuestOutcomesTest, AChainThatComesBackToItselfStopsWithALogLine)
{
    connectRecordingPlayer("A");
    Quest* quest = addQuest("QuestLoopB");
    // Marks both loop quests as solved, so neither can start and each hands over to its NextQuest:
    // B asks for A, A gives way to B, and B asks for A while A's start is still running. That is
    // why the log names QuestLoopA.
    players[0]->setFlag(7, true);
    questOutcomesLogged.clear();
    setLogSink(questOutcomesCaptureLog);
    EXPECT_EQ(quest->startNextQuest(), nullptr);
    setLogSink(nullptr);
    EXPECT_EQ(questOutcomesLogged, std::vector<std::string>{"Quest QuestLoopA starts itself again through its follow-up quests\n"});
    EXPECT_EQ(countQuests("QuestLoopA"), 0);
    // The one counted is the quest added at the top; the chain itself has started none.
    EXPECT_EQ(countQuests("QuestLoopB"), 1);
}

// Only answers of the definition's list count; answer 1 starts its own follow-ups.
TEST_F(QuestOutcomesTest, AnAnswerOutsideTheListChangesNothing)
{
    connectRecordingPlayer("A");
    auto* npc = spawn<Actor>(1, 20.0f, 20.0f);
    Quest* quest = addQuest("QuestAsk", npc);
    // The entry does not set PickRandomNpc, so the test writes it into the definition itself, not
    // into this one quest.
    const_cast<QuestDefinition*>(quest->definition)->pickRandomNpc = true;
    quest->goalQuestionOpen = true;
    // With two AnswerFormat lines the valid answers are 0 and 1, so 2 is the first number past the
    // end and -1 the last one before the start.
    for (int32_t answer : {-1, 2, 4, 1000})
    {
        quest->answerQuestion(npc, answer, players[0]);
        EXPECT_TRUE(quest->goalQuestionOpen) << answer;
    }
    // The answer is valid here and only the NPC is wrong, so the refusal can come from nothing
    // else.
    quest->answerQuestion(spawn<Actor>(1, 50.0f, 20.0f), 1, players[0]);
    EXPECT_TRUE(quest->goalQuestionOpen) << "not the quest's NPC";
    quest->answerQuestion(npc, 1, players[0]);
    EXPECT_FALSE(quest->goalQuestionOpen);
    // The accepted answer's number is kept as the group state.
    EXPECT_EQ(quest->groupState, 1);
    EXPECT_EQ(countQuests("QuestPlain"), 1);
}
}

// The quest's planet dies: the quest goes to the covenant's other planet, and every player's copy
// learns its name; with no other planet the quest stays where it was.
TEST_F(QuestOutcomesTest, AQuestMovesToAnotherPlanetOfItsCovenant)
{
    connectRecordingPlayer("A");
    connectRecordingPlayer("B");
    auto* race = new ActorCovenant();
    game->addCovenant(race);
    auto* lost = spawn<QuestOutcomesPlanet>(1, 20.0f, 20.0f);
    lost->covenantIndex = race->covenantIndex;
    lost->setNameIndex(3);
    auto* other = spawn<QuestOutcomesPlanet>(2, 20.0f, 20.0f);
    other->covenantIndex = race->covenantIndex;
    other->setNameIndex(11);
    other->male = true;
    Quest* quest = addQuest("QuestMoving", lost);
    for (Player* player : players)
        ASSERT_TRUE(player->giveQuest(quest->questId));

    EXPECT_FALSE(quest->transferToAnotherPlanet(other)) << "not the quest's planet";
    // The only other planet of the covenant is on another level, so the search is not tied to the
    // level of the lost one. The name index changes from 3 to 11, which makes the new name visible
    // in the quest and in each copy.
    EXPECT_TRUE(quest->transferToAnotherPlanet(lost));
    EXPECT_EQ(quest->getPrimaryEntity(), other);
    EXPECT_EQ(quest->covenantIndex, race->covenantIndex);
    EXPECT_EQ(quest->nameSeeds[0], 11u);
    for (Player* player : players)
    {
        const Quest& copy = slotOf(player, quest->questId);
        EXPECT_EQ(copy.nameSeeds[0], 11u);
        EXPECT_TRUE(copy.nameIsMale[0]);
        EXPECT_EQ(copy.covenantIndex, race->covenantIndex);
    }
    // Takes the first planet out of the covenant. The quest now sits on the second, so nothing is
    // left to move to, and the failed call must leave the primary entity alone.
    lost->covenantIndex = -1;
    EXPECT_FALSE(quest->transferToAnotherPlanet(other)) << "no other planet left";
    EXPECT_EQ(quest->getPrimaryEntity(), other);
}
