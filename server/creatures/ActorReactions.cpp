// How an actor reacts to what happens to it: damage taken (lightened for every extra player),
// the bookkeeping of which covenant earns its kill, its morale with the drift towards its base and
// the bonus or penalty it brings, turning to stone and back, and fading out of sight when no
// opponent is near enough to see it.
#include "server/creatures/Actor.h"

#include "core/Event.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/game/Game.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{
// An AI covenant's leader farther than this from the victim does not get the kill.
constexpr float KillCreditRange = 250.0f;
constexpr float PainSoundRange = 500.0f;
constexpr float MoraleScanTime = 1.0f;
constexpr float MoraleScanVariation = 0.05f;
constexpr float FadeSeconds = 1.0f;
// A hidden actor's idling outranks the ordinary idle.
constexpr int32_t HiddenIdlePriority = 3;

bool isCeasefire(Covenant* a, const Covenant* b)
{
    return a && b && a->getTreaty(b->covenantIndex) == CovenantTreaty::Ceasefire;
}
}

// ---------------------------------------------------------------------------------------------
// Damage

void Actor::applyDamage(int32_t amount, Entity* source, bool overTime, bool reactive, bool critical, bool crushing,
                        bool stunning, bool deepWound, bool damageItems, bool bypassShields)
{
    // Only damage from three players on two or more is thinned here, before the base class sees
    // it. With three players and an increase of 0.5 per extra player, share is 2 * 0.5 + 1 = 2, so
    // a hit of 25 becomes ceil(12.5) = 13. Rounding up keeps a small positive hit from vanishing.
    const int32_t players = g_game ? g_game->countPlayers() : 0;
    if (players > 1 && g_gameSettings)
    {
        const float share =
            static_cast<float>(players - 1) * g_gameSettings->monsterHealthIncreasePerExtraPlayer + 1.0f;
        // A negative increase setting could bring share to zero or below; the hit is then left as
        // it is rather than divided.
        if (share > 0.0f)
            amount = static_cast<int32_t>(std::ceil(static_cast<float>(amount) / share));
    }
    Sentient::applyDamage(amount, source, overTime, reactive, critical, crushing, stunning, deepWound, damageItems,
                          bypassShields);
    // A planet's population follows its health, so it is worked out again after the base class has
    // taken the damage off.
    if (isPlanet())
        setPopulation(getPopulationForPlanetHealth(health), false);
}

// The order matters: opponents and damage credit are recorded first, because the choice of killer
// reads that credit and the later target search can use the new opponent.
void Actor::onDamaged(int32_t amount, Entity* attacker, bool overTime, bool reactive, bool critical, bool crushing,
                      bool stunning, bool deepWound)
{
    Sentient::onDamaged(amount, attacker, overTime, reactive, critical, crushing, stunning, deepWound);
    active = true;
    const GameSettings* s = g_gameSettings;
    if (s && s->usingStatusEffectRecentlyHurt)
        addStatusEffectByName("StatusEffectRecentlyHurt", attacker, 1, 0);
    // Only a Sentient attacker becomes an opponent and draws hate, by the amount dealt. Damage
    // from other entities, or from none, still goes through the steps below.
    if (dynamic_cast<Sentient*>(attacker))
    {
        addOpponent(attacker);
        addHate(attacker, static_cast<float>(amount), HateKind::Damage);
    }
    recordDamageCredit(amount, attacker);
    // Health below 1 counts as dead, but only for something that has a maximum health. The killer
    // is chosen while the credit lists are still full, and they are emptied right after so that no
    // old credit survives the death.
    if (getMaxHealth() > 0 && getHealth() < 1)
    {
        recordedKiller = chooseKiller(attacker);
        clearDamageCredit();
    }
    // Damage over time causes neither the hurt morale change nor the pain sound, so a long-running
    // effect does not repeat them at each tick. Reactive damage skips the morale change but may
    // still sound.
    if (!overTime)
    {
        if (!reactive)
            changeMorale(archetype ? archetype->moraleChangeWhenHurt : 0.0f);
        if (archetype && !archetype->painSound.empty() && !petrified && !(getMaxHealth() > 0 && getHealth() < 1))
            playSound(archetype->painSound, PainSoundRange, 1.0f);
    }
    // Without a target the actor looks for one at once, with a time step of zero. If it still
    // finds none, the separate morale change for being hurt with no enemy is applied, on top of
    // the ordinary one.
    if (!getTarget())
    {
        updateOpponents(0.0f);
        if (!getTarget())
            changeMorale(archetype ? archetype->moraleChangeWhenHurtNoEnemy : 0.0f);
    }
    // Blows between two NPCs also alter mood and reputation, scaled by the share of maximum health
    // lost: 20 damage out of 200 gives f = 0.1, a tenth of each setting.
    const auto* attackerActor = dynamic_cast<const Actor*>(attacker);
    if (isNpc() && attackerActor && attackerActor->isNpc() && getMaxHealth() > 0 && s)
    {
        const float f = static_cast<float>(amount) / static_cast<float>(getMaxHealth());
        changeHappiness(s->fightHappinessChangeMult * f);
        changeReputationWith(attacker, s->fightReputationChangeMult * f);
    }
}

