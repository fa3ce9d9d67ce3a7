// The creature's status effects: admitting a new effect under its stacking rule, the effects'
// ticks and their removal, the questions asked about them, ending, weakening and curing them from
// outside, and passing the creature's events and hits through them.
//
// Effects run code that may add effects to this creature (an aura on its holder, an effect that
// ends into another) or end others; every walk therefore goes by index over a list that may grow,
// and only updateStatusEffects takes effects out, after its walk.
#include "server/creatures/Sentient.h"

#include "core/Database.h"
#include "core/DatabaseCache.h"
#include "core/EventSystem.h"
#include "core/Log.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"
#include "server/creatures/Actor.h"
#include "server/creatures/StatusEffect.h"
#include "server/objects/Item.h"

#include <algorithm>
#include <memory>

namespace
{
using EffectList = std::vector<std::unique_ptr<StatusEffect>>;

// Some effect of the list, ended or not, sets the flag.
bool anyEffectWith(const EffectList& effects, bool StatusEffectBase::*flag)
{
    // The flag comes in as a pointer to a member of StatusEffectBase, so one walk serves many of
    // the yes-or-no questions further down. An empty list answers false.
    return std::any_of(effects.begin(), effects.end(),
                       [flag](const std::unique_ptr<StatusEffect>& effect) { return (*effect).*flag; });
}

// The effect's definition is named exactly so (case counts).
bool isNamed(const StatusEffect& effect, const std::string& name)
{
    const DatabaseEntry* definition = effect.getEntry();
    return definition && definition->name() == name;
}

// Asked only by canReceiveStatusEffect. For the same three types attachStatusEffect does not
// refuse the newcomer: it ends the old effect and lets the new one in.
bool refusesASecond(int32_t effectType)
{
    return effectType == StatusEffectType::OnlyOne || effectType == StatusEffectType::OnePerInflicter ||
           effectType == StatusEffectType::OnlyOneExact;
}

// A new effect of the definition at the level, set up for the inflicter.
std::unique_ptr<StatusEffect> makeEffect(DatabaseEntry* definition, int32_t level, Entity* inflicter)
{
    auto effect = std::make_unique<StatusEffect>();
    effect->init(definition, level, inflicter);
    return effect;
}

// An effect made from a definition at level 1 without an inflicter, to be asked about.
struct EffectProbe
{
    std::unique_ptr<StatusEffect> effect;
};

// Never destroyed: a probe may hold skills, and nothing is torn down after the systems are.
DatabaseCache<EffectProbe>& effectProbes()
{
    static auto* probes = new DatabaseCache<EffectProbe>();
    return *probes;
}
}

// ---------------------------------------------------------------------------------------------
// Admitting effects

void Sentient::addStatusEffect(DatabaseEntry* definition, Entity* inflicter, int32_t level, int32_t sourceKey)
{
    if (definition)
        attachStatusEffect(makeEffect(definition, level, inflicter), inflicter, sourceKey);
}

void Sentient::addStatusEffectByName(const std::string& name, Entity* inflicter, int32_t level, int32_t sourceKey)
{
    // An empty name, no database or an unknown name all end quietly without an effect; only an
    // entry of the wrong type is logged.
    if (name.empty() || !g_database)
        return;
    DatabaseEntry* definition = g_database->findEntry(name);
    if (!definition)
        return;
    // A save or a world file may name any entry; only a status effect's keys make an effect. A
    // monster enhancement is a status effect a monster may be born with, and is laid on the same.
    if (definition->getType() != DatabaseEntryType::StatusEffect &&
        definition->getType() != DatabaseEntryType::MonsterEnhancement)
    {
        logPrint(LogWarning, "%s is not a status effect entry\n", name.c_str());
        return;
    }
    addStatusEffect(definition, inflicter, level, sourceKey);
}

