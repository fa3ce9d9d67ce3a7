// What using an item does, in the order the rules look at it: the refusals of a broken, unhappy
// or installing item, stash items taken into the backpack, technology, identification, the escape
// pod, equipment worn from a bag, requirements, the item timer with its gains, status effects,
// teleports, beacons and quests, effects, stat changes, the use skill, guards, the quests' notice,
// the announcement, wear, statistics and the stack.
#include "server/objects/Item.h"

#include "core/LocalizationText.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/Skill.h"
#include "server/game/Game.h"
#include "server/player/Player.h"

#include <cmath>

namespace
{
// Seconds a use effect shows when the item names none.
constexpr float DefaultUseEffectSeconds = 5.0f;
// The tag a use effect is bound to.
constexpr const char* UseEffectTag = "origin";
// Rings around the holder a summoned guard may stand on.
constexpr int32_t GuardRings = 4;
// The rarity a summoned guard comes as (Rare).
constexpr int32_t GuardRarity = 3;
constexpr const char* GuardStatusEffect = "StatusEffectPlayerSummonedDemon";

void useRefuse(const Entity* to, const char* text)
{
    if (g_game && to)
        g_game->sendMessageTo(text, MessageType::Refusal, to, 0);
}

int32_t roundedGain(float value)
{
    return truncateToInt(std::round(value));
}

// The groups a use takes an item out of into the backpack first.
bool isStorageGroup(int32_t group)
{
    return group == InventoryGroupIndex::Stash || group == InventoryGroupIndex::Loot ||
           group == SharedStashGroup::Container;
}
}

bool Item::use(Sentient* holder, Player* player, Entity* target)
{
    if (!holder)
        return false;
    return use(holder, player, target, holder->position);
}

