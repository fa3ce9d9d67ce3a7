// Paid searches for what a quest is about, and the fares, shares and bindings of jump gates.
#include "server/game/Game.h"

#include "core/LocalizationText.h"
#include "core/PeerText.h"
#include "core/DatabaseEntry.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "model/InventoryBase.h"
#include "model/ItemBase.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Vendor.h"
#include "server/objects/Gate.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

namespace
{
// Slots a search scans in a full pass: the whole entity table.
constexpr int32_t SearchSlotCount = 4000;
// Covenant bits of the planet-owner masks that count.
constexpr int32_t OwnerBitCount = 31;
// Bits 0 to 30, 0x7FFFFFFF. The mask drops bit 31 from owner counts, and the loops that price and
// pay owners stop at the same limit.
constexpr uint32_t OwnerBits = (1u << OwnerBitCount) - 1u;
// A vendor's stock is its loot group.
constexpr int32_t VendorStockGroup = InventoryGroupIndex::Loot;

// A player whose maxHealth is still 0 counts as alive here, whatever the health value says.
bool isDead(const Player* player)
{
    return player->maxHealth > 0 && player->health < 1;
}

std::string itemName(const DatabaseEntry* entry)
{
    return entry ? entry->getString("Name") : std::string();
}

std::string searchesLevelName(int32_t level)
{
    return g_worldServices ? g_worldServices->getLevelDisplayName(level) : std::string();
}

// The open NeededItem quest's item and level; false for any other quest.
bool neededItemOf(const Quest& quest, const DatabaseEntry*& item, int32_t& level)
{
    // The quest fills in level through the reference, so callers use it only after a true result.
    item = quest.getNeededItemSearch(level);
    return item != nullptr;
}
}

// ---------------------------------------------------------------------------------------------
// Searches

void Game::searchForItem(Player* player, int32_t questIndex)
{
    if (!player || isDead(player))
        return;
    Quest* quest = getQuest(questIndex);
    if (!quest || !g_gameSettings)
        return;
    // The price follows the quest's level, and a player with exactly that much money can still
    // pay.
    const int32_t price = g_gameSettings->searchForItemPrice(quest->level);
    if (player->getStat(CharacterStat::Money) < price)
    {
        sendMessageTo("$$CantAffordItemSearch$$", MessageType::Refusal, player, 1);
        return;
    }
    player->setStat(CharacterStat::Money, std::max(player->getStat(CharacterStat::Money) - price, 0));
    const DatabaseEntry* item = nullptr;
    int32_t level = 0;
    if (!neededItemOf(*quest, item, level))
        return;
    // This only queues the request; updateItemSearches does the looking. The quest's primary
    // entity gives the place from which a covenant is picked if nobody sells the item.
    addItemSearch(player, item, level, quest->getPrimaryEntity());
}

// Takes payment the way searchForItem does, but hands the search straight to the quest instead of
// queueing it.
void Game::searchForEnemy(Player* player, int32_t questIndex)
{
    if (!player || isDead(player))
        return;
    Quest* quest = getQuest(questIndex);
    if (!quest || !g_gameSettings)
        return;
    const int32_t price = g_gameSettings->searchForEnemyPrice(quest->level);
    if (player->getStat(CharacterStat::Money) < price)
    {
        sendMessageTo("$$CantAffordEnemySearch$$", MessageType::Refusal, player, 1);
        return;
    }
    player->setStat(CharacterStat::Money, std::max(player->getStat(CharacterStat::Money) - price, 0));
    quest->searchForEnemy(player);
}

void Game::addItemSearch(Player* player, const DatabaseEntry* item, int32_t minimumLevel, const Entity* primary)
{
    if (!player || !item)
        return;
    // A request still waiting for the same player, item and minimum level is not queued twice. The
    // same item with another minimum level is a separate search.
    for (const ItemSearch& search : itemSearches)
        if (search.requester.get() == player && search.item == item && search.minimumLevel == minimumLevel)
            return;
    ItemSearch search;
    search.requester = player;
    search.item = item;
    search.minimumLevel = minimumLevel;
    if (primary)
    {
        // The position is copied now, so the search does not depend on the primary entity still
        // existing when its turn comes.
        search.hasPosition = true;
        search.position = primary->position;
    }
    itemSearches.push_back(search);
}

