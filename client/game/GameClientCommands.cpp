// The client game's command set: every console command, UI list function, validator and user
// variable the client game offers, registered once from one table each, in the order of the
// client game's topics. A command whose behaviour comes with a later part of the client game is
// registered with a neutral body (it runs and does nothing), so that menus, key bindings and the
// server's lines find it by name from the start. Main thread only.
#include "client/game/GameClient.h"

#include "client/game/ClientDealCommands.h"
#include "client/game/ClientEventCommands.h"
#include "client/game/FrontEnd.h"
#include "client/game/UnlockCommands.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "net/ClientSystem.h"
#include "core/CommandSystem.h"
#include "core/ListenerType.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace
{
// One command: its name, argument types and names, help, whether only program code may run it
// (not the typed console or a key binding), its option bits (CommandNoArgumentCheck,
// CommandDeferred) and its handler (null: a neutral body).
struct ClientCommandRow
{
    // The lookup key the command is registered under. It need not match the handler's spelling:
    // the row "PrevItemComparision" runs ClientDealCommands::prevItemComparison. Change the string
    // and the command gets a new name for everything that looks it up, while renaming the C++
    // function alone changes nothing for callers.
    const char* name;
    // One letter per argument, in the order the arguments are typed. "warp" has "dff" for level, x
    // and y, and "msg" has "dsdddd", where the second letter belongs to the message text. An empty
    // string is used by rows that declare no typed arguments.
    const char* argumentTypes;
    // Argument names separated by spaces, in the same order as the type letters. This is a
    // separate string that nothing in this table compares with the letters: "reloadCollision" has
    // eight letters and no names, and "offerToPlayer" has three names and no letters. When an
    // argument is added or moved, edit both strings together.
    const char* argumentNames;
    const char* help;
    // Set per row, not per topic. "ClientGetRelationCauses", which queries the server, has false,
    // while its neighbour "RelationCauses", which takes the ten values of the answer, has true.
    // Setting it to false opens the command to typed input and key bindings, so its handler must
    // then cope with being run at moments no menu would choose.
    bool programOnly;
    // Bits that combine with |, as in the "updateTrade" row, which sets both
    // CommandNoArgumentCheck and CommandDeferred. Zero leaves both off. The value is handed to
    // registerCommand unchanged.
    uint32_t options;
    // A plain function pointer, which keeps the table constexpr but leaves no room for captured
    // state. A lambda in a row must therefore have an empty capture list, as the
    // "useCurrentPowerup" one does, and reach its object through a global. Handlers that differ
    // only by a constant are made from templates, so the constant is part of the function itself.
    void (*handler)(const CommandArguments&);
};

// A developer's content check, by its row order among the "test_check*" commands.
template <int32_t Check>
void contentCheck(const CommandArguments& arguments)
{
    // The check itself is done by whoever set the hook; with no hook set, the command runs and
    // does nothing. The hook gets the row's number and the untouched arguments, so
    // "test_checkDatabase" arrives as 7 with its optional range still in text form.
    // "test_checkAll" is simply number 9 here: no loop calls the other nine, so the hook has to do
    // that. Changing a number in the table changes which check the hook is asked for.
    if (GameClient::contentCheckHook)
        GameClient::contentCheckHook(Check, arguments);
}

// Gives each mode command its own function, since a table row can't carry the mode as data.
// itemMode<ItemMode::Repair> and itemMode<ItemMode::Gambling> are two separate functions with the
// same body. A new mode command needs only a new row with its ItemMode value, not a new handler.
template <ItemMode Mode>
void itemMode(const CommandArguments& arguments)
{
    // The emptiness test must stay in front, because && then skips arguments[0] when the list is
    // empty. No argument therefore means off. "0" also gives false, while "1" gives true, as does
    // any other number, such as "2" or "-1". The mode is set from the argument and not toggled, so
    // sending the same command twice asks for the same state again.
    if (g_gameClient)
        g_gameClient->setItemMode(Mode, !arguments.empty() && toInt(arguments[0]) != 0);
}

// A command of the local player's own (nothing without one).
template <void (PlayerClient::*Action)()>
void withPlayer(const CommandArguments&)
{
    // The player is looked up each time the command runs, not at registration, because the local
    // player may not exist yet then and may be a different object later. A null client system
    // gives a null player, and both cases end without a call. Action is a member function pointer
    // fixed at compile time, hence the ->* call. The command's arguments are ignored, so only
    // actions without parameters fit here.
    if (PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr)
        (player->*Action)();
}

// The neutral rows take up to eight optional arguments until their handlers come.
constexpr ClientCommandRow commandRows[] = {
    // Message lines
    {"msg", "dsdddd", "messageType message logMessage messageSpecificType covenantIndex1 covenantIndex2", "Adds a message to the message queue", true, 0, ClientEventCommands::msg},
    {"dipRes", "dd", "responseIndex covenantIndex", "Sets the diplomacy response string", true, 0, ClientEventCommands::dipRes},
    // Powerups, service modes and lookups
    {"useCurrentPowerup", "", "", "Uses the current powerup", true, 0, [](const CommandArguments&) { if (g_gameClient) g_gameClient->useCurrentPowerup(); }},
    {"RepairItemMode", "d", "onOrOff", "Turns repair item mode on or off", true, 0, itemMode<ItemMode::Repair>},
    {"PayCrewMode", "d", "onOrOff", "Turns pay crew mode on or off", true, 0, itemMode<ItemMode::PayCrew>},
    {"GamblingMode", "d", "onOrOff", "Turns gambling mode on or off", true, 0, itemMode<ItemMode::Gambling>},
    {"ReduceItemPowerLoadMode", "d", "onOrOff", "Turns reduce item power load mode on or off", true, 0, itemMode<ItemMode::ReducePowerLoad>},
    {"EnhanceItemMode", "d", "onOrOff", "Turns enhance item mode on or off", true, 0, itemMode<ItemMode::Enhance>},
    {"IncreaseItemDurabilityMode", "d", "onOrOff", "Turns Increase Item Durability mode on or off", true, 0, itemMode<ItemMode::IncreaseDurability>},
    {"CustomOrderMode", "d", "onOrOff", "Turns Custom Order mode on or off", true, 0, itemMode<ItemMode::CustomOrder>},
    {"stopNpcChatSound", "", "", "Stops the current npc chat sound", true, 0, [](const CommandArguments&) { if (g_gameClient) g_gameClient->stopVoice(); }},
    // Offer commands
    {"clearOffer", "", "", "Clear the current trade offer", true, 0, ClientDealCommands::clearOffer},
    {"clearTradeOurSide", "", "", "Clear our side of the current trade offer", true, 0, ClientDealCommands::clearTradeOurSide},
    {"chooseGoldAmount", "i", "side", "Choose gold amount", true, 0, ClientDealCommands::chooseGoldAmount},
    {"addGoldToOffer", "", "", "Adds gold to the current trade offer", true, 0, ClientDealCommands::addGoldToOffer},
    {"addAllGoldToOffer", "", "", "Adds all gold to the current trade offer", true, 0, ClientDealCommands::addAllGoldToOffer},
    {"chooseInfluenceAmount", "i", "side", "Choose influence amount", true, 0, ClientDealCommands::chooseInfluenceAmount},
    {"addInfluenceToOffer", "", "", "Adds influence to the current trade offer", true, 0, ClientDealCommands::addInfluenceToOffer},
    {"chooseCrystalsAmount", "i", "side", "Choose crystals amount", true, 0, ClientDealCommands::chooseCrystalsAmount},
    {"addCrystalsToOffer", "", "", "Adds crystals to the current trade offer", true, 0, ClientDealCommands::addCrystalsToOffer},
    {"chooseOtherCovenant", "ii", "agreementType tradeSide", "Choose other covenant", true, 0, ClientDealCommands::chooseOtherCovenant},
    {"addAgreementToOffer", "", "", "Adds an agreement to the current trade offer", true, 0, ClientDealCommands::addAgreementToOffer},
    {"addAdventureToOffer", "", "", "Adds adventure to the current trade offer", true, 0, ClientDealCommands::addAdventureToOffer},
    {"addItemToOffer", "ii", "side itemIndex", "Adds item to the current trade offer", true, 0, ClientDealCommands::addItemToOffer},
    {"addTradeRouteToOffer", "i", "tradeRouteType", "Adds trade route to the current trade offer", true, 0, ClientDealCommands::addTradeRouteToOffer},
    {"addToOffer", "iiI", "side type amount", "Adds to the current trade offer", true, 0, ClientDealCommands::addToOffer},
    {"removeFromOffer", "i", "offerIndex", "Removes the trade item at the index specified from the trade offer", true, 0, ClientDealCommands::removeFromOffer},
    {"offerTrade", "i", "tradeType", "Offers the current trade", true, 0, ClientDealCommands::offerTrade},
    {"cancelCurrentTreaty", "", "", "Cancels the currently selected treaty", true, 0, ClientDealCommands::cancelCurrentTreaty},
    {"offerToPlayer", "", "response covenantIndex items", "Trade offer to the player covenant", true, 1, ClientDealCommands::offerToPlayer},
    {"offerExpired", "i", "covenantIndex", "Trade offer to the player covenant has expired", true, 0, ClientDealCommands::offerExpired},
    // Held back until the whole ServerData is applied: a trade's first offer may come in the
    // message that also names the partner, and naming a partner empties the offer.
    {"updateTrade", "", "items", "Update player trade", true, CommandNoArgumentCheck | CommandDeferred, ClientDealCommands::updateTrade},
    {"acceptTrade", "", "", "Accepts the current trade", true, 0, ClientDealCommands::acceptTrade},
    {"ignoreTrade", "", "", "Ignores the current trade", true, 0, ClientDealCommands::ignoreTrade},
    {"rejectTradeClient", "", "", "Rejects the current trade", true, 0, ClientDealCommands::rejectTradeClient},
    // Covenant operations
    {"startInfluenceRumorClient", "dd", "rumorLevel positive", "Starts a rumor against the current covenant", true, 0, ClientDealCommands::startInfluenceRumorClient},
    {"startRumorClient", "ddb", "rumorLevel positive atPlanet", "Starts a rumor against the current covenant", true, 0, ClientDealCommands::startRumorClient},
    {"startPropagandaClient", "db", "rumorLevel atPlanet", "Propaganda against the current planet", true, 0, ClientDealCommands::startPropagandaClient},
    {"startEspionageClient", "db", "rumorLevel atPlanet", "Espionage against the current planet", true, 0, ClientDealCommands::startEspionageClient},
    {"startSabotageClient", "db", "rumorLevel atPlanet", "Sabotage against the current planet", true, 0, ClientDealCommands::startSabotageClient},
    {"hireSpyPropagandaClient", "", "", "Propaganda using the current planet", true, 0, ClientDealCommands::hireSpyPropagandaClient},
    {"hireSpyEspionageClient", "", "", "Espionage using the current planet", true, 0, ClientDealCommands::hireSpyEspionageClient},
    {"hireSpySabotageClient", "", "", "Sabotage using the current planet", true, 0, ClientDealCommands::hireSpySabotageClient},
    {"hireSpyPositiveRumorClient", "", "", "PositiveRumor using the current planet", true, 0, ClientDealCommands::hireSpyPositiveRumorClient},
    {"hireSpyNegativeRumorClient", "", "", "NegativeRumor using the current planet", true, 0, ClientDealCommands::hireSpyNegativeRumorClient},
    // Covenant information
    {"enemySearch", "ddff", "questIndex level x y", "A searched enemy was found", true, 0, nullptr},
    {"covenantStatement", "ds", "covenantIndex statement", "Covenant statement to player", true, 0, ClientDealCommands::covenantStatement},
    {"clearCovenantStatement", "", "", "Clear the current covenant statement", true, 0, ClientDealCommands::clearCovenantStatement},
    {"ignoreCovenant", "d", "ignore", "Ignore or stop ignoring a covenant", true, 0, ClientDealCommands::ignoreCovenant},
    {"requestBeaconClient", "", "", "Requests a beacon from the current covenant", true, 0, ClientDealCommands::requestBeaconClient},
    {"ClientGetRelationCauses", "", "", "Queries the server for the relation causes for the current covenant", false, 0, ClientDealCommands::clientGetRelationCauses},
    {"RelationCauses", "dddddddddd", "cause0 cause1 cause2 cause3 cause4 cause5 cause6 cause7 cause8 cause9", "Relation causes from server", true, 0, ClientDealCommands::relationCauses},
    {"ClientGetPlanetStatus", "", "", "Queries the server for status of the currently selected planet", false, 0, ClientDealCommands::clientGetPlanetStatus},
    {"PlanetStatus", "ddffffffff", "StorageFood StorageMinerals RateFood RateFoodNeeded RateMinerals RateTechnology RateMoney RatePopulation ShipTime", "Planet status from server", true, 0, ClientDealCommands::planetStatus},
    {"PrevCovenant", "", "", "Changes to the previous covenant", true, 0, ClientDealCommands::prevCovenant},
    {"NextCovenant", "", "", "Changes to the next covenant", true, 0, ClientDealCommands::nextCovenant},
    {"CeasefireClient", "", "", "Tries to get a ceasefire from the current covenant", true, 0, ClientDealCommands::ceasefireClient},
    // NPC, party, chat and target cycling
    {"npcRescue", "", "", "Tries to rescue the currently selected npc", true, 0, ClientDealCommands::npcRescue},
    {"npcDelivery", "", "", "Tries to deliver a package to the currently selected npc", true, 0, ClientDealCommands::npcDelivery},
    {"colonizePlanet", "", "", "Tries to colonize the currently selected planet", true, 0, ClientDealCommands::colonizePlanet},
    {"npcEscort", "", "", "Tries to escort the currently selected npc", true, 0, ClientDealCommands::npcEscort},
    {"selectPartyMember", "d", "partyMemberIndex", "Selects the specified party member", true, 0, ClientDealCommands::selectPartyMember},
    {"selectClientEntity", "d", "clientIndex", "Selects the specified client entity", true, 0, ClientDealCommands::selectClientEntity},
    {"clearNpcChat", "", "", "Clears the chat text from npc", true, 0, ClientDealCommands::clearNpcChat},
    {"npcChat", "s", "chatText", "Chat text from npc", true, 0, ClientDealCommands::npcChat},
    {"chatClient", "s", "chatText", "Chat text", true, 0, ClientDealCommands::chatClient},
    {"selectPrevRecruit", "", "", "Selects the previous recruit", true, 0, ClientDealCommands::selectPrevRecruit},
    {"selectNextRecruit", "", "", "Selects the next recruit", true, 0, ClientDealCommands::selectNextRecruit},
    {"selectFirstRecruit", "", "", "Selects the first recruit", true, 0, ClientDealCommands::selectFirstRecruit},
    {"nextEnemy", "", "", "Selects the next enemy", true, 0, ClientDealCommands::nextEnemy},
    {"nextEnemyInSight", "", "", "Selects the next enemy in sight", true, 0, ClientDealCommands::nextEnemyInSight},
    {"prevEnemyInSight", "", "", "Selects the previous enemy in sight", true, 0, ClientDealCommands::prevEnemyInSight},
    {"nextAlly", "", "", "Selects the next ally", true, 0, ClientDealCommands::nextAlly},
    {"selectLifestone", "d", "covenantIndex", "Selects the specified covenant's lifestone", true, 0, ClientDealCommands::selectLifestone},
    // Quests, attributes, item sets
    {"calculateSkillLevel", "dd", "baseCost skillPoints", "Gets the skill level from for the given data", false, 0, ClientDealCommands::calculateSkillLevel},
    {"reloadCollision", "SSSSSSSS", "", "Reloads the collision", false, 0, ClientDealCommands::reloadCollision},
    {"ClientAcceptQuest", "", "", "Accepts the current quest", true, 0, ClientDealCommands::clientAcceptQuest},
    {"ClientSolveQuest", "", "", "Solves the current quest", true, 0, ClientDealCommands::clientSolveQuest},
    {"ClientSolvePlayerQuest", "", "", "Solves the current quest", true, 0, ClientDealCommands::clientSolvePlayerQuest},
    {"ClientDeclineQuest", "", "", "Declines the current quest", true, 0, ClientDealCommands::clientDeclineQuest},
    {"StartDeclineQuest", "", "", "Start decline quest process", true, 0, ClientDealCommands::startDeclineQuest},
    {"ClientSkipPlayerQuest", "", "", "Skips the current quest", true, 0, ClientDealCommands::clientSkipPlayerQuest},
    {"ClientSkipQuest", "", "", "Skips the current quest", true, 0, ClientDealCommands::clientSkipQuest},
    {"ClientIncrementAttribute", "s", "AttributeName", "Increments the named attribute", true, 0, ClientDealCommands::clientIncrementAttribute},
    {"ClientDecrementAttribute", "s", "AttributeName", "Decrements the named attribute", true, 0, ClientDealCommands::clientDecrementAttribute},
    {"War", "", "", "Declares war on current covenant", true, 0, ClientDealCommands::war},
    {"PrevItemComparision", "", "", "Goes to the previous item comparision person", true, 0, ClientDealCommands::prevItemComparison},
    {"NextItemComparision", "", "", "Goes to the next item comparision person", true, 0, ClientDealCommands::nextItemComparison},
    {"switchItemSetClient", "", "", "Switches the players item set", true, 0, ClientDealCommands::switchItemSetClient},
    // User profiles
    {"newUser", "", "", "Creates a new user", true, 0, FrontEnd::newUser},
    {"loadUser", "", "", "Loads a user", true, 0, FrontEnd::loadUser},
    {"deleteUser", "", "", "Deletes the current user", true, 0, FrontEnd::deleteUser},
    {"deleteUserSaveAdventure", "", "", "Deletes the current user adventure save", true, 0, FrontEnd::deleteUserSaveAdventure},
    // Unlocks
    {"unlock", "s", "unlockName", "Unlocks the specified thing", true, 0, UnlockCommands::unlock},
    {"cheat_lock", "s", "unlockName", "Locks the specified thing", false, 0, UnlockCommands::cheatLock},
    {"checkUnlocks", "", "", "Updates unlocks", false, 0, UnlockCommands::checkUnlocks},
    // Saved characters
    {"parseCharacter", "", "", "parses character to get some info", true, 0, FrontEnd::parseCharacter},
    {"updateParsedCharacter", "", "", "Updates the parsed character", true, 0, FrontEnd::updateParsedCharacter},
    {"deleteCharacter", "", "", "Deletes the current character", true, 0, FrontEnd::deleteCharacter},
    // Character creation
    {"randomPlayerName", "", "", "Generates a random player name", true, 0, FrontEnd::randomPlayerName},
    {"randomPlayerOptions", "", "", "Picks random player options", true, 0, FrontEnd::randomPlayerOptions},
    {"updateNewCharacterClass", "s", "class", "Updates the new character class info", true, 0, FrontEnd::updateNewCharacterClass},
    {"updateNewCharacterGender", "s", "gender", "Updates the new character class info", true, 0, FrontEnd::updateNewCharacterGender},
    {"pickRandomHybrid", "", "", "Pick a random hybrid class", true, 0, FrontEnd::pickRandomHybrid},
    {"rotateUserSlots", "dd", "start end", "Rotates the specified user slots", true, 0, FrontEnd::rotateUserSlots},
    // New world options
    {"adventureWon", "", "", "Adventure won", true, 0, FrontEnd::adventureWon},
    {"adventureLost", "", "", "Adventure lost", true, 0, FrontEnd::adventureLost},
    {"selectBestAdventure", "sss", "worldUuserVar unlockText defaultValue", "Selects the best adventure available", true, 0, FrontEnd::selectBestAdventure},
    {"updateStory", "ss", "userVar storyUserVar", "Updates the story", true, 0, FrontEnd::updateStory},
    {"playStoryVoice", "sB", "userVar force", "Play the story dialog", true, 0, FrontEnd::playStoryVoice},
    {"stopStoryVoice", "", "", "Stops the story dialog", true, 0, FrontEnd::stopStoryVoice},
    {"startNewWorld", "", "", "Starts a new world", true, 0, FrontEnd::startNewWorld},
    {"ChoosePersistentWorldDefault", "", "", "Chooses best default for the next persistent world", true, 0, FrontEnd::choosePersistentWorldDefault},
    {"ChooseWorldDifficultyLevelDefault", "", "", "Chooses best default difficulty level", true, 0, FrontEnd::chooseWorldDifficultyLevelDefault},
    // Server events
    {"selectPlayer", "", "", "Selects the player", true, 0, ClientEventCommands::selectPlayer},
    {"dmg", "is", "entityNum damage", "Tells the client about a damage event", true, 0, ClientEventCommands::dmg},
    {"kill", "d", "databaseIndex", "Report of a kill", true, 0, ClientEventCommands::kill},
    {"death", "d", "databaseIndex", "Report of a death", true, 0, ClientEventCommands::death},
    {"timer", "ifi", "entityNum time timerType", "Tells the client about a timer event", true, 0, ClientEventCommands::timer},
    {"npcRecruit", "b", "joinParty", "Tries to recruit the currently selected npc to join the covenant/party", true, 0, ClientEventCommands::npcRecruit},
    {"npcDirectInvite", "", "", "Invites a recruited npc to the party", true, 0, ClientEventCommands::npcDirectInvite},
    {"npcRemove", "d", "partyMemberNumber", "Removes a npc from the party", true, 0, ClientEventCommands::npcRemove},
    {"clientForceFood", "d", "partyMemberNumber", "Forces the npc to use player's food", true, 0, ClientEventCommands::clientForceFood},
    {"clientForcePotion", "d", "partyMemberNumber", "Forces the npc to use player's potion", true, 0, ClientEventCommands::clientForcePotion},
    {"npcDirectRemove", "", "", "Removes a npc from the party", true, 0, ClientEventCommands::npcDirectRemove},
    {"npcDirectKick", "", "", "Kicks out the specified npc from the covenant", true, 0, ClientEventCommands::npcDirectKick},
    {"npcEquipment", "", "", "Shows the currently selected npcs equipment", true, 0, ClientEventCommands::npcEquipment},
    {"warp", "dff", "level x y", "Warps the player to the specified coordinates", true, 0, ClientEventCommands::warp},
    {"warpDir", "f", "direction", "Warps the player to the specified direction", true, 0, ClientEventCommands::warpDir},
    {"usedSkill", "ddd", "skillTreeIndex skillIndex used", "Tells the client that a skill was used (or not used)", true, 0, ClientEventCommands::usedSkill},
    {"usedItem", "ddd", "groupIndex slotIndex used", "Tells the client that an item was used (or not used)", true, 2, ClientEventCommands::usedItem},
    {"itemReuseTime", "ddf", "groupIndex slotIndex time", "Tells the client that an item reuse time changed", true, 2, ClientEventCommands::itemReuseTime},
    {"installItem", "dd", "groupIndex slotIndex", "Tells the client that an item was intalled", true, 2, ClientEventCommands::installItem},
    {"itemTimer", "df", "itemTimerIndex time", "Tells the client that a item timer needs to be started", true, 0, ClientEventCommands::itemTimer},
    // Service orders and objects
    {"finalizeTradeClient", "", "", "Finalizes the current trade", true, 0, withPlayer<&PlayerClient::finalizeTrade>},
    {"changeMindAboutTrade", "", "", "Change mind about trade", true, 0, withPlayer<&PlayerClient::changeMindAboutTrade>},
    {"requestTradeClient", "", "", "Requests a trade", true, 0, withPlayer<&PlayerClient::requestTrade>},
    {"cancelTradeRequestClient", "", "", "Cancels the outstanding trade request", true, 0, withPlayer<&PlayerClient::cancelTradeRequest>},
    {"acceptTradeRequestClient", "", "", "Accepts the trade another player requested", true, 0, withPlayer<&PlayerClient::acceptTradeRequest>},
    {"wonGameText", "s", "text", "Sets the won game text", true, 0, ClientEventCommands::wonGameText},
    {"shake", "ff", "strength time", "Shakes the screen", true, 0, ClientEventCommands::shake},
    {"ClientRepairAll", "", "", "Repair all items", true, 0, ClientDealCommands::clientRepairAll},
    {"ClientRepairStructure", "", "", "Repair structure", true, 0, ClientDealCommands::clientRepairStructure},
    {"ClientOrderNewItem", "", "", "Order new item", true, 0, ClientDealCommands::clientOrderNewItem},
    {"ClientOrderNewGoodsItem", "", "", "Order new goods item", true, 0, ClientDealCommands::clientOrderNewGoodsItem},
    {"ClientOrderNewCrew", "", "", "Order new crew", true, 0, ClientDealCommands::clientOrderNewCrew},
    {"ClientOrderBomb", "", "", "Order bomb", true, 0, ClientDealCommands::clientOrderBomb},
    // Quick tips and quest search
    {"nextQuickTip", "", "", "Shows the next quick tip", true, 0, ClientDealCommands::nextQuickTip},
    {"ClientSearchForItem", "d", "playerQuestIndex", "Searches for the item need by this quest", false, 0, ClientDealCommands::clientSearchForItem},
    {"ClientSearchForEnemy", "d", "playerQuestIndex", "Searches for the enemy in this quest", false, 0, ClientDealCommands::clientSearchForEnemy},
    // Exports
    {"exportHtml", "s", "whatToExport", "Exports something to html (character, covenant, or global stats)", false, 0, ExportCommands::exportHtml},
    {"emailCharHtml", "", "", "Exports and sets up email with character html", false, 0, ExportCommands::emailCharHtml},
    {"exportForumMarkup", "", "", "Exports character to forum mark-up format", false, 0, ExportCommands::exportForumMarkup},
    // Developer checks
    {"test_checkEffects", "", "", "Checks some effects to make sure everything is ok", false, 0, contentCheck<0>},
    {"test_checkTextures", "", "", "Checks all textures to make sure everything is ok", false, 0, contentCheck<1>},
    {"test_checkItems", "", "", "Checks all items to make sure everything is ok", false, 0, contentCheck<2>},
    {"test_checkStatusEffects", "", "", "Checks all status effects to make sure everything is ok", false, 0, contentCheck<3>},
    {"test_checkMonsters", "", "", "Checks all monsters to make sure everything is ok", false, 0, contentCheck<4>},
    {"test_checkProjectiles", "", "", "Checks all projectiles to make sure everything is ok", false, 0, contentCheck<5>},
    {"test_checkModels", "", "", "Checks all models to make sure everything is ok", false, 0, contentCheck<6>},
    {"test_checkDatabase", "II", "startIndex endIndex", "Checks all database entries to make sure everything is ok", false, 0, contentCheck<7>},
    {"test_checkAreas", "", "", "Checks all areas to make sure everything is ok", false, 0, contentCheck<8>},
    {"test_checkAll", "", "", "Calls all test_check commands to make sure everything is ok", false, 0, contentCheck<9>},
};
// Stops the build when the table and GameClient::CommandCount disagree, so adding or removing a
// row means changing that constant too. It compares the number of rows only: a repeated name, a
// wrong type string or a row replaced by another passes unnoticed.
static_assert(std::size(commandRows) == GameClient::CommandCount);

// The names of the list functions that must be found even when nothing fills them.
// registerCommandSet gives each one an empty function after the real ones are registered, so a
// name may stand here and also have a real function elsewhere. Giving a list its real function
// therefore does not require taking its name out of this table.
constexpr const char* listFunctionNames[] = {
    // Offer lists
    "getTradePlayerMoneyInfluence", "getTradeOtherMoneyInfluence", "getTradePlayerInfluence", "getTradeOtherInfluence",
    "getTradePlayerCrystals", "getTradeOtherCrystals", "getTradePlayerGold", "getTradeOtherGold",
    "getTradePlayerAllMoney", "getTradeOtherAllMoney", "getTradePlayerItems", "getTradeAllPlayerItems",
    "getTradeOtherItems", "getTradePlayerTreaties", "getTradeOtherTreaties", "getTradePlayerContacts",
    "getTradeOtherContacts", "getTradeOtherJumpGates", "getTradePlayerPlanets", "getTradePlayerTechnology",
    "getTradePlayerOffer", "getTradeOtherOffer", "getIncomingTradePlayerOffer", "getIncomingTradeOtherOffer",
    "getCurrentTreaties", "getCovenantsForAgreement",
    // NPCs and gates
    "getNpcList", "getGateList",
    // Quests
    "getAvailableQuests", "getCompletedQuests", "getAvailableCovenantQuests", "getCompletedCovenantQuests",
    "getAvailableLeadershipQuests",
    // Users and characters
    "getAvailableUsers", "getAvailableCharacters",
    // New-world options
    "getWorldNames", "getUserWorldNames", "getClassNames", "getUserClassNames", "getNumCovenantOptions",
    "getAvailablePaceWorldModifiers", "getAvailableNpcPaceWorldModifiers", "getAvailableWorldSizes",
    "getAvailableWorldTimes", "getAvailableWorldShapes", "getAvailableLeadershipInvolvement",
    "getPersistentWorldNames",
    // Covenants at levels
    "getOtherKnownCovenantsFromRace", "getOtherKnownCovenantsFromPlanet",
};
// As with the commands, this ties the table's length to GameClient::ListFunctionCount at compile
// time. A missing comma between two names would join the adjacent string literals into one and
// shorten the table by one, and this check catches that.
static_assert(std::size(listFunctionNames) == GameClient::ListFunctionCount);

// The message filters' variables: by message type, then by covenant, then the two by relation.
constexpr const char* messageTypeNames[] = {"Normal",    "Attack",      "Resource",       "Rumor",
                                            "Colonized", "TreatyChange", "MonsterUpgrade", "AlwaysImportant"};

// Adds 86 variables with their default values: 4 general settings, 8 important and 8 ignore flags
// by message type, 32 and 32 by covenant number, and 2 by relation. The names are built from a
// fixed prefix and a suffix, so searching the source for a full name such as "ui_textIgnoreRumor"
// won't lead here; search for the prefix.
void registerUserVariables()
{
    // Without a variable system there is nowhere to put the defaults, so the whole function is
    // skipped. The test also covers the lambda below, which uses the global pointer without
    // checking it again.
    if (!g_userVarSystem)
        return;
    // Takes a std::string so that literals, joined names and the character buffer further down can
    // all be passed the same way. The last argument, true, is the same for every variable made
    // here. The lambda needs no capture because g_userVarSystem is a global.
    const auto add = [](const std::string& name, const char* value) { g_userVarSystem->findOrCreate(name, value, true); };
    // Default values are given as text, whatever they stand for: this one is written as a decimal
    // number, while the flags below are "0" or "1".
    add("autoSaveTime", "300.0");
    add("ui_drawPlayerHelmet", "1");
    add("ui_colorCodeEquipment", "1");
    add("ui_canShakeScreen", "1");
    // Makes "ui_textImportantNormal" through "ui_textImportantAlwaysImportant", all starting at
    // "1". The prefix is wrapped in std::string because two character pointers can't be added with
    // +. A name added to messageTypeNames gets a variable here and another in the next loop, with
    // no further change.
    for (const char* type : messageTypeNames)
        add(std::string("ui_textImportant") + type, "1");
    // Makes the matching ignore flags: "ui_textIgnoreNormal" starts at "1", but
    // "ui_textIgnoreAlwaysImportant" starts at "0". The string_view is needed so that == compares
    // the characters; with two plain pointers it would compare addresses, and the exception might
    // not be recognised. Because the exception is found by its text, renaming that entry in
    // messageTypeNames without changing it here would give it "1" like the rest.
    for (const char* type : messageTypeNames)
        add(std::string("ui_textIgnore") + type, std::string_view(type) == "AlwaysImportant" ? "0" : "1");
    // Shared by both loops below. The longest name, "ui_textImportantRace31", takes 22 characters
    // and the closing zero, so 64 bytes leave plenty of room, and snprintf would cut off a longer
    // name instead of writing past the end.
    char name[64];
    // Numbers run from 0 to 31 whatever covenants a game actually has, so the names exist before
    // any game is loaded. An index of 32 or more would have no variable from here; raising the
    // limit means changing both loops.
    for (int32_t race = 0; race < 32; ++race)
    {
        std::snprintf(name, sizeof(name), "ui_textImportantRace%d", race);
        // The call builds a std::string from the buffer, so the next pass can overwrite the buffer
        // without touching the name already handed over. Unlike the important flags by message
        // type, which start at "1", those by covenant start at "0".
        add(name, "0");
    }
    // A second pass rather than a second call in the first loop, so all the important flags are
    // registered before the first ignore flag, in the same order as the flags by message type.
    for (int32_t race = 0; race < 32; ++race)
    {
        std::snprintf(name, sizeof(name), "ui_textIgnoreRace%d", race);
        add(name, "0");
    }
    // The two relation flags are not a pair: friends get only an important flag and enemies only
    // an ignore flag. No "ui_textIgnoreFriends" or "ui_textImportantEnemies" is created here, so
    // code should not count on finding one.
    add("ui_textImportantFriends", "1");
    add("ui_textIgnoreEnemies", "0");
}
}

