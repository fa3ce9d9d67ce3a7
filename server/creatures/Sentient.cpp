// The creature's life cycle and the plain parts of it: its stat vector, inventory, item timers,
// money, allegiance and the small answers other rules ask of any creature.
#include "server/creatures/Sentient.h"

#include "core/StringUtil.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/SkillList.h"
#include "server/creatures/StatusEffect.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"
#include "server/player/Player.h"

#include <algorithm>
#include <limits>

namespace
{
// Every stat access of this file passes this test first, so an index outside 0 to Num - 1 never
// reaches the stat array.
bool isStat(int32_t stat)
{
    return stat >= 0 && stat < CharacterStat::Num;
}

// None is excluded as well as Count, so an item without a timer kind neither reads nor writes the
// timer array.
bool isTimer(int32_t timer)
{
    return timer > ItemTimer::None && timer < ItemTimer::Count;
}
}

// ---------------------------------------------------------------------------------------------
// Life cycle

Sentient::Sentient() : inventory(std::make_unique<Inventory>()), skills(std::make_unique<SkillList>())
{
    // The list takes the addresses of member timers, so these entries hold only while the creature
    // stays where it was constructed.
    timers.push_back(&reserveTimer);
    timers.push_back(&powerTimer);
    stats.set(CharacterStat::Level, 1);
    stats.set(CharacterStat::PowerRising, 1);
    stats.set(CharacterStat::LastSkillRaised, -1);
    inventory->setOwner(this);
}

Sentient::~Sentient()
{
    // The items and effects go while the creature is still whole: their removal may ask it.
    inventory.reset();
    skills.reset();
    statusEffects.clear();
    // The leader may be null here, so removeFollower has to accept a missing head.
    removeFollower(this, getLeader());
}

// ---------------------------------------------------------------------------------------------
// Stats

int32_t Sentient::getStat(int32_t stat) const
{
    return isStat(stat) ? stats.get(stat) : 0;
}

void Sentient::setStat(int32_t stat, int32_t value)
{
    if (isStat(stat))
        stats.set(stat, value);
}

void Sentient::addToStat(int32_t stat, int32_t amount, int32_t max)
{
    if (!isStat(stat))
        return;
    // Negative amounts are negated and subtracted with 0 as the floor: -50 on a stat of 30 leaves
    // 0. The smallest int32_t has no positive counterpart, so it gets its own branch; taking that
    // much from any stat would end at 0 anyway. The max plays no part in a loss.
    if (amount >= 0)
        stats.addClamped(stat, amount, max);
    else if (amount == std::numeric_limits<int32_t>::min())
        stats.set(stat, 0);
    else
        stats.subtractClamped(stat, -amount, 0);
}

const DatabaseEntry* Sentient::getRaceCovenant() const
{
    return characterClass ? characterClass->getCovenant() : nullptr;
}

float Sentient::getSkillBonus(int32_t stat, int32_t attribute) const
{
    return skills->sumAttributeStatBonus(this, stat, attribute);
}

// ---------------------------------------------------------------------------------------------
// Inventory

ItemBase* Sentient::getInventoryItem(int32_t group, int32_t place) const
{
    return inventory->getItem(group, place);
}

bool Sentient::hasFreeSlot(int32_t group) const
{
    const InventoryGroup* found = inventory->findGroup(group);
    return found && found->hasFreePlace();
}

int32_t Sentient::receiveItem(ItemBase* item, int32_t group, bool deleteMerged)
{
    // A refusal comes before any stack is touched, and the item stays with the caller.
    if (!item || !acceptsItem(item))
        return 1;
    // Stacks are tried before free places, so a full backpack can still take an item that merges.
    if (inventory->stackIntoBackpack(item, group))
    {
        // Without deleteMerged the caller still holds the merged item and must dispose of it.
        if (deleteMerged)
            delete item;
        return 2;
    }
    return inventory->addToBackpack(item, group, 0, 0, 1) == 0 ? 0 : 1;
}

bool Sentient::useItem(int32_t group, int32_t slot, Entity* target, const WorldPosition& position)
{
    // useItemAt takes the slot before the group, the reverse of this method's order. The cast
    // gives null when the creature is not a player.
    return inventory->useItemAt(slot, group, this, dynamic_cast<Player*>(this), target, &position);
}

