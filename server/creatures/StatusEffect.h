// StatusEffect is a status effect live on a creature on the server: a buff, a debuff, damage or
// healing over time, a stun, an aura, a pet bond, an absorbing shield. Its definition, level and
// timers are the shared StatusEffectBase, which reads the definition's keys once; this class adds
// what the simulation does with them: scaling by the inflicter's dynamic stats, starting and
// ending on its holder (models, sounds, faction and model changes, entity states), the per-tick
// work (removal conditions, health, power, shields, plating and stamina, regeneration, auras, item
// wear), reactions to the holder's events, damage absorption and the bonuses it gives to the
// holder's stats and damage.
//
// Owned by its holder's list of effects (Sentient), which admits, stacks, ends and removes effects;
// the holder outlives every effect in its list. Main thread only.
#pragma once

#include "core/SafePointer.h"
#include "model/StatusEffectBase.h"

#include <array>
#include <cstdint>
#include <memory>

class DamageList;
class Entity;
class Event;
class Sentient;
class Skill;

class StatusEffect : public StatusEffectBase
{
public:
    // The skills an effect keeps for its reactions: "OnHitSkill", "WhenHitSkill",
    // "WhenMissedSkill" and "WhenKilledSkill".
    enum class Reaction : int32_t
    {
        OnHit,
        WhenHit,
        WhenMissed,
        WhenKilled,
        Count
    };

    StatusEffect();
    ~StatusEffect() override;

    // ---- Life on a holder, in the order the holder calls them.
    // The definition at the level (read unless it is the one held), scaled by a creature
    // inflicter's dynamic stats, and the reaction skills made.
    void init(DatabaseEntry* definition, int32_t newLevel, Entity* inflicter);
    // Moves the effect models and the reaction skills to the holder.
    void attachTo(Sentient* newHolder);
    void setInflicter(Entity* newInflicter);
    Entity* getInflicter() const;
    // The inflicter, or the holder when the inflicter is gone (the effect's own doing).
    Entity* getInflicterOrHolder() const;
    Sentient* getHolder() const { return holder; }
    // Starts the timers and the holder's changes; an effect that cannot start on its holder is
    // only marked ended.
    void start();
    // The total timer from "TotalTime", stretched by the strength factor against the holder's
    // level; unless "Forever".
    void startTotalTimer();
    // Stacking of type Combine: this new effect folds into the existing one, which starts again.
    void combineInto(StatusEffect& existing) const;
    // Undoes what start did and what the effect set up; the holder then deletes it.
    void end();
    // One tick of the holder's update; true when the effect is to be removed.
    bool update(Sentient& owner, float seconds);
    // The raid conditions of the effect hold.
    bool appliesNow() const;
    // The models it shows on the holder are taken off (when the effect is removed).
    void removeEffectModels();

    // ---- The holder's stat computation. An ended effect, one whose raid conditions fail and an
    // item-set effect whose set is no longer worn add nothing.
    // Its "StatChange": the attributes (Strength to Captain) in pass 0, every stat in pass 1 but
    // Thrust while "AutoCalcMovementMult" is set; "CantMove" makes Movement 0.
    void getFlatBonus(int32_t stat, int32_t pass, double& value) const;
    // Its "StatMult" of the stat as a fraction (kept in thousandths); Movement with
    // "AutoCalcMovementMult" follows the holder's Thrust instead.
    float getPercentBonus(int32_t stat) const;
    // Phase 1: Physical damage from its MinDamage and MaxDamage change; phase 3: the extra damage
    // percentages of the holder's base damage, per type and of a random element.
    void addDamageBonuses(int32_t phase, DamageList& damage);
    // The phase-2 percentage of a damage type: its "DamageMult" of the type, and for Physical also
    // its MaxDamage percentage.
    float getDamagePercent(int32_t damageType) const;
    // Dynamic stats: the flat value and the percentage, and their defending forms.
    float getDynamicFlatBonus(int32_t stat) const;
    float getDynamicPercentBonus(int32_t stat) const;
    float getDefensiveFlatBonus(int32_t stat) const;
    float getDefensivePercentBonus(int32_t stat) const;
    // The EntityState bits it puts on its holder.
    uint32_t getEntityStateBits() const { return ended ? 0u : entityState; }

    // ---- Hits and events of the holder.
    // Lowers the amount of a hit on the holder by the attacker: absorbing all, a percentage, far
    // from players, and absorb points that count down (the effect ends once they are used up).
    void absorbDamage(Entity* attacker, int32_t& amount);
    // A SimpleEvent of the holder with the other entity it concerns.
    void onSimpleEvent(int32_t kind, Entity* other);
    // A creature event the holder dispatches: hits dealt, hits taken, misses and its death.
    void onEvent(Event& event);
    // The skill kept for a reaction; none when the definition names none.
    Skill* getReactionSkill(Reaction reaction) const
    {
        return reactionSkills[static_cast<size_t>(reaction)].get();
    }

    int32_t sourceKey = 0;       // the item, skill or object that keeps it; 0 none
    int32_t mark = 0;            // set by other rules; a marked effect answers hasMarkedStatusEffect
    bool successReached = false; // the first tick of a "CheckSuccess" effect passed
    int32_t elementalType = 0;   // the DamageType of the last elemental extra damage (1 to 4)
    bool leaving = false;        // ended and taken off; leaves the list after the holder's walk

private:
    // The removal tests of an update before the tick (steps 2 to 9); true to remove.
    bool mustBeRemoved(Sentient& owner);
    // The work of one tick.
    void tick(Sentient& owner);
    void changeHealth(Sentient& owner);
    void damageOthers(Sentient& owner);
    void changePower(Sentient& owner);
    void changeShieldsAndPlating(Sentient& owner);
    void spreadAura(Sentient& owner);
    void wearItem(Sentient& owner);
    void healItem(Sentient& owner);
    // The stat bonuses apply now (not ended, raid conditions hold, set still worn).
    bool givesBonuses() const;
    // The effect's definition, scaled through a creature inflicter's dynamic stats.
    void scaleByInflicter(const Sentient& by);
    // A reaction skill used on the target after a "SkillChance" draw.
    void useReactionSkill(Reaction reaction, Entity* target);
    // A model shown at the entity for "EffectTime", facing away from the holder.
    void showModelAt(Entity* at, const std::string& modelName) const;

    SafePointer inflicter;       // who caused it; may be the holder
    Sentient* holder = nullptr;  // the creature it is on
    bool hasAlpha = false;       // the definition names an "Alpha" (a missing one reads 0)
    std::array<std::unique_ptr<Skill>, static_cast<size_t>(Reaction::Count)> reactionSkills;
};
