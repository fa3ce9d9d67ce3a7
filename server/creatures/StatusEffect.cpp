// A status effect's life on its holder: set-up from the definition and the inflicter, start and
// end, the tick with its removal conditions, and the bonuses it gives to its holder's stats and
// damage. Its reactions to hits and events are in StatusEffectEvents.cpp.
#include "server/creatures/StatusEffect.h"

#include "core/FileSystem.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/SkillDefinition.h"
#include "model/DamageList.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/CombatSystem.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/Skill.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"
#include "server/objects/Projectile.h"

#include <algorithm>

namespace
{
// The radius within which an effect's sounds are heard, and an attack counts as "in view".
constexpr float EffectSoundRange = 400.0f;
constexpr float InViewRange = 300.0f;
// Seconds over which the holder fades to an effect's "Alpha" and back.
constexpr float StatusEffectFadeSeconds = 1.0f;
// The elements an elemental extra damage draws among: Fire, Cold, Poison and Lightning.
constexpr int32_t FirstElement = DamageType::Fire;
// A draw of 0 to 3 is added to Fire, so the four elements have to stay next to each other in
// DamageType.
constexpr int32_t ElementCount = 4;

bool isDynamic(int32_t stat)
{
    return stat >= 0 && stat < StatusEffectBase::DynamicStatCount;
}

bool statusEffectIsAttribute(int32_t stat)
{
    return stat >= CharacterStat::Strength && stat <= CharacterStat::Captain;
}

int32_t statusEffectRoundRandomly(float value)
{
    return g_randomSystem ? g_randomSystem->roundRandomly(value) : truncateToInt(value);
}

bool statusEffectChanceOf(float probability)
{
    return g_randomSystem && g_randomSystem->chance(probability, 0);
}

// Multiplies every value of a stat array by m, toward zero.
void scaleStatArray(IntArray& values, float m)
{
    for (int32_t s = 0; s < StatusEffectBase::StatCount; ++s)
        values.set(s, truncateToInt(static_cast<float>(values.get(s)) * m));
}

// A creature's item at an Equipment place drawn at random (stream 0); none when the place is
// empty.
Item* randomEquippedItem(Sentient& owner)
{
    if (!g_randomSystem)
        return nullptr;
    // Empty places take part in the draw, and an empty one is not drawn again, so a sparsely
    // equipped creature has items worn or repaired less often.
    const int32_t place = g_randomSystem->randomInt(EquipedLocation::Count, 0);
    return owner.getItems().getItemAt(InventoryGroupIndex::Equipment, place);
}

// Whether the creature has a group: a leader or at least one follower.
bool belongsToGroup(const Sentient& owner)
{
    return owner.getLeader() || owner.getFirstFollower();
}
}

StatusEffect::StatusEffect() = default;

StatusEffect::~StatusEffect() = default;

void StatusEffect::setInflicter(Entity* newInflicter)
{
    inflicter = newInflicter;
}

Entity* StatusEffect::getInflicter() const
{
    return inflicter.getAs<Entity>();
}

Entity* StatusEffect::getInflicterOrHolder() const
{
    if (Entity* by = getInflicter())
        return by;
    return holder;
}

// ---------------------------------------------------------------------------------------------
// Set-up

void StatusEffect::init(DatabaseEntry* definition, int32_t newLevel, Entity* by)
{
    // The definition has to be loaded first, because the scaling changes the loaded values in
    // place and would otherwise be overwritten. The creature given here serves the scaling alone;
    // setInflicter records the inflicter separately.
    setDefinition(definition, newLevel);
    hasAlpha = entry && entry->findValue("Alpha");
    if (const auto* creature = dynamic_cast<const Sentient*>(by))
        scaleByInflicter(*creature);

    // The order of the names has to match the order of reactionSkills, and there must be as many
    // names as places in it. Each place is emptied first, so a second init leaves no skill of the
    // former definition.
    const std::string* const names[] = {&onHitSkill, &whenHitSkill, &whenMissedSkill, &whenKilledSkill};
    for (size_t i = 0; i < reactionSkills.size(); ++i)
    {
        reactionSkills[i].reset();
        const SkillDefinition* skill =
            g_gameSettings && !names[i]->empty() ? g_gameSettings->findSkillDefinition(*names[i]) : nullptr;
        if (skill)
            reactionSkills[i] = std::make_unique<Skill>(skill);
    }
}