// Takes ownership of the effect. On every early return below the newcomer is destroyed with the
// parameter, so a caller must not keep a raw pointer to it in the hope that it was admitted.
void Sentient::attachStatusEffect(std::unique_ptr<StatusEffect> effect, Entity* inflicter, int32_t sourceKey)
{
    // The null test must come first, as the other two read the effect. A dead creature takes only
    // effects that set canAddToDead.
    if (!effect || (!effect->canAddToDead && isDead()) || isImmuneToStatusEffect(effect->getEntry()))
        return;
    effect->setInflicter(inflicter);
    // Only the first match is acted on. The newcomer is not in the list yet, so it cannot match
    // itself.
    StatusEffect* match = findSameStatusEffect(*effect, inflicter);
    if (match)
    {
        // The newcomer's type picks the rule, while findSameStatusEffect looked at the type of the
        // effect already held.
        switch (effect->effectType)
        {
        case StatusEffectType::Combine:
            // The newcomer is folded into the effect already held and then dropped. The survivor
            // passes to the new inflicter, and the stats are recomputed because its values may
            // have changed.
            effect->combineInto(*match);
            match->setInflicter(inflicter);
            updateStats(false);
            return;
        case StatusEffectType::OnlyOne:
        case StatusEffectType::OnePerInflicter:
        case StatusEffectType::OnlyOneExact:
            // Only marked here: erasing now could break a walk by index that is running further up
            // the call stack. Until updateStatusEffects takes the old effect out, it stands in the
            // list beside its successor.
            match->ended = true;
            break;
        case StatusEffectType::OnlyOneKeepOld:
            return;
        case StatusEffectType::OnlyOneKeepOldResetTime:
            match->startTotalTimer();
            return;
        case StatusEffectType::Cancel:
            // The two undo each other: the old effect is ended and the new one is never attached.
            match->ended = true;
            updateStats(false);
            return;
        case StatusEffectType::MaxCount:
            // The newcomer's own maxCount is the limit. With maxCount 3 and two held, 2 >= 3 is
            // false and the third goes in; a fourth finds 3 >= 3 and is dropped.
            if (countSameStatusEffects(*effect, inflicter) >= effect->maxCount)
                return;
            break;
        default:
            break;
        }
    }
    // The effect is attached and started while still outside the list. Whatever start adds to this
    // creature therefore lands ahead of it, and cannot find it as a match.
    effect->attachTo(this);
    effect->start();
    effect->sourceKey = sourceKey;
    // The list owns the effect from here on and the local pointer is null, so anything still to be
    // set on the effect must be set before this line. The stats follow last, so that they count
    // it.
    statusEffects.push_back(std::move(effect));
    updateStats(false);
}

StatusEffect* Sentient::findSameStatusEffect(const StatusEffect& effect, const Entity* inflicter) const
{
    for (const std::unique_ptr<StatusEffect>& existing : statusEffects)
    {
        if (!existing->sameEffect(&effect))
            continue;
        if (existing->effectType == StatusEffectType::OnePerInflicter)
        {
            const Entity* by = existing->getInflicter();
            // An effect without an inflicter counts as the holder's own. The left side is thus
            // never null, and a null inflicter matches no OnePerInflicter effect.
            if ((by ? by : this) != inflicter)
                continue;
        }
        return existing.get();
    }
    return nullptr;
}

// Applies the same matching rule as findSameStatusEffect, but counts the matches instead of
// stopping at the first. The two must change together, or the MaxCount limit would count other
// effects than the ones matched.
int32_t Sentient::countSameStatusEffects(const StatusEffect& effect, const Entity* inflicter) const
{
    int32_t count = 0;
    for (const std::unique_ptr<StatusEffect>& existing : statusEffects)
    {
        if (!existing->sameEffect(&effect))
            continue;
        const Entity* by = existing->getInflicter();
        if (existing->effectType != StatusEffectType::OnePerInflicter || (by ? by : this) == inflicter)
            ++count;
    }
    return count;
}

