// Donations and the lottery: armour given to the town goes to the town NPC who wears worse (and
// what that NPC wore goes on down the line), everything else is sold into the lottery, whose pot
// the lottery NPC (the town's Avatar) holds until a random town NPC wins it. Also the town's
// starting armour names, a Warmaster's donation and the debts a donation settles.
#include "server/game/Game.h"

#include "core/LocalizationText.h"
#include "core/PeerText.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "model/MoneyText.h"
#include "server/creatures/Actor.h"
#include "server/objects/Item.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <array>

namespace
{
// The town NPCs whose slots are asked first, in this order.
constexpr std::array<int32_t, 3> LeadingNpcTypes = {NpcType::Warmaster, NpcType::Steward, NpcType::Apothecary};

bool isLiving(const Actor* npc)
{
    return npc && npc->getMaxHealth() >= 1 && npc->getHealth() >= 1;
}

// Body armour of cloth or leather is what town NPCs wear.
bool isTownArmor(const Item& item)
{
    const bool piece = item.itemType == ItemType::Chest || item.itemType == ItemType::Hands ||
                       item.itemType == ItemType::Legs || item.itemType == ItemType::Feet;
    return piece && (item.itemRequirement == ItemRequirement::ArmorCloth ||
                     item.itemRequirement == ItemRequirement::ArmorLeather);
}

// Whether the NPC can wear the item at its place: a place of its equipment that exists and that
// it offers the item, an identified item, one it may use, and a piece of the place's kind (the
// body place of the armour's own type).
bool canTake(const Actor& npc, int32_t place, const Item& item)
{
    const InventoryGroup* equipment = npc.getItems().findGroup(InventoryGroupIndex::Equipment);
    if (place < 0 || place == EquipedLocation::Hold || !equipment || !equipment->isPlace(place))
        return false;
    return ItemBase::canPlaceItem(&npc, place, &item, item.itemType, InventoryGroupIndex::Equipment, nullptr);
}

std::string nameOf(const ItemBase& item)
{
    std::string text;
    item.getDisplayName(text, true, false);
    return text;
}
}

void Game::donateItem(Item* item, bool silent)
{
    if (!item)
        return;
    if (!isTownArmor(*item))
    {
        addToLottery(item, silent);
        return;
    }
    std::vector<Actor*> candidates;
    for (int32_t type : LeadingNpcTypes)
        for (int32_t slot = 0; slot < getTownNpcCount(); ++slot)
            if (Actor* npc = getTownNpc(slot); getTownNpcSlotType(slot) == type && isLiving(npc))
                candidates.push_back(npc);
    for (int32_t slot = 0; slot < getTownNpcCount(); ++slot)
        if (Actor* npc = getTownNpc(slot); isLiving(npc) && npc->isVendor())
            candidates.push_back(npc);
    for (int32_t slot = 0; slot < getTownNpcCount(); ++slot)
        if (Actor* npc = getTownNpc(slot); isLiving(npc) && npc->getNpcType() == NpcType::Normal)
            candidates.push_back(npc);

    item->donated = true;
    Item* current = item;
    int32_t value = current->getPrice(true);
    // Only the first hand-over is told; the rest of the chain and the last sale are quiet.
    bool quiet = silent;
    for (Actor* npc : candidates)
    {
        const int32_t place = npc->findEquipSlot(current);
        Inventory& items = npc->getItems();
        Item* worn = items.getItemAt(InventoryGroupIndex::Equipment, place);
        const int32_t wornValue = worn ? worn->getPrice(true) : 0;
        if (wornValue >= value)
            continue;
        if (!canTake(*npc, place, *current))
            break;
        items.removeItem(place, InventoryGroupIndex::Equipment);
        items.addItem(InventoryGroupIndex::Equipment, place, current, 0, false);
        if (!quiet)
            sendMessage(MessageType::Announcement,
                        makeLocKey("ItemDonatedTo", "%s %s", nameOf(*current).c_str(),
                                   escapePeerText(getDisplayName(npc, false, false)).c_str()),
                        0, 0, -1, -1);
        quiet = true;
        if (!worn)
            return;
        if (wornValue == 0)
        {
            delete worn;
            return;
        }
        current = worn;
        value = wornValue;
    }
    addToLottery(current, quiet);
}

void Game::addToLottery(Item* item, bool silent)
{
    if (!item)
        return;
    const int32_t value = item->getSellValue();
    Actor* lottery = getTownNpcOfType(NpcType::Avatar);
    if (value > 0 && lottery)
    {
        lottery->addMoney(value);
        if (!silent)
            sendMessage(MessageType::Announcement,
                        makeLocKey("LotteryIncreased", "%s %s", formatMoney(value, false).c_str(),
                                   formatMoney(lottery->getStat(CharacterStat::Money), false).c_str()),
                        0, 0, -1, -1);
    }
    delete item;
}

void Game::drawLottery()
{
    const GameSettings* settings = g_gameSettings;
    if (!settings || !(settings->lotteryChance > 0.0f) || !g_randomSystem ||
        !(g_randomSystem->nextFloat(0) < settings->lotteryChance))
        return;
    Actor* lottery = getTownNpcOfType(NpcType::Avatar);
    const int32_t pot = lottery ? lottery->getStat(CharacterStat::Money) : 0;
    if (pot < 1)
        return;
    Actor* winner = pickRandomTownNpc();
    if (!winner || winner->getNpcType() == NpcType::Avatar)
        return;
    winner->addMoney(pot);
    lottery->setStat(CharacterStat::Money, 0);
    winner->changeHappiness(settings->lotteryHappinessChange);
    sendMessage(MessageType::Announcement,
                makeLocKey("LotteryWinner", "%s %s", escapePeerText(getDisplayName(winner, false, false)).c_str(),
                           formatMoney(pot, false).c_str()),
                1, 0, -1, -1);
}

void Game::donateWarmasterItem()
{
    Actor* warmaster = getTownNpcOfType(NpcType::Warmaster);
    if (!warmaster)
        return;
    Inventory& items = warmaster->getItems();
    const int32_t group = InventoryGroupIndex::Main;
    for (int32_t place = 0; place < items.getGroupSize(group); ++place)
    {
        Item* carried = items.getItemAt(group, place);
        if (!carried)
            continue;
        items.removeItem(place, group);
        donateItem(carried, false);
        return;
    }
}

void Game::commandNpcDonation(Player& player)
{
    if (auto* npc = dynamic_cast<Actor*>(player.getNpcPartner()))
        player.donateToNpc(npc);
}

void Game::completeDebtQuests(const Entity* npc, bool enabled)
{
    if (!npc || !enabled)
        return;
    // By index: completing may change the list.
    for (size_t i = 0; i < quests.size(); ++i)
    {
        Quest* quest = quests[i];
        if (quest && quest->questType == QuestType::Debt && quest->getPrimaryEntity() == npc &&
            npc->getStat(CharacterStat::Money) >= 0)
            quest->complete();
    }
}

std::string Game::pickStartingArmorName() const
{
    static const char* const names[2][4] = {
        {"ChestCloth1", "GreavesCloth1", "GlovesCloth1", "BootsCloth1"},
        {"ChestLeather1", "GreavesLeather1", "GlovesLeather1", "BootsLeather1"},
    };
    const int32_t material = g_randomSystem ? g_randomSystem->randomInt(2, 0) : 0;
    const int32_t part = g_randomSystem ? g_randomSystem->randomInt(4, 0) : 0;
    return names[std::clamp(material, 0, 1)][std::clamp(part, 0, 3)];
}