void StatusEffect::scaleByInflicter(const Sentient& by)
{
    // Passive skills that enhance this effect know it by its entry.
    const int32_t key = entry ? entry->id() : 0;
    healthChange = by.applyDynamicStat(DynamicCharacterStat::HealthChange, nullptr, key, healthChange);
    // A negative change is damage, so it gets the inflicter's SkillDamage bonuses on top; healing
    // does not.
    if (healthChange < 0.0f)
        healthChange = by.applyDynamicStat(DynamicCharacterStat::SkillDamage, nullptr, key, healthChange);
    totalTime = by.applyDynamicStat(DynamicCharacterStat::TotalTime, nullptr, key, totalTime);
    // Starting from 1 turns the bonuses into a plain factor for the values below. The duration is
    // not among them, having had its own TotalTime bonuses.
    const float m = by.applyDynamicStat(DynamicCharacterStat::GeneralPower, nullptr, key, 1.0f);
    if (m == 1.0f)
        return;
    scaleStatArray(statChange, m);
    scaleStatArray(statMult, m);
    powerLeechPerHit = truncateToInt(static_cast<float>(powerLeechPerHit) * m);
    StatusEffectBase::absorbDamage = truncateToInt(static_cast<float>(StatusEffectBase::absorbDamage) * m);
    healthChange *= m;
    powerChange *= m;
    staminaChange *= m;
}

void StatusEffect::attachTo(Sentient* newHolder)
{
    // Must run while holder is still the old one, or the models would be taken from the new holder
    // and stay on the former.
    removeEffectModels();
    holder = newHolder;
    if (holder)
        for (size_t i = 0; i < effectModelName.size(); ++i)
            Entity::createAttachment(holder, effectModelName[i], effectTagName[i], 1.0f, nullptr);
    for (const std::unique_ptr<Skill>& skill : reactionSkills)
        if (skill)
            skill->setOwner(holder);
}

void StatusEffect::removeEffectModels()
{
    if (!holder)
        return;
    for (size_t i = 0; i < effectModelName.size(); ++i)
        holder->removeAttachmentByModel(effectModelName[i], effectTagName[i]);
}

// ---------------------------------------------------------------------------------------------
// Start and end

void StatusEffect::start()
{
    // An effect that cannot take hold is marked as ended, and the next update then asks for its
    // removal.
    if (!holder || !canAffect(holder))
    {
        ended = true;
        return;
    }
    if (hasAlpha && alpha < 1.0f)
        holder->fadeTo(alpha, StatusEffectFadeSeconds);
    tickTimer.active = true;
    tickTimer.duration = g_randomSystem ? g_randomSystem->varyByFraction(tickTime, randomizeTickTime) : tickTime;
    tickTimer.remaining = tickTimer.duration;
    startTotalTimer();
    if (!factionChange.empty() && g_factionSystem)
    {
        holder->factionIndex = g_factionSystem->getOrAddFaction(factionChange)->index;
    }
    if (!modelChange.empty())
        holder->setModel(modelChange);
    // Set here and cleared in end, like the faction, the model and the fade; a change to one of
    // the two methods needs its counterpart in the other.
    holder->entityStates |= entityState;
    holder->playSound(startSound, EffectSoundRange, 0.0f);
}

void StatusEffect::startTotalTimer()
{
    if (forever)
        return;
    float seconds = totalTime;
    if (strengthTime > 0.0f && holder)
        seconds *= strengthFactor(strengthTime, holder->getStat(CharacterStat::Level));
    totalTimer.active = true;
    totalTimer.duration = seconds;
    totalTimer.remaining = seconds;
}

