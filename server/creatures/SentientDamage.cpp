// What a creature does when it takes damage, deals it, misses or is missed, kills and dies: the
// armour plating and the components that absorb hits, the events each of these raises for the
// creature's status effects and equipment, and the damage lists it attacks with.
#include "server/creatures/Sentient.h"

#include "core/EventSystem.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/SkillDefinition.h"
#include "model/DamageList.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Skill.h"
#include "server/creatures/SkillList.h"
#include "server/creatures/StatusEffect.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"

#include <algorithm>

namespace
{
// A new event of a creature type; null without an event system.
std::unique_ptr<Event> createCreatureEvent(CreatureEvent type)
{
    return g_eventSystem ? g_eventSystem->createEvent(Sentient::eventType(type)) : nullptr;
}

// The index of the skill in its owner's list; -1 for none.
int32_t listIndexOf(const Skill* skill, const SkillList& list)
{
    const auto& skills = list.getSkills();
    for (size_t i = 0; i < skills.size(); ++i)
        if (skills[i].get() == skill)
            return static_cast<int32_t>(i);
    return -1;
}
}

// ---------------------------------------------------------------------------------------------
// Taking damage

void Sentient::applyDamage(int32_t amount, Entity* source, bool overTime, bool reactive, bool critical, bool crushing,
                           bool stunning, bool deepWound, bool damageItems, bool bypassShields)
{
    // The base class takes the hit first because onDamaged then compares the current health with
    // the low-health threshold. The damageItems and bypassShields flags matter only to the base
    // call and are not passed on to the reactions.
    Entity::applyDamage(amount, source, overTime, reactive, critical, crushing, stunning, deepWound, damageItems,
                        bypassShields);
    onDamaged(amount, source, overTime, reactive, critical, crushing, stunning, deepWound);
}

void Sentient::onDamaged(int32_t /*amount*/, Entity* attacker, bool overTime, bool reactive, bool /*critical*/,
                         bool /*crushing*/, bool /*stunning*/, bool /*deepWound*/)
{
    // Damage over time takes precedence: it raises its own event even when the damage is also
    // reactive. Reactive damage that is not over time raises neither event, though it still
    // reaches the low-health check below.
    if (overTime)
        handleSimpleEvent(SimpleEvent::DamageOverTime, attacker);
    else if (!reactive)
        handleSimpleEvent(SimpleEvent::Hit, attacker);
    const GameSettings& s = currentSettings();
    // The comparison is strict. With a multiplier of 0.25 and a maximum health of 200, a creature
    // at 49 qualifies and one at 50 does not. The check runs again on each damage taken while
    // health stays below the threshold. The global pointer is tested because the effect name is
    // drawn from it directly, not through currentSettings().
    if (s.lowHealthStatusEffectMult * static_cast<float>(getMaxHealth()) > static_cast<float>(getHealth()) &&
        !isPlanet() && g_gameSettings)
    {
        const std::string effect = g_gameSettings->randomLowHealthStatusEffect();
        if (!effect.empty())
            addStatusEffectByName(effect, this, 1, 0);
    }
}

// Returns the change reported by the base class, which is also the figure the attackers are told,
// not the amount requested. Dead creatures and planets are refused before the base class is
// reached, so their health cannot be changed through this method.
int32_t Sentient::changeHealth(int32_t amount, Entity* source, bool notify)
{
    if (isDead() || isPlanet())
        return 0;
    const int32_t changed = Entity::changeHealth(amount, source, notify);
    if (!notify || attackers.empty())
        return changed;
    std::unique_ptr<Event> healed = g_eventSystem ? g_eventSystem->createEvent(Actor::enemyHealedEvent()) : nullptr;
    if (!healed)
        return changed;
    healed->writeEntity(this);
    healed->writeEntity(source);
    healed->payload.writeInt(32, changed);
    // A copy: a handler may change the list.
    const std::vector<SafePointer> told = attackers;
    // One event object serves all the listeners, so it may be recycled only after the loop.
    // Entries that no longer yield a Listener are skipped.
    for (const SafePointer& attacker : told)
        if (auto* listener = attacker.getAs<Listener>())
            listener->deliverEvent(*healed);
    recycleEvent(std::move(healed));
    return changed;
}