int32_t Sentient::countCrew() const
{
    int32_t count = 0;
    for (int32_t place = 0; place < inventory->getGroupSize(InventoryGroupIndex::Equipment); ++place)
    {
        const ItemBase* item = inventory->getItem(InventoryGroupIndex::Equipment, place);
        count += item && item->crew ? 1 : 0;
    }
    return count;
}

bool Sentient::isItemTimerReady(int32_t timer) const
{
    // An invalid kind, None included, counts as ready, so it never blocks a use.
    return !isTimer(timer) || itemTimers[static_cast<size_t>(timer)] <= 0.0f;
}

void Sentient::startItemTimer(int32_t timer, float seconds)
{
    // The new time replaces what was left instead of adding to it: 4 seconds over a remaining 10
    // leaves 4. Negative times become 0, which is ready at once.
    if (isTimer(timer))
        itemTimers[static_cast<size_t>(timer)] = std::max(0.0f, seconds);
}

float Sentient::getItemTimerLeft(int32_t timer) const
{
    return isTimer(timer) ? itemTimers[static_cast<size_t>(timer)] : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Groups and allegiance

Covenant* Sentient::getCovenant() const
{
    // A follower sides with its leader; a leader is never itself a follower, so one step is all.
    const Sentient* head = getLeader();
    // The last test keeps the recursion to one step: the head has no leader, so this same method,
    // run on it, goes straight to the Entity's answer. A head without a covenant leaves the
    // follower its own.
    if (head && head != this && !head->getLeader())
        if (Covenant* covenant = head->getCovenant())
            return covenant;
    return Entity::getCovenant();
}

int32_t Sentient::getCovenantIndex() const
{
    const Sentient* head = getLeader();
    if (head && head != this && !head->getLeader())
    {
        const int32_t index = head->getCovenantIndex();
        if (index != -1)
            return index;
    }
    return covenantIndex;
}

int32_t Sentient::getFactionIndex() const
{
    // getCovenant already asks the leader, so a follower takes the faction of its leader's
    // covenant ahead of its own factionIndex.
    const Covenant* covenant = getCovenant();
    return covenant ? covenant->getFactionIndex() : factionIndex;
}

bool Sentient::isFriendlyTo(const Sentient* other) const
{
    // Neutral itself is not friendly, and without a faction system nobody is.
    return g_factionSystem && g_factionSystem->getAttitude(this, other) > Attitude::Neutral;
}

// ---------------------------------------------------------------------------------------------
// Money and the small answers

void Sentient::addMoney(int32_t amount)
{
    // A database without "MaxMoney" sets no limit.
    const int32_t cap = g_gameSettings && g_gameSettings->maxMoney > 0 ? g_gameSettings->maxMoney : -1;
    // The cap must be -1 for no limit, because addToStat treats 0 as a real maximum.
    addToStat(CharacterStat::Money, amount, cap);
}

void Sentient::changeMoney(int32_t amount)
{
    // The sum is made in 64 bits so it cannot overflow before the clamp: 2147483600 + 100 ends at
    // 2147483647. Neither "MaxMoney" nor a floor of 0 applies, so 50 changed by -80 gives -30.
    const int64_t changed = int64_t(getStat(CharacterStat::Money)) + amount;
    setStat(CharacterStat::Money, static_cast<int32_t>(std::clamp<int64_t>(changed, std::numeric_limits<int32_t>::min(),
                                                                            std::numeric_limits<int32_t>::max())));
}

bool Sentient::isMale() const
{
    return characterClass && characterClass->getValues().male;
}

void Sentient::sendCommand(const std::string& line) const
{
    if (g_game)
        g_game->sendToClientOf(this, line);
}

void Sentient::setHome(const WorldPosition& newHome)
{
    home = newHome;
    homeSet = true;
}

void Sentient::getHomePosition(WorldPosition& out) const
{
    // The flag decides, not the value: a position written to home without setHome is ignored here
    // and a default position comes back.
    out = homeSet ? home : WorldPosition();
}
