// The NPC, quest, travel, raid and query commands: the lines reach the player's, its covenant's or
// the Game's operations with their arguments, numbers from the network are checked, and the
// handlers with rules of their own (switching places, town gates, the quests a client may complete
// or skip, fresh chat lines, relation causes and planet status) answer as they should.
#include "core/LocalizationText.h"
#include "core/StringUtil.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/quests/Quest.h"
#include "tests/core/CapturedLog.h"
#include "tests/server/game/TownFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using testing_support::TownFixture;
using testing_support::TownNpc;
namespace TownSlot = testing_support::TownSlot;

// Writes an entity as its number, such as #12, and null as none, so that recorded calls can be
// compared as plain text.
std::string tag(const Entity* entity)
{
    return entity ? "#" + std::to_string(entity->entityNumber) : std::string("none");
}

// A player that writes down the operations the handlers call, and attacks whom the test says.
class GameNpcCommandsRecordingPlayer : public Player
{
public:
    // The overrides only note the call and do none of the real work, so a test sees what the
    // handler asked for and the player's state changes only through the handler itself.
    void recruit(Actor* actor, bool join) override { calls.push_back("recruit " + tag(actor) + (join ? " 1" : " 0")); }
    void rescue(Actor* actor) override { calls.push_back("rescue " + tag(actor)); }
    void escort(Actor* actor) override { calls.push_back("escort " + tag(actor)); }
    void inviteRecruit(int32_t party, int32_t number) override { calls.push_back(formatString("invite %d %d", party, number)); }
    void resurrect() override { calls.push_back("resurrect"); }
    void useEntity(int32_t number, Sentient* user) override
    {
        calls.push_back(formatString("useEntity %d ", number) + tag(user));
    }
    void pickUpEntity(int32_t number) override { calls.push_back(formatString("pickUpEntity %d", number)); }
    void donateToNpc(Actor* npc) override { calls.push_back("donateToNpc " + tag(npc)); }
    void useGate(int32_t gate) override { calls.push_back(formatString("useGate %d", gate)); }
    void gateToCovenant(int32_t covenant) override { calls.push_back(formatString("gateToCovenant %d", covenant)); }
    void bindToJumpGate() override { calls.push_back("bindToJumpGate"); }
    // Joins the arguments with single spaces, so a lost, added or reordered argument shows in the
    // recorded line.
    void startRaid(const CommandArguments& arguments) override
    {
        std::string line = "startRaid";
        for (const std::string& argument : arguments)
            line += " " + argument;
        calls.push_back(line);
    }
    void turnInQuest(int32_t id) override { calls.push_back(formatString("turnInQuest %d", id)); }
    // Nobody is an enemy until a test puts its address in the set; covenants and treaties play no
    // part here.
    bool canAttack(const EntityBase* target) const override { return enemies.count(target) != 0; }

    std::vector<std::string> calls;
    std::set<const EntityBase*> enemies;
};

// Lets a test see that a companion command got as far as the player's covenant. The calls are
// noted in order and nothing else is done.
class RecordingCovenant : public PlayerCovenant
{
public:
    void updateParty() override { calls.push_back("updateParty"); }
    void kickOut(int32_t number, Player*) override { calls.push_back(formatString("kickOut %d", number)); }
    void stopRaid(Player*) override { calls.push_back("stopRaid"); }
    std::vector<std::string> calls;
};

// A planet of a covenant with the figures the test gives it.
class GameNpcCommandsPlanet : public Actor
{
public:
    bool isPlanet() const override { return true; }
    // Depends on the population it is handed, so the result shows the unit used: 2 thousands give
    // 6, while 2000 heads would give 6000.
    float getFoodProduction(float population) const override { return 3.0f * population; }
    float getMineralsProduction(float, bool) const override { return 4.0f; }
    float getTechnologyProduction(float, bool) const override { return 5.0f; }
    float getMoneyProduction(float, bool) const override { return 6.0f; }
    float getPopulationGrowth() const override { return 0.5f; }
};

// Doubles only the food needed and leaves the other factors at 1. The rating of 9 and the ship
// time of 11 are fixed so that they can be recognised in the status line.
class PlanetCovenant : public ActorCovenant
{
public:
    float getFactor(int32_t multiplier) const override { return multiplier == CovenantMultiplier::FoodNeeded ? 2.0f : 1.0f; }
    float ratePlanet(const Entity*, bool, const Entity*, bool) const override { return 9.0f; }
    float getShipTime(const Actor*) const override { return 11.0f; }
};