// Returns the part of the hit that the plating did not stop. With 30 plating and a hit of 50, the
// stat drops to 0, the components wear by 30 and 20 is returned. The hit counts as a plating hit
// even when some of it gets through.
int32_t Sentient::absorbByArmorPlating(int32_t amount)
{
    const int32_t plating = getStat(CharacterStat::ArmorPlating);
    if (plating < 1 || amount < 1)
        return amount;
    lastHitKind = HitKind::ArmorPlating;
    const int32_t absorbed = std::min(amount, plating);
    stats.set(CharacterStat::ArmorPlating, plating - absorbed);
    wearPlatingComponents(absorbed);
    return amount - absorbed;
}

// Spreads the wear over the plating components in slot order, emptying one before touching the
// next. For 25 wear and durabilities of 10 and 40, the first goes to 0 and the second to 25. Wear
// that exceeds their combined durability is dropped.
void Sentient::wearPlatingComponents(int32_t amount)
{
    for (int32_t place = 0; place < EquipedLocation::Count && amount > 0; ++place)
    {
        ItemBase* item = inventory->getItem(InventoryGroupIndex::Equipment, place);
        if (!item || item->durabilityTiedToStat != CharacterStat::ArmorPlating)
            continue;
        // The loop condition keeps amount above zero here, which std::clamp needs for its bounds
        // to be in order. A component at or below zero durability gives nothing.
        const int32_t taken = std::clamp(item->durability, 0, amount);
        item->durability -= taken;
        amount -= taken;
    }
}

void Sentient::repairArmorPlating(int32_t amount)
{
    const int32_t current = getStat(CharacterStat::ArmorPlating);
    const int32_t maximum = getStat(CharacterStat::MaxArmorPlating);
    if (amount <= 0 || current >= maximum)
        return;
    // The subtraction is done in 64 bits so that it cannot overflow, and the result fits 32 bits
    // because it is at most amount. At 70 of 100 plating, a repair of 50 gains 30.
    int32_t gain = static_cast<int32_t>(std::min<int64_t>(int64_t(maximum) - current, amount));
    stats.set(CharacterStat::ArmorPlating, current + gain);
    for (int32_t place = 0; place < EquipedLocation::Count && gain > 0; ++place)
    {
        ItemBase* item = inventory->getItem(InventoryGroupIndex::Equipment, place);
        if (!item || item->durabilityTiedToStat != CharacterStat::ArmorPlating)
            continue;
        // A component already above its effective maximum has no room and is left as it is, rather
        // than being lowered by a negative repair.
        const int32_t room = std::max(0, item->getEffectiveMaxDurability() - item->durability);
        const int32_t restored = std::min(room, gain);
        item->durability += restored;
        gain -= restored;
    }
}

// Lets one equipped component take part of a hit and returns the damage that remains. Each early
// exit after the first returns the full amount, meaning no component absorbed anything.
int32_t Sentient::damageItemsAndCrew(int32_t amount)
{
    if (amount < 1)
        return 0;
    const GameSettings& s = currentSettings();
    // The components' share of a hit grows with their durability against the hull's structure.
    const int64_t components = sumEquippedDurability();
    const int64_t structure = floorToInt(s.structureDamageCompareMult * static_cast<float>(getMaxHealth()));
    // Guards the division below, which would otherwise have a zero divisor.
    if (components + structure == 0)
        return amount;
    float share = static_cast<float>(components) / static_cast<float>(components + structure);
    // The minimum is applied last, so it wins if the two limits ever cross. With 250 component
    // durability against 750 structure the share is 0.25, and if the limits allow it, a hit of 40
    // sends 10 to a component. A hit of 3 would give 0.75, which floors to 0 and leaves the hit
    // whole.
    share = std::max(std::min(share, s.componentMaxDamagePercent), s.componentMinDamagePercent);
    const int32_t taken = floorToInt(share * static_cast<float>(amount));
    if (taken < 1)
        return amount;

    // One component that is not broken, drawn at random, takes the share.
    int32_t count = 0;
    for (int32_t place = 0; place < EquipedLocation::Count; ++place)
        if (const ItemBase* item = inventory->getItem(InventoryGroupIndex::Equipment, place); item && !item->isBroken())
            ++count;
    if (count == 0 || !g_randomSystem)
        return amount;
    int32_t pick = g_randomSystem->randomInt(count, 0);
    Item* hit = nullptr;
    // Walks the unbroken items in the same slot order as the count, lowering pick at each one. A
    // pick of 2 therefore selects the third. Both loops must use the same test, or the draw would
    // no longer match the items.
    for (int32_t place = 0; place < EquipedLocation::Count && !hit; ++place)
        if (Item* item = inventory->getItemAt(InventoryGroupIndex::Equipment, place); item && !item->isBroken())
            if (pick-- == 0)
                hit = item;
    if (!hit)
        return amount;
    // An item being installed takes part in the draw but absorbs nothing, so drawing it leaves the
    // hit whole.
    if (hit->isInstalling())
        return amount;
    const int32_t left = hit->damageDurability(taken, this, false);
    if (taken > left)
        lastHitKind = HitKind::Components;
    // What the component could not take goes back into the hit. For a hit of 40 with a share of
    // 10, a remainder of 4 returns 34, and a remainder of 0 returns 30.
    return amount + left - taken;
}

