// Secrets found and shared, experience shared, and the powerup rotation.
#include "core/UserVarSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/game/GameCommandArguments.h"
#include "server/player/PersistentWorld.h"
#include "server/quests/Quest.h"
#include "tests/server/game/RulesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace testing_support;

namespace
{
// Stands in for a real player by writing down what the game asks of it. The overrides do not call
// the base class, so experience, items and gates stay unchanged and the tests compare only the
// calls.
class GameStartRecordingPlayer : public Player
{
public:
    int32_t awardExperience(int32_t level, int32_t kind, float amount) override
    {
        awards.push_back({level, kind, amount});
        return 0;
    }
    void moveItem(int32_t oldGroup, int32_t oldSlot, int32_t newGroup, int32_t newSlot) override
    {
        moves.push_back({oldGroup, oldSlot, newGroup, newSlot});
    }
    void refreshPowerups() override { ++powerupRefreshes; }
    // Answers from knownGates, which the test fills, while activateGate writes to the separate
    // list activated. An activation therefore never changes what a later sync sees as already
    // known.
    bool hasActivatedGate(int32_t level) const override
    {
        return std::find(knownGates.begin(), knownGates.end(), level) != knownGates.end();
    }
    void activateGate(int32_t level, bool) override { activated.push_back(level); }
    void resetForNewWorld() override { ++newWorlds; }
    struct Award
    {
        int32_t level;
        int32_t kind;
        float amount;
        // Lets whole lists of awards be compared in one check, including their order and number.
        bool operator==(const Award&) const = default;
    };
    std::vector<Award> awards;
    std::vector<std::vector<int32_t>> moves;
    int32_t powerupRefreshes = 0;
    std::vector<int32_t> knownGates; // levels whose gate it has activated
    std::vector<int32_t> activated;  // gates activated for it, in order
    int32_t newWorlds = 0;
};

class GameStartTest : public RulesFixture
{
protected:
    // Everyone joins in zone 0 at the same y, so players are placed apart by x alone.
    GameStartRecordingPlayer* join(const std::string& name, float x)
    {
        auto* player = spawn<GameStartRecordingPlayer>(0, x, 10.0f);
        auto* client = new ServerClient();
        client->name = name;
        client->player = player;
        server.addClient(client);
        return player;
    }
};
}

// With shared score, a find by one player gives everyone the message, the secret count, the score
// and the experience, as if each had found it.
TEST_F(GameStartTest, ASharedSecretRewardsEveryPlayer)
{
    settings.shouldShareScore = true;
    settings.scoreForSecret = 5;
    GameStartRecordingPlayer* anna = join("Anna", 10.0f);
    GameStartRecordingPlayer* bo = join("Bo", 20.0f);
    game->secretFound(anna, 1, true, true, false, nullptr);
    for (GameStartRecordingPlayer* player : {anna, bo})
    {
        const std::vector<std::string> lines = linesOf(player);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "msg 2 \"$$FoundSecretIllusion$$\" 0 0 -1 -1");
        EXPECT_EQ(lines[1], "dmg " + std::to_string(player->entityNumber) + " ^f006+5$$ScorePrint$$");
        EXPECT_EQ(player->getStat(CharacterStat::SecretsFound), 1);
        // Level 1 is turned into its monster level before the award, so the experience carries 3
        // and not the level number passed in.
        EXPECT_EQ(player->getStat(CharacterStat::Score), 5);
        // The monster level of level 1 of the rules' world is 3.
        EXPECT_EQ(player->awards, (std::vector<GameStartRecordingPlayer::Award>{{3, 1, 1.0f}}));
    }
    // Unshared, only the finder; silent, nobody hears.
    settings.shouldShareScore = false;
    // A false third argument makes it an ordinary find: the message leaves out the word for a
    // secret, and the count does not rise. Bo has 1 from the shared find and reaches 2 only with
    // the next call.
    game->secretFound(bo, 1, false, true, false, nullptr);
    EXPECT_EQ(anna->getStat(CharacterStat::SecretsFound), 1);
    // Index 2, because the shared find already left two lines with Bo.
    EXPECT_EQ(linesOf(bo)[2], "msg 2 \"$$FoundIllusion$$\" 0 0 -1 -1");
    game->secretFound(bo, 1, true, false, true, nullptr);
    EXPECT_EQ(bo->getStat(CharacterStat::SecretsFound), 2);
    // No finder and no sharing means nobody to reward. The call only has to return, so no check
    // follows.
    game->secretFound(nullptr, 1, true, false, false, nullptr);
}