void StatusEffect::combineInto(StatusEffect& existing) const
{
    // A named combination replaces the existing effect at its own level, and the values of the new
    // effect play no part.
    if (!existing.combinedStatusEffect.empty())
    {
        if (g_database)
            if (DatabaseEntry* combined = g_database->findEntry(existing.combinedStatusEffect))
                existing.setDefinition(combined, existing.getLevel());
        return;
    }
    const float h = existing.healthChange;
    if (h != 0.0f && existing.tickTime > 0.0f)
    {
        const int32_t n = truncateToInt(existing.totalTime / existing.tickTime);
        // An effect too short for a single tick would lead to a division by 0.
        if (n > 0)
        {
            // The ticks the old effect still owed are spread over the combined effect's ticks.
            const float left = existing.getTimeLeft();
            const float owed = h * static_cast<float>(truncateToInt(left / existing.tickTime));
            // Say both effects change health by -10 on each of 10 ticks and the old one has time
            // for 4 more. Then (-100 - 40) / 10 gives -14 a tick, and an old level of 5 becomes
            // -14 / -10 * 5 = 7.
            const float change = (healthChange * static_cast<float>(n) + owed) / static_cast<float>(n);
            // Held at 1 or more because changes of opposite sign would give a level below 1.
            const int32_t folded = std::max(1, roundToInt(change / h * static_cast<float>(existing.getLevel())));
            existing.setDefinition(existing.getEntry(), folded);
            // Loading the definition at the new level sets its own value, so the exact sum is put
            // back afterwards.
            existing.healthChange = change;
        }
    }
    existing.start();
}

void StatusEffect::end()
{
    if (!holder)
        return;
    if (hasAlpha && alpha < 1.0f)
        holder->fadeTo(1.0f, StatusEffectFadeSeconds);
    // successReached is set by the first tick of a checkSuccess effect, so an effect removed
    // before that does not bring its successEndEffect.
    if (successReached && successEndEffect)
        holder->addStatusEffect(successEndEffect, holder, getLevel(), 0);
    if (!factionChange.empty())
        holder->revertFaction(factionChange);
    // The model is restored if the holder still wears the one this effect gave, so a model set
    // since by something else is kept.
    if (!modelChange.empty() && equalsNoCase(holder->modelName, FileSystem::prependDirectory("Models", modelChange)))
        holder->updateShipModel();
    holder->entityStates &= ~entityState;
    holder->playSound(endSound, EffectSoundRange, 0.0f);
    if (pet)
        Sentient::removeFollower(holder, holder->getLeader());
}

// ---------------------------------------------------------------------------------------------
// The tick

bool StatusEffect::appliesNow() const
{
    if (!onlyWhenRaiding && !onlyWhenBeingRaided)
        return true;
    const Covenant* covenant = holder ? holder->getCovenant() : nullptr;
    if (!covenant)
        return false;
    if (onlyWhenRaiding && !covenant->isRaidEnemy(holder))
        return false;
    return !onlyWhenBeingRaided || covenant->isBeingRaided(-1);
}

// True tells the caller to remove the effect. The timers run first, then the removal conditions
// are tested, so an effect that no longer may stay does not tick once more.
bool StatusEffect::update(Sentient& owner, float seconds)
{
    updateRandomTimers(timers, seconds);
    if (mustBeRemoved(owner))
        return true;
    // A dead holder gets no ticks and the expired time is not looked at, so an effect not bound to
    // removeOnDeath outlasts its time until the holder lives again.
    if (owner.isDead())
        return false;
    // The tick comes before the test of the total time, so a tick due at the very end still takes
    // place. One call makes at most one tick, however many seconds passed.
    if (tickTimer.isExpired())
        tick(owner);
    return !forever && totalTimer.isExpired();
}

bool StatusEffect::mustBeRemoved(Sentient& owner)
{
    if (ended || (removeOnDeath && owner.isDead()))
        return true;
    if (mustRemainUnknown && owner.isUnderAttack(false, false, true, InViewRange, false))
    {
        // Before success the attempt itself has failed, as enemies are in view; afterwards the
        // holder had gone unseen and is now spotted.
        if (printFailure)
            owner.showMessage(checkSuccess && !successReached ? "$$InViewOfEnemies$$" : "$$SpottedByEnemy$$",
                              MessageType::Centre);
        return true;
    }
    if (mustHavePower && owner.getStat(CharacterStat::Power) < 1)
        return true;
    // The share is compared strictly: with 0.5 and a maximum of 200 the effect stays at 100 health
    // and goes at 101.
    if (maxHealthPercent > 0.0f &&
        static_cast<float>(owner.getHealth()) > static_cast<float>(owner.getMaxHealth()) * maxHealthPercent)
        return true;
    if (mustHaveNoEnemy && owner.getTarget())
        return true;
    if (mustHaveLeader)
    {
        const Sentient* leader = owner.getLeader();
        if (!leader || leader->isDead())
            return true;
    }
    if ((mustFocus || mustPartiallyFocus) && owner.getActionState() == Sentient::PartiallyFocusedAction)
        return true;
    if (mustHaveInflicter && !getInflicter())
        return true;
    return itemSetEffect && !owner.isItemSetComplete(this);
}