// Works on the front search only, a slice per call, so later requests wait until it is erased. A
// full pass ends in one of three ways: matches were found and the search is dropped, a planet is
// stocked and the scan resumes there, or the requester is told it failed.
void Game::updateItemSearches()
{
    if (itemSearches.empty())
        return;
    ItemSearch& search = itemSearches.front();
    Player* requester = search.requester.getAs<Player>();
    if (!requester)
    {
        itemSearches.erase(itemSearches.begin());
        return;
    }
    // Without settings the budget is 0, so the scan stops at its first slot and the search stays
    // queued.
    const int32_t budget = g_gameSettings ? g_gameSettings->maxNumThingsLookedAtInSearches : 0;
    const bool quiet = g_gameSettings && g_gameSettings->sendOnlyChatMessages;
    const Covenant* requesterCovenant = requester->getCovenant();
    int32_t looked = 0;
    // The loop still runs to SearchSlotCount when the table is shorter, and the missing slots use
    // up budget too. With a budget of 500 and no vendors, the first call covers slots 0 to 499 and
    // stores 500, and the eighth covers 3500 to 3999 and finishes the pass.
    const int32_t slotCount = std::min(SearchSlotCount, static_cast<int32_t>(entities.size()));
    for (int32_t number = search.nextEntity; number < SearchSlotCount; ++number)
    {
        // Checked between slots, never inside a stock, so one vendor may overrun the budget but is
        // not left half scanned. The stored number is the first slot not yet looked at.
        if (looked >= budget)
        {
            search.nextEntity = number;
            return;
        }
        ++looked;
        if (number >= slotCount)
            continue;
        auto* entity = dynamic_cast<Vendor*>(entities[static_cast<size_t>(number)].entity);
        if (!entity || entity->maxHealth <= 0 || entity->health <= 0)
            continue;
        const InventoryBase* stock = entity->getInventory();
        if (!stock)
            continue;
        const int32_t size = stock->getGroupSize(VendorStockGroup);
        // Stock counts towards the budget as well: a vendor for which countItems gives 30 costs 31
        // with its slot.
        looked += stock->countItems(VendorStockGroup);
        for (int32_t place = 0; place < size; ++place)
        {
            const ItemBase* item = stock->getItem(VendorStockGroup, place);
            // The level is a lower bound: a search for level 5 accepts 5 or 7 and refuses 4.
            if (!item || item->getEntry() != search.item || item->egoLevel < search.minimumLevel)
                continue;
            // Kept in the search itself because a pass can span several calls. It is set before
            // the quiet check, so a match without a message still ends the search as found.
            search.found = true;
            if (quiet)
                continue;
            const Covenant* vendorCovenant = entity->getCovenant();
            // The vendor is named if it has no covenant or its covenant knows the requester's.
            // Otherwise the text gives only item, level and place.
            std::string text;
            if (!vendorCovenant || (requesterCovenant && vendorCovenant->knowsCovenant(requesterCovenant->covenantIndex)))
                text = makeLocKey("ItemSearchData", "%s %s %d %s", getDisplayName(entity, false, false).c_str(),
                                  itemName(search.item).c_str(), item->egoLevel, searchesLevelName(entity->position.zone).c_str());
            else
                text = makeLocKey("ItemSearchDataUnknownRace", "%s %d %s", itemName(search.item).c_str(), item->egoLevel,
                                  searchesLevelName(entity->position.zone).c_str());
            sendMessageTo(text, MessageType::Announcement, requester, 1);
        }
    }
    // Tested only after the last slot, so the requester hears of further matches and not just the
    // first.
    if (search.found)
    {
        itemSearches.erase(itemSearches.begin());
        return;
    }
    // Nobody sells it: a covenant near the quest may stock it on one of its planets, unless a
    // NeededItem quest already asks that planet for it.
    const WorldPosition* from = search.hasPosition ? &search.position : nullptr;
    Covenant* covenant =
        pickRandomCovenant(false, nullptr, false, false, false, true, from, false, false, false, false);
    Actor* planet = covenant ? covenant->getRandomPlanet(nullptr) : nullptr;
    if (auto* vendor = dynamic_cast<Vendor*>(planet))
    {
        bool alreadyAsked = false;
        for (const Quest* quest : quests)
        {
            // Only a quest level at or below the search's blocks stocking, since the new item
            // could then satisfy that quest. For a search at level 5, a quest asking for level 3
            // blocks it and one asking for level 8 does not.
            const DatabaseEntry* item = nullptr;
            int32_t level = 0;
            if (quest && neededItemOf(*quest, item, level) && item == search.item && level <= search.minimumLevel &&
                quest->getPrimaryEntity() == vendor)
                alreadyAsked = true;
        }
        if (!alreadyAsked && vendor->stockNewItem(search.item, search.minimumLevel, true))
        {
            // The next call starts at this vendor's slot, where the ordinary scan can find and
            // announce the new stock without repeating the whole table.
            search.nextEntity = vendor->entityNumber;
            return;
        }
    }
    sendMessageTo(makeLocKey("ItemSearchDataFailed", "%s", itemName(search.item).c_str()), MessageType::Announcement,
                  requester, 1);
    itemSearches.erase(itemSearches.begin());
}

