/*
 * Ties the names of the commands a client may send to the code that carries them out. A constant
 * table gives each command its argument description, help text, permission flags and, for some, a
 * member function of Game. registerPlayerCommands walks the table once, looks up a free function
 * by name for rows without a member function, and hands the command system one small closure per
 * row. When a line arrives, the closure reaches the game through g_game, either directly or by way
 * of runPlayerCommand. The command system must therefore exist before registration, while the game
 * is looked up only when a command runs.
 */
#include "server/game/Game.h"

#include "core/CommandSystem.h"
#include "server/game/GameDealCommands.h"
#include "server/game/GameItemCommands.h"
#include "server/game/GameNpcCommands.h"

namespace
{
// Who may run a command: P a line with a player attached, I not typed at a client's own console,
// U arguments left to the handler; H only the host's own client when the line comes from a peer.
enum PlayerCommandFlag : uint32_t
{
    // The flags are single bits, so a row can combine them: NeedsPlayer | Internal is 0x3, and the
    // three offer rows add Unchecked for 0x7. This bit and the next are passed to the command
    // system as two separate booleans. A row without this one, such as "chat", must have a handler
    // that copes with a null player.
    NeedsPlayer = 0x1,
    // Most of the commands that change a player's goods, quests or treaties carry this bit; the
    // later rows, from "startInfluenceRumor" on, do without it.
    Internal = 0x2,
    // Becomes CommandNoArgumentCheck at registration. Its three rows describe no arguments at all,
    // so whatever a line brings has to be counted and checked by the function that receives it.
    Unchecked = 0x4,
    // Becomes CommandHostOnly at registration. Like Unchecked it travels in the combined option
    // word, not as a boolean of its own.
    HostOnly = 0x8,
};

// One line of the table. The initializers below are positional, so a field added or moved here has
// to be added or moved in each row as well.
struct PlayerCommandRow
{
    // Serves twice: as the name the command is registered under and, when handler is null, as the
    // key for the item, NPC and deal lookups. Renaming a row without its counterpart there leaves
    // the command accepted but without effect.
    const char* name;
    // One letter per argument, in the order of argumentNames. For "useSkill", "ddddff" pairs the
    // four d with skillTreeIndex, skillIndex, targetEntnum and mouseLevel, and the two f with
    // mouseX and mouseY.
    const char* argumentTypes;
    // Names separated by single spaces, as many as argumentTypes has letters; both strings are
    // empty for a command that describes no arguments.
    const char* argumentNames;
    const char* help;
    // A combination of PlayerCommandFlag bits, or 0 for a command with no restriction, as "chat"
    // has.
    uint32_t flags;
    // Null until the rule the command asks for is in place, or when the handler lives outside the
    // class (the item, character, NPC and quest commands): the line is accepted and does nothing.
    Game::PlayerCommandHandler handler;
};

// The client-to-server vocabulary, in protocol order. "alliedVictoryReject" shares the help text
// of "alliedVictoryAccept"; "entityInfo" prints into the server's log, so only the host runs it.
const PlayerCommandRow playerCommandRows[] = {
    {"offer", "", "", "Trade offer from the player to a covenant", NeedsPlayer | Internal | Unchecked, nullptr},
    {"acceptOffer", "", "", "Player accepted the offer", NeedsPlayer | Internal | Unchecked, nullptr},
    {"rejectOffer", "", "", "Player rejected the offer", NeedsPlayer | Internal | Unchecked, nullptr},
    {"cancelTreaty", "d", "covenantIndex", "Cancels the current treaty with the specified covenant", NeedsPlayer | Internal, nullptr},
    {"cancelTradeRoute", "d", "covenantIndex", "Cancels the current trade route with the specified covenant", NeedsPlayer | Internal, nullptr},
    {"declareWar", "d", "covenantIndex", "Declares war with the specified covenant", NeedsPlayer | Internal, nullptr},
    {"suggestTrade", "", "", "Asks the ai to suggest a trade", NeedsPlayer | Internal, nullptr},
    {"alliedVictoryAccept", "", "", "Accepts the allied victory", NeedsPlayer | Internal, &Game::alliedVictoryAcceptCommand},
    {"alliedVictoryReject", "", "", "Accepts the allied victory", NeedsPlayer | Internal, &Game::alliedVictoryRejectCommand},
    {"confirmWin", "", "", "Confirms the win", NeedsPlayer | Internal, &Game::confirmWinCommand},
    {"switchItemSet", "", "", "Switches the player items", NeedsPlayer | Internal, nullptr},
    {"IdentifyAll", "", "", "Identifies all of the players items", NeedsPlayer | Internal, nullptr},
    {"RepairAll", "", "", "Repairs all of the players items", NeedsPlayer | Internal, nullptr},
    {"RepairStructure", "", "", "Repairs structure", NeedsPlayer | Internal, nullptr},
    {"OrderNewItem", "", "", "Orders a new item", NeedsPlayer | Internal, nullptr},
    {"OrderNewGoodsItem", "", "", "Orders a new goods item", NeedsPlayer | Internal, nullptr},
    {"OrderNewCrew", "", "", "Orders a new crew", NeedsPlayer | Internal, nullptr},
    {"OrderBomb", "dd", "covenantIndex targetCovenantIndex", "Orders bomb", NeedsPlayer | Internal, nullptr},
    {"HireSpyPropaganda", "dd", "covenantIndex targetCovenantIndex", "Hire spy for Propaganda", NeedsPlayer | Internal, nullptr},
    {"HireSpyEspionage", "dd", "covenantIndex targetCovenantIndex", "Hire spy for Espionage", NeedsPlayer | Internal, nullptr},
    {"HireSpySabotage", "dd", "covenantIndex targetCovenantIndex", "Hire spy for Sabotage", NeedsPlayer | Internal, nullptr},
    {"HireSpyPositiveRumor", "ddd", "covenantIndex targetCovenantIndex targetCovenantIndex2", "Hire spy for PositiveRumor", NeedsPlayer | Internal, nullptr},
    {"HireSpyNegativeRumor", "ddd", "covenantIndex targetCovenantIndex targetCovenantIndex2", "Hire spy for NegativeRumor", NeedsPlayer | Internal, nullptr},
    {"SkipTutorial", "", "", "Skips the tutorial", NeedsPlayer | Internal, nullptr},
    {"RestartTutorial", "", "", "Restart the tutorial", NeedsPlayer | Internal, nullptr},
    {"WarpConfirm", "dff", "level x y", "Confirms the warp", NeedsPlayer | Internal, nullptr},
    {"useSkill", "ddddff", "skillTreeIndex skillIndex targetEntnum mouseLevel mouseX mouseY", "Uses the specifiec skill", NeedsPlayer | Internal, nullptr},
    {"IncAtrb", "s", "attributeName", "Increases the named attribute", NeedsPlayer | Internal, nullptr},
    {"DecAtrb", "s", "attributeName", "Decreases the named attribute", NeedsPlayer | Internal, nullptr},
    {"increaseSkill", "dd", "skillTreeIndex skillIndex", "Increases the specified skill", NeedsPlayer | Internal, nullptr},
    {"decreaseSkill", "dd", "skillTreeIndex skillIndex", "Decreases the specified skill", NeedsPlayer | Internal, nullptr},
    {"moveItem", "dddd", "oldGroup oldSlot newGroup newSlot", "Moves items around", NeedsPlayer | Internal, nullptr},
    {"useItem", "ddddff", "group slot targetEntnum mouseLevel mouseX mouseY", "Uses the specified item", NeedsPlayer | Internal, nullptr},
    {"dropItem", "dd", "group slot", "Drop the specified item", NeedsPlayer | Internal, nullptr},
    {"sellItem", "dddd", "group slot newGroup newSlot", "Sell the specified item", NeedsPlayer | Internal, nullptr},
    {"buyItem", "dddd", "group slot newGroup newSlot", "Buy the specified item", NeedsPlayer | Internal, nullptr},
    {"gambleItem", "dddd", "group slot newGroup newSlot", "Gamble on the specified item", NeedsPlayer | Internal, nullptr},
    {"repairItem", "dd", "group slot", "Repairs the specified item", NeedsPlayer | Internal, nullptr},
    {"payCrew", "dd", "group slot", "Pays the specified crew", NeedsPlayer | Internal, nullptr},
    {"tryToReducePowerLoad", "dd", "group slot", "Tries to reduce the power load of the specified item", NeedsPlayer | Internal, nullptr},
    {"tryToEnhanceItem", "dd", "group slot", "Tries to enhance specified item", NeedsPlayer | Internal, nullptr},
    {"tryToIncreaseDurability", "dd", "group slot", "Tries to increase durability of the specified item", NeedsPlayer | Internal, nullptr},
    {"tryToCustomOrder", "dd", "group slot", "Tries to custom order of the specified item", NeedsPlayer | Internal, nullptr},
    {"splitItem", "dd", "group slot", "Splits the specified item", NeedsPlayer | Internal, nullptr},
    {"forceUse", "ddd", "entnum group slot", "Forces the entity to use the players item", NeedsPlayer | Internal, nullptr},
    {"forceFood", "d", "entnum", "Forces the entity to use the players food", NeedsPlayer | Internal, nullptr},
    {"forcePotion", "d", "entnum", "Forces the entity to use the players potion", NeedsPlayer | Internal, nullptr},
    {"recruit", "dd", "entnum joinParty", "Tries to recruit specified entity to join the covenant", NeedsPlayer | Internal, nullptr},
    {"rescue", "d", "entnum", "Tries to rescue the specified entity", NeedsPlayer | Internal, nullptr},
    {"delivery", "d", "entnum", "Tries to delivery a package to the specified entity", NeedsPlayer | Internal, nullptr},
    {"colonize", "d", "entnum", "Tries to colonize the specified planet", NeedsPlayer | Internal, nullptr},
    {"escort", "d", "entnum", "Tries to escort the specified entity", NeedsPlayer | Internal, nullptr},
    {"invite", "d", "recruitNum", "Invites a recruited npc to join the party", NeedsPlayer | Internal, nullptr},
    {"removeNpc", "d", "entnum", "Removes the specified npc from the group", NeedsPlayer | Internal, nullptr},
    {"kickout", "d", "entnum", "Kicks out the specified entity from the group", NeedsPlayer | Internal, nullptr},
    {"switchPlaces", "", "", "Switches places with the current friendlt target", NeedsPlayer | Internal, nullptr},
    {"resurrect", "", "", "Tells the server to resurrect the player back in the covenant", NeedsPlayer | Internal, nullptr},
    {"useEntity", "d", "entnum", "Uses the specified entity", NeedsPlayer | Internal, nullptr},
    {"pickupEntity", "d", "entnum", "Picks up the specified entity", NeedsPlayer | Internal, nullptr},
    {"acceptQuest", "d", "questIndex", "Accepts the quest from the current npc", NeedsPlayer | Internal, nullptr},
    {"declineQuest", "d", "questToDecline", "Declines the current quest", NeedsPlayer | Internal, nullptr},
    {"skipQuest", "d", "questToSkip", "Skips the current quest", NeedsPlayer | Internal, nullptr},
    {"solveQuest", "d", "questIndex", "Solves the quest from the current npc or covenant", NeedsPlayer | Internal, nullptr},
    {"completeQuest", "d", "questIndex", "Completes the specified quest", NeedsPlayer | Internal, nullptr},
    {"questAnswer", "d", "answerIndex", "Answers the quest question", NeedsPlayer | Internal, nullptr},
    {"SearchForItem", "d", "questIndex", "Search for the item needed in the quest", NeedsPlayer, nullptr},
    {"SearchForEnemy", "d", "questIndex", "Search for the enemy in the quest", NeedsPlayer, nullptr},
    {"GetRelationCauses", "d", "covenantIndex", "Get the relation causes for the specified covenant", NeedsPlayer, nullptr},
    {"GetPlanetStatus", "", "", "Get the status of the currently selected planet", NeedsPlayer, nullptr},
    {"gate", "d", "gateNum", "Teleports to the specified gate", NeedsPlayer | Internal, nullptr},
    {"gateToCovenant", "d", "covenantNum", "Teleports to the specified covenant", NeedsPlayer | Internal, nullptr},
    {"gateTown", "d", "townGateNum", "Teleports to the specified town gate", NeedsPlayer | Internal, nullptr},
    {"entityInfo", "d", "entityNum", "Prints out info about the specified entity", HostOnly, &Game::entityInfoCommand},
    {"Raid", "iIIIIIIIIII", "covenantIndex npc1 npc2 npc3 npc4 npc5 npc6 npc7 npc8 npc9 npc10", "Starts a raid on the specified covenant", NeedsPlayer | Internal, nullptr},
    {"stopRaid", "", "", "Stops the current raid", NeedsPlayer | Internal, nullptr},
    {"resetNpcIntro", "", "", "Resets the intro on the current npc", NeedsPlayer | Internal, nullptr},
    {"getNpcChat", "", "", "Gets the npc chat from the current npc", NeedsPlayer | Internal, nullptr},
    {"stopSharedAdventure", "", "", "Stops the shared adventure", NeedsPlayer, nullptr},
    {"startInfluenceRumor", "dd", "covenantIndex rumorLevel", "Starts a rumor against the current covenant", NeedsPlayer, nullptr},
    {"startRumor", "ddddd", "rumorLevel positive otherCovenantIndex atPlanet covenantIndex", "Starts a rumor", NeedsPlayer, nullptr},
    {"startPropaganda", "ddd", "rumorLevel atPlanet covenantIndex", "Propaganda against the current planet", NeedsPlayer, nullptr},
    {"startEspionage", "ddd", "rumorLevel atPlanet covenantIndex", "Espionage against the current planet", NeedsPlayer, nullptr},
    {"startSabotage", "ddd", "rumorLevel atPlanet covenantIndex", "Sabotage against the current planet", NeedsPlayer, nullptr},
    {"shiftPowerupsDown", "", "", "Shifts the players powerups down", NeedsPlayer, &Game::shiftPowerupsDownCommand},
    {"shiftPowerupsUp", "", "", "Shifts the players powerups up", NeedsPlayer, &Game::shiftPowerupsUpCommand},
    {"chat", "s", "chatMessage", "Sends a chat message to everyone", 0, &Game::chatCommand},
    {"ThrowObject", "ddddd", "group item level x y", "Throws the specified object", NeedsPlayer, nullptr},
    {"FillObject", "ddd", "group item target", "Fills the specified object with the target", NeedsPlayer, nullptr},
    {"requestTrade", "", "", "Requests trade with current player target", NeedsPlayer, nullptr},
    {"cancelTradeRequest", "", "", "Cancels the outstanding trade request", NeedsPlayer, nullptr},
    {"startTrade", "", "", "Starts a trade with the requester", NeedsPlayer, nullptr},
    {"rejectTrade", "", "", "Rejects a trade with the requester", NeedsPlayer, nullptr},
    {"cancelTrade", "", "", "Cancels a trade with the requester", NeedsPlayer, nullptr},
    {"finalizeTrade", "d", "tradeCount", "Finalizes a trade with the requester", NeedsPlayer, nullptr},
    {"teleportStone", "", "", "Uses the player's teleport stone", NeedsPlayer, nullptr},
    {"petStance", "d", "stance", "Sets the pets stance", NeedsPlayer, nullptr},
    {"npcDonation", "", "", "Gives the current npc a donation", NeedsPlayer, nullptr},
    {"npcFight", "", "", "Stats a fight with the current npc", NeedsPlayer, nullptr},
    {"craft", "", "", "Craft an item from whatever is in the crafting UI", NeedsPlayer, nullptr},
    {"bindToJumpGate", "", "", "Bind the player to the local jump gate", NeedsPlayer, nullptr},
    {"Ceasefire", "d", "covenantIndex", "Try to get a ceasefire with the current covenant", NeedsPlayer, &Game::ceasefireCommand},
    {"RequestBeacon", "d", "covenantIndex", "Requests a beacon from the covenant", NeedsPlayer, &Game::requestBeaconCommand},
};
}

