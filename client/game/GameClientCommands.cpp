// The client game's command set: every console command, UI list function, validator and user
// variable the client game offers, registered once from one table each, in the order of the
// client game's topics. A command whose behaviour comes with a later part of the client game is
// registered with a neutral body (it runs and does nothing), so that menus, key bindings and the
// server's lines find it by name from the start. Main thread only.
#include "client/game/GameClient.h"

#include "client/game/ClientEventCommands.h"
#include "client/game/FrontEnd.h"
#include "client/objects/EntityClient.h"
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
    const char* name;
    const char* argumentTypes;
    const char* argumentNames;
    const char* help;
    bool programOnly;
    uint32_t options;
    void (*handler)(const CommandArguments&);
};

template <ItemMode Mode>
void itemMode(const CommandArguments& arguments)
{
    if (g_gameClient)
        g_gameClient->setItemMode(Mode, !arguments.empty() && toInt(arguments[0]) != 0);
}

// The neutral rows take up to eight optional arguments until their handlers come.
constexpr ClientCommandRow commandRows[] = {
    // Message lines
    {"msg", "dsdddd", "messageType message logMessage messageSpecificType covenantIndex1 covenantIndex2", "Adds a message to the message queue", true, 0, ClientEventCommands::msg},
    {"dipRes", "dd", "responseIndex covenantIndex", "Sets the diplomacy response string", true, 0, ClientEventCommands::dipRes},
    // Powerups, service modes and lookups
    {"useCurrentPowerup", "SSSSSSSS", "", "Uses the current powerup", true, 0, nullptr},
    {"RepairItemMode", "d", "onOrOff", "Turns the repair item mode on or off", true, 0, itemMode<ItemMode::Repair>},
    {"PayCrewMode", "d", "onOrOff", "Turns the pay crew mode on or off", true, 0, itemMode<ItemMode::PayCrew>},
    {"GamblingMode", "d", "onOrOff", "Turns the gambling mode on or off", true, 0, itemMode<ItemMode::Gambling>},
    {"ReduceItemPowerLoadMode", "d", "onOrOff", "Turns the reduce item power load mode on or off", true, 0, itemMode<ItemMode::ReducePowerLoad>},
    {"EnhanceItemMode", "d", "onOrOff", "Turns the enhance item mode on or off", true, 0, itemMode<ItemMode::Enhance>},
    {"IncreaseItemDurabilityMode", "d", "onOrOff", "Turns the increase item durability mode on or off", true, 0, itemMode<ItemMode::IncreaseDurability>},
    {"CustomOrderMode", "d", "onOrOff", "Turns the custom order mode on or off", true, 0, itemMode<ItemMode::CustomOrder>},
    {"stopNpcChatSound", "SSSSSSSS", "", "Stops the NPC chat sound", true, 0, nullptr},
    // Offer commands
    {"clearOffer", "SSSSSSSS", "", "", true, 0, nullptr},
    {"clearTradeOurSide", "SSSSSSSS", "", "", true, 0, nullptr},
    {"chooseGoldAmount", "SSSSSSSS", "", "", true, 0, nullptr},
    {"addGoldToOffer", "SSSSSSSS", "", "", true, 0, nullptr},
    {"addAllGoldToOffer", "SSSSSSSS", "", "", true, 0, nullptr},
    {"chooseInfluenceAmount", "SSSSSSSS", "", "", true, 0, nullptr},
    {"addInfluenceToOffer", "SSSSSSSS", "", "", true, 0, nullptr},
    {"chooseCrystalsAmount", "SSSSSSSS", "", "", true, 0, nullptr},
    {"addCrystalsToOffer", "SSSSSSSS", "", "", true, 0, nullptr},
    {"chooseOtherCovenant", "SSSSSSSS", "", "", true, 0, nullptr},
    {"addAgreementToOffer", "SSSSSSSS", "", "", true, 0, nullptr},
    {"addAdventureToOffer", "SSSSSSSS", "", "", true, 0, nullptr},
    {"addItemToOffer", "SSSSSSSS", "", "", true, 0, nullptr},
    {"addTradeRouteToOffer", "SSSSSSSS", "", "", true, 0, nullptr},
    {"addToOffer", "SSSSSSSS", "", "", true, 0, nullptr},
    {"removeFromOffer", "SSSSSSSS", "", "", true, 0, nullptr},
    {"offerTrade", "SSSSSSSS", "", "", true, 0, nullptr},
    {"cancelCurrentTreaty", "SSSSSSSS", "", "", true, 0, nullptr},
    {"offerToPlayer", "", "response covenantIndex items", "A covenant's offer to the player", true, 1, nullptr},
    {"offerExpired", "d", "covenantIndex", "A covenant's offer expired", true, 0, nullptr},
    {"updateTrade", "", "items", "The trade partner's offer changed", true, 1, nullptr},
    {"acceptTrade", "SSSSSSSS", "", "", true, 0, nullptr},
    {"ignoreTrade", "SSSSSSSS", "", "", true, 0, nullptr},
    {"rejectTradeClient", "SSSSSSSS", "", "", true, 0, nullptr},
    // Covenant operations
    {"startInfluenceRumorClient", "SSSSSSSS", "", "", true, 0, nullptr},
    {"startRumorClient", "SSSSSSSS", "", "", true, 0, nullptr},
    {"startPropagandaClient", "SSSSSSSS", "", "", true, 0, nullptr},
    {"startEspionageClient", "SSSSSSSS", "", "", true, 0, nullptr},
    {"startSabotageClient", "SSSSSSSS", "", "", true, 0, nullptr},
    {"hireSpyPropagandaClient", "SSSSSSSS", "", "", true, 0, nullptr},
    {"hireSpyEspionageClient", "SSSSSSSS", "", "", true, 0, nullptr},
    {"hireSpySabotageClient", "SSSSSSSS", "", "", true, 0, nullptr},
    {"hireSpyPositiveRumorClient", "SSSSSSSS", "", "", true, 0, nullptr},
    {"hireSpyNegativeRumorClient", "SSSSSSSS", "", "", true, 0, nullptr},
    // Covenant information
    {"enemySearch", "ddff", "questIndex level x y", "A searched enemy was found", true, 0, nullptr},
    {"covenantStatement", "ds", "covenantIndex statement", "A covenant's statement to the player", true, 0, nullptr},
    {"clearCovenantStatement", "SSSSSSSS", "", "", true, 0, nullptr},
    {"ignoreCovenant", "SSSSSSSS", "", "", true, 0, nullptr},
    {"requestBeaconClient", "SSSSSSSS", "", "", true, 0, nullptr},
    {"ClientGetRelationCauses", "SSSSSSSS", "", "Asks the server why a covenant regards the player as it does", false, 0, nullptr},
    {"RelationCauses", "ffffffffff", "causes", "A covenant's relation changes by cause", true, 0, nullptr},
    {"ClientGetPlanetStatus", "SSSSSSSS", "", "Asks the server for the status of the planet", false, 0, nullptr},
    {"PlanetStatus", "ddffffffff", "planet values", "The status of a planet", true, 0, nullptr},
    {"PrevCovenant", "SSSSSSSS", "", "", true, 0, nullptr},
    {"NextCovenant", "SSSSSSSS", "", "", true, 0, nullptr},
    {"CeasefireClient", "SSSSSSSS", "", "", true, 0, nullptr},
    // NPC, party, chat and target cycling
    {"npcRescue", "SSSSSSSS", "", "", true, 0, nullptr},
    {"npcDelivery", "SSSSSSSS", "", "", true, 0, nullptr},
    {"colonizePlanet", "SSSSSSSS", "", "", true, 0, nullptr},
    {"npcEscort", "SSSSSSSS", "", "", true, 0, nullptr},
    {"selectPartyMember", "SSSSSSSS", "", "", true, 0, nullptr},
    {"selectClientEntity", "SSSSSSSS", "", "", true, 0, nullptr},
    {"clearNpcChat", "SSSSSSSS", "", "", true, 0, nullptr},
    {"npcChat", "s", "text", "An NPC's chat line", true, 0, nullptr},
    {"chatClient", "SSSSSSSS", "", "", true, 0, nullptr},
    {"selectPrevRecruit", "SSSSSSSS", "", "", true, 0, nullptr},
    {"selectNextRecruit", "SSSSSSSS", "", "", true, 0, nullptr},
    {"selectFirstRecruit", "SSSSSSSS", "", "", true, 0, nullptr},
    {"nextEnemy", "SSSSSSSS", "", "", true, 0, nullptr},
    {"nextEnemyInSight", "SSSSSSSS", "", "", true, 0, nullptr},
    {"prevEnemyInSight", "SSSSSSSS", "", "", true, 0, nullptr},
    {"nextAlly", "SSSSSSSS", "", "", true, 0, nullptr},
    {"selectLifestone", "SSSSSSSS", "", "", true, 0, nullptr},
    // Quests, attributes, item sets
    {"calculateSkillLevel", "SSSSSSSS", "", "Calculates a skill level", false, 0, nullptr},
    {"reloadCollision", "SSSSSSSS", "", "Reloads the collision", false, 0, nullptr},
    {"ClientAcceptQuest", "SSSSSSSS", "", "", true, 0, nullptr},
    {"ClientSolveQuest", "SSSSSSSS", "", "", true, 0, nullptr},
    {"ClientSolvePlayerQuest", "SSSSSSSS", "", "", true, 0, nullptr},
    {"ClientDeclineQuest", "SSSSSSSS", "", "", true, 0, nullptr},
    {"StartDeclineQuest", "SSSSSSSS", "", "", true, 0, nullptr},
    {"ClientSkipPlayerQuest", "SSSSSSSS", "", "", true, 0, nullptr},
    {"ClientSkipQuest", "SSSSSSSS", "", "", true, 0, nullptr},
    {"ClientIncrementAttribute", "SSSSSSSS", "", "", true, 0, nullptr},
    {"ClientDecrementAttribute", "SSSSSSSS", "", "", true, 0, nullptr},
    {"War", "SSSSSSSS", "", "", true, 0, nullptr},
    {"PrevItemComparision", "SSSSSSSS", "", "", true, 0, nullptr},
    {"NextItemComparision", "SSSSSSSS", "", "", true, 0, nullptr},
    {"switchItemSetClient", "SSSSSSSS", "", "", true, 0, nullptr},
    // User profiles
    {"newUser", "SSSSSSSS", "", "", true, 0, nullptr},
    {"loadUser", "SSSSSSSS", "", "", true, 0, nullptr},
    {"deleteUser", "SSSSSSSS", "", "", true, 0, nullptr},
    {"deleteUserSaveAdventure", "SSSSSSSS", "", "", true, 0, nullptr},
    // Unlocks
    {"unlock", "s", "name", "Unlocks an unlock", true, 0, nullptr},
    {"cheat_lock", "SSSSSSSS", "", "Locks the unlocks again", false, 0, nullptr},
    {"checkUnlocks", "SSSSSSSS", "", "Checks the unlocks", false, 0, nullptr},
    // Saved characters
    {"parseCharacter", "SSSSSSSS", "", "", true, 0, nullptr},
    {"updateParsedCharacter", "SSSSSSSS", "", "", true, 0, nullptr},
    {"deleteCharacter", "SSSSSSSS", "", "", true, 0, nullptr},
    // Character creation
    {"randomPlayerName", "SSSSSSSS", "", "", true, 0, nullptr},
    {"randomPlayerOptions", "SSSSSSSS", "", "", true, 0, nullptr},
    {"updateNewCharacterClass", "SSSSSSSS", "", "", true, 0, nullptr},
    {"updateNewCharacterGender", "SSSSSSSS", "", "", true, 0, nullptr},
    {"pickRandomHybrid", "SSSSSSSS", "", "", true, 0, nullptr},
    {"rotateUserSlots", "SSSSSSSS", "", "", true, 0, nullptr},
    // New world options
    {"adventureWon", "SSSSSSSS", "", "", true, 0, nullptr},
    {"adventureLost", "SSSSSSSS", "", "", true, 0, nullptr},
    {"selectBestAdventure", "SSSSSSSS", "", "", true, 0, nullptr},
    {"updateStory", "SSSSSSSS", "", "", true, 0, nullptr},
    {"playStoryVoice", "SSSSSSSS", "", "", true, 0, nullptr},
    {"stopStoryVoice", "SSSSSSSS", "", "", true, 0, nullptr},
    {"startNewWorld", "SSSSSSSS", "", "", true, 0, nullptr},
    {"ChoosePersistentWorldDefault", "SSSSSSSS", "", "", true, 0, nullptr},
    {"ChooseWorldDifficultyLevelDefault", "SSSSSSSS", "", "", true, 0, nullptr},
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
    {"finalizeTradeClient", "SSSSSSSS", "", "", true, 0, nullptr},
    {"changeMindAboutTrade", "SSSSSSSS", "", "", true, 0, nullptr},
    {"requestTradeClient", "SSSSSSSS", "", "", true, 0, nullptr},
    {"cancelTradeRequestClient", "SSSSSSSS", "", "", true, 0, nullptr},
    {"wonGameText", "s", "text", "Sets the won game text", true, 0, ClientEventCommands::wonGameText},
    {"shake", "ff", "strength time", "Shakes the screen", true, 0, ClientEventCommands::shake},
    {"ClientRepairAll", "SSSSSSSS", "", "", true, 0, nullptr},
    {"ClientRepairStructure", "SSSSSSSS", "", "", true, 0, nullptr},
    {"ClientOrderNewItem", "SSSSSSSS", "", "", true, 0, nullptr},
    {"ClientOrderNewGoodsItem", "SSSSSSSS", "", "", true, 0, nullptr},
    {"ClientOrderNewCrew", "SSSSSSSS", "", "", true, 0, nullptr},
    {"ClientOrderBomb", "SSSSSSSS", "", "", true, 0, nullptr},
    // Quick tips and quest search
    {"nextQuickTip", "SSSSSSSS", "", "", true, 0, nullptr},
    {"ClientSearchForItem", "SSSSSSSS", "", "Searches for a quest's item", false, 0, nullptr},
    {"ClientSearchForEnemy", "SSSSSSSS", "", "Searches for a quest's enemy", false, 0, nullptr},
    // Exports
    {"exportHtml", "SSSSSSSS", "what", "Exports the character as an HTML page", false, 0, nullptr},
    {"emailCharHtml", "SSSSSSSS", "", "Mails the character's HTML page", false, 0, nullptr},
    {"exportForumMarkup", "SSSSSSSS", "", "Exports the character as forum mark-up", false, 0, nullptr},
    // Developer checks
    {"test_checkEffects", "SSSSSSSS", "", "Checks the data", false, 0, nullptr},
    {"test_checkTextures", "SSSSSSSS", "", "Checks the data", false, 0, nullptr},
    {"test_checkItems", "SSSSSSSS", "", "Checks the data", false, 0, nullptr},
    {"test_checkStatusEffects", "SSSSSSSS", "", "Checks the data", false, 0, nullptr},
    {"test_checkMonsters", "SSSSSSSS", "", "Checks the data", false, 0, nullptr},
    {"test_checkProjectiles", "SSSSSSSS", "", "Checks the data", false, 0, nullptr},
    {"test_checkModels", "SSSSSSSS", "", "Checks the data", false, 0, nullptr},
    {"test_checkDatabase", "SSSSSSSS", "", "Checks the data", false, 0, nullptr},
    {"test_checkAreas", "SSSSSSSS", "", "Checks the data", false, 0, nullptr},
    {"test_checkAll", "SSSSSSSS", "", "Checks the data", false, 0, nullptr},
};
static_assert(std::size(commandRows) == GameClient::CommandCount);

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
static_assert(std::size(listFunctionNames) == GameClient::ListFunctionCount);