// Fills three separate registries in one run: the listener type, then the command system, then the
// user variables. Within the command system the order matters for list functions, because real
// ones have to come before the empty ones of the same name. Commands are only registered here, not
// run, so their handlers check for the client, the player or the hook when they are called.
void GameClient::registerCommandSet()
{
    // The animation events of the client's entities are handled through this type.
    registerListenerType("EntityClient", "Listener", &EntityClient::registerAnimationEvents,
                         &EntityClient::bindAnimationEvents);
    // Guards everything that goes into the command system, including the calls below that
    // dereference the pointer to pass a reference. Without a command system the listener type
    // above and the variables at the end are still registered.
    if (g_commandSystem)
    {
        // Walks the rows from top to bottom. The table is a constant with static lifetime, so the
        // text pointers passed on from a row stay valid for as long as the program runs.
        for (const ClientCommandRow& row : commandRows)
        {
            // Puts an empty function in place of a null handler, so the command system always
            // receives something it can call. "enemySearch" is the row that needs this: it is
            // found by name and accepts its arguments, and running it has no effect. Both branches
            // are converted to CommandHandler so that the conditional has a single type.
            CommandHandler handler = row.handler ? CommandHandler(row.handler) : CommandHandler([](const CommandArguments&) {});
            // The order here differs from the order of the row's fields: the argument types come
            // first and the name second among the texts. All four texts are character pointers, so
            // swapping two of them would still compile and register commands under the wrong name.
            // The handler is local to this pass and not used again, so it can be moved.
            g_commandSystem->registerCommand(std::move(handler), row.argumentTypes, row.name, row.argumentNames,
                                             row.help, row.programOnly, row.options);
        }
        // The list functions that can answer already; the first registration of a name stays.
        FrontEnd::registerListFunctions(*g_commandSystem);
        // These three calls, like the FrontEnd one before them, must stay ahead of the loop over
        // listFunctionNames. A further group of real list functions belongs here as well, not
        // after the loop.
        ClientDealCommands::registerListFunctions(*g_commandSystem);
        ClientDealCommands::registerQuestListFunctions(*g_commandSystem);
        ClientDealCommands::registerCovenantListFunctions(*g_commandSystem);
        // Fills the gaps: a name that already has a real function keeps it, and the others get a
        // function that adds no rows to the list it is given. If this loop ran first, the empty
        // functions would hold the names and the real ones would be turned away, leaving those
        // lists blank without any error.
        for (const char* name : listFunctionNames)
            g_commandSystem->registerListFunction(name, [](std::vector<InfoRow>&) {});
        // The validators go in through the same command system, so they share its null check. They
        // have no table of neutral entries in this function: the ones registered are those
        // FrontEnd provides.
        FrontEnd::registerVerifyFunctions(*g_commandSystem);
    }
    // Kept outside the block above because the variables live in their own system, with its own
    // null check. A client without a command system still gets its default settings.
    registerUserVariables();
}