bool Sentient::canReceiveStatusEffect(const StatusEffect& effect, const Entity* inflicter) const
{
    // Only the types that allow one effect at a time are checked against the list; the rest,
    // MaxCount among them, go straight to canAffect. attachStatusEffect does not ask this question
    // itself.
    if (refusesASecond(effect.effectType) && findSameStatusEffect(effect, inflicter))
        return false;
    return effect.canAffect(this);
}

bool Sentient::canReceiveStatusEffect(const DatabaseEntry* definition, const Entity* inflicter) const
{
    if (!definition)
        return false;
    // The answer reads only the definition's own settings: one probe per definition serves
    // every question until the database changes (a skill asks for every target it rates).
    const std::shared_ptr<const EffectProbe> probe =
        effectProbes().get(*definition, [](const DatabaseEntry& entry, EffectProbe& made) {
            // The cache hands out a const entry while makeEffect takes a mutable one, hence the
            // cast.
            made.effect = makeEffect(const_cast<DatabaseEntry*>(&entry), 1, nullptr);
        });
    // The shared pointer held here keeps the probe alive until the answer is known, even if the
    // cache lets go of it meanwhile.
    return probe->effect && canReceiveStatusEffect(*probe->effect, inflicter);
}

bool Sentient::canReceiveStatusEffectByName(const Entity* target, const std::string& name, const Entity* inflicter)
{
    const DatabaseEntry* definition = target && g_database && !name.empty() ? g_database->findEntry(name) : nullptr;
    return definition && target->canReceiveStatusEffect(definition, inflicter);
}

// ---------------------------------------------------------------------------------------------
// Ticks and removal

void Sentient::updateStatusEffects(float seconds)
{
    bool removed = false;
    // Effects attached during the walk wait for the next tick.
    const size_t count = statusEffects.size();
    // Nothing is erased inside the walk, so indexes below count stay valid even when an update or
    // an end adds effects.
    for (size_t i = 0; i < count; ++i)
    {
        // Refers to the effect itself, not to its slot. When the list grows its pointers may move,
        // but the effect on the heap stays where it is.
        StatusEffect& effect = *statusEffects[i];
        if (effect.leaving || !effect.update(*this, seconds))
            continue;
        effect.ended = true;
        // A tick of zero seconds only marks the effect. It keeps its place in the list, and its
        // end and removal wait for a tick in which time passes.
        if (seconds == 0.0f)
            continue;
        // An effect that ends into another adds it here. The new one lands at or beyond count, so
        // this walk neither ticks it nor removes it.
        effect.end();
        effect.removeEffectModels();
        effect.leaving = true;
        removed = true;
    }
    if (!removed)
        return;
    // The test is leaving, not ended. An effect marked ended by a later one in this same walk has
    // not had its end called yet, so it must stay until the next tick.
    statusEffects.erase(std::remove_if(statusEffects.begin(), statusEffects.end(),
                                       [](const std::unique_ptr<StatusEffect>& effect) { return effect->leaving; }),
                        statusEffects.end());
    // Comes after the erase, so that the removed effects no longer count towards the stats.
    updateStats(false);
}

// ---------------------------------------------------------------------------------------------
// Queries

bool Sentient::hasStatusEffectNamed(std::string_view name) const
{
    // Unlike isNamed, this ignores case and passes over ended effects.
    for (const std::unique_ptr<StatusEffect>& effect : statusEffects)
        if (!effect->ended && effect->getEntry() && equalsNoCase(effect->getEntry()->name(), name))
            return true;
    return false;
}

bool Sentient::hasStatusEffectFromSource(int32_t key) const
{
    return std::any_of(statusEffects.begin(), statusEffects.end(), [key](const std::unique_ptr<StatusEffect>& effect) {
        return !effect->ended && effect->sourceKey == key;
    });
}

// An ended effect still counts here until it is taken out, unlike in the two queries above.
bool Sentient::hasStatusEffect(int32_t statusType) const
{
    return std::any_of(statusEffects.begin(), statusEffects.end(),
                       [statusType](const std::unique_ptr<StatusEffect>& effect) {
                           return effect->statusType == statusType;
                       });
}