bool Item::use(Sentient* holder, Player* player, Entity* target, const WorldPosition& position)
{
    if (!holder || !entry)
        return false;
    // The player whose requirements count; a holder acting alone answers for itself.
    Sentient* commander = player ? static_cast<Sentient*>(player) : holder;
    Inventory& items = holder->getItems();

    // 1-3: refusals.
    if (isBroken())
    {
        useRefuse(holder, crew ? "$$CrewDeadWarning$$" : "$$ItemBroken$$");
        return false;
    }
    if (isCrewUnhappy())
    {
        useRefuse(holder, "$$CrewUnhappyShort$$");
        return false;
    }
    if (isInstalling())
    {
        useRefuse(holder, "$$InstallingItemShort$$");
        return false;
    }

    // 4: an item in a storage group goes into the backpack first.
    if (isStorageGroup(groupIndex) && !useOnPickup)
    {
        const int32_t oldGroup = groupIndex;
        const int32_t oldPlace = slotIndex;
        if (items.getItemAt(oldGroup, oldPlace) != this ||
            items.addToBackpack(this, InventoryGroupIndex::Bag1, 0, 0, 1) != 0)
        {
            useRefuse(holder, "$$NoRoomInInventory$$");
            return false;
        }
        if (items.getItem(oldGroup, oldPlace) == this)
            items.removeItem(oldPlace, oldGroup);
        return false;
    }

    // 5: technology is the Game's to discover.
    if (itemType == ItemType::Technology)
        return g_game && g_game->onTechnologyDiscovered(player, this);

    // 6: an unknown item is identified first.
    if (!isIdentified() && needsIdentify())
    {
        const float seconds = g_game ? g_game->identifyTime(levelRequirement, holder->getLevel()) : 0.0f;
        holder->startIdentify(this, seconds);
        return false;
    }

    // 7: in the escape pod only the pod's own items work.
    if (holder->isInEscapePod() && !escapePod && !canUseInEscapePod)
        return false;

    // 8: equipment in a bag is put on.
    if (canEquipFromBag())
    {
        equipFromBag(holder, true);
        return false;
    }

    // 9: what can be used, where, and by whom.
    if (!isUsable() && !usedAutomatically)
        return false;
    if (mustBeEquippedToUse && groupIndex != InventoryGroupIndex::Equipment)
        return false;
    if (!canBeUsedBy(commander, false))
    {
        if (commander != holder)
            useRefuse(commander, "$$DoesntMeetRequirements$$");
        else
            useRefuse(holder, "$$DontMeetRequirements$$");
        return false;
    }

    // 10: the item timer, and the gains of a potion.
    if (itemTimer != ItemTimer::None)
    {
        if (!holder->isItemTimerReady(itemTimer))
            return false;
        holder->startItemTimer(itemTimer, itemTimerTime);
    }
    bool gained = false;
    bool full = false;
    const auto tryGain = [&gained, &full](bool wanted, bool hasRoom, auto&& apply) {
        if (!wanted)
            return;
        if (!hasRoom)
        {
            full = true;
            return;
        }
        apply();
        gained = true;
    };
    const int32_t maxHealth = holder->getMaxHealth();
    const float healMult = holder->applyDynamicStat(DynamicCharacterStat::ItemHealMult, nullptr, 0, 1.0f);
    const float powerMult = holder->applyDynamicStat(DynamicCharacterStat::ItemPowerGainMult, nullptr, 0, 1.0f);
    const int32_t maxPower = holder->getStat(CharacterStat::MaxPower);
    tryGain(maxHealthGain >= 1, holder->getHealth() < maxHealth, [&] {
        const int32_t drawn = g_randomSystem ? g_randomSystem->randomIntRange(minHealthGain, maxHealthGain, 0) : minHealthGain;
        holder->changeHealth(roundedGain(static_cast<float>(drawn) * healMult), holder, false);
    });
    tryGain(healthGainPercent > 0.0f, holder->getHealth() < holder->getMaxHealth(), [&] {
        const float gain = std::ceil(static_cast<float>(holder->getMaxHealth()) * healthGainPercent);
        holder->changeHealth(roundedGain(gain * healMult), holder, false);
    });
    const int32_t maxPlating = holder->getStat(CharacterStat::MaxArmorPlating);
    tryGain(armorPlatingGainPercent > 0.0f, holder->getStat(CharacterStat::ArmorPlating) < maxPlating, [&] {
        holder->repairArmorPlating(truncateToInt(std::ceil(static_cast<float>(maxPlating) * armorPlatingGainPercent)));
    });
    const int32_t maxShields = holder->getStat(CharacterStat::MaxShields);
    tryGain(shieldsGainPercent > 0.0f, holder->getStat(CharacterStat::Shields) < maxShields, [&] {
        holder->addToStat(CharacterStat::Shields,
                          truncateToInt(std::ceil(static_cast<float>(maxShields) * shieldsGainPercent)), maxShields);
    });
    tryGain(maxPowerGain >= 1, holder->getStat(CharacterStat::Power) < maxPower, [&] {
        const int32_t drawn = g_randomSystem ? g_randomSystem->randomIntRange(minPowerGain, maxPowerGain, 0) : minPowerGain;
        holder->addToStat(CharacterStat::Power, roundedGain(static_cast<float>(drawn) * powerMult), maxPower);
    });
    tryGain(powerGainPercent > 0.0f, holder->getStat(CharacterStat::Power) < maxPower, [&] {
        const float gain = std::ceil(static_cast<float>(maxPower) * powerGainPercent);
        holder->addToStat(CharacterStat::Power, roundedGain(gain * powerMult), maxPower);
    });
    // Nothing to mend: the potion stays, its timer running.
    if (full && !gained)
        return false;

    // 11: the item's status effect, from the holder itself.
    if (!statusEffectName.empty())
        holder->addStatusEffectByName(statusEffectName, holder, statusEffectUseLevel ? itemLevel : 1, 0);

    // 12: teleports home, beacons and quests end the use here.
    if (teleportHome)
    {
        if (dynamic_cast<Player*>(holder) && holder->hasHome())
            holder->startTimedAction(Sentient::eventType(CreatureEvent::CreateGate),
                                     g_gameSettings ? g_gameSettings->createGateTime : 0.0f, TimedAction::CreatingGate);
        return false;
    }
    if (beacon)
    {
        if (g_game)
            g_game->placeBeacon(covenantEntry, player, position);
        return false;
    }
    if (itemType == ItemType::QuestStart)
        return g_game && g_game->startQuestFromItem(this, holder);

    // 13: the use effect shows on the holder.
    if (!useEffectName.empty())
        Entity::createTimedAttachment(useEffectName, UseEffectTag, holder,
                                      useEffectTime != 0.0f ? useEffectTime : DefaultUseEffectSeconds);

    // 14: stat changes for good.
    if (useStatChanges)
    {
        for (int32_t stat = 0; stat < StatCount; ++stat)
        {
            int32_t change = statBonuses.get(stat);
            if (change == 0)
                continue;
            if (stat == CharacterStat::Score)
            {
                change = roundedGain(static_cast<float>(change) *
                                     holder->applyDynamicStat(DynamicCharacterStat::ScoreItemMult, nullptr, 0, 1.0f));
                holder->addToStat(stat, change, -1);
                if (g_game)
                    g_game->shareScore(holder, change);
                const std::string color = formatString("%c%c%03d", '^', 'f', 6);
                holder->sendCommand(formatString("dmg %d %s+%d$$ScorePrint$$", holder->entityNumber, color.c_str(), change));
                continue;
            }
            holder->addToStat(stat, change, -1);
            if (stat >= CharacterStat::Skill1 && stat <= CharacterStat::Skill60)
            {
                const int32_t i = stat - CharacterStat::Skill1;
                holder->setSkillLevel(i / 20, i % 20, holder->getStat(stat));
            }
        }
    }

    // 15: the holder vanishes from its enemies' minds.
    if (disappear && g_game)
        for (int32_t number = 0; number < Game::EntityTableSize; ++number)
            if (Actor* actor = dynamic_cast<Actor*>(g_game->getEntity(number)))
                actor->forgetOpponent(holder);

    // 16: the use skill; a refusal ends the use.
    if (useSkill && !Skill::use(target, useSkill.get(), holder, Skill::TriggeredUse, true, this))
        return false;

    // 17: a guard answers the call.
    if (itemType == ItemType::Guard && archetypeEntry && g_spawnSystem && g_game)
    {
        WorldPosition spot;
        Actor* guard = g_spawnSystem->createMonster(SpawnSystem::monsterTypeOfEntry(archetypeEntry), GuardRarity,
                                                    getGuardLevel(), false, false, false, holder->position.zone);
        if (guard)
        {
            guard->position = holder->position;
            guard->destination = holder->position;
            const bool placed = g_game->findFreeSpot(holder->position, spot, GuardRings, guard, false, false, false, 0);
            if (placed)
            {
                guard->setPosition(spot);
                guard->setDestination(spot);
            }
            if (!placed || g_game->addEntity(guard, 0, false) < 0)
                delete guard;
            else
            {
                guard->setUpAsGuard(holder);
                guard->addStatusEffectByName(GuardStatusEffect, guard, 1, 0);
            }
        }
    }

    // 18: quests hear of an item used for a player by someone else.
    if (holder != commander && g_game)
        g_game->notifyQuestsOfItemUse(holder, this, player);

    // 19: the announcement.
    if (!useText.empty() && g_game && !(g_gameSettings && g_gameSettings->sendOnlyChatMessages))
    {
        std::string itemName;
        getDisplayName(itemName, true, true);
        const std::string holderName = g_game->getDisplayName(holder, false, true);
        g_game->sendMessage(MessageType::Announcement,
                            makeLocKey(stripLocMarkers(useText), "%s %s", itemName.c_str(), holderName.c_str()), 1, 0,
                            -1, -1);
    }

    // 20-21: wear and statistics.
    if (roll(damageChanceOnUse))
        damageDurability(1, holder, true);
    holder->recordItemStatistics(this);

    // 22: a stack loses one; the last one (or a single item) is used up.
    if (stackCount >= 2)
    {
        setStackCount(stackCount - 1);
        return false;
    }
    return !infiniteUses;
}

void Item::equipFromBag(Sentient* holder, bool messages)
{
    if (!holder)
        return;
    Inventory& items = holder->getItems();
    const int32_t oldGroup = groupIndex;
    const int32_t oldPlace = slotIndex;
    if (items.getItemAt(oldGroup, oldPlace) != this)
        return;
    if (itemType == ItemType::Bag)
    {
        // A bag goes into the first free container place; it stays where it is without one.
        if (items.addToFreePlace(0, 0, InventoryGroupIndex::Main, this, 1) == 0 &&
            items.getItem(oldGroup, oldPlace) == this)
            items.removeItem(oldPlace, oldGroup);
        return;
    }
    if (items.moveToGroup(this, InventoryGroupIndex::Equipment, 1) || !messages)
        return;
    useRefuse(holder, isDuplicateEquipped(InventoryGroupIndex::Equipment, &items) ? "$$AlreadyUsingExclusiveItemGroup$$"
                                                                               : "$$CantMoveItemHere$$");
}