// Puts one client with a recording player into a small town. Tests feed it command lines through
// run() and then look at the recorded calls, the lines sent back or the state of the player.
class GameNpcCommandsTest : public TownFixture
{
protected:
    void SetUp() override
    {
        // The first text adds to the rules and the second adds entries: a quest a client may
        // solve, and an NPC whose chat has a single line.
        loadTown("\tMaxAdventureGroupSize 3\n",
                 "QuestClient\n{\n\tBase QuestTownBase\n\tCanSolveFromClient 1\n\tAutoSolveQuestByPlayer 1\n}\n"
                 "ChatOnce\n{\n\tType NpcChat\n\tDialogType Normal\n\tMinLevel 0\n\tMaxLevel 100\n"
                 "\tMinReputationLevel 0\n\tMaxReputationLevel 100\n\tChanceEachChat 1\n\tChatText \"$$Same$$\"\n"
                 "\tDynamic 1\n}\n"
                 "ArchetypeQuiet\n{\n\tType MonsterArchetype\n\tLightType Normal\n\tLootRarity Normal\n\tNpc 1\n"
                 "\tNpcType Recruit\n\tNpcChat ChatOnce\n\tIntroText \"$$IntroQuiet$$\"\n}\n"
                 "NpcQuiet\n{\n\tBase TownType\n\tArchetype ArchetypeQuiet\n\tName \"Ulf\"\n}\n");
        player = spawn<GameNpcCommandsRecordingPlayer>(0, 10.0f, 10.0f, 1.0f);
        player->name = "Ann";
        client = new ServerClient();
        client->name = "Ann";
        client->player = player;
        server.addClient(client);
    }
    // Runs the line as the client's own; what the player was asked to do.
    std::vector<std::string> run(const std::string& line)
    {
        // Clearing first makes the returned list belong to this line alone, so an empty list means
        // that the handler called none of the recorded operations.
        player->calls.clear();
        commands.executeFromPeer(line, client, player);
        return player->calls;
    }
    // The covenant has to be added before its index is read, because adding it is what gives it
    // its place in the Game's list.
    void giveCovenant(Covenant* covenant)
    {
        game->addCovenant(covenant);
        player->covenantIndex = covenant->covenantIndex;
    }

    GameNpcCommandsRecordingPlayer* player = nullptr;
    ServerClient* client = nullptr;
};

