/*
 * Checks the commands a client may send to the server. The first test keeps a table with one row
 * per command, compares each row with the record the registry returns for that name, and then
 * repeats the set-up to show that it adds nothing. The second feeds numbered text lines to the
 * server on behalf of a connected player and reads the outcome in two places: the captured log for
 * refused lines, and the command list of a second client for the chat that was passed on. Its two
 * batches must run in order, because the second reuses numbers the first has already used up.
 */
#include "tests/core/CapturedLog.h"
#include "tests/server/game/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using testing_support::GameFixture;

using GameCommandsTest = GameFixture;

// The client-to-server vocabulary: name, argument types, argument names, help text and flags
// (P needs a player, I internal, U arguments unchecked).
struct ExpectedCommand
{
    const char* name;
    // One letter per argument, in the same order as argumentNames: useSkill has "ddddff" for its
    // four whole-number arguments and then mouseX and mouseY. An empty string means the command
    // takes no arguments.
    const char* types;
    // Separated by single spaces and compared as one string, so the order and the spacing both
    // count.
    const char* argumentNames;
    const char* help;
    // A set of letters searched one by one, so their order does not matter. An empty string, as
    // for chat and entityInfo, expects all three properties to be off.
    const char* flags;
};

// Needs no registration step of its own, because the fixture has already set up the game rules
// when the body starts. A command that is added, removed or reworded in the game has to be changed
// in this table too, and the two counts of 102 follow the number of rows.
TEST_F(GameCommandsTest, TheGameRegistersTheWholeVocabularyOnce)
{
    const ExpectedCommand expected[] = {
        {"offer", "", "", "Trade offer from the player to a covenant", "PIU"},
        {"acceptOffer", "", "", "Player accepted the offer", "PIU"},
        {"rejectOffer", "", "", "Player rejected the offer", "PIU"},
        {"cancelTreaty", "d", "covenantIndex", "Cancels the current treaty with the specified covenant", "PI"},
        {"cancelTradeRoute", "d", "covenantIndex", "Cancels the current trade route with the specified covenant", "PI"},
        {"declareWar", "d", "covenantIndex", "Declares war with the specified covenant", "PI"},
        {"suggestTrade", "", "", "Asks the ai to suggest a trade", "PI"},
        {"alliedVictoryAccept", "", "", "Accepts the allied victory", "PI"},
        {"alliedVictoryReject", "", "", "Accepts the allied victory", "PI"},
        {"confirmWin", "", "", "Confirms the win", "PI"},
        {"switchItemSet", "", "", "Switches the player items", "PI"},
        {"IdentifyAll", "", "", "Identifies all of the players items", "PI"},
        {"RepairAll", "", "", "Repairs all of the players items", "PI"},
        {"RepairStructure", "", "", "Repairs structure", "PI"},
        {"OrderNewItem", "", "", "Orders a new item", "PI"},
        {"OrderNewGoodsItem", "", "", "Orders a new goods item", "PI"},
        {"OrderNewCrew", "", "", "Orders a new crew", "PI"},
        {"OrderBomb", "dd", "covenantIndex targetCovenantIndex", "Orders bomb", "PI"},
        {"HireSpyPropaganda", "dd", "covenantIndex targetCovenantIndex", "Hire spy for Propaganda", "PI"},
        {"HireSpyEspionage", "dd", "covenantIndex targetCovenantIndex", "Hire spy for Espionage", "PI"},
        {"HireSpySabotage", "dd", "covenantIndex targetCovenantIndex", "Hire spy for Sabotage", "PI"},
        {"HireSpyPositiveRumor", "ddd", "covenantIndex targetCovenantIndex targetCovenantIndex2", "Hire spy for PositiveRumor", "PI"},
        {"HireSpyNegativeRumor", "ddd", "covenantIndex targetCovenantIndex targetCovenantIndex2", "Hire spy for NegativeRumor", "PI"},
        {"SkipTutorial", "", "", "Skips the tutorial", "PI"},
        {"RestartTutorial", "", "", "Restart the tutorial", "PI"},
        {"WarpConfirm", "dff", "level x y", "Confirms the warp", "PI"},
        {"useSkill", "ddddff", "skillTreeIndex skillIndex targetEntnum mouseLevel mouseX mouseY", "Uses the specifiec skill", "PI"},
        {"IncAtrb", "s", "attributeName", "Increases the named attribute", "PI"},
        {"DecAtrb", "s", "attributeName", "Decreases the named attribute", "PI"},
        {"increaseSkill", "dd", "skillTreeIndex skillIndex", "Increases the specified skill", "PI"},
        {"decreaseSkill", "dd", "skillTreeIndex skillIndex", "Decreases the specified skill", "PI"},
        {"moveItem", "dddd", "oldGroup oldSlot newGroup newSlot", "Moves items around", "PI"},
        {"useItem", "ddddff", "group slot targetEntnum mouseLevel mouseX mouseY", "Uses the specified item", "PI"},
        {"dropItem", "dd", "group slot", "Drop the specified item", "PI"},
        {"sellItem", "dddd", "group slot newGroup newSlot", "Sell the specified item", "PI"},
        {"buyItem", "dddd", "group slot newGroup newSlot", "Buy the specified item", "PI"},
        {"gambleItem", "dddd", "group slot newGroup newSlot", "Gamble on the specified item", "PI"},
        {"repairItem", "dd", "group slot", "Repairs the specified item", "PI"},
        {"payCrew", "dd", "group slot", "Pays the specified crew", "PI"},
        {"tryToReducePowerLoad", "dd", "group slot", "Tries to reduce the power load of the specified item", "PI"},
        {"tryToEnhanceItem", "dd", "group slot", "Tries to enhance specified item", "PI"},
        {"tryToIncreaseDurability", "dd", "group slot", "Tries to increase durability of the specified item", "PI"},
        {"tryToCustomOrder", "dd", "group slot", "Tries to custom order of the specified item", "PI"},
        {"splitItem", "dd", "group slot", "Splits the specified item", "PI"},
        {"forceUse", "ddd", "entnum group slot", "Forces the entity to use the players item", "PI"},
        {"forceFood", "d", "entnum", "Forces the entity to use the players food", "PI"},
        {"forcePotion", "d", "entnum", "Forces the entity to use the players potion", "PI"},
        {"recruit", "dd", "entnum joinParty", "Tries to recruit specified entity to join the covenant", "PI"},
        {"rescue", "d", "entnum", "Tries to rescue the specified entity", "PI"},
        {"delivery", "d", "entnum", "Tries to delivery a package to the specified entity", "PI"},
        {"colonize", "d", "entnum", "Tries to colonize the specified planet", "PI"},
        {"escort", "d", "entnum", "Tries to escort the specified entity", "PI"},
        {"invite", "d", "recruitNum", "Invites a recruited npc to join the party", "PI"},
        {"removeNpc", "d", "entnum", "Removes the specified npc from the group", "PI"},
        {"kickout", "d", "entnum", "Kicks out the specified entity from the group", "PI"},
        {"switchPlaces", "", "", "Switches places with the current friendlt target", "PI"},
        {"resurrect", "", "", "Tells the server to resurrect the player back in the covenant", "PI"},
        {"useEntity", "d", "entnum", "Uses the specified entity", "PI"},
        {"pickupEntity", "d", "entnum", "Picks up the specified entity", "PI"},
        {"acceptQuest", "d", "questIndex", "Accepts the quest from the current npc", "PI"},
        {"declineQuest", "d", "questToDecline", "Declines the current quest", "PI"},
        {"skipQuest", "d", "questToSkip", "Skips the current quest", "PI"},
        {"solveQuest", "d", "questIndex", "Solves the quest from the current npc or covenant", "PI"},
        {"completeQuest", "d", "questIndex", "Completes the specified quest", "PI"},
        {"questAnswer", "d", "answerIndex", "Answers the quest question", "PI"},
        {"SearchForItem", "d", "questIndex", "Search for the item needed in the quest", "P"},
        {"SearchForEnemy", "d", "questIndex", "Search for the enemy in the quest", "P"},
        {"GetRelationCauses", "d", "covenantIndex", "Get the relation causes for the specified covenant", "P"},
        {"GetPlanetStatus", "", "", "Get the status of the currently selected planet", "P"},
        {"gate", "d", "gateNum", "Teleports to the specified gate", "PI"},
        {"gateToCovenant", "d", "covenantNum", "Teleports to the specified covenant", "PI"},
        {"gateTown", "d", "townGateNum", "Teleports to the specified town gate", "PI"},
        {"entityInfo", "d", "entityNum", "Prints out info about the specified entity", ""},
        {"Raid", "iIIIIIIIIII", "covenantIndex npc1 npc2 npc3 npc4 npc5 npc6 npc7 npc8 npc9 npc10", "Starts a raid on the specified covenant", "PI"},
        {"stopRaid", "", "", "Stops the current raid", "PI"},
        {"resetNpcIntro", "", "", "Resets the intro on the current npc", "PI"},
        {"getNpcChat", "", "", "Gets the npc chat from the current npc", "PI"},
        {"stopSharedAdventure", "", "", "Stops the shared adventure", "P"},
        {"startInfluenceRumor", "dd", "covenantIndex rumorLevel", "Starts a rumor against the current covenant", "P"},
        {"startRumor", "ddddd", "rumorLevel positive otherCovenantIndex atPlanet covenantIndex", "Starts a rumor", "P"},
        {"startPropaganda", "ddd", "rumorLevel atPlanet covenantIndex", "Propaganda against the current planet", "P"},
        {"startEspionage", "ddd", "rumorLevel atPlanet covenantIndex", "Espionage against the current planet", "P"},
        {"startSabotage", "ddd", "rumorLevel atPlanet covenantIndex", "Sabotage against the current planet", "P"},
        {"shiftPowerupsDown", "", "", "Shifts the players powerups down", "P"},
        {"shiftPowerupsUp", "", "", "Shifts the players powerups up", "P"},
        {"chat", "s", "chatMessage", "Sends a chat message to everyone", ""},
        {"ThrowObject", "ddddd", "group item level x y", "Throws the specified object", "P"},
        {"FillObject", "ddd", "group item target", "Fills the specified object with the target", "P"},
        {"requestTrade", "", "", "Requests trade with current player target", "P"},
        {"cancelTradeRequest", "", "", "Cancels the outstanding trade request", "P"},
        {"startTrade", "", "", "Starts a trade with the requester", "P"},
        {"rejectTrade", "", "", "Rejects a trade with the requester", "P"},
        {"cancelTrade", "", "", "Cancels a trade with the requester", "P"},
        {"finalizeTrade", "d", "tradeCount", "Finalizes a trade with the requester", "P"},
        {"teleportStone", "", "", "Uses the player's teleport stone", "P"},
        {"petStance", "d", "stance", "Sets the pets stance", "P"},
        {"npcDonation", "", "", "Gives the current npc a donation", "P"},
        {"npcFight", "", "", "Stats a fight with the current npc", "P"},
        {"craft", "", "", "Craft an item from whatever is in the crafting UI", "P"},
        {"bindToJumpGate", "", "", "Bind the player to the local jump gate", "P"},
        {"Ceasefire", "d", "covenantIndex", "Try to get a ceasefire with the current covenant", "P"},
        {"RequestBeacon", "d", "covenantIndex", "Requests a beacon from the covenant", "P"},
    };
    // Guards the table itself: a row lost while editing stops the test here, before the registry
    // is looked at.
    ASSERT_EQ(std::size(expected), 102u);
    // The total complements the loop below. The loop finds a missing command but not a surplus
    // one; since the names in the table all differ, 102 rows found among 102 records leave no room
    // for an extra command.
    EXPECT_EQ(commands.commandCount(), 102);
    for (const ExpectedCommand& row : expected)
    {
        const CommandRecord* record = commands.findCommand(row.name);
        // Has to be an ASSERT, as the lines below dereference the record. The first missing name
        // therefore ends the test, and later rows are not checked in that run.
        ASSERT_NE(record, nullptr) << row.name;
        // Even if the lookup accepted a name loosely, for instance in another letter case, a
        // record registered under a different spelling would fail here.
        EXPECT_EQ(record->name, row.name);
        EXPECT_EQ(record->argumentTypes, row.types) << row.name;
        EXPECT_EQ(record->argumentNames, row.argumentNames) << row.name;
        EXPECT_EQ(record->help, row.help) << row.name;
        // Becomes a std::string so that find can be compared with npos. For "PIU" all three
        // searches succeed; for "P" only needsPlayer is expected, and the record must not be
        // internal or skip the argument check.
        const std::string flags = row.flags;
        EXPECT_EQ(record->needsPlayer, flags.find('P') != std::string::npos) << row.name;
        EXPECT_EQ(record->internal, flags.find('I') != std::string::npos) << row.name;
        // Tests a single bit, because the same flags field also carries the host-only bit checked
        // next.
        EXPECT_EQ((record->flags & CommandNoArgumentCheck) != 0, flags.find('U') != std::string::npos) << row.name;
        // entityInfo writes into the server's log: from the network only the host runs it.
        EXPECT_EQ((record->flags & CommandHostOnly) != 0, std::string(row.name) == "entityInfo") << row.name;
        // A command from a client arrives through peerHandler, so a record without one could not
        // be run for that client.
        EXPECT_TRUE(record->peerHandler) << row.name;
        EXPECT_FALSE(record->handler) << row.name << " has no local handler, so a client forwards it";
    }

    // Called a second time on purpose. Registering again could double the count to 204, and
    // creating a new game would leave the fixture's pointer different from g_game; the two checks
    // below rule out both.
    Game::setUpGameRules();
    EXPECT_EQ(g_game, game) << "a second set-up changes nothing";
    EXPECT_EQ(commands.commandCount(), 102);
}

