// Items and money handed to the player by the rules: random reward items, money lying next to it,
// its donations to NPCs, and the check of an arriving character's skills, which gives back the
// points and money of skills raised beyond what their prerequisites allow.
#include "core/Database.h"
#include "core/LocalizationText.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "definitions/SkillDefinition.h"
#include "model/MoneyText.h"
#include "model/SkillBase.h"
#include "net/server/ServerSystem.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/SkillList.h"
#include "server/game/Game.h"
#include "server/objects/Inventory.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{
// The limit holds for each of the two loops in giveRandomItem, so a definition that yields nothing
// leads to at most 200 attempts.
constexpr int32_t GrantTries = 100;
constexpr int32_t HighestGrade = 8;
constexpr float GrantSoundRange = 500.0f;
constexpr const char* MoneySound = "Sounds/Items/money.snd";
constexpr float MoneySoundRange = 200.0f;
constexpr int32_t SkillTrees = 3;
constexpr int32_t SkillPlaces = 20;

// A null definition is how giveRandomItem asks for an item that is not tied to a particular
// definition.
Item* makeRandomItem(DatabaseEntry* definition, int32_t grade, int32_t itemLevel)
{
    return g_spawnSystem->createRandomItem(itemLevel, false, 0, 0, -1, -1, -1.0f, -1, definition, grade, HighestGrade,
                                           true, false, -1);
}

int32_t rollGrade(int32_t grade)
{
    return g_spawnSystem->rollItemGrade(0, grade, HighestGrade);
}
}

// The result tells the caller where the item went: received, dropped, or neither when nothing
// could be made or placed. When received is set, item can still be null because the reward merged
// into an existing stack, so check the pointer before using it.
Player::GrantedItem Player::giveRandomItem(DatabaseEntry* definition, int32_t grade, int32_t itemLevel)
{
    GrantedItem granted;
    if (!g_spawnSystem)
        return granted;
    Item* item = nullptr;
    if (definition)
    {
        // Definitions with a nonzero Crew or Beacon value go through the random generator; others
        // are created directly from the definition.
        const bool random = definition->getInt("Crew") != 0 || definition->getInt("Beacon") != 0;
        for (int32_t tries = 0; tries < GrantTries && !item; ++tries)
        {
            // The grade is rolled anew for each attempt, so a failed creation is not simply
            // repeated with the same input.
            const int32_t rolled = rollGrade(grade);
            item = random ? makeRandomItem(definition, rolled, itemLevel)
                          : g_spawnSystem->createItem(definition, itemLevel, rolled);
        }
    }
    // Runs when no definition was given or when its attempts all failed. An item made above skips
    // this loop through the !item test.
    for (int32_t tries = 0; tries < GrantTries && !item; ++tries)
        item = makeRandomItem(nullptr, rollGrade(grade), itemLevel);
    if (!item)
        return granted;
    item->identified = true;
    // The name and the drop sound are copied now because a merge into a stack deletes the item
    // before either is needed.
    item->getDisplayName(granted.name, true, false);
    const std::string sound = item->dropSoundName;
    InventoryBase& items = getItems();
    if (acceptsItem(item))
    {
        if (items.stackIntoBackpack(item, InventoryGroupIndex::Bag1))
        {
            // Merged away: the caller names the reward, never touches the item.
            delete item;
            item = nullptr;
            // A return of 0 from addToBackpack counts as success. Any other result, a missing
            // entry or a refusal by acceptsItem leaves received false, and the item is tried on
            // the ground instead.
            granted.received = true;
        }
        else if (item->getEntry() && items.addToBackpack(item, InventoryGroupIndex::Bag1, 0, 0, 1) == 0)
            granted.received = true;
    }
    if (granted.received)
    {
        onEquipmentChanged();
        granted.item = item;
    }
    else if (ItemGround::dropItem(position, true, item, false, true, false))
    {
        granted.dropped = true;
        granted.item = item;
    }
    else
    {
        // Neither the backpack nor the ground took the item, so it is still owned here and must be
        // deleted. The name is cleared so that the caller does not announce a reward that does not
        // exist, and no sound is played.
        delete item;
        granted.name.clear();
        return granted;
    }
    if (g_serverSystem)
        g_serverSystem->playSoundAt(sound, entityNumber, position, GrantSoundRange, 0.0f, false);
    return granted;
}

// Adapter for callers that only need to know where the item ended up. Both flags come back false
// when nothing was granted.
void Player::receiveItemOfDefinition(const DatabaseEntry* definition, int32_t quality, int32_t level, bool& inBackpack,
                                     bool& dropped)
{
    const GrantedItem granted = giveRandomItem(const_cast<DatabaseEntry*>(definition), quality, level);
    inBackpack = granted.received;
    dropped = granted.dropped;
}