// ---------------------------------------------------------------------------------------------
// Hits, misses and kills

void Sentient::onHit(Entity* attacker, bool reactive)
{
    gainPower(powerGainOnDamageTaken());
    if (std::unique_ptr<Event> event = createCreatureEvent(CreatureEvent::WhenHit))
    {
        event->writeEntity(attacker);
        event->payload.writeBool(reactive);
        dispatchEvent(*event);
        recycleEvent(std::move(event));
    }
}

void Sentient::onMissed(Entity* attacker, int32_t missType)
{
    const bool blockOrParry = missType == AvoidanceKind::Block || missType == AvoidanceKind::Parry;
    // The class grants power only for a block or a parry, while the skills are asked about every
    // kind of miss.
    const float classGain = blockOrParry && characterClass ? characterClass->getValues().powerGainOnBlockOrParry : 0.0f;
    gainPower(classGain + skills->sumPowerGainWhenDefending(this, missType));
    if (std::unique_ptr<Event> event = createCreatureEvent(CreatureEvent::WhenMissed))
    {
        event->writeEntity(attacker);
        event->payload.writeInt(32, missType);
        dispatchEvent(*event);
        recycleEvent(std::move(event));
    }
}

void Sentient::onDealtDamage(int32_t amount, Entity* target, bool hit, bool critical, bool crushing, bool deepWounds,
                             bool noPowerGain)
{
    // The critical, crushing and deep wound flags influence only the power gain; the event below
    // does not carry them.
    const float gain = powerGainOnDealtHit(hit, critical, crushing, deepWounds, noPowerGain);
    if (gain > 0.0f)
        gainPower(gain);
    if (std::unique_ptr<Event> event = createCreatureEvent(CreatureEvent::SuccessfulHit))
    {
        event->writeEntity(target);
        event->payload.writeInt(32, amount);
        event->payload.writeBool(hit);
        event->payload.writeBool(noPowerGain);
        dispatchEvent(*event);
        recycleEvent(std::move(event));
    }
}

void Sentient::onKill(Entity* victim, bool flag, const Skill* skill)
{
    if (std::unique_ptr<Event> event = createCreatureEvent(CreatureEvent::SuccessfulKill))
    {
        event->writeEntity(this);
        event->writeEntity(victim);
        event->payload.writeBool(flag);
        // The skill travels as an index into the killer's own list, so it has meaning only
        // together with the killer written first. It is -1 without a skill or when the list does
        // not hold it.
        event->payload.writeInt(32, skill ? listIndexOf(skill, *skills) : -1);
        // The whole group hears of it: the head (its leader, or itself) and the head's followers.
        Sentient* head = getLeader() ? getLeader() : this;
        std::vector<Sentient*> group;
        head->getFollowers(group);
        // The head is put in front so that it hears of the kill before its followers. Without a
        // leader, the head is the killer itself.
        group.insert(group.begin(), head);
        for (Sentient* member : group)
        {
            member->deliverEvent(*event);
            member->dispatchEvent(*event);
        }
        recycleEvent(std::move(event));
    }
    gainPower(powerGainOnKill());
}

