// A creature's share of the Game's tick: its timers, skills, set bonuses and status effects, the
// short-lived memory of combat events and the entity state bits built from it, and the direction
// of its power.
#include "server/creatures/Sentient.h"

#include "definitions/GameSettings.h"
#include "server/creatures/CombatSystem.h"
#include "server/creatures/SkillList.h"
#include "server/creatures/StatusEffect.h"
#include "server/objects/Item.h"

#include <algorithm>

namespace
{
// The state number is the bit's position, so state 3 gives 8. It must lie in 0 to 31, since a
// wider shift of a 32-bit value is undefined.
constexpr uint32_t bitOf(int32_t state)
{
    return 1u << static_cast<uint32_t>(state);
}

// The creature's own states (Block ... Stealthed) and where they show on an enemy.
constexpr int32_t OwnStateCount = EntityState::Stealthed + 1;
}

void Sentient::update(float seconds)
{
    Entity::update(seconds);
    for (float& left : itemTimers)
        left = std::max(0.0f, left - seconds);

    if (skills->update(this, characterClass, seconds))
        updateStats(false);

    if (currentSettings().usingSetStatusEffects)
    {
        bool changed = false;
        // applySetBonuses stands left of the ||, so it runs for every equipped item. With the
        // operands swapped, the first item that reports a change would keep the later ones from
        // being applied.
        for (int32_t place = 0; place < EquipedLocation::Count; ++place)
            if (Item* item = inventory->getItemAt(InventoryGroupIndex::Equipment, place))
                changed = item->applySetBonuses(this) || changed;
        if (changed)
            updateStats(false);
    }

    // Effects come before the entity states, because updateEntityStates collects the state bits of
    // the effects that are left after this step.
    updateStatusEffects(seconds);
    updateEntityStates(seconds);
    updatePowerDirection();
}

// Events are aged first, then turned into bits. Apart from HasEnemies, which is set or cleared
// afresh on each call, bits are only added here.
void Sentient::updateEntityStates(float seconds)
{
    for (CombatEventRecord& record : combatEvents)
    {
        // A value of -1 marks a free slot. Expired records stay in combatEvents for
        // recordCombatEvent to fill again.
        if (record.value == -1)
            continue;
        record.timeLeft -= seconds;
        if (record.timeLeft <= 0.0f)
            record.value = -1;
    }

    for (const std::unique_ptr<StatusEffect>& effect : statusEffects)
        entityStates |= effect->getEntityStateBits();
    if (isUnderAttack(false, false, true, CombatRange, false))
        entityStates |= bitOf(EntityState::HasEnemies);
    else
        entityStates &= ~bitOf(EntityState::HasEnemies);

    const Entity* target = getTarget();
    const bool onlyTarget = currentSettings().enemySpecificCombatEvents;
    for (const CombatEventRecord& record : combatEvents)
    {
        // A record's kind doubles as its state number, so the range test also guards the shift in
        // bitOf. Kinds from FreeKind upwards set no bit.
        if (record.value == -1 || record.kind < 0 || record.kind >= CombatEventRecord::FreeKind)
            continue;
        // With enemySpecificCombatEvents on, an event counts only if its value is the current
        // target's entity number; without a target, none counts.
        if (!onlyTarget || (target && record.value == target->entityNumber))
            entityStates |= bitOf(record.kind);
    }

    // What the enemy it fights is doing shows as the Enemy states.
    if (const auto* enemy = dynamic_cast<const Sentient*>(target))
        for (int32_t state = 0; state < OwnStateCount; ++state)
            if (enemy->entityStates & bitOf(state))
                entityStates |= bitOf(EntityState::EnemyBlock + state);
}

void Sentient::recordCombatEvent(int32_t kind, int32_t value)
{
    CombatEventRecord* record = nullptr;
    // A repeated event restarts the time of its existing record, so one kind and value pair does
    // not fill several slots.
    for (CombatEventRecord& candidate : combatEvents)
        if (candidate.kind == kind && candidate.value == value)
        {
            record = &candidate;
            break;
        }
    if (!record)
        for (CombatEventRecord& candidate : combatEvents)
            if (candidate.value == -1)
            {
                record = &candidate;
                break;
            }
    if (!record)
        record = &combatEvents.emplace_back();
    record->value = value;
    record->kind = kind;
    // Without a combat system the time is 0, so the next updateEntityStates frees the record
    // before it can set a bit.
    record->timeLeft = g_combatSystem ? g_combatSystem->getCombatEventTime() : 0.0f;
}

// The pointer leads into combatEvents itself, whose slots are freed and refilled. Use it at once
// and do not keep it across ticks.
const CombatEventRecord* Sentient::findCombatEvent(int32_t kind, int32_t value) const
{
    for (const CombatEventRecord& record : combatEvents)
        if (record.value != -1 && record.kind == kind && record.value == value)
            return &record;
    return nullptr;
}

void Sentient::forgetCombatEventKind(int32_t kind)
{
    // Records are reset in place, whatever their value, and the number of slots stays the same.
    for (CombatEventRecord& record : combatEvents)
        if (record.kind == kind)
            record = CombatEventRecord();
}

void Sentient::forgetCombatEvent(int32_t kind, int32_t value)
{
    for (CombatEventRecord& record : combatEvents)
        if (record.value != -1 && record.kind == kind && record.value == value)
            record = CombatEventRecord();
}