// Sharing passes the award on to the others and leaves out the player it came from, whose own
// award is not part of this call. Otherwise the source would be paid twice.
TEST_F(GameStartTest, ExperienceIsSharedOnlyWhenTheSettingsSaySo)
{
    GameStartRecordingPlayer* anna = join("Anna", 10.0f);
    GameStartRecordingPlayer* bo = join("Bo", 20.0f);
    game->shareExperience(anna, 4, 2, 0.5f);
    EXPECT_TRUE(bo->awards.empty());
    settings.shouldShareXP = true;
    game->shareExperience(anna, 4, 2, 0.5f);
    // A single award, although the method was called twice: the first call, made with sharing off,
    // gave nothing and was not kept for later.
    EXPECT_EQ(bo->awards, (std::vector<GameStartRecordingPlayer::Award>{{4, 2, 0.5f}}));
    EXPECT_TRUE(anna->awards.empty());
}

// With no powerup slots configured the command returns before moving or refreshing. Rotating
// anyway would address slots that do not exist.
TEST_F(GameStartTest, PowerupsRotateByTwoMovesAndNotWithoutSlots)
{
    GameStartRecordingPlayer* anna = join("Anna", 10.0f);
    const CommandArguments none;
    game->shiftPowerupsDownCommand(none, nullptr, anna);
    EXPECT_TRUE(anna->moves.empty());
    settings.inventoryNumPowerups = 3;
    game->shiftPowerupsDownCommand(none, nullptr, anna);
    game->shiftPowerupsUpCommand(none, nullptr, anna);
    // If a move onto a filled slot swaps the two, A B C goes down as C B A and then B C A, the
    // first item ending up last. Up gives C B A and then C A B, with the last item first. Two
    // moves are enough for three slots.
    EXPECT_EQ(anna->moves, (std::vector<std::vector<int32_t>>{{0, 0, 0, 2}, {0, 0, 0, 1}, {0, 0, 0, 2}, {0, 1, 0, 2}}));
    EXPECT_EQ(anna->powerupRefreshes, 2) << "after each rotation, not after the refused one";
}