void Sentient::die(Entity* killer)
{
    if (Covenant* covenant = getCovenant())
        covenant->onMemberDied(this);
    // Ongoing activity is ended before the death events go out, so their handlers meet a creature
    // that is no longer acting.
    stopUsingSkill();
    cancelUseEntity();
    cancelTimedAction();
    // The body no longer stands in anybody's way.
    solid = false;
    if (std::unique_ptr<Event> event = createCreatureEvent(CreatureEvent::WhenKilled))
    {
        event->writeEntity(killer);
        dispatchEvent(*event);
        recycleEvent(std::move(event));
    }
    // The first event named the killer and went through the creature's own dispatch. This one
    // names the dead creature and goes to those attacking it.
    if (std::unique_ptr<Event> event = createCreatureEvent(CreatureEvent::EnemyKilled))
    {
        event->writeEntity(this);
        // A copy: an attacker's handler may change the list.
        const std::vector<SafePointer> told = attackers;
        for (const SafePointer& attacker : told)
            if (auto* listener = attacker.getAs<Listener>())
                listener->deliverEvent(*event);
        recycleEvent(std::move(event));
    }
}

// ---------------------------------------------------------------------------------------------
// Damage lists

void Sentient::addBaseDamage(DamageList& damage)
{
    damage.add(DamageType::Physical, 1, 4);
    applyDamagePhase(1, nullptr, nullptr, damage);
}

// The order decides what gets multiplied: base and extra damage come before the scaling and the
// percentages of phase 2, while the additions of phase 3 and the skill's flat extra come after and
// keep their full value.
void Sentient::addDamageBonuses(Skill* skill, Entity* target, DamageList& damage)
{
    addBaseDamage(damage);
    addExtraDamage(damage);
    const int32_t attackSpeed = getStat(CharacterStat::AttackSpeed);
    // A positive attack speed is required because it ends up as a divisor. A skill rate of zero or
    // less skips the scaling instead of wiping out the damage.
    if (skill && skill->definition && currentSettings().useDpsForSkills && scalesDamageByAttackSpeed() &&
        attackSpeed > 0)
    {
        const float dps = skillDamagePerSecond(skill->sourceItem, *skill->definition, skill->getLevel());
        if (dps > 0.0f)
            damage.scale(dps * (1.0f / (static_cast<float>(attackSpeed) / 1000.0f)));
    }
    applyDamagePhase(2, skill, target, damage);
    applyDamagePhase(3, skill, target, damage);
    if (skill)
    {
        const int32_t extra = truncateToInt(getDynamicStatValue(DynamicCharacterStat::ExtraDamage, skill, 0));
        damage.add(DamageType::Physical, extra, extra);
    }
    if (flags & EntityFlags::DebugDamage)
        damage.add(DamageType::Physical, 100000, 100000);
}

void Sentient::applyDamagePhase(int32_t phase, const Skill* skill, Entity* /*target*/, DamageList& damage)
{
    // Phase 2 multiplies what is already in the list; the other phases let equipment, status
    // effects and skills add to it. The skill argument is read only in phase 2.
    if (phase != 2)
    {
        // The items add their damage in the first phase (the derived pass of their values).
        inventory->addEquipmentDamage(damage, phase);
        for (const std::unique_ptr<StatusEffect>& effect : statusEffects)
            effect->addDamageBonuses(phase, damage);
        skills->addDamageBonuses(phase, damage);
        return;
    }
    for (int32_t type = 0; type < DamageType::Count; ++type)
    {
        float sum = type == DamageType::Physical ? getStrengthDamageFactor() : 0.0f;
        for (const std::unique_ptr<StatusEffect>& effect : statusEffects)
            sum += effect->getDamagePercent(type);
        sum += skills->getDamagePercent(type);
        if (skill && skill->definition)
            sum += skill->definition->getDamageMult(skill->getLevel(), type);
        // Bonuses add up before being applied once. A sum of 0.5 gives a factor of 1.5, and a sum
        // of -1 gives 1 / 2 = 0.5. Dividing for negative sums keeps the factor above zero however
        // large the penalties grow.
        const float factor = sum >= 0.0f ? 1.0f + sum : 1.0f / (1.0f - sum);
        if (factor != 1.0f && damage.find(type))
            damage.scaleType(factor, type);
    }
}

void Sentient::getHitSoundName(int32_t kind, std::string& out) const
{
    const auto& sounds = currentSettings().attackSound;
    // A kind outside the configured list gives an empty name, which also replaces whatever the
    // caller had in out.
    out = kind >= 0 && kind < static_cast<int32_t>(sounds.size()) ? sounds[static_cast<size_t>(kind)] : std::string();
}
