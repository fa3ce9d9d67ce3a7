// A status effect's reactions: the hits it absorbs for its holder, the holder's simple events that
// end it or strike back, and the creature events (hits dealt, hits taken, misses, death) that
// drain, leech and fire its reaction skills.
#include "server/creatures/StatusEffect.h"

#include "core/Event.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "model/DamageList.h"
#include "server/creatures/CombatSystem.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/Skill.h"
#include "server/game/Game.h"

#include <array>

namespace
{
constexpr const char* LifeStealSound = "Sounds/Magic/lifesteal.wav";
constexpr float LifeStealSoundRange = 100.0f;
// The models of an elemental extra damage, by DamageType 1 to 4.
constexpr std::array<const char*, 4> elementalModels = {
    "Models/Effects/fireExplosion.mdl", "Models/Effects/iceExplosion.mdl", "Models/Effects/poisonExplosion.mdl",
    "Models/Effects/lightningExplosion.mdl"};

// An event type that has no registered record matches nothing, so the null test must come before
// the ids are compared.
bool isEvent(const Event& event, CreatureEvent type)
{
    const Event* record = Sentient::eventType(type);
    return record && record->typeId == event.typeId;
}

// Without a random system the fraction is cut off, so 2.7 becomes 2.
int32_t statusEffectEventsRoundRandomly(float value)
{
    return g_randomSystem ? g_randomSystem->roundRandomly(value) : truncateToInt(value);
}

// Takes floor(maximum x fraction) of a pool of the victim when both are at least 1.
void burnPool(Sentient& victim, int32_t pool, int32_t maximum, float fraction)
{
    if (fraction <= 0.0f)
        return;
    // The loss is a share of the maximum, not of what is left in the pool: a maximum of 250 and a
    // fraction of 0.05 give 12.5, floored to 12. A maximum of 10 gives 0.5, floored to 0, and the
    // pool stays untouched.
    const int32_t loss = floorToInt(static_cast<float>(victim.getStat(maximum)) * fraction);
    if (loss >= 1 && victim.getStat(maximum) >= 1)
        victim.addToStat(pool, -loss, -1);
}
}

// The reductions run in a fixed order and each works on what the one before left, with the absorb
// points last so that they pay only for the remainder. A hit of 100 with 25 percent absorbed
// becomes 75, far from players 7, and 5 absorb points then leave 2 and end the effect.
void StatusEffect::absorbDamage(Entity* attacker, int32_t& amount)
{
    // A trap's hit has no attacker that may be targeted.
    if (absorbTrapDamageOnly && attacker && !attacker->isUntargetable())
        return;
    if (absorbAllDamage)
        amount = 0;
    else if (absorbDamagePercent > 0.0f)
        amount = std::max(0, amount - statusEffectEventsRoundRandomly(absorbDamagePercent * static_cast<float>(amount)));
    // The integer division drops the remainder, so a hit below 10 becomes 0 and uses up no absorb
    // points.
    if (absorbDamageAwayFromPlayer > 0.0f && holder && g_game &&
        g_game->distanceToNearestPlayer(holder->position) > absorbDamageAwayFromPlayer)
        amount /= 10;
    // The absorb points count down ("AbsorbDamage").
    int32_t& points = StatusEffectBase::absorbDamage;
    // Needing at least one point keeps an effect that never had any from being ended here; a hit
    // already brought to 0 costs nothing.
    if (points >= 1 && amount >= 1)
    {
        // A hit equal to the points also ends the effect: 30 points against 30 leave no damage and
        // no points. Against 10 they leave 20 points and the effect goes on.
        if (amount >= points)
        {
            amount -= points;
            points = 0;
            ended = true;
        }
        else
        {
            points -= amount;
            amount = 0;
        }
    }
}