// Compares entries by address, so it counts effects made from this very entry, ended ones
// included. A null definition counts the effects that have none.
int32_t Sentient::countStatusEffectsOfDefinition(const DatabaseEntry* definition) const
{
    return static_cast<int32_t>(std::count_if(statusEffects.begin(), statusEffects.end(),
                                              [definition](const std::unique_ptr<StatusEffect>& effect) {
                                                  return effect->getEntry() == definition;
                                              }));
}

// Appends to out without clearing it. The pointers still belong to the list and go stale once
// updateStatusEffects removes their effects, so they must not be kept across ticks.
void Sentient::getStatusEffects(std::vector<StatusEffectBase*>& out) const
{
    for (const std::unique_ptr<StatusEffect>& effect : statusEffects)
        if (!effect->ended && effect->isPublic && effect->appliesNow())
            out.push_back(effect.get());
}

int32_t Sentient::countBoarderEffects() const
{
    return static_cast<int32_t>(std::count_if(statusEffects.begin(), statusEffects.end(),
                                              [](const std::unique_ptr<StatusEffect>& effect) {
                                                  return !effect->ended && effect->boarder;
                                              }));
}

int32_t Sentient::nextSourceKey() const
{
    // Starting from 0 makes the first key 1, which endStatusEffectsFromSource accepts. With keys
    // 0, 2 and 5 in the list the answer is 6. Ended effects count too, so their keys are not
    // handed out while they are still listed.
    int32_t largest = 0;
    for (const std::unique_ptr<StatusEffect>& effect : statusEffects)
        largest = std::max(largest, effect->sourceKey);
    return largest + 1;
}

bool Sentient::isBlinded() const
{
    return anyEffectWith(statusEffects, &StatusEffectBase::cantSee);
}

bool Sentient::canAttackNow() const
{
    return !anyEffectWith(statusEffects, &StatusEffectBase::cantAttack);
}

bool Sentient::canAct(bool isSpell, bool isAttack) const
{
    // An attack is judged by cantAttack alone, and the skill and spell flags do not touch it. A
    // spell needs both cantUseSkills and cantUseSpells to be clear.
    if (isAttack)
        return canAttackNow();
    if (anyEffectWith(statusEffects, &StatusEffectBase::cantUseSkills))
        return false;
    return !isSpell || !anyEffectWith(statusEffects, &StatusEffectBase::cantUseSpells);
}

bool Sentient::isDamageable() const
{
    // Protection stops as soon as the effect is marked ended, without waiting for its removal.
    return std::none_of(statusEffects.begin(), statusEffects.end(), [](const std::unique_ptr<StatusEffect>& effect) {
        return !effect->ended && effect->absorbAllDamage;
    });
}

bool Sentient::hasDamageBreakEffect() const
{
    return anyEffectWith(statusEffects, &StatusEffectBase::damageBreaks);
}

bool Sentient::isPet() const
{
    return anyEffectWith(statusEffects, &StatusEffectBase::pet);
}

bool Sentient::mustFocus() const
{
    return anyEffectWith(statusEffects, &StatusEffectBase::mustFocus) ||
           anyEffectWith(statusEffects, &StatusEffectBase::mustPartiallyFocus);
}

bool Sentient::allowsPlayerToAttack() const
{
    return anyEffectWith(statusEffects, &StatusEffectBase::allowsPlayerToAttack);
}

bool Sentient::disallowsPlayerToAttack() const
{
    return anyEffectWith(statusEffects, &StatusEffectBase::disallowsPlayerToAttack);
}

bool Sentient::isDrunk() const
{
    return anyEffectWith(statusEffects, &StatusEffectBase::drunk);
}

bool Sentient::isInCivilWar() const
{
    return anyEffectWith(statusEffects, &StatusEffectBase::inCivilWar);
}

bool Sentient::hasGenocideEffect() const
{
    return anyEffectWith(statusEffects, &StatusEffectBase::genocide);
}