void StatusEffect::tick(Sentient& owner)
{
    // Asked once for the whole tick. The raid conditions hold back health, Power, shields, plating
    // and the aura, while stamina, regeneration and the items change regardless.
    const bool applies = appliesNow();
    if (applies && (healthChange != 0.0f || healthChangePercent != 0.0f))
    {
        if (damageOthersRange > 0.0f)
            damageOthers(owner);
        else
            changeHealth(owner);
    }
    if (applies && (powerChange != 0.0f || powerChangePercent != 0.0f))
        changePower(owner);
    if (applies)
        changeShieldsAndPlating(owner);
    if (staminaChange != 0.0f)
        owner.changeStamina(statusEffectRoundRandomly(staminaChange));
    if (basicRegen)
        owner.regenerate();
    if (applies && aura)
        spreadAura(owner);
    // Lasting until the first tick is the success itself, so the tick time serves as the waiting
    // time.
    if (checkSuccess)
        successReached = true;
    if (statusEffectChanceOf(itemDamageChance))
        wearItem(owner);
    if (statusEffectChanceOf(itemHealChance))
        healItem(owner);
    tickTimer.duration = g_randomSystem ? g_randomSystem->varyByFraction(tickTime, randomizeTickTime) : tickTime;
    tickTimer.remaining = tickTimer.duration;
}

void StatusEffect::changeHealth(Sentient& owner)
{
    float x = 0.0f;
    if (healthChange != 0.0f)
        x = scaleByStrength(healthChange);
    if (healthChangePercent != 0.0f)
        x += static_cast<float>(owner.getMaxHealth()) * healthChangePercent;
    // Dividing for negative inflation keeps the sign of the change: 40 becomes 50 at 0.25 and 32
    // at -0.25.
    x = healthChangeInflation >= 0.0f ? x * (1.0f + healthChangeInflation) : x / (1.0f - healthChangeInflation);
    const int32_t v = statusEffectRoundRandomly(x);
    Entity* source = getInflicterOrHolder();
    // A loss goes through the combat system as damage with a positive amount and is dropped
    // without one; a result of 0 does nothing.
    if (v < 0)
    {
        if (g_combatSystem)
            g_combatSystem->dealDamageOfType(-v, source, &owner, damageType, true, false);
    }
    else if (v >= 1)
        owner.changeHealth(v, source, informOthers);
}

void StatusEffect::damageOthers(Sentient& owner)
{
    // A loss becomes a positive amount, so healing effects end here. The roll is made once and
    // everyone struck is dealt the same amount.
    const int32_t amount = -statusEffectRoundRandomly(scaleByStrength(healthChange));
    if (amount < 1 || !g_game || !g_combatSystem)
        return;
    using namespace EntityQueryFlags;
    std::vector<Entity*> struck;
    g_game->findEntities(&owner, damageOthersRange, Any | NotSource | Alive | Attackable | NotLiked, owner.position,
                         false, struck);
    for (Entity* victim : struck)
        g_combatSystem->dealDamageOfType(amount, &owner, victim, damageType, true, false);
}

void StatusEffect::changePower(Sentient& owner)
{
    const CharacterClass* characterClass = owner.getCharacterClass();
    if (isPowerRegen && characterClass && !characterClass->getValues().canRegenPower)
        return;
    const float maxPower = static_cast<float>(owner.getStat(CharacterStat::MaxPower));
    // The share is of the maximum: with a maximum of 200, a share of 0.05 and a flat change of 2,
    // a tick gives 12.
    const int32_t v = statusEffectRoundRandomly(powerChange + maxPower * powerChangePercent);
    owner.addToStat(CharacterStat::Power, v, std::max(0, owner.getStat(CharacterStat::MaxPower)));
}