// ---------------------------------------------------------------------------------------------
// Jump gates

int32_t Game::countPlanetOwners(int32_t level) const
{
    if (level < 0 || level >= static_cast<int32_t>(planetOwnerMasks.size()))
        return 0;
    // Counts covenants, not planets: a mask of binary 1011 gives 3, however many planets each of
    // them holds there.
    return std::popcount(planetOwnerMasks[static_cast<size_t>(level)] & OwnerBits);
}

bool Game::ownsPlanetInLevel(int32_t level, int32_t covenantIndex) const
{
    // The test against 32 keeps the shift below the width of the mask; a larger shift is undefined
    // in C++.
    if (level < 0 || level >= static_cast<int32_t>(planetOwnerMasks.size()) || covenantIndex < 0 ||
        covenantIndex >= getCovenantCount() || covenantIndex >= 32)
        return false;
    return (planetOwnerMasks[static_cast<size_t>(level)] >> covenantIndex) & 1u;
}

// A given owner sets the price alone. Without one, each covenant owning a planet in the level adds
// its own price, worked out from its relation to the player's covenant and the number of owners. A
// level nobody owns uses the relation from the settings.
int32_t Game::getJumpGatePrice(int32_t level, Covenant* playerCovenant, Covenant* owner)
{
    if (level < 0 || level >= static_cast<int32_t>(planetOwnerMasks.size()) || !playerCovenant || !g_gameSettings)
        return 0;
    const int32_t monsterLevel = g_worldServices ? g_worldServices->getLevelMonsterLevel(level) : 1;
    const int32_t self = playerCovenant->covenantIndex;
    float price = 0.0f;
    if (owner)
        price = g_gameSettings->jumpGatePrice(monsterLevel, owner->getRelation(self), 1);
    else if (const int32_t owners = countPlanetOwners(level); owners > 0)
    {
        const int32_t limit = std::min(OwnerBitCount, getCovenantCount());
        for (int32_t i = 0; i < limit; ++i)
            if (Covenant* covenant = getCovenant(i); covenant && ownsPlanetInLevel(level, i))
                price += g_gameSettings->jumpGatePrice(monsterLevel, covenant->getRelation(self), owners);
    }
    else
        price = g_gameSettings->jumpGatePrice(monsterLevel, g_gameSettings->relationForJumpGateEmptySystem, 1);
    // Rounded up once, after adding: two owners' parts of 1.4 make 2.8 and cost 3, where rounding
    // each would cost 4.
    return static_cast<int32_t>(std::ceil(price));
}