// The result is the union of what both sides know, activated for both, so the newcomer also brings
// gates to those already playing.
TEST_F(GameStartTest, AJoiningPlayerSharesTheGatesEitherSideHasActivated)
{
    GameStartRecordingPlayer* anna = join("Anna", 10.0f);
    GameStartRecordingPlayer* bo = join("Bo", 20.0f);
    anna->knownGates = {1};
    bo->knownGates = {3};
    game->syncJoiningPlayer(bo);
    EXPECT_TRUE(bo->activated.empty()) << "gates are not shared";
    settings.shouldShareGates = true;
    game->syncJoiningPlayer(bo);
    // Gate 3 is activated for Bo although he knew it already. The sync does not filter by what
    // each player has, so activating a gate twice has to be harmless.
    EXPECT_EQ(bo->activated, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(anna->activated, (std::vector<int32_t>{1, 3}));
}

TEST_F(GameStartTest, ANewGameResetsTheSpawnListsAndSelectsThePersistentWorldByName)
{
    // Logs the calls as text in a single list, so the order between select and load is checked
    // along with the calls themselves.
    struct Registry : PersistentWorld
    {
        void select(const std::string& name) override { calls.push_back("select " + name); }
        void load() override { calls.push_back("load"); }
        std::vector<std::string> calls;
    } registry;
    PersistentWorld* savedRegistry = g_persistentWorld;
    UserVarSystem* savedVars = g_userVarSystem;
    UserVarSystem vars;
    // Both globals have to be replaced before startAdventure, which reads the name from one and
    // calls the other. The old pointers are restored at the end because these objects are local to
    // the test.
    g_persistentWorld = &registry;
    g_userVarSystem = &vars;
    vars.setString("PersistentWorldName", "Northreach");
    game->startAdventure(AdventureParams());
    EXPECT_EQ(rulesSpawner.newGames, 1);
    // Select comes first, since load takes no name and depends on the choice already made.
    EXPECT_EQ(registry.calls, (std::vector<std::string>{"select Northreach", "load"}));
    // A loaded character whose world is there already chooses nothing.
    registry.calls.clear();
    AdventureParams loaded;
    loaded.loadedCharacter = true;
    game->startAdventure(loaded);
    // The spawn lists are reset for a loaded character too. Only the choice and loading of the
    // persistent world are skipped.
    EXPECT_EQ(rulesSpawner.newGames, 2);
    EXPECT_TRUE(registry.calls.empty());
    g_persistentWorld = savedRegistry;
    g_userVarSystem = savedVars;
}

// The reset clears entities and covenants, but the players, their clients and their covenant have
// to come through it and be linked again with new numbers.
TEST_F(GameStartTest, ReaddedPlayersKeepTheirCovenantThroughTheReset)
{
    // Added first, so that the players' covenant does not start at index 0. After the reset it has
    // moved to 0, and the players' stored index has to follow or getCovenant would miss it.
    game->addCovenant(new ActorCovenant());
    auto* side = new PlayerCovenant();
    game->addCovenant(side);
    GameStartRecordingPlayer* anna = join("Anna", 10.0f);
    GameStartRecordingPlayer* bo = join("Bo", 20.0f);
    for (GameStartRecordingPlayer* player : {anna, bo})
    {
        player->covenantIndex = side->covenantIndex;
        // A value the new world does not use, so the final 0 shows that the binding was set again
        // and not merely left alone.
        player->boundLevel = 2;
    }
    auto* rock = spawn<Entity>(0, 30.0f, 30.0f);
    // The two players hold numbers 0 and 1. The later check that entity 2 is gone means something
    // only if the rock really had that number, hence ASSERT.
    ASSERT_EQ(rock->entityNumber, 2);

    game->readdPlayers(AdventureParams());
    EXPECT_EQ(game->getEntity(2), nullptr) << "the old world's entities are gone";
    ASSERT_EQ(game->getCovenants().size(), 1u) << "only the players' covenant survives";
    EXPECT_EQ(game->getCovenant(0), side);
    for (GameStartRecordingPlayer* player : {anna, bo})
    {
        ASSERT_GE(player->entityNumber, 0);
        EXPECT_EQ(game->getEntity(player->entityNumber), player);
        EXPECT_EQ(player->getCovenant(), side);
        EXPECT_EQ(player->newWorlds, 1);
        EXPECT_NE(server.findClientOfPlayer(player), nullptr) << "the client still controls it";
        // Joined anew: the new world's record gives it a stone and the start level's gate.
        EXPECT_TRUE(player->hasFlag(Player::TeleportStoneFlag));
        EXPECT_EQ(player->boundLevel, 0);
    }
    // The covenant refers to one player at a time and each joining player takes over the
    // reference, so the last one added, Bo, remains.
    EXPECT_EQ(side->player.getAs<Player>(), bo) << "bound again to each player in turn";
    EXPECT_EQ(rulesSpawner.newGames, 1);
}

// An adventure with no Name text starts like any other and the world runs, but the clients hear
// nothing, so they never see an announcement with an empty title.
TEST_F(GameStartTest, TheStartOfANamedAdventureIsAnnouncedToEveryClient)
{
    define("AdventureRescue\n{\n\tType Adventure\n\tName \"$$AdventureRescue$$\"\n}\n"
           "AdventureNameless\n{\n\tType Adventure\n}\n");
    GameStartRecordingPlayer* anna = join("Anna", 10.0f);
    AdventureParams params;
    params.loadedCharacter = true; // the world is there already
    params.adventureName = "AdventureNameless";
    game->worldCreated = true;
    game->startAdventure(params);
    EXPECT_TRUE(game->worldRunning);
    EXPECT_TRUE(linesOf(anna).empty()) << "an adventure without a name is not announced";
    params.adventureName = "AdventureRescue";
    game->startAdventure(params);
    // The adventure's own text key is nested as an argument inside the announcement's key, so each
    // client can translate both. The comparison covers the whole list, so the first start left no
    // line behind.
    EXPECT_EQ(linesOf(anna),
              (std::vector<std::string>{"msg 7 \"$$AdventureStarted~<$$AdventureRescue$$@@>~$$\" 1 0 -1 -1"}));
}

// The chain begins at the configured BeginningQuest and follows NextQuest past those the player
// has solved. Solved is read from the player flag whose number is the quest's QuestSolvedBit.
TEST_F(GameStartTest, TheBeginningChainStartsTheFirstUnsolvedQuestAndWaitsForAnOpenOne)
{
    loadRules("\tBeginningQuest TutorialGetQuest\n\tCreateQuestTries 3\n",
              "TutorialGetQuest\n{\n\tType Quest\n\tQuestType TutorialGetQuest\n\tQuestSolvedBit 3\n"
              "\tNextQuest ScoutLocation\n}\n"
              "ScoutLocation\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tQuestSolvedBit 5\n}\n");
    // The quest definitions have to be registered before the chain can be followed from a name to
    // a definition.
    settings.buildQuestDefinitionRegistry();
    GameStartRecordingPlayer* anna = join("Anna", 10.0f);
    // Flag 3 is the first quest's solved bit, so the walk moves on. Flag 5 stays clear, which
    // makes ScoutLocation the first unsolved quest.
    anna->setFlag(3, true);
    game->startBeginningQuest(anna);
    ASSERT_EQ(game->getQuestListSize(), 1);
    const Quest* started = game->getQuest(0);
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->definition->getEntry(), entry("ScoutLocation")) << "the solved first quest is skipped";
    game->startBeginningQuest(anna);
    EXPECT_EQ(game->getQuestListSize(), 1) << "a chain quest is still open";
}