void Player::pickupNearbyMoney()
{
    if (!g_game || !g_gameSettings)
        return;
    // With remote play allowed and more than one player present, nothing is collected
    // automatically.
    if (g_serverSystem && g_serverSystem->isRemoteAllowed() && g_game->countPlayers() > 1)
        return;
    std::vector<Entity*> near;
    g_game->findEntities(this, g_gameSettings->nextToDistanceForItems, EntityQueryFlags::Any, position, true, near);
    for (Entity* entity : near)
    {
        auto* ground = dynamic_cast<ItemGround*>(entity);
        const DatabaseEntry* entry = ground ? ground->getEntry() : nullptr;
        // Entities that are not ground items, have no entry, are not money or have not settled yet
        // are passed over.
        if (!entry || entry->getType() != DatabaseEntryType::Money || !ground->isSettled())
            continue;
        if (g_serverSystem)
            g_serverSystem->playSoundAt(MoneySound, ground->entityNumber, ground->position, MoneySoundRange, 0.0f,
                                        false);
        pickUpEntity(ground->entityNumber);
    }
}

void Player::donateToNpc(Actor* npc)
{
    // An NPC with a maximum health of at least 1 and health below 1 is treated as dead and takes
    // no donation. One whose maximum is 0 passes this test.
    if (!npc || !npc->isNpc() || (npc->getMaxHealth() >= 1 && npc->getHealth() < 1) || !g_gameSettings)
        return;
    const int32_t cost = g_gameSettings->donationAmount(npc->getLevel());
    // Having exactly the cost is enough. The refusal comes before any money moves.
    if (stats.get(CharacterStat::Money) < cost)
    {
        tellRefusal("$$CantAffordDonation$$");
        return;
    }
    spendMoney(cost);
    // The NPC must be credited before the announcement below, which prints its new total next to
    // the donated amount.
    npc->changeMoney(cost);
    if (npc->getNpcType() == NpcType::Avatar && !g_gameSettings->sendOnlyChatMessages && g_game)
        g_game->sendToAllPlayers(Game::buildMessageLine(
            MessageType::Announcement,
            makeLocKey("LotteryIncreased", "%s %s", formatMoney(cost, false).c_str(),
                       formatMoney(npc->getStat(CharacterStat::Money), false).c_str()),
            0, 0, -1, -1));
    npc->giveDonationReward(this);
    if (g_game)
        g_game->completeDebtQuests(npc, true);
}

// Takes each skill that has a linkedSkill down towards its startingSkillLevel, one step at a time,
// returning the cost of each step to SkillPointsLeft. Afterwards the regained points are also paid
// out in money.
void Player::checkSkillPoints()
{
    const int32_t pointsBefore = stats.get(CharacterStat::SkillPointsLeft);
    SkillList& skills = getSkills();
    for (int32_t tree = 0; tree < SkillTrees; ++tree)
        for (int32_t place = 0; place < SkillPlaces; ++place)
        {
            const SkillBase* skill = skills.findByTreeAndIndex(tree, place);
            if (!skill || !skill->linkedSkill || !skill->definition)
                continue;
            const int32_t stat = skill->getTreeStat(true);
            const int32_t starting = skill->definition->getValues().startingSkillLevel;
            // A level that a step does not lower (a fixed level, a basic skill, no place) ends
            // the check of this skill instead of looping for ever.
            for (int32_t level = skill->getLevel(true); level > starting && stat > 0; level = skill->getLevel(true))
            {
                const int32_t placeValue = stats.get(stat);
                // The cost is read before the stat changes. With a place value of 5, the refund is
                // getLevelCost(4) and the stat then becomes 4.
                const int32_t refund = skill->getLevelCost(placeValue - 1);
                stats.set(stat, std::max(0, placeValue - 1));
                if (skill->getLevel(true) >= level)
                {
                    // The step did not lower the level, so the stat is put back and no points are
                    // refunded for it.
                    stats.set(stat, placeValue);
                    break;
                }
                stats.set(CharacterStat::SkillPointsLeft, stats.get(CharacterStat::SkillPointsLeft) + refund);
            }
        }
    // Only the difference to the starting count is paid for, so points that were already unspent
    // earn no money.
    const int32_t regained = stats.get(CharacterStat::SkillPointsLeft) - pointsBefore;
    if (regained <= 0 || !g_gameSettings)
        return;
    const float value = g_gameSettings->valueEachPoint[ItemAttribute::Training];
    // The money is rounded up: 3 regained points at a value of 2.5 give 7.5, which pays 8.
    stats.set(CharacterStat::Money,
              stats.get(CharacterStat::Money) +
                  static_cast<int32_t>(std::ceil(static_cast<float>(regained) * value)));
    updateStats(false);
}