bool Sentient::canFightNpcs() const
{
    return !anyEffectWith(statusEffects, &StatusEffectBase::cantFightNpcs);
}

bool Sentient::canConstruct() const
{
    return !anyEffectWith(statusEffects, &StatusEffectBase::stopsConstruction);
}

bool Sentient::hasMarkedStatusEffect() const
{
    return std::any_of(statusEffects.begin(), statusEffects.end(),
                       [](const std::unique_ptr<StatusEffect>& effect) { return effect->mark != 0; });
}

bool Sentient::isHarmedOverTime(const Entity* target) const
{
    return std::any_of(statusEffects.begin(), statusEffects.end(), [target](const std::unique_ptr<StatusEffect>& effect) {
        // Either a flat or a percentage loss is enough. The effects searched are this creature's
        // own, and the target is compared with their holder.
        return effect->getHolder() == target && (effect->healthChange < 0.0f || effect->healthChangePercent < 0.0f);
    });
}

// ---------------------------------------------------------------------------------------------
// Ending, weakening and curing

void Sentient::endStatusEffect(const DatabaseEntry* definition, bool all)
{
    if (!definition)
        return;
    for (const std::unique_ptr<StatusEffect>& effect : statusEffects)
    {
        // Skipping ended effects lets repeated calls with all false work through several copies:
        // with two held, the first call ends one and the second call the other.
        if (effect->ended || effect->getEntry() != definition)
            continue;
        effect->ended = true;
        if (!all)
            break;
    }
    updateStats(false);
}

void Sentient::endStatusEffectByName(const std::string& name)
{
    // An unknown name gives a null entry, which endStatusEffect ignores.
    if (g_database && !name.empty())
        endStatusEffect(g_database->findEntry(name), true);
}

void Sentient::endStatusEffectsFromSource(int32_t key)
{
    // Effects restored by readSavedStatusEffects carry the key 0. Without this guard, a call with
    // 0 would end them together, though they share no source.
    if (key < 1)
        return;
    for (const std::unique_ptr<StatusEffect>& effect : statusEffects)
        if (effect->sourceKey == key)
            effect->ended = true;
    updateStats(false);
}

void Sentient::endAllStatusEffects()
{
    for (const std::unique_ptr<StatusEffect>& effect : statusEffects)
        effect->ended = true;
    updateStats(false);
}

void Sentient::weakenStatusEffects(const std::string& name, int32_t amount)
{
    for (const std::unique_ptr<StatusEffect>& effect : statusEffects)
    {
        if (!isNamed(*effect, name))
            continue;
        // The strength left falls, and the absorb points with it.
        int32_t left = effect->currentStrength - amount;
        // Strength never drops below zero: 20 left weakened by 30 gives -10, which ends the effect
        // and is stored as 0.
        if (left <= 0)
        {
            effect->ended = true;
            left = 0;
        }
        effect->currentStrength = left;
        // The qualified name is needed because StatusEffect has a method absorbDamage that hides
        // the base's field of the same name.
        int32_t& points = effect->StatusEffectBase::absorbDamage;
        // The walk stops at the first effect whose points have to be cut. With strength 50 and 30
        // points, an amount of 30 leaves 20, so the points fall to 20 and the walk ends; an amount
        // of 10 leaves 40, the points stay at 30 and the next effect of that name is weakened too.
        if (left < points)
        {
            points = left;
            updateStats(false);
            return;
        }
    }
}

void Sentient::cureStatusEffects(const std::string& name, float amount)
{
    // Each effect of that name gets the full amount; it is not shared out among them.
    for (const std::unique_ptr<StatusEffect>& effect : statusEffects)
        if (isNamed(*effect, name))
            effect->reduceHealthChange(amount);
}

void Sentient::cureStatusEffectsOfType(int32_t damageType, float amount)
{
    for (const std::unique_ptr<StatusEffect>& effect : statusEffects)
        effect->cureDamageType(damageType, amount);
}

// ---------------------------------------------------------------------------------------------
// Events