// An activated gate to a level without owners works only for a player bound to it.
bool Game::canUseJumpGate(const Player* player, int32_t level) const
{
    if (!player || !player->hasActivatedGate(level))
        return false;
    return countPlanetOwners(level) > 0 || player->boundLevel == level;
}

bool Game::payForJumpGate(Player* player, int32_t level)
{
    if (!player)
        return false;
    // Travel to the level the player is bound to is free.
    const int32_t price =
        player->boundLevel == level ? 0 : getJumpGatePrice(level, player->getCovenant(), nullptr);
    if (player->getStat(CharacterStat::Money) < price)
    {
        sendMessageTo("$$CantAffordGate$$", MessageType::Refusal, player, 1);
        return false;
    }
    player->setStat(CharacterStat::Money, player->getStat(CharacterStat::Money) - price);
    if (g_gameSettings && g_gameSettings->vendorsUseRealMoney)
        return payPlanetOwners(level, price);
    return true;
}

bool Game::payPlanetOwners(int32_t level, int32_t amount)
{
    // Comes before the owner check so that a free trip to a level without owners still counts as
    // paid.
    if (amount == 0)
        return true;
    const int32_t owners = countPlanetOwners(level);
    if (owners == 0)
        return false;
    // Whole-number division: 100 among 3 owners gives 33 each, and the remaining 1 goes to nobody.
    const int32_t share = amount / owners;
    const int32_t limit = std::min(OwnerBitCount, getCovenantCount());
    for (int32_t i = 0; i < limit; ++i)
    {
        Covenant* covenant = getCovenant(i);
        if (covenant && !covenant->eliminated && ownsPlanetInLevel(level, i))
            covenant->stats.addClamped(CovenantStat::Money, share, -1);
    }
    return true;
}

void Game::bindPlayerToJumpGate(Player* player)
{
    if (!player || isDead(player) || !g_gameSettings)
        return;
    const int32_t level = player->position.zone;
    const int32_t price =
        player->boundLevel == level ? 0 : getJumpGatePrice(level, player->getCovenant(), nullptr);
    // Also rounded up: a multiplier of 0.5 on a price of 25 gives 12.5, so binding costs 13.
    // Binding again to the same level costs 0.
    const int32_t bindPrice =
        static_cast<int32_t>(std::ceil(g_gameSettings->jumpGateBindPriceMult * static_cast<float>(price)));
    if (player->getStat(CharacterStat::Money) < bindPrice)
    {
        sendMessageTo("$$CantAffordGateBind$$", MessageType::Refusal, player, 1);
        return;
    }
    player->setStat(CharacterStat::Money, player->getStat(CharacterStat::Money) - bindPrice);
    if (g_gameSettings->vendorsUseRealMoney)
        payPlanetOwners(level, bindPrice);
    // Must follow the price calculation, which reads the old binding to decide whether the player
    // pays.
    player->boundLevel = level;
    announceGateBinding(level, player);
    player->placeStashes();
}

void Game::announceGateBinding(int32_t level, Player* player)
{
    if (!player)
        return;
    // The binding is stored in the player's record here as well as on the player, so this call
    // does more than send the message.
    getPlayerRecord(*player).boundJumpGate = level;
    sendMessage(MessageType::Announcement,
                makeLocKey("XBoundToJumpGateY", "%s %s", escapePeerText(getDisplayName(player, false, false)).c_str(),
                           searchesLevelName(level).c_str()),
                1, 0, -1, -1);
}

WorldPosition Game::getJumpGatePosition(int32_t level) const
{
    const Gate* gate = findLevelGate(level);
    // A level whose gate is of another type gives the same default position as a level with no
    // gate.
    if (gate && gate->gateType == GateType::JumpGate)
        return gate->position;
    return WorldPosition();
}

bool Game::isAnyPlayerBoundTo(int32_t level) const
{
    // Answered before the scan, so players whose boundLevel is -1 do not count as bound to a
    // level.
    if (level == -1)
        return false;
    for (const Player* player : players)
        if (player && player->boundLevel == level)
            return true;
    return false;
}