TEST_F(GameNpcCommandsTest, EachLineReachesItsOperationWithTheArgumentsItUses)
{
    TownNpc* npc = townNpc(TownSlot::Man, "NpcTownsman");
    // A plain entity, not an Actor: its number is valid, but it cannot be recruited.
    Entity* object = spawn(0, 12.0f, 12.0f);
    // Becomes quest 0, the only one there is, so solveQuest 0 goes through and solveQuest 1 does
    // not.
    game->createRandomQuest(entry("QuestHunt"), nullptr, -1, false, false);
    // npcDonation carries no number; the NPC it concerns is the player's current target.
    player->actionTarget = npc;
    const std::string n = std::to_string(npc->entityNumber);
    const std::string o = std::to_string(object->entityNumber);
    // Not to be recruited by a client: a monster, and an NPC of a covenant.
    auto* monster = spawn<Actor>(0, 14.0f, 12.0f);
    const std::string m = std::to_string(monster->entityNumber);
    TownNpc* sworn = townNpc(TownSlot::Woman, "NpcTownsman");
    sworn->covenantIndex = 0;
    const std::string c = std::to_string(sworn->entityNumber);
    struct Case
    {
        std::string line;
        std::vector<std::string> calls;
    };
    // An empty list means the line was refused. The entity table has 4000 places, so 4000 is the
    // first number past its end. The 3 recorded for "invite 2" is not in the line; it matches the
    // MaxAdventureGroupSize loaded in SetUp. A solveQuest of -1 is passed on, unlike the number of
    // a quest that does not exist.
    const Case cases[] = {
        {"recruit " + n + " 1", {"recruit " + tag(npc) + " 1"}},
        {"recruit " + n + " 0", {"recruit " + tag(npc) + " 0"}},
        {"recruit " + o + " 1", {}},
        {"recruit 4000 1", {}},
        {"recruit " + m + " 1", {}},
        {"recruit " + c + " 0", {}},
        {"rescue " + n, {"rescue " + tag(npc)}},
        {"escort " + n, {"escort " + tag(npc)}},
        {"invite 2", {"invite 3 2"}},
        {"resurrect", {"resurrect"}},
        {"useEntity 12", {"useEntity 12 " + tag(player)}},
        {"pickupEntity 7", {"pickUpEntity 7"}},
        {"npcDonation", {"donateToNpc " + tag(npc)}},
        {"gate 2", {"useGate 2"}},
        {"gateToCovenant 1", {"gateToCovenant 1"}},
        {"bindToJumpGate", {"bindToJumpGate"}},
        {"Raid 3 5 6", {"startRaid 3 5 6"}},
        {"solveQuest 0", {"turnInQuest 0"}},
        {"solveQuest 1", {}},
        {"solveQuest -1", {"turnInQuest -1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.line), c.calls) << c.line;
    // Turning in quest 0 above did not put it in a slot; only accepting it does.
    EXPECT_EQ(player->findQuestSlot(0), -1);
    run("acceptQuest 0");
    EXPECT_EQ(player->findQuestSlot(0), 0);
    // There is no quest 9, so the second slot has to stay empty.
    run("acceptQuest 9");
    EXPECT_FALSE(player->questSlots[1]->isValid());
}

TEST_F(GameNpcCommandsTest, CompanionCommandsNeedThePlayersCovenant)
{
    auto* companion = spawn<Actor>(0, 11.0f, 10.0f);
    // Makes the companion a follower of the player, the link that removeNpc is meant to undo.
    Sentient::addFollower(-1, companion, player);
    const std::string c = std::to_string(companion->entityNumber);
    run("removeNpc " + c);
    run("kickout 5");
    run("stopRaid");
    // The same three lines are run twice. Without a covenant they change nothing, so the later
    // results come from the covenant and not from the lines alone.
    EXPECT_EQ(companion->Sentient::getLeader(), player) << "no player covenant";
    auto* covenant = new RecordingCovenant();
    giveCovenant(covenant);
    run("removeNpc " + c);
    run("kickout 5");
    run("stopRaid");
    // The link has two ends, the companion's leader and the player's list of followers, and both
    // must be cleared.
    EXPECT_EQ(companion->Sentient::getLeader(), nullptr);
    EXPECT_EQ(player->getFirstFollower(), nullptr);
    // removeNpc shows up as updateParty: after the companion has left, the covenant is told to
    // bring its party up to date.
    EXPECT_EQ(covenant->calls, (std::vector<std::string>{"updateParty", "kickOut 5", "stopRaid"}));
}

TEST_F(GameNpcCommandsTest, OnlyQuestsTheClientMaySolveAreCompletedAndSkippedCopiesAreCleared)
{
    // Quests are numbered as they are created and fill the slots as they are accepted, so
    // QuestHunt is quest 0 in slot 0 and QuestClient is quest 1 in slot 1.
    game->createRandomQuest(entry("QuestHunt"), nullptr, -1, false, false);
    game->createRandomQuest(entry("QuestClient"), nullptr, -1, false, false);
    run("acceptQuest 0");
    run("acceptQuest 1");
    EXPECT_TRUE(run("completeQuest 0").empty());
    EXPECT_FALSE(player->questSlots[0]->completed) << "QuestHunt may not be solved from the client";
    // QuestClient sets CanSolveFromClient and AutoSolveQuestByPlayer, so one line both completes
    // it and turns it in. The recording player only notes the turn-in, which leaves the slot in
    // place for the next check.
    EXPECT_EQ(run("completeQuest 1"), (std::vector<std::string>{"turnInQuest 1"}));
    EXPECT_TRUE(player->questSlots[1]->completed);

    // Numbers that fit no quest, negative ones included, must leave both slots as they are.
    for (const char* line : {"declineQuest 10", "declineQuest -1", "skipQuest 7", "skipQuest -3"})
        run(line);
    EXPECT_TRUE(player->questSlots[0]->isValid() && player->questSlots[1]->isValid()) << "nothing to decline or skip";
    run("skipQuest 0");
    EXPECT_FALSE(player->questSlots[0]->isValid());
    EXPECT_TRUE(player->questSlots[1]->isValid());
}

// Ann (radius 1) stands at (10, 10); a tile is 2 units. Only a friend within 1 + 1 + 2 trades places.
TEST_F(GameNpcCommandsTest, OnlyANearbyFriendTradesPlaces)
{
    struct Case
    {
        const char* what;
        float x;
        bool enemy;
        bool planet;
        bool swaps;
    };
    // At x 14 the distance is 4, exactly 1 + 1 + 2, so the limit itself still counts as near; 4.5
    // does not. The enemy and the planet stand only 2 units away, so distance cannot be what
    // refuses them.
    const Case cases[] = {{"a friend", 14.0f, false, false, true},
                          {"a friend too far", 14.5f, false, false, false},
                          {"an enemy", 12.0f, true, false, false},
                          {"a planet", 12.0f, false, true, false}};
    for (const Case& c : cases)
    {
        // The first case moves Ann to x 14, so she has to be put back or the later distances would
        // be wrong.
        player->setPosition(at(0, 10.0f, 10.0f));
        Actor* other = c.planet ? spawn<GameNpcCommandsPlanet>(0, c.x, 10.0f, 1.0f) : spawn<Actor>(0, c.x, 10.0f, 1.0f);
        if (c.enemy)
            player->enemies.insert(other);
        player->actionTarget = other;
        run("switchPlaces");
        EXPECT_EQ(player->position.x, c.swaps ? c.x : 10.0f) << c.what;
        EXPECT_EQ(other->position.x, c.swaps ? 10.0f : c.x) << c.what;
        EXPECT_EQ(other->position.zone, 0) << c.what;
        // Takes the other actor away so that each case has just one beside Ann.
        game->deleteEntity(other, true);
    }
    // Nothing is compared here: without a target the line only has to run through.
    player->actionTarget = nullptr;
    run("switchPlaces");
}

TEST_F(GameNpcCommandsTest, ATownGateNumberOutsideTheListLeadsToTheTownCentre)
{
    // Gates are counted from 0, so "gateTown 1" leads to the second one, at (6, 7).
    rules.townGates = {at(0, 5.0f, 5.0f), at(0, 6.0f, 7.0f)};
    struct Case
    {
        const char* line;
        float x, y;
    };
    // 999 and -1 lie outside the list and lead to the centre at (32, 32). Text that is no number
    // reads as 0 and so leads to the first gate, not to the centre.
    const Case cases[] = {{"gateTown 1", 6.0f, 7.0f}, {"gateTown 999", 32.0f, 32.0f}, {"gateTown -1", 32.0f, 32.0f},
                          {"gateTown x", 5.0f, 5.0f}};
    for (const Case& c : cases)
    {
        run(c.line);
        EXPECT_EQ(player->position.x, c.x) << c.line;
        EXPECT_EQ(player->position.y, c.y) << c.line;
    }
    // Starts a timed action, to show that passing a gate breaks it off.
    player->startUsingEntity(TimedAction::Scanning, 5.0f, nullptr);
    // Drops the lines sent so far, so that the check below sees only those of the gate.
    takeLines(player);
    run("gateTown 0");
    // The pending event must be gone as well, or the action would still finish after the player
    // has left.
    EXPECT_EQ(game->findDelayedEvent(Sentient::eventType(CreatureEvent::UseEntity), player), nullptr);
    // The order counts: the client's timer is set to 0 first, then the warp names the level, x and
    // y.
    EXPECT_EQ(takeLines(player), (std::vector<std::string>{formatString("timer %d %f 0", player->entityNumber, 0.0),
                                                           "warp 0 5.0 5.0"}));
    EXPECT_TRUE(player->warpPending) << "reported positions wait for the client";
}

TEST_F(GameNpcCommandsTest, AFreshChatLineIsSoughtTenTimesAndItsIntroductionCanBeHeardAgain)
{
    TownNpc* quiet = townNpc(TownSlot::Man, "NpcQuiet");
    run("getNpcChat");
    EXPECT_TRUE(takeLines(player).empty()) << "nobody selected";
    player->actionTarget = quiet;
    run("getNpcChat");
    // The introduction is filled in with the player's name, the NPC's name and the town's name, in
    // that order.
    const std::string intro = "$$IntroQuiet~<Ann@@Ulf@@$$TownName$$@@>~$$";
    EXPECT_EQ(takeLines(player), (std::vector<std::string>{"npcChat \"" + intro + "\""}));
    EXPECT_EQ(player->lastNpcChat, intro);

    // The introduction was given by the first request, so the second one gets the ordinary chat
    // line.
    run("getNpcChat");
    EXPECT_EQ(takeLines(player), (std::vector<std::string>{"npcChat \"$$Same$$\""}));
    // Its one line again: ten tries, each a draw of the chat and one of its line, then the same line.
    RandomSystem replay;
    // Copies only stream 0, the one these draws come from, at the point just before the request.
    replay.setState(0, random.getState(0));
    // Ten tries of two draws each make 20.
    for (int i = 0; i < 20; ++i)
        replay.nextFloat(0);
    run("getNpcChat");
    EXPECT_EQ(takeLines(player), (std::vector<std::string>{"npcChat \"$$Same$$\""}));
    // Equal states prove the number of draws. The repeated line alone could not show whether the
    // handler tried once or ten times.
    EXPECT_EQ(random.getState(0), replay.getState(0));

    // Clears both the last line heard and the mark that the player is chatting with this NPC,
    // after which the introduction is given again.
    run("resetNpcIntro");
    EXPECT_TRUE(player->lastNpcChat.empty());
    EXPECT_FALSE(player->isChattingWith(quiet));
    run("getNpcChat");
    EXPECT_EQ(takeLines(player), (std::vector<std::string>{"npcChat \"" + intro + "\""}));
}

TEST_F(GameNpcCommandsTest, RelationCausesAnswerOnlyForAComputerCovenant)
{
    auto* covenant = new ActorCovenant();
    // Each cause gets its own value, 0.5, 1.5 and so on, so a swapped or missing one shows. Halves
    // are exact in a float, so they print the same as the doubles used for the expected line.
    for (int32_t i = 0; i < ActorCovenant::RelationCauseCount; ++i)
        covenant->relationCauses[static_cast<size_t>(i)] = static_cast<float>(i) + 0.5f;
    game->addCovenant(covenant);
    // Takes index 1, after the computer covenant at 0.
    giveCovenant(new RecordingCovenant());
    run("GetRelationCauses 0");
    std::string expected = "RelationCauses";
    for (int32_t i = 0; i < ActorCovenant::RelationCauseCount; ++i)
        expected += formatString(" %f", i + 0.5);
    EXPECT_EQ(takeLines(player), (std::vector<std::string>{expected}));
    // 1 is the player's own covenant, 2 is just past the end of the list and -1 is before it; none
    // of them gets an answer.
    for (const char* line : {"GetRelationCauses 1", "GetRelationCauses 2", "GetRelationCauses -1"})
    {
        run(line);
        EXPECT_TRUE(takeLines(player).empty()) << line;
    }
}

// Population 2000 (2 thousands): food 3 x 2, food needed 1.5 x 2 x the factor 2.
TEST_F(GameNpcCommandsTest, APlanetsShipTimeIsClassifiedUnlessItsCovenantIsAtPeaceOrBetter)
{
    settings.foodEatenPerPopulation = 1.5f;
    auto* owner = new PlanetCovenant();
    game->addCovenant(owner);
    giveCovenant(new RecordingCovenant());
    auto* planet = spawn<GameNpcCommandsPlanet>(0, 30.0f, 30.0f);
    planet->covenantIndex = owner->covenantIndex;
    planet->setStat(CharacterStat::Food, 12);
    planet->setStat(CharacterStat::Minerals, 7);
    planet->setStat(CharacterStat::Population, 2000);
    player->actionTarget = planet;
    // After the stocks of 12 food and 7 minerals come food made (3 x 2 = 6), food needed (1.5 x 2
    // x 2 = 6), minerals 4, technology 5, money 6, growth 0.5 and the rating 9. The ship time is
    // added per case.
    const std::string figures = formatString("PlanetStatus 12 7 %f %f %f %f %f %f %f", 6.0, 6.0, 4.0, 5.0, 6.0, 0.5, 9.0);

    // At war the ship time is sent as -1 in place of the real 11, while the other figures are
    // still given. The treaty is set on the owner's side.
    owner->setTreaty(player->covenantIndex, CovenantTreaty::War);
    run("GetPlanetStatus");
    EXPECT_EQ(takeLines(player), (std::vector<std::string>{figures + formatString(" %f", -1.0)}));
    owner->setTreaty(player->covenantIndex, CovenantTreaty::NonAggressionPact);
    run("GetPlanetStatus");
    EXPECT_EQ(takeLines(player), (std::vector<std::string>{figures + formatString(" %f", 11.0)}));

    // Without an owner there is no covenant to ask for factors, rating or ship time, and no line
    // is sent at all.
    planet->covenantIndex = -1;
    run("GetPlanetStatus");
    EXPECT_TRUE(takeLines(player).empty()) << "a planet of no covenant";
}

TEST_F(GameNpcCommandsTest, EntityInfoNeedsNoPlayerAndWritesToTheLog)
{
    // Makes every client count as the host for this test, so the command is not turned down
    // because of who sends it.
    commands.setHostClientTest([](const ServerClient*) { return true; });
    Entity* object = spawn(1, 3.0f, 4.0f);
    // The capture has to exist before the command runs, since the answer goes to the log and not
    // to the client.
    CapturedLog log;
    commands.executeFromPeer("entityInfo " + std::to_string(object->entityNumber), client, nullptr);
    EXPECT_TRUE(log.contains(formatString("Position 1 %f %f", 3.0, 4.0))) << log.text();
    // One past the last entity number: nothing is compared, the handler only has to cope with
    // finding no entity.
    commands.executeFromPeer("entityInfo 4000", client, nullptr);
}
}