void Sentient::handleSimpleEvent(int32_t kind, Entity* other)
{
    // The size is read again on every pass, so an effect added by a handler hears the event as
    // well.
    for (size_t i = 0; i < statusEffects.size(); ++i)
        statusEffects[i]->onSimpleEvent(kind, other);
}

float Sentient::adjustByStatusEffects(int32_t /*kind*/, float value, Entity* attacker)
{
    // Absorbing works in whole points. The one amount runs through the effects in list order, each
    // starting from what the one before left, and what remains is returned, so the fraction of the
    // value is lost even when nothing absorbs.
    int32_t amount = truncateToInt(value);
    // An effect already ended absorbs nothing more.
    for (size_t i = 0; i < statusEffects.size(); ++i)
        if (!statusEffects[i]->ended)
            statusEffects[i]->absorbDamage(attacker, amount);
    return static_cast<float>(amount);
}

void Sentient::notifyBoarderInflicters()
{
    for (size_t i = 0; i < statusEffects.size(); ++i)
    {
        const StatusEffect& effect = *statusEffects[i];
        if (effect.ended || !effect.boarder)
            continue;
        // The inflicter, or the holder if there is none, looks through its equipment in
        // releaseMaintainedEffects. From there the call comes back to this creature through
        // endStatusEffectsFromSource, which only marks effects, so the walk here stays valid.
        if (Entity* holdsIt = effect.getInflicterOrHolder())
            holdsIt->releaseMaintainedEffects(this, effect.sourceKey);
    }
}

void Sentient::releaseMaintainedEffects(Entity* target, int32_t key)
{
    for (int32_t place = 0; place < EquipedLocation::Count; ++place)
    {
        Item* item = inventory->getItemAt(InventoryGroupIndex::Equipment, place);
        // Target and key must both match: a key is worked out from one creature's list, so two
        // targets can carry the same number.
        if (!item || !item->maintained.active || item->maintained.target.get() != target ||
            item->maintained.key != key)
            continue;
        if (auto* held = dynamic_cast<Sentient*>(target))
            held->endStatusEffectsFromSource(key);
        // Resetting the record frees the item, so a later call with the same target and key no
        // longer finds it. This happens even if the target is not a Sentient and has no effects to
        // end.
        item->maintained = Item::MaintainedEffects();
    }
}

void Sentient::notifyEnemyBuffed(Entity* source, int32_t value)
{
    if (source == this || !g_eventSystem)
        return;
    std::unique_ptr<Event> buffed = g_eventSystem->createEvent(Actor::enemyBuffedEvent());
    if (!buffed)
        return;
    // Handlers must read in this order: the buffed creature, the source, then the value as 32
    // bits.
    buffed->writeEntity(this);
    buffed->writeEntity(source);
    buffed->payload.writeUInt(32, static_cast<uint32_t>(value));
    // A copy: a handler may change the list.
    const std::vector<SafePointer> told = attackers;
    for (const SafePointer& attacker : told)
        if (auto* listener = attacker.getAs<Listener>())
            listener->deliverEvent(*buffed);
    // The same event object serves each listener in turn, so it may be given back only after the
    // last delivery.
    recycleEvent(std::move(buffed));
}

bool Sentient::isItemSetComplete(const StatusEffectBase* setEffect) const
{
    if (!setEffect)
        return false;
    int32_t worn = 0;
    int32_t size = 0;
    for (int32_t place = 0; place < EquipedLocation::Count; ++place)
    {
        const ItemBase* item = inventory->getItem(InventoryGroupIndex::Equipment, place);
        // Gives how many pieces the set needs, or 0 for an empty place or an item outside the set.
        const int32_t needed = item ? item->getSetBonusItemCount(setEffect) : 0;
        if (needed < 1)
            continue;
        ++worn;
        size = needed;
    }
    // For a set of three, two worn pieces give 2 >= 3 and false, and the third completes it. The
    // first test keeps a creature wearing no piece from passing with 0 >= 0.
    return worn >= 1 && worn >= size;
}