void StatusEffect::onSimpleEvent(int32_t kind, Entity* other)
{
    if (!holder)
        return;
    // Marking the effect ended does not leave the method, so an effect removed by a Hit still
    // strikes back below.
    if (removeOnEvent != SimpleEvent::None && kind == removeOnEvent)
        ended = true;
    if (mustFocus && (kind == SimpleEvent::Move || kind == SimpleEvent::UseSkill))
        ended = true;
    else if (mustPartiallyFocus && kind == SimpleEvent::UseSkill)
    {
        ended = true;
        return;
    }
    if ((kind == SimpleEvent::SkillFinished && skillUseBreaks) ||
        (kind == SimpleEvent::DamageOverTime && damageBreaks) || (kind == SimpleEvent::Attacked && attackedBreaks))
        ended = true;
    // Striking back needs a target, so only a Hit with another entity goes further.
    if (kind != SimpleEvent::Hit || !other)
        return;

    if (damageOnHit >= 1 && g_combatSystem)
        g_combatSystem->dealDamageOfType(damageOnHit, holder, other, damageType, false, true);
    // A range of 0 or less means no limit; otherwise the other entity must be within it.
    if (damageOnHitPercent > 0.0f && g_combatSystem &&
        !(damageOnHitRange > 0.0f && EntityBase::distanceTo(holder, other, false) > damageOnHitRange))
    {
        DamageList struckBack;
        holder->addDamageBonuses(nullptr, nullptr, struckBack);
        struckBack.scale(damageOnHitPercent);
        g_combatSystem->dealDamage(holder, other, struckBack, false, true, nullptr, false);
    }
    if (damageBreaks)
        ended = true;
}

void StatusEffect::onEvent(Event& event)
{
    if (!holder)
        return;
    if (isEvent(event, CreatureEvent::SuccessfulHit))
    {
        // The reads must keep the order in which the event's fields are laid out: entity, 32-bit
        // damage, direct flag, over-time flag.
        Entity* victim = dynamic_cast<Entity*>(event.readEntity());
        const int32_t damage = event.payload.readInt(32);
        const bool direct = event.payload.readBool();
        const bool overTime = event.payload.readBool();
        // Damage over time stops here, before any leech, burn, life steal or reaction.
        if (overTime)
            return;
        // This comes before the creature test, so hitting any kind of entity gives the power.
        if (powerLeechPerHit >= 1)
            holder->addPower(powerLeechPerHit);
        if (auto* creature = dynamic_cast<Sentient*>(victim))
        {
            burnPool(*creature, CharacterStat::Power, CharacterStat::MaxPower, powerBurnPerHitPercent);
            burnPool(*creature, CharacterStat::Stamina, CharacterStat::MaxStamina, staminaBurnPerHitPercent);
            if (lifeSteal > 0.0f && creature->canLifeBeStolen())
            {
                // The heal is a share of the damage dealt: 50 damage at 0.25 gives 12.5, rounded
                // to a whole number.
                holder->changeHealth(statusEffectEventsRoundRandomly(static_cast<float>(damage) * lifeSteal), nullptr, true);
                holder->playSound(LifeStealSound, LifeStealSoundRange, 0.0f);
            }
        }
        // An indirect hit has leeched and burned by now, but sets off no reaction skill and shows
        // no models.
        if (!direct)
            return;
        useReactionSkill(Reaction::OnHit, victim);
        showModelAt(victim, onHitEffectModelName);
        // The range test also guards the array index: type 3 reads index 2, while 0, no elemental
        // damage, shows nothing.
        if (elementalType >= DamageType::Fire && elementalType <= DamageType::Lightning)
            showModelAt(victim, elementalModels[static_cast<size_t>(elementalType - DamageType::Fire)]);
    }
    else if (isEvent(event, CreatureEvent::WhenHit))
    {
        Entity* attacker = dynamic_cast<Entity*>(event.readEntity());
        // When this flag is set, neither the skill nor the model follows.
        if (event.payload.readBool())
            return;
        useReactionSkill(Reaction::WhenHit, attacker);
        showModelAt(attacker, whenHitEffectModelName);
    }
    else if (isEvent(event, CreatureEvent::WhenMissed))
        useReactionSkill(Reaction::WhenMissed, dynamic_cast<Entity*>(event.readEntity()));
    else if (isEvent(event, CreatureEvent::WhenKilled))
        useReactionSkill(Reaction::WhenKilled, dynamic_cast<Entity*>(event.readEntity()));
}

void StatusEffect::useReactionSkill(Reaction reaction, Entity* target)
{
    Skill* skill = getReactionSkill(reaction);
    // The skill is tested first, so a reaction without one makes no random draw; without a random
    // system no reaction fires.
    if (!skill || !g_randomSystem || !g_randomSystem->chance(skillChance, 0))
        return;
    Skill::use(target, skill, holder, Skill::TriggeredUse, true, nullptr);
}

void StatusEffect::showModelAt(Entity* at, const std::string& modelName) const
{
    // Callers pass the result of a cast unchecked and model names that may be empty, and rely on
    // this test.
    if (!at || modelName.empty() || !g_game)
        return;
    if (Entity* shown = g_game->spawnTemporaryModel(modelName, at->position, effectTime, nullptr); shown && holder)
        shown->faceTowards(holder->position, true);
}