void Actor::onDealtDamage(int32_t amount, Entity* target, bool hit, bool critical, bool crushing, bool deepWounds,
                          bool noPowerGain)
{
    Sentient::onDealtDamage(amount, target, hit, critical, crushing, deepWounds, noPowerGain);
    if (!noPowerGain && archetype)
        changeMorale(archetype->moraleChangeOnHit);
}

bool Actor::stealGold(Sentient* victim, int32_t amount)
{
    // Morale changes only when the base class reports that the theft succeeded; a failed attempt
    // returns before it.
    if (!Sentient::stealGold(victim, amount))
        return false;
    changeMorale(archetype ? archetype->moraleChangeOnSteal : 0.0f);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Kill credit

void Actor::recordDamageCredit(int32_t amount, Entity* attacker)
{
    if (!attacker)
        return;
    // The last attacker is remembered even if it has no covenant, since chooseKiller falls back on
    // it when the result would be the actor itself.
    lastAttacker = attacker;
    Covenant* covenant = attacker->getCovenant();
    if (!covenant)
        return;
    // The two credit lists run in parallel: entry i of one is the covenant, entry i of the other
    // its total. Both must grow and be cleared together. Hits of 10 and 15 from one covenant end
    // as a single entry of 25.
    for (size_t i = 0; i < damageCreditCovenants.size(); ++i)
        if (damageCreditCovenants[i] == covenant->covenantIndex)
        {
            damageCreditAmounts[i] += amount;
            return;
        }
    damageCreditCovenants.push_back(covenant->covenantIndex);
    damageCreditAmounts.push_back(amount);
}

void Actor::clearDamageCredit()
{
    damageCreditCovenants.clear();
    damageCreditAmounts.clear();
    lastAttacker = nullptr;
}

// Finds the covenant with the most eligible damage, turns it into an entity, then passes the kill
// up to that entity's owner and leader. It changes nothing, so the caller stores the result.
Entity* Actor::chooseKiller(Entity* attacker)
{
    Covenant* own = getCovenant();
    Covenant* best = nullptr;
    int32_t bestAmount = 0;
    for (size_t i = 0; i < damageCreditCovenants.size() && g_game; ++i)
    {
        Covenant* credited = g_game->getCovenant(damageCreditCovenants[i]);
        const int32_t amount = damageCreditAmounts[i];
        // A tie keeps the earlier entry. Testing best first lets the first eligible covenant in
        // whatever its amount; with credits of 30, 50 and 50 the second one wins.
        if (!credited || (best && amount <= bestAmount))
            continue;
        // A ceasefire in either direction rules a covenant out, however much damage it did.
        if (own && (isCeasefire(own, credited) || isCeasefire(credited, own)))
            continue;
        const Sentient* leader = credited->getLeader();
        // Player covenants are exempt from the distance rule. Any other covenant needs a leader,
        // and that leader must be within KillCreditRange.
        if (!credited->isPlayerCovenant() && (!leader || Entity::distanceTo(leader, this, false) > KillCreditRange))
            continue;
        best = credited;
        bestAmount = amount;
    }
    Entity* result = attacker;
    // An attacker who already belongs to the winning covenant stays the result. Otherwise the
    // covenant's leader replaces it, and if there is no leader the attacker stands.
    if (best && !(attacker && attacker->getCovenant() == best))
        if (Sentient* leader = best->getLeader())
            result = leader;
    // The owner is looked up before the leader, so a kill by an owned creature goes to its owner
    // and from there to the leader of the owner's group.
    if (result)
    {
        if (Entity* owner = result->getOwner())
            result = owner;
        if (const auto* creature = dynamic_cast<const Sentient*>(result))
            if (Sentient* leader = creature->getLeader())
                result = leader;
    }
    // An actor should not be credited with its own death while someone else can be. The last
    // attacker is taken instead, unless its covenant has a ceasefire towards the actor's own.
    if (result == this)
    {
        Entity* last = lastAttacker.getAs<Entity>();
        if (last && (!own || !isCeasefire(last->getCovenant(), own)))
            result = last;
        // This covers an attacker led by the actor itself: the climb to the leader ended here, so
        // the attacker is named directly. When the attacker is the actor too, the actor remains
        // the killer.
        if (result == this)
            result = attacker;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Morale

void Actor::changeMorale(float amount)
{
    // The limits come from the archetype, so without one morale is not bounded.
    morale += amount;
    if (!archetype)
        return;
    // Each limit works only with its proper sign: a minimum must be negative and a maximum
    // positive. A value of zero means no limit on that side.
    if (archetype->moraleMin < 0.0f && morale < archetype->moraleMin)
        morale = archetype->moraleMin;
    if (archetype->moraleMax > 0.0f && morale > archetype->moraleMax)
        morale = archetype->moraleMax;
}

void Actor::onDamageType(Entity* source, int32_t amount, int32_t damageType)
{
    Entity::onDamageType(source, amount, damageType);
    const int32_t most = getMaxHealth();
    // The damage type is an index into the archetype's table, so types outside it leave morale
    // alone.
    if (!archetype || most <= 0 || damageType < 0 ||
        damageType >= static_cast<int32_t>(archetype->moraleChangeWhenDamaged.size()))
        return;
    // The change is weighted by the share of maximum health: 50 damage out of 200 with a table
    // value of -8 moves morale by -2.
    changeMorale(static_cast<float>(amount) / static_cast<float>(most) *
                 archetype->moraleChangeWhenDamaged[static_cast<size_t>(damageType)]);
}

void Actor::updateMorale(float dt)
{
    if (!archetype)
        return;
    // The drift runs on every call, while the base is rebuilt only when the timer below has run
    // out. Clamping to the base prevents overshoot: morale 4.9 with base 5 and step 0.3 stops at
    // 5.
    const float step = archetype->moraleChangePerSec * dt;
    if (morale < moraleBase)
        morale = std::min(moraleBase, morale + step);
    else if (morale > moraleBase)
        morale = std::max(moraleBase, morale - step);
    if (moraleTimer.active && moraleTimer.remaining > 0.0f)
        return;
    moraleTimer.active = true;
    // The scan time is varied slightly, so that many actors do not all search their surroundings
    // in the same frame.
    moraleTimer.duration =
        g_randomSystem ? g_randomSystem->varyByFraction(MoraleScanTime, MoraleScanVariation) : MoraleScanTime;
    moraleTimer.remaining = moraleTimer.duration;
    // The base starts afresh at each scan, so the source changes added below never pile up from
    // one scan to the next. A monster type's own base counts only when it is above zero.
    moraleBase = monsterType && monsterType->moraleBase > 0.0f ? monsterType->moraleBase : archetype->moraleBase;
    if (!archetype->moraleSourceTypes.empty() && g_game)
    {
        std::vector<Entity*> near;
        g_game->findEntitiesNearEntity(this, near, archetype->moraleSourceRange,
                                       EntityQueryFlags::Any | EntityQueryFlags::NotSource, false);
        const int32_t faction = getFactionIndex();
        const auto& types = archetype->moraleSourceTypes;
        // Types and changes are parallel lists; the loop stops at the shorter, so an unpaired
        // entry is ignored.
        for (size_t i = 0; i < types.size() && i < archetype->moraleSourceChanges.size(); ++i)
        {
            int32_t count = 0;
            for (const Entity* e : near)
            {
                // Dead entities and those without health are not counted as sources.
                if (!(e->getMaxHealth() > 0 && e->getHealth() > 0))
                    continue;
                // An actor without a faction, index -1, matches nobody here, not even others that
                // have none.
                if (types[i] == MoraleSourceType::Faction)
                {
                    const auto* other = dynamic_cast<const Actor*>(e);
                    count += other && faction != -1 && other->getFactionIndex() == faction ? 1 : 0;
                }
                else if (types[i] == MoraleSourceType::Hazard && i < archetype->moraleSourceHazardTypes.size())
                    count += e->getHazardSourceStrengthOfType(archetype->moraleSourceHazardTypes[i]) > 0 ? 1 : 0;
            }
            // Each source counts in full: a change of 2 with three matches raises the base by 6.
            moraleBase += archetype->moraleSourceChanges[i] * static_cast<float>(count);
        }
    }
    // An actor that cannot move gets neither effect, though its morale and base are already up to
    // date. Morale exactly on a level triggers nothing either, since both tests below are strict.
    if (!canMove())
        return;
    if (morale > archetype->moraleBonusLevel)
        addStatusEffectByName(archetype->moraleBonusName, this, 1, 0);
    else if (morale < archetype->moralePenaltyLevel)
        addStatusEffectByName(archetype->moralePenaltyName, this, 1, 0);
}

// ---------------------------------------------------------------------------------------------
// Stone

void Actor::becomeGargoyle()
{
    const float chance = archetype ? archetype->gargoyleStatueChance : 0.0f;
    // A roll below the chance makes the statue permanent. With a chance of zero no random number
    // is drawn and the temporary form is used.
    if (chance > 0.0f && g_randomSystem && chance > g_randomSystem->nextFloat(0))
    {
        addEnhancementByName("EnhancementGargoyleStatue", this, 1);
        addEnhancementByName("EnhancementGargoyle", this, 1);
        permanentStatue = true;
    }
    else
    {
        addEnhancementByName("EnhancementGargoyleStatueTemp", this, 1);
        addEnhancementByName("EnhancementGargoyle", this, 1);
    }
    // Stone stands in plain view, so the hidden flag is dropped. The petrified flag also keeps
    // updateVisibility from fading the actor out.
    flags &= ~static_cast<uint32_t>(EntityFlags::Hidden);
    petrified = true;
}

void Actor::clearPetrification()
{
    if (!petrified)
        return;
    // All three names are ended, because either statue variant may have been applied.
    for (const char* name : {"EnhancementGargoyle", "EnhancementGargoyleStatueTemp", "EnhancementGargoyleStatue"})
        endStatusEffectByName(name);
    petrified = false;
    permanentStatue = false;
}

Actor* Actor::breakPetrification()
{
    // Returns the actor itself when it was not stone, and null when this call has just freed it.
    // Callers must therefore expect null.
    if (!petrified)
        return this;
    clearPetrification();
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Visibility

void Actor::updateVisibility()
{
    // An invisibleDistance of zero or less switches the fading off for this archetype. Dead actors
    // and those being removed keep the alpha they have.
    if (!archetype || isDeadActor() || isBeingRemoved() || archetype->invisibleDistance <= 0.0f)
        return;
    const float wanted = petrified || !isHiddenFromOpponents() ? archetype->alpha : 0.0f;
    fadeTo(wanted, FadeSeconds);
}

bool Actor::isHiddenFromOpponents() const
{
    if (isSpecialMonster() || !archetype)
        return false;
    // One opponent that can see the actor is enough to reveal it; with no opponents at all it
    // counts as hidden.
    for (const OpponentRecord& record : opponents)
    {
        const Entity* e = record.entity.getAs<Entity>();
        if (!e)
            continue;
        const float distance = Entity::distanceTo(e, this, false);
        if (distance < archetype->invisibleDistance)
            return false;
        // Beyond invisibleDistance, radar may still reveal the actor. With a distance limit of 300
        // and an opponent at 400, a radar range of 500 shows it, but one of 400 does not.
        if (g_gameSettings &&
            g_gameSettings->radarRange(getStat(CharacterStat::Level), e->getStat(CharacterStat::Radar)) > distance)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Its own end, kills, idling and quest monsters

void Actor::destroySelf()
{
    // The actor passes itself as attacker, so earlier damage credit or the last attacker can still
    // earn the kill. The killer must be recorded before notifyDeath, which is given it, and
    // deletion is posted last.
    recordedKiller = chooseKiller(this);
    notifyDeath(getRecordedKiller());
    postEvent(EntityEvent::Delete, 0.0f);
}

void Actor::onSuccessfulKillEvent(Event& event)
{
    // The payload is read from its start, killer first and then victim; swapping the reads would
    // swap the roles.
    event.payload.rewind();
    auto* killer = dynamic_cast<Entity*>(event.readEntity());
    auto* victim = dynamic_cast<Entity*>(event.readEntity());
    if (!victim)
        return;
    // Every member of the killer's group hears of the kill; the killer alone may be upgraded, so
    // that one kill never makes more than one stronger copy.
    if (g_game && killer == this)
        g_game->upgradeMonsterAfterKill(victim, this);
    if (position.zone == 0 && g_gameSettings)
        changeHappiness(g_gameSettings->npcSuccessfullKillHappinessChange);
    if (archetype && !archetype->successfullKillStatusEffect.empty() && dynamic_cast<Sentient*>(victim))
        addStatusEffectByName(archetype->successfullKillStatusEffect, this, 1, 0);
}

void Actor::playIdleAnimation(int32_t forced)
{
    const bool hidden = (flags & EntityFlags::Hidden) != 0;
    // A forced call outranks everything, hidden or not. The flag changes only the priority; the
    // animation itself depends on the hidden state alone.
    const int32_t priority = forced != 0 ? OverridePriority : hidden ? HiddenIdlePriority : IdlePriority;
    playAnimation(hidden ? "idleHiding" : "idle", priority, Loop, false);
}

void Actor::setSpecialMonster(bool flag)
{
    specialMonster = flag;
    // Stone and hiding are cleared whichever way the flag is set, so switching it off does not
    // bring them back. Likewise wanders is only ever switched on here.
    clearPetrification();
    flags &= ~static_cast<uint32_t>(EntityFlags::Hidden);
    if (entityNumber >= 0 && collisionMask == 0 && canMove())
        wanders = true;
}

void Actor::onThreatKilledNearby(Entity* killed, Entity* killer)
{
    if (Covenant* covenant = getCovenant())
        covenant->onEnemyNearPlanet(killed, killer, this);
}

// ---- Loot of the actor's kills

float Actor::getLootShare(const Actor* /*victim*/) const
{
    // Half of a shared adventure's loot lies on the ground for the partner to pick up.
    constexpr float SharedAdventureShare = 0.5f;
    constexpr float PlayerNearRange = 1000.0f;
    // A computer covenant leaves half on the ground when it has an adventure partner and nothing
    // otherwise; onLootDropped hands the victim to that covenant.
    if (const auto* computer = dynamic_cast<const ActorCovenant*>(getCovenant()))
        return computer->adventurePartner != -1 ? SharedAdventureShare : 0.0f;
    if (g_game && g_game->isPlayerSide(this))
        return 1.0f;
    // Other actors' kills drop loot in full or not at all, depending on whether a player is near.
    return isNearestPlayerWithin(PlayerNearRange) ? 1.0f : 0.0f;
}

void Actor::onLootDropped(Actor* victim)
{
    // Only computer covenants collect in this way; for other actors the call does nothing.
    if (auto* computer = dynamic_cast<ActorCovenant*>(getCovenant()))
        computer->lootMonster(victim);
}