// Covers which lines are accepted and which are skipped as already run. The log and the listener's
// list are both needed, since a refused line shows in the first and a chat line that ran shows in
// the second.
TEST_F(GameCommandsTest, ClientLinesRunOnceAndUnknownOnesAreLogged)
{
    Player* player = connectPlayer("Ada", 0, 1.0f, 1.0f);
    ServerClient* client = server.findClientOfPlayer(player);
    // A second client with no player attached. It sends nothing itself, so what lands in its list
    // comes from the chat being passed on to others.
    ServerClient* listener = new ServerClient();
    server.addClient(listener);
    // Puts a command in the registry that has only a local handler, the reverse of the game's own
    // commands. It makes "quit" a known name, so its refusal below comes from the kind of command
    // and not from a failed lookup.
    commands.registerCommand([](const CommandArguments&) {}, "", "quit", "", "Quits");

    // Declared after the connection and the registration, so that the exact comparison below
    // covers just what the batch logs.
    CapturedLog log;
    // Each entry pairs a sequence number with its text, and the last argument is the number of the
    // newest line. Numbering starts at 3 here, so a client's first batch need not begin at 1.
    server.runClientCommands(*client, player, {{3, "chat hello"}, {4, "teleportMe 1 2"}, {5, "quit"}}, 5);
    EXPECT_EQ(log.text(), "Unknown server command - teleportMe 1 2\nUnknown server command - quit\n")
        << "a client's line runs only the game's network commands";
    // An ASSERT, because the next line reads element 0. One entry also shows that the two refused
    // lines sent nothing to other clients.
    ASSERT_EQ(listener->commands.size(), 1u);
    // The sender's name is put in front of the text by the server; the client sent only "hello".
    EXPECT_EQ(listener->commands[0].line, "msg 7 \"Ada: hello\" 1 0 -1 -1");

    // The log keeps the two earlier messages until it is cleared, and they would make the
    // emptiness check below fail.
    log.clear();
    // The first batch ended at 5, so 4 and 5 are skipped and only 6 runs. Number 5 now carries
    // different text from before, which shows that the skipping goes by number and not by content.
    server.runClientCommands(*client, player, {{4, "teleportMe 1 2"}, {5, "chat again"}, {6, "chat new"}}, 6);
    EXPECT_TRUE(log.text().empty()) << "lines already run are skipped";
    // The listener's list was not cleared, so 2 means one line from the first batch and one from
    // this one. Had "chat again" run, there would be 3.
    ASSERT_EQ(listener->commands.size(), 2u);
    EXPECT_EQ(listener->commands[1].line, "msg 7 \"Ada: new\" 1 0 -1 -1");
}
} // namespace