// The front end's worlds as rows of the world list.
void listWorldNames(std::vector<InfoRow>& list)
{
    for (const WorldNameRecord& world : getWorldNames())
    {
        InfoRow row;
        row.text = world.name;
        row.value = world.name;
        list.push_back(std::move(row));
    }
}

// The message filters' variables: by message type, then by covenant, then the two by relation.
constexpr const char* messageTypeNames[] = {"Normal",    "Attack",      "Resource",       "Rumor",
                                            "Colonized", "TreatyChange", "MonsterUpgrade", "AlwaysImportant"};

void registerUserVariables()
{
    if (!g_userVarSystem)
        return;
    const auto add = [](const std::string& name, const char* value) { g_userVarSystem->findOrCreate(name, value, true); };
    add("autoSaveTime", "300.0");
    add("ui_drawPlayerHelmet", "1");
    add("ui_colorCodeEquipment", "1");
    add("ui_canShakeScreen", "1");
    for (const char* type : messageTypeNames)
        add(std::string("ui_textImportant") + type, "1");
    for (const char* type : messageTypeNames)
        add(std::string("ui_textIgnore") + type, std::string_view(type) == "AlwaysImportant" ? "0" : "1");
    char name[64];
    for (int32_t race = 0; race < 32; ++race)
    {
        std::snprintf(name, sizeof(name), "ui_textImportantRace%d", race);
        add(name, "0");
    }
    for (int32_t race = 0; race < 32; ++race)
    {
        std::snprintf(name, sizeof(name), "ui_textIgnoreRace%d", race);
        add(name, "0");
    }
    add("ui_textImportantFriends", "1");
    add("ui_textIgnoreEnemies", "0");
}
}

void GameClient::registerCommandSet()
{
    // The animation events of the client's entities are handled through this type.
    registerListenerType("EntityClient", "Listener", &EntityClient::registerAnimationEvents,
                         &EntityClient::bindAnimationEvents);
    if (g_commandSystem)
    {
        for (const ClientCommandRow& row : commandRows)
        {
            CommandHandler handler = row.handler ? CommandHandler(row.handler) : CommandHandler([](const CommandArguments&) {});
            g_commandSystem->registerCommand(std::move(handler), row.argumentTypes, row.name, row.argumentNames,
                                             row.help, row.programOnly, row.options);
        }
        // The list functions that can answer already; the first registration of a name stays.
        g_commandSystem->registerListFunction("getWorldNames", listWorldNames);
        for (const char* name : listFunctionNames)
            g_commandSystem->registerListFunction(name, [](std::vector<InfoRow>&) {});
        g_commandSystem->registerVerifyFunction("verifyCharName", [] { return true; });
        g_commandSystem->registerVerifyFunction("verifyClass", [] { return verifyClass(); });
        g_commandSystem->registerVerifyFunction("verifyUserName", [] { return true; });
    }
    registerUserVariables();
}