TEST_F(GameStartTest, UnlocksOutsideTheListAreEmpty)
{
    // One unlock, so index 1 is just past the end and -1 just before the start. Both give an empty
    // string.
    game->unlocks = {"UnlockHull"};
    EXPECT_EQ(game->getUnlock(0), "UnlockHull");
    EXPECT_EQ(game->getUnlock(1), "");
    EXPECT_EQ(game->getUnlock(-1), "");
    EXPECT_EQ(game->nextSecretLevel(), -1) << "no world, no secret level";
}

// The newcomer's score and secret count are set to those of the player already there, and with
// sharing off they keep their starting value of 0.
TEST_F(GameStartTest, AJoiningPlayerTakesTheSharedScore)
{
    GameStartRecordingPlayer* anna = join("Anna", 10.0f);
    anna->setStat(CharacterStat::Score, 40);
    anna->setStat(CharacterStat::SecretsFound, 3);
    GameStartRecordingPlayer* bo = join("Bo", 20.0f);
    game->syncJoiningPlayer(bo);
    EXPECT_EQ(bo->getStat(CharacterStat::Score), 0);
    settings.shouldShareScore = true;
    game->syncJoiningPlayer(bo);
    EXPECT_EQ(bo->getStat(CharacterStat::Score), 40);
    EXPECT_EQ(bo->getStat(CharacterStat::SecretsFound), 3);
}