void StatusEffect::changeShieldsAndPlating(Sentient& owner)
{
    struct Pool
    {
        float change;
        int32_t stat;
        int32_t maximum;
    };
    const Pool pools[] = {
        {shieldsChangePercent, CharacterStat::Shields, CharacterStat::MaxShields},
        {armorPlatingChangePercent, CharacterStat::ArmorPlating, CharacterStat::MaxArmorPlating},
    };
    for (const Pool& pool : pools)
    {
        if (pool.change == 0.0f)
            continue;
        const int32_t maximum = owner.getStat(pool.maximum);
        // The change is a share of the maximum, not of what is left: -0.1 with a maximum of 300
        // takes 30 a tick.
        const int32_t v = statusEffectRoundRandomly(static_cast<float>(maximum) * pool.change);
        owner.addToStat(pool.stat, v, std::max(0, maximum));
    }
}

void StatusEffect::spreadAura(Sentient& owner)
{
    if (!g_game || (auraChance > 0.0f && !statusEffectChanceOf(auraChance)))
        return;
    if (auraOnlyNearPlayer && g_game->distanceToNearestPlayer(owner.position) > currentSettings().npcInViewDistance)
        return;
    std::vector<Entity*> found;
    if (auraProjectileSpeedMult > 0.0f)
    {
        // A factor of 0.5 slows a projectile at 1.0 and leaves one at 0.3 alone; a factor above 1
        // is set whatever the current one is.
        const float m = auraProjectileSpeedMult;
        g_game->findEntities(&owner, auraDistance, EntityQueryFlags::Projectiles, owner.position, false, found);
        // An aura slows projectiles down; it never speeds one up to its factor.
        for (Entity* entity : found)
            if (auto* projectile = dynamic_cast<Projectile*>(entity); projectile && (m > 1.0f || projectile->speedFactor >= m))
                projectile->speedFactor = m;
    }
    if (!auraStatusEffect)
        return;

    using namespace EntityQueryFlags;
    const bool grouped = belongsToGroup(owner);
    const uint32_t sentientsOnly = auraSentientsOnly ? Targetable : 0u;
    uint32_t flags = 0;
    // The first setting that fits decides, so an offensive aura does not reach friends even if
    // auraFriends is set too. Settings for friends and pets need a group.
    if (auraOffensive)
        flags = Enemies | Alive;
    else if (auraFriends && grouped)
        flags = Liked | NotSource | Alive | sentientsOnly;
    else if (auraPets && grouped)
        flags = Liked | NotSource | Alive | Pets | sentientsOnly;
    else if (auraAll)
        flags = Any | sentientsOnly;
    else if (grouped)
        flags = NeutralOrBetter | NotSource;
    if (flags == 0)
        return;
    g_game->findEntities(&owner, auraDistance, flags, owner.position, false, found);
    for (Entity* entity : found)
        if (auto* recipient = dynamic_cast<Sentient*>(entity); recipient && !recipient->isStar())
            recipient->addStatusEffect(auraStatusEffect, &owner, getLevel(), 0);
}

void StatusEffect::wearItem(Sentient& owner)
{
    Item* item = randomEquippedItem(owner);
    if (!item || item->isBoardingSkill())
        return;
    // One point of wear, twice for an item the holder cannot use; a broken item is announced.
    item->damageDurability(1, &owner, false);
}

void StatusEffect::healItem(Sentient& owner)
{
    if (Item* item = randomEquippedItem(owner))
        item->repairFully(&owner);
}

// ---------------------------------------------------------------------------------------------
// Bonuses to the holder

bool StatusEffect::givesBonuses() const
{
    if (ended || !appliesNow())
        return false;
    return !itemSetEffect || (holder && holder->isItemSetComplete(this));
}

void StatusEffect::getFlatBonus(int32_t stat, int32_t pass, double& value) const
{
    if (stat < 0 || stat >= StatCount || !givesBonuses())
        return;
    // Pass 0 takes the attributes alone. Pass 1 takes the other stats as well, except the Thrust
    // of an effect with autoCalcMovementMult, which getPercentBonus turns into Movement.
    if ((pass == 0 && statusEffectIsAttribute(stat)) ||
        (pass == 1 && !(stat == CharacterStat::Thrust && autoCalcMovementMult != 0.0f)))
        value += statChange.get(stat);
    // Overwrites the sum in place of adding to it, so what was added before is lost.
    if (pass == 1 && stat == CharacterStat::Movement && cantMove)
        value = 0.0;
}

