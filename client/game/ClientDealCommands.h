// The handlers of the client commands with which the player deals with covenants, NPCs and
// vendors: the offer building and answering commands and the trade screens' lists, the covenant
// screens' requests and covert operations, the NPC, party and chat commands, the quest and
// attribute commands, the vendor's orders, the quick tips and quest searches. Registered by the
// client game's command table; main thread only. Each handler does nothing when what it needs
// (the local player, the player's covenant, a selected covenant, a target) is missing.
#pragma once

#include "core/CommandRecord.h"

#include <cstdint>
#include <string>

class CommandSystem;
class CovenantBase;
class EntityBase;
class PlayerClient;

namespace ClientDealCommands
{
// What the handlers share: the local player, the user variables the menus set, a line for the
// server and a local console line.
PlayerClient* localPlayer();
int32_t intArgument(const CommandArguments& arguments, size_t index);
int32_t intVariable(const char* name);
std::string textVariable(const char* name);
void setVariable(const char* name, const std::string& value);
void queue(const std::string& line);
void runLine(const std::string& line, bool allowInternal);
// The covenant mirror of the player's target (the entity under the pointer without one), the
// entity given back in target; null when either is missing.
CovenantBase* targetCovenant(EntityBase*& target);
// The trade and covenant screens' list functions (registered before the neutral ones).
void registerListFunctions(CommandSystem& commands);

// GameClientOffers.cpp
void clearOffer(const CommandArguments& arguments);
void clearTradeOurSide(const CommandArguments& arguments);
void chooseGoldAmount(const CommandArguments& arguments);
void chooseInfluenceAmount(const CommandArguments& arguments);
void chooseCrystalsAmount(const CommandArguments& arguments);
void chooseOtherCovenant(const CommandArguments& arguments);
void addGoldToOffer(const CommandArguments& arguments);
void addAllGoldToOffer(const CommandArguments& arguments);
void addInfluenceToOffer(const CommandArguments& arguments);
void addCrystalsToOffer(const CommandArguments& arguments);
void addAgreementToOffer(const CommandArguments& arguments);
void addAdventureToOffer(const CommandArguments& arguments);
void addItemToOffer(const CommandArguments& arguments);
void addTradeRouteToOffer(const CommandArguments& arguments);
void addToOffer(const CommandArguments& arguments);
void removeFromOffer(const CommandArguments& arguments);
void offerTrade(const CommandArguments& arguments);
void cancelCurrentTreaty(const CommandArguments& arguments);
void acceptTrade(const CommandArguments& arguments);
void rejectTradeClient(const CommandArguments& arguments);
void ignoreTrade(const CommandArguments& arguments);
void offerToPlayer(const CommandArguments& arguments);
void offerExpired(const CommandArguments& arguments);
void updateTrade(const CommandArguments& arguments);
// GameClientOperations.cpp
void startInfluenceRumorClient(const CommandArguments& arguments);
void startRumorClient(const CommandArguments& arguments);
void startPropagandaClient(const CommandArguments& arguments);
void startEspionageClient(const CommandArguments& arguments);
void startSabotageClient(const CommandArguments& arguments);
void hireSpyPropagandaClient(const CommandArguments& arguments);
void hireSpyEspionageClient(const CommandArguments& arguments);
void hireSpySabotageClient(const CommandArguments& arguments);
void hireSpyPositiveRumorClient(const CommandArguments& arguments);
void hireSpyNegativeRumorClient(const CommandArguments& arguments);
// GameClientDiplomacy.cpp
void enemySearch(const CommandArguments& arguments);
void covenantStatement(const CommandArguments& arguments);
void clearCovenantStatement(const CommandArguments& arguments);
void ignoreCovenant(const CommandArguments& arguments);
void requestBeaconClient(const CommandArguments& arguments);
void clientGetRelationCauses(const CommandArguments& arguments);
void relationCauses(const CommandArguments& arguments);
void clientGetPlanetStatus(const CommandArguments& arguments);
void planetStatus(const CommandArguments& arguments);
void prevCovenant(const CommandArguments& arguments);
void nextCovenant(const CommandArguments& arguments);
void ceasefireClient(const CommandArguments& arguments);
// GameClientPartyCommands.cpp
void npcRescue(const CommandArguments& arguments);
void npcDelivery(const CommandArguments& arguments);
void colonizePlanet(const CommandArguments& arguments);
void npcEscort(const CommandArguments& arguments);
void selectPartyMember(const CommandArguments& arguments);
void selectClientEntity(const CommandArguments& arguments);
void nextEnemy(const CommandArguments& arguments);
void nextEnemyInSight(const CommandArguments& arguments);
void prevEnemyInSight(const CommandArguments& arguments);
void selectPrevRecruit(const CommandArguments& arguments);
void selectNextRecruit(const CommandArguments& arguments);
void selectFirstRecruit(const CommandArguments& arguments);
void nextAlly(const CommandArguments& arguments);
void prevItemComparison(const CommandArguments& arguments);
void nextItemComparison(const CommandArguments& arguments);
void selectLifestone(const CommandArguments& arguments);
void clearNpcChat(const CommandArguments& arguments);
void npcChat(const CommandArguments& arguments);
void chatClient(const CommandArguments& arguments);
// The chat line for a typed text (quotes made apostrophes, the text escaped and bounded).
std::string chatLine(const std::string& text);
// GameClientQuestCommands.cpp
void calculateSkillLevel(const CommandArguments& arguments);
void reloadCollision(const CommandArguments& arguments);
void clientAcceptQuest(const CommandArguments& arguments);
void clientSolveQuest(const CommandArguments& arguments);
void clientSolvePlayerQuest(const CommandArguments& arguments);
void clientDeclineQuest(const CommandArguments& arguments);
void startDeclineQuest(const CommandArguments& arguments);
void clientSkipPlayerQuest(const CommandArguments& arguments);
void clientSkipQuest(const CommandArguments& arguments);
void clientIncrementAttribute(const CommandArguments& arguments);
void clientDecrementAttribute(const CommandArguments& arguments);
void war(const CommandArguments& arguments);
void switchItemSetClient(const CommandArguments& arguments);
void registerQuestListFunctions(CommandSystem& commands);
// GameClientOrders.cpp
void clientRepairAll(const CommandArguments& arguments);
void clientRepairStructure(const CommandArguments& arguments);
void clientOrderNewItem(const CommandArguments& arguments);
void clientOrderNewGoodsItem(const CommandArguments& arguments);
void clientOrderNewCrew(const CommandArguments& arguments);
void clientOrderBomb(const CommandArguments& arguments);
// GameClientTips.cpp
void clientSearchForItem(const CommandArguments& arguments);
void clientSearchForEnemy(const CommandArguments& arguments);
void nextQuickTip(const CommandArguments& arguments);
void registerCovenantListFunctions(CommandSystem& commands);
}