// Called from the registered closures, which hold no Game object, so it must stay callable without
// one. It picks the game that is current at the time of the call and passes client and player on
// as they came, null included.
void Game::runPlayerCommand(PlayerCommandHandler handler, const CommandArguments& arguments, ServerClient* client,
                            Player* player)
{
    // A line can arrive while no game exists, and a row may have found no code at all; in both
    // cases the command ends here without a message. Calling through a null member pointer would
    // be undefined behaviour, hence the second test.
    if (g_game && handler)
        (g_game->*handler)(arguments, client, player);
}

// Resolves each row to its code once, at registration, so running a command needs no further
// search by name. Rows are registered in table order, which means that moving a row in the table
// also moves its place in the registration sequence.
void Game::registerPlayerCommands()
{
    // Without a command system nothing is registered and nothing is reported, so the call has to
    // come after that system is created.
    if (!g_commandSystem)
        return;
    for (const PlayerCommandRow& row : playerCommandRows)
    {
        // A member function named in the row wins; the lookups by name are then skipped
        // altogether. "confirmWin" takes this path, while "moveItem" has a null handler and goes
        // on to the lookups.
        const PlayerCommandHandler handler = row.handler;
        // The three lookups run in a fixed order, item, NPC, deal, and stop at the first hit. A
        // name known to two of them would therefore always go to the earlier one.
        PlayerCommandFunction function = handler ? nullptr : findItemCommand(row.name);
        if (!handler && !function)
            function = findNpcCommand(row.name);
        // If this last lookup fails too, both pointers stay null. The command is still registered,
        // so a client's line is recognised, but running it does nothing.
        if (!handler && !function)
            function = findDealCommand(row.name);
        // The closure copies handler and function because both are locals of this loop pass and
        // are gone when a command runs. It does not capture this, so a registration does not
        // depend on the Game object that made it: a later game is reached through g_game.
        g_commandSystem->registerNetworkCommand(
            [handler, function](const CommandArguments& arguments, ServerClient* client, Player* player) {
                // A function was searched for only when handler was null, so at most one of the
                // two is set and the branches exclude each other.
                if (function)
                {
                    // These functions take the game and the player by reference, so both pointers
                    // must be tested before they are dereferenced. The client is not passed on;
                    // they work with the player alone.
                    if (g_game && player)
                        function(*g_game, arguments, *player);
                    return;
                }
                // Reached by rows with a member function and by rows for which nothing was found.
                // Here the player may be null, because runPlayerCommand does not test it.
                runPlayerCommand(handler, arguments, client, player);
            },
            row.argumentTypes, row.name, row.argumentNames, row.help, (row.flags & NeedsPlayer) != 0,
            (row.flags & Internal) != 0,
            ((row.flags & Unchecked) ? CommandNoArgumentCheck : 0u) | ((row.flags & HostOnly) ? CommandHostOnly : 0u));
    }
}