float StatusEffect::getPercentBonus(int32_t stat) const
{
    if (stat < 0 || stat >= StatCount || !givesBonuses())
        return 0.0f;
    // The effect's Thrust is taken as a share of the holder's: 30 of 120 gives 0.25, cut to
    // autoCalcMovementMult when that is lower. With no Thrust the usual multiplier below is used,
    // which avoids dividing by 0.
    if (stat == CharacterStat::Movement && autoCalcMovementMult > 0.0f && holder)
    {
        const int32_t thrust = holder->getStat(CharacterStat::Thrust);
        if (thrust > 0)
            return std::min(autoCalcMovementMult, static_cast<float>(statChange.get(CharacterStat::Thrust)) /
                                                      static_cast<float>(thrust));
    }
    // Multipliers are stored in thousandths, so 150 means 0.15.
    return static_cast<float>(statMult.get(stat)) / 1000.0f;
}

void StatusEffect::addDamageBonuses(int32_t phase, DamageList& damage)
{
    if (!givesBonuses())
        return;
    if (phase == 1)
    {
        damage.add(DamageType::Physical, statChange.get(CharacterStat::MinDamage),
                   statChange.get(CharacterStat::MaxDamage));
        return;
    }
    if (phase != 3 || !holder)
        return;
    const bool elemental = extraMinDamagePercentElemental >= 1 || extraMaxDamagePercentElemental >= 1;
    bool typed = false;
    for (int32_t t = 0; t < DamageType::Count; ++t)
        typed = typed || extraMinDamagePercent[static_cast<size_t>(t)] >= 1 ||
                extraMaxDamagePercent[static_cast<size_t>(t)] >= 1;
    if (!elemental && !typed)
        return;
    // The percentages are taken from the holder's own base damage and not from the list handed in,
    // so amounts added to that list earlier do not raise them.
    DamageList base;
    holder->addBaseDamage(base);
    int32_t baseMin = 0;
    int32_t baseMax = 0;
    base.getTotals(baseMin, baseMax);
    const auto addPercent = [&](int32_t type, int32_t minPercent, int32_t maxPercent) {
        // Each bound is rounded down by itself: 25% of a base of 18 is 4.5 and adds 4.
        damage.add(type, floorToInt(static_cast<float>(minPercent) * static_cast<float>(baseMin) * 0.01f),
                   floorToInt(static_cast<float>(maxPercent) * static_cast<float>(baseMax) * 0.01f));
    };
    for (int32_t t = 0; t < DamageType::Count; ++t)
    {
        const int32_t low = extraMinDamagePercent[static_cast<size_t>(t)];
        const int32_t high = extraMaxDamagePercent[static_cast<size_t>(t)];
        if (low >= 1 || high >= 1)
            addPercent(t, low, high);
    }
    if (elemental && g_randomSystem)
    {
        // The element is drawn anew on each call and kept in elementalType, so asking for the
        // bonuses changes the effect.
        elementalType = FirstElement + g_randomSystem->randomInt(ElementCount, 0);
        addPercent(elementalType, extraMinDamagePercentElemental, extraMaxDamagePercentElemental);
    }
}

float StatusEffect::getDamagePercent(int32_t type) const
{
    if (type < 0 || type >= DamageType::Count || !givesBonuses())
        return 0.0f;
    float percent = damageMult[static_cast<size_t>(type)];
    // Physical also gets the MaxDamage multiplier, from thousandths: 0.1 with a stored 50 gives
    // 0.15.
    if (type == DamageType::Physical)
        percent += static_cast<float>(statMult.get(CharacterStat::MaxDamage)) / 1000.0f;
    return percent;
}

float StatusEffect::getDynamicFlatBonus(int32_t stat) const
{
    // The four dynamic getters test the end and the range of the index and do not ask
    // givesBonuses, so raid and item set conditions do not hold them back.
    return ended || !isDynamic(stat) ? 0.0f : dynamicStatChange[static_cast<size_t>(stat)];
}

float StatusEffect::getDynamicPercentBonus(int32_t stat) const
{
    return ended || !isDynamic(stat) ? 0.0f : dynamicStatMult[static_cast<size_t>(stat)];
}

float StatusEffect::getDefensiveFlatBonus(int32_t stat) const
{
    return ended || !isDynamic(stat) ? 0.0f : defendingDynamicStatChange[static_cast<size_t>(stat)];
}

float StatusEffect::getDefensivePercentBonus(int32_t stat) const
{
    return ended || !isDynamic(stat) ? 0.0f : defendingDynamicStatMult[static_cast<size_t>(stat)];
}
