/*
 * Fills a status effect from its database definition and then answers questions about the running
 * effect. Loading goes through tables that pair a key with a member, interleaved with keys
 * composed from a word and a stat or damage type name, and ends with the stat arrays, effect
 * models, nested aura effects and success effect. Numbers that grow with the level are a base
 * value plus a per-level amount from a second entry, so the level and both entries must be in
 * place before values are read. Afterwards the object carries running state: reduceHealthChange
 * can lower the level and mark the effect ended, which sameEffect respects, and scaleByStrength
 * weakens amounts as the current strength drops.
 */
#include "model/StatusEffectBase.h"

#include "core/Database.h"
#include "core/Log.h"
#include "core/NumericUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/KeyTable.h"
#include "definitions/SettingsEnumerations.h"
#include "model/EntityBase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace
{
using S = StatusEffectBase;
using OwnInt = OwnIntField<S>;
using OwnFloat = OwnFloatField<S>;
using StatusEffectBaseEnum = EnumField<S>;

// The plain keys of a definition in the order they are read. Stat arrays, the strength left, the
// effect models, the aura and the success effect follow in the steps of initFromDatabase.
const MixedKeyRow<S> leadingRows[] = {
    {"TickTime", OwnFloat{&S::tickTime}},
    {"RandomizeTickTime", OwnFloat{&S::randomizeTickTime}},
    {"TotalTime", OwnFloat{&S::totalTime}},
    {"HealthChange", OwnFloat{&S::healthChange}},
    {"HealthChangeInflation", OwnFloat{&S::healthChangeInflation}},
    {"HealthChangePercent", OwnFloat{&S::healthChangePercent}},
    {"DamageType", StatusEffectBaseEnum{&S::damageType, &damageTypeFromName}},
    {"DamageOthersRange", OwnFloat{&S::damageOthersRange}},
    {"PowerChange", OwnFloat{&S::powerChange}},
    {"PowerChangePercent", OwnFloat{&S::powerChangePercent}},
    {"isPowerRegen", &S::isPowerRegen},
    {"ShieldsChangePercent", OwnFloat{&S::shieldsChangePercent}},
    {"ArmorPlatingChangePercent", OwnFloat{&S::armorPlatingChangePercent}},
    {"StaminaChange", OwnFloat{&S::staminaChange}},
    {"BasicRegen", &S::basicRegen},
    {"Public", &S::isPublic},
    {"Forever", &S::forever},
    {"EffectType", StatusEffectBaseEnum{&S::effectType, &statusEffectTypeFromName}},
    {"CombinedStatusEffect", &S::combinedStatusEffect},
    {"GroupName", &S::groupName},
    {"StatusType", StatusEffectBaseEnum{&S::statusType, &statusTypeFromName}},
    {"RemoveOnEvent", StatusEffectBaseEnum{&S::removeOnEvent, &simpleEventFromName}},
    {"MustFocus", &S::mustFocus},
    {"MustPartiallyFocus", &S::mustPartiallyFocus},
    {"MustRemainUnknown", &S::mustRemainUnknown},
    {"MustHaveNoEnemy", &S::mustHaveNoEnemy},
    {"MustHaveLeader", &S::mustHaveLeader},
    {"MustHavePower", &S::mustHavePower},
    {"MustHaveInflicter", &S::mustHaveInflicter},
    {"PrintFailure", &S::printFailure},
    {"DamageOnHit", OwnInt{&S::damageOnHit}},
    {"DamageOnHitPercent", OwnFloat{&S::damageOnHitPercent}},
    {"DamageOnHitRange", OwnFloat{&S::damageOnHitRange}},
    {"CantAttack", &S::cantAttack},
    {"CantSee", &S::cantSee},
    {"CantUseSkills", &S::cantUseSkills},
    {"CantUseSpells", &S::cantUseSpells},
    {"CantMove", &S::cantMove},
    {"CantFightNpcs", &S::cantFightNpcs},
};

// Read after the entity states and before the extra damage per damage type. The strength read here
// is the full strength; loadFromEntry copies it into currentStrength once all rows are done.
const MixedKeyRow<S> middleRows[] = {
    {"DamageBreaks", &S::damageBreaks},
    {"SkillUseBreaks", &S::skillUseBreaks},
    {"AttackedBreaks", &S::attackedBreaks},
    {"PowerLeechPerHit", OwnInt{&S::powerLeechPerHit}},
    {"PowerBurnPerHitPercent", OwnFloat{&S::powerBurnPerHitPercent}},
    {"StaminaBurnPerHitPercent", OwnFloat{&S::staminaBurnPerHitPercent}},
    {"Strength", OwnInt{&S::strength}},
    {"AbsorbDamage", OwnInt{&S::absorbDamage}},
    {"AbsorbAllDamage", &S::absorbAllDamage},
    {"AbsorbDamageAwayFromPlayer", OwnFloat{&S::absorbDamageAwayFromPlayer}},
    {"AbsorbDamagePercent", OwnFloat{&S::absorbDamagePercent}},
    {"AbsorbTrapDamageOnly", &S::absorbTrapDamageOnly},
};

// Read between the two loops over the damage types: after the extra minimum and maximum damage,
// before the damage multipliers.
const MixedKeyRow<S> elementalRows[] = {
    {"ExtraMinDamagePercentElemental", OwnInt{&S::extraMinDamagePercentElemental}},
    {"ExtraMaxDamagePercentElemental", OwnInt{&S::extraMaxDamagePercentElemental}},
    {"LifeSteal", OwnFloat{&S::lifeSteal}},
    {"RemoveOnDeath", &S::removeOnDeath},
};

// The last table, read before the steps that depend on it: aura decides whether buildAuraEffects
// does anything, and checkSuccess whether a success effect is looked up.
const MixedKeyRow<S> trailingRows[] = {
    {"Aura", &S::aura},
    {"AuraOffensive", &S::auraOffensive},
    {"AuraFriends", &S::auraFriends},
    {"AuraPets", &S::auraPets},
    {"AuraSentientsOnly", &S::auraSentientsOnly},
    {"AuraAll", &S::auraAll},
    {"AuraOnlyNearPlayer", &S::auraOnlyNearPlayer},
    {"AuraProjectileSpeedMult", &S::auraProjectileSpeedMult},
    {"AuraChance", &S::auraChance},
    {"OnHitEffectModelName", &S::onHitEffectModelName},
    {"WhenHitEffectModelName", &S::whenHitEffectModelName},
    {"EffectTime", &S::effectTime},
    {"Alpha", &S::alpha},
    {"ItemSetEffect", &S::itemSetEffect},
    {"OnlyWhenRaiding", &S::onlyWhenRaiding},
    {"OnlyWhenBeingRaided", &S::onlyWhenBeingRaided},
    {"InformOthers", &S::informOthers},
    {"OnHitSkill", &S::onHitSkill},
    {"WhenHitSkill", &S::whenHitSkill},
    {"WhenMissedSkill", &S::whenMissedSkill},
    {"WhenKilledSkill", &S::whenKilledSkill},
    {"SkillChance", OwnFloat{&S::skillChance}},
    {"StrengthTime", OwnFloat{&S::strengthTime}},
    {"StrengthEffectEasy", &S::strengthEffectEasy},
    {"StrengthEffectHard", &S::strengthEffectHard},
    {"CheckSuccess", &S::checkSuccess},
    {"ItemDamageChance", &S::itemDamageChance},
    {"ItemHealChance", &S::itemHealChance},
    {"CanAddToDead", &S::canAddToDead},
    {"FactionChange", &S::factionChange},
    {"ModelChange", &S::modelChange},
    {"StartSound", &S::startSound},
    {"EndSound", &S::endSound},
    {"Save", &S::save},
    {"Hide", &S::hide},
    {"EntityName", &S::entityName},
    {"EntityNamePrefix", &S::entityNamePrefix},
    {"EntityNameSuffix", &S::entityNameSuffix},
    {"CanEat", &S::canEat},
    {"MaxCount", &S::maxCount},
    {"ShowSurface", &S::showSurface},
    {"AllowsPlayerToAttack", &S::allowsPlayerToAttack},
    {"DisallowsPlayerToAttack", &S::disallowsPlayerToAttack},
    {"GroundMovementOnly", &S::groundMovementOnly},
    {"AnimateOnly", &S::animateOnly},
    {"Pet", &S::pet},
    {"HideFromMiniMap", &S::hideFromMiniMap},
    {"Drunk", &S::drunk},
    {"InCivilWar", &S::inCivilWar},
    {"MaxHealthPercent", &S::maxHealthPercent},
    {"AutoCalcMovementMult", &S::autoCalcMovementMult},
    {"Boarder", &S::boarder},
    {"Genocide", &S::genocide},
    {"StopsConstruction", &S::stopsConstruction},
};

// The keys made of a word and a value name, spelt once for the whole program.
struct ComposedKeys
{
    std::array<std::string, S::StatCount> statChange;
    std::array<std::string, S::StatCount> statMult;
    std::array<std::string, S::DynamicStatCount> dynamicStatChange;
    std::array<std::string, S::DynamicStatCount> dynamicStatMult;
    std::array<std::string, S::DynamicStatCount> defendingDynamicStatChange;
    std::array<std::string, S::DynamicStatCount> defendingDynamicStatMult;
    std::array<std::string, DamageType::Count> extraMinDamagePercent;
    std::array<std::string, DamageType::Count> extraMaxDamagePercent;
    std::array<std::string, DamageType::Count> damageMult;

    // Each array is indexed by the same number as the name table it is built from, so the key at
    // index s belongs to stat s. A name "X" gives "StatChangeX" and "StatMultX". The name tables
    // therefore need at least as many entries as the matching count, in the order of the
    // enumeration.
    ComposedKeys()
    {
        for (int32_t s = 0; s < S::StatCount; ++s)
        {
            statChange[s] = std::string("StatChange") + characterStatNames[s];
            statMult[s] = std::string("StatMult") + characterStatNames[s];
        }
        for (int32_t d = 0; d < S::DynamicStatCount; ++d)
        {
            dynamicStatChange[d] = std::string("DynamicStatChange") + dynamicCharacterStatNames[d];
            dynamicStatMult[d] = std::string("DynamicStatMult") + dynamicCharacterStatNames[d];
            defendingDynamicStatChange[d] = std::string("DefendingDynamicStatChange") + dynamicCharacterStatNames[d];
            defendingDynamicStatMult[d] = std::string("DefendingDynamicStatMult") + dynamicCharacterStatNames[d];
        }
        for (int32_t t = 0; t < DamageType::Count; ++t)
        {
            extraMinDamagePercent[t] = std::string("ExtraMinDamagePercent") + damageTypeNames[t];
            extraMaxDamagePercent[t] = std::string("ExtraMaxDamagePercent") + damageTypeNames[t];
            damageMult[t] = std::string("DamageMult") + damageTypeNames[t];
        }
    }
};

const ComposedKeys& composedKeys()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and loading many effects does not join the strings again.
    static const ComposedKeys keys;
    return keys;
}

// Rounds towards zero on both sides: 1.5 becomes 1 and -1.5 becomes -1. Using floor alone would
// turn -1.5 into -2 and make small penalties larger than small bonuses.
int32_t statusEffectBaseTruncated(float value)
{
    return value < 0.0f ? ceilToInt(value) : floorToInt(value);
}

// The value of one point of an item attribute; 0 before the settings exist.
float pointValue(int32_t attribute)
{
    return g_gameSettings ? g_gameSettings->valueEachPoint[static_cast<size_t>(attribute)] : 0.0f;
}

// An index outside the array counts as not positive, so the caller needs no size check of its own.
bool positiveAt(const std::vector<float>& values, int32_t index)
{
    return index >= 0 && index < static_cast<int32_t>(values.size()) && values[static_cast<size_t>(index)] > 0.0f;
}
}

StatusEffectBase::~StatusEffectBase() = default;

// The timer list holds the addresses of this object's own timers, so a memberwise copy would still
// point into the source object. The four dynamic arrays get their full size here because
// readStatArrays indexes them directly and never resizes them.
StatusEffectBase::StatusEffectBase()
    : timers{&totalTimer, &tickTimer}, statChange(StatCount), statMult(StatCount),
      dynamicStatChange(DynamicStatCount, 0.0f), dynamicStatMult(DynamicStatCount, 0.0f),
      defendingDynamicStatChange(DynamicStatCount, 0.0f), defendingDynamicStatMult(DynamicStatCount, 0.0f)
{
}

std::unique_ptr<StatusEffectBase> StatusEffectBase::make()
{
    return std::make_unique<StatusEffectBase>();
}

// The base value plus the per-level value for each level above the first. With a base of 10, 3 per
// level and level 4 the result is 10 + 3 * 3 = 19. Level 1 and below give the base alone, and
// without an entry the result is 0.
int32_t StatusEffectBase::levelInt(std::string_view key) const
{
    if (!entry)
        return 0;
    int64_t value = entry->getInt(key);
    // Multiplied in 64 bits, since a large per-level value times a high level can exceed 32 bits;
    // the sum is then clamped instead of wrapping round.
    if (perLevelEntry && level > 1)
        value += static_cast<int64_t>(perLevelEntry->getInt(key)) * (int64_t(level) - 1);
    return clampToInt(value);
}

// The same rule as levelInt for fractions, without a clamp: a base of 0.5 and 0.25 per level give
// 1.0 at level 3.
float StatusEffectBase::levelFloat(std::string_view key) const
{
    if (!entry)
        return 0.0f;
    float value = entry->getFloat(key, 0.0f);
    if (perLevelEntry && level > 1)
        value += perLevelEntry->getFloat(key, 0.0f) * static_cast<float>(int64_t(level) - 1);
    return value;
}

// Expects entry to refer to the same definition already, because levelInt, levelFloat and
// buildAuraEffects read through entry, while the tables are handed newEntry. With null only the
// per-level entry is dropped; the other members keep their values.
void StatusEffectBase::loadFromEntry(DatabaseEntry* newEntry)
{
    perLevelEntry = nullptr;
    if (!newEntry)
        return;
    const DatabaseEntry& source = *newEntry;

    // The per-level keys below read through it.
    const std::string perLevelName = source.getString("PerLevel");
    if (g_database && !perLevelName.empty())
        perLevelEntry = g_database->findEntry(perLevelName);
    name = source.getString("Name");
    desc = source.getString("Desc");

    KeyTable::readRows(source, *this, leadingRows);
    std::vector<std::string> states;
    source.getStringList("EntityState", states, true, false);
    // Several states combine into one mask with a bit per state, so a state numbered 3 adds the
    // value 8. The mask restarts at 0 so that states of an earlier definition do not linger. The
    // remainder keeps the shift below 32, as shifting a 32-bit value further is undefined.
    entityState = 0;
    for (const std::string& state : states)
        entityState |= 1u << (static_cast<uint32_t>(entityStateFromName(state)) % 32u);
    KeyTable::readRows(source, *this, middleRows);
    const ComposedKeys& keys = composedKeys();
    for (int32_t t = 0; t < DamageType::Count; ++t)
    {
        extraMinDamagePercent[static_cast<size_t>(t)] = getInt(keys.extraMinDamagePercent[static_cast<size_t>(t)]);
        extraMaxDamagePercent[static_cast<size_t>(t)] = getInt(keys.extraMaxDamagePercent[static_cast<size_t>(t)]);
    }
    KeyTable::readRows(source, *this, elementalRows);
    for (int32_t t = 0; t < DamageType::Count; ++t)
        damageMult[static_cast<size_t>(t)] = getFloat(keys.damageMult[static_cast<size_t>(t)]);
    KeyTable::readRows(source, *this, trailingRows);

    readStatArrays();
    // A freshly loaded effect has its full strength, so scaleByStrength returns amounts unchanged
    // until currentStrength moves away from strength.
    currentStrength = strength;

    source.getStringList("EffectModelName", effectModelName, true, false);
    source.getStringList("EffectTagName", effectTagName, true, false);
    // Models and tags belong together by position. If the counts differ the pairs cannot be
    // trusted, so both lists are emptied and the rest of the definition still loads.
    if (effectModelName.size() != effectTagName.size())
    {
        logPrint(LogError, "Effect name count doesn't match tag count in %s", source.name().c_str());
        effectModelName.clear();
        effectTagName.clear();
    }

    buildAuraEffects();
    // Reset before the check, so that reloading with a definition that has no success check does
    // not keep the previous effect.
    successEndEffect = nullptr;
    if (checkSuccess)
        KeyTable::readEntry(source, "SuccessEndEffect", successEndEffect);
}

void StatusEffectBase::readStatArrays()
{
    // Cleared first, so that loading another definition does not add to the old values.
    statChange.clear();
    statMult.clear();
    std::fill(dynamicStatChange.begin(), dynamicStatChange.end(), 0.0f);
    std::fill(dynamicStatMult.begin(), dynamicStatMult.end(), 0.0f);
    std::fill(defendingDynamicStatChange.begin(), defendingDynamicStatChange.end(), 0.0f);
    std::fill(defendingDynamicStatMult.begin(), defendingDynamicStatMult.end(), 0.0f);

    const ComposedKeys& keys = composedKeys();
    for (int32_t s = 0; s < StatCount; ++s)
    {
        statChange.add(s, getInt(keys.statChange[static_cast<size_t>(s)]));
        // Multipliers are stored as whole thousandths, with the rest cut off towards zero: 0.25
        // becomes 250 and -0.0015 becomes -1. Code that reads statMult has to divide by 1000 to
        // get the factor back. The dynamic multipliers below stay fractions.
        statMult.add(s, statusEffectBaseTruncated(getFloat(keys.statMult[static_cast<size_t>(s)]) * 1000.0f));
    }
    for (size_t d = 0; d < static_cast<size_t>(DynamicStatCount); ++d)
    {
        dynamicStatChange[d] += getFloat(keys.dynamicStatChange[d]);
        dynamicStatMult[d] += getFloat(keys.dynamicStatMult[d]);
        defendingDynamicStatChange[d] += getFloat(keys.defendingDynamicStatChange[d]);
        defendingDynamicStatMult[d] += getFloat(keys.defendingDynamicStatMult[d]);
    }
}

// Builds the effect that the aura hands out as an object of its own, and a second one from that
// effect's per-level entry if it has one. Old results are dropped first, so an effect without an
// aura ends with null pointers and distance 0. This object owns both nested effects.
void StatusEffectBase::buildAuraEffects()
{
    auraEffect.reset();
    auraPerLevelEffect.reset();
    auraDistance = 0.0f;
    auraStatusEffect = nullptr;
    if (!aura)
        return;
    auraDistance = getFloat("AuraDistance");
    KeyTable::readEntry(*entry, "AuraStatusEffect", auraStatusEffect);
    // Auras can name effects that have auras themselves, even in a circle, so nesting stops at
    // MaxAuraDepth. At that depth auraStatusEffect is set while auraEffect stays null, so one
    // being set does not imply the other.
    if (!auraStatusEffect || auraDepth >= MaxAuraDepth)
        return;
    auraEffect = make();
    // The depth must be written before the definition is set, because loading the nested effect
    // may build its own aura and compares this depth with the limit.
    auraEffect->auraDepth = auraDepth + 1;
    auraEffect->setDefinition(auraStatusEffect, 1);
    if (DatabaseEntry* perLevel = auraEffect->perLevelEntry)
    {
        auraPerLevelEffect = make();
        auraPerLevelEffect->auraDepth = auraDepth + 1;
        // The per-level entry is loaded like an ordinary definition at level 1, so its members
        // hold the plain amounts added per level.
        auraPerLevelEffect->setDefinition(perLevel, 1);
    }
}

// An ended effect matches nothing, not even itself. Effects of different types never match;
// OnlyOneExact requires the identical definition entry, while the other types need only an equal
// group name, whatever their definitions.
bool StatusEffectBase::sameEffect(const StatusEffectBase* other) const
{
    if (!other || ended || other->ended)
        return false;
    if (effectType != other->effectType)
        return false;
    if (effectType == StatusEffectType::OnlyOneExact)
        return entry == other->entry;
    return groupName == other->groupName;
}

// Factor for an effect of the given strength level against a target's level. Below the strength
// level it changes linearly: strength 10, target 8 and an easy value of 1.1 give 1 + 2 * 0.1 =
// 1.2. Equal levels give exactly 1.
float StatusEffectBase::strengthFactor(float strengthLevel, int32_t targetLevel) const
{
    const float target = static_cast<float>(targetLevel);
    if (target < strengthLevel)
        return 1.0f + (strengthLevel - target) * (strengthEffectEasy - 1.0f);
    if (target == strengthLevel)
        return 1.0f;
    // Against a higher target the hard value is applied once per whole level above the rounded-up
    // strength, and the fraction of the strength level adds a share of the easy value. Strength
    // 10.5, target 13, easy 1.1 and hard 0.9 give 0.9 squared * (1 + 0.5 * 0.1) = 0.8505.
    const float fraction = fractionPart(strengthLevel);
    const int64_t above = static_cast<int64_t>(targetLevel) - ceilToInt(strengthLevel);
    // Clamped while still 64 bits wide, so that extreme levels cannot overflow the narrower
    // exponent.
    const int32_t exponent = static_cast<int32_t>(std::clamp<int64_t>(above, -1000000, 1000000));
    return powInt(strengthEffectHard, exponent) * (1.0f - (1.0f - fraction) * (1.0f - strengthEffectEasy));
}

bool StatusEffectBase::canAffect(const EntityBase* entity) const
{
    if (!entity)
        return false;
    if (groundMovementOnly && (!entity->canMove() || entity->canFly()))
        return false;
    if (animateOnly && entity->isInanimate())
        return false;
    // Only the three bans together count as a stun. An effect that merely stops movement still
    // reaches an entity that cannot be stunned.
    if (cantAttack && cantUseSkills && cantMove && !entity->canBeStunned())
        return false;
    return true;
}

// Works only on effects that take health, where healthChange is negative; a positive amount moves
// it towards zero. The level falls along with it: -30 at level 3 reduced by 12 leaves -18, and 18
// / 10 rounded up gives level 2. Reaching zero or more ends the effect.
void StatusEffectBase::reduceHealthChange(float amount)
{
    if (healthChange >= 0.0f)
        return;
    // The health change per level must be taken before healthChange is altered, or the new level
    // would be measured against the reduced value. At level 0 there is no share and the level
    // stays as it is.
    const float share = level != 0 ? healthChange / static_cast<float>(level) : 0.0f;
    healthChange += amount;
    if (share != 0.0f)
        level = ceilToInt(healthChange / share);
    if (healthChange >= 0.0f)
        ended = true;
}

void StatusEffectBase::cureDamageType(int32_t type, float amount)
{
    if (damageType == type)
        reduceHealthChange(amount);
}

// Scales an amount by the strength left: 25 of 100 turns 8 into 2. The equality test comes first
// so that an effect with no strength, where both values are 0, keeps its full amount instead of
// getting 0 or dividing by zero.
float StatusEffectBase::scaleByStrength(float amount) const
{
    if (currentStrength == strength)
        return amount;
    if (strength < 1)
        return 0.0f;
    return static_cast<float>(currentStrength) / static_cast<float>(strength) * amount;
}

float StatusEffectBase::getItemValue() const
{
    // Only complete ticks count: 10 seconds with a tick every 3 give 3 ticks. A tick time of 0
    // gives no ticks, which also avoids the division.
    const float ticks = tickTime > 0.0f ? std::floor(totalTime / tickTime) : 0.0f;
    float value = pointValue(ItemAttribute::HealthChangeOverTime) * healthChange * ticks +
                  ticks * pointValue(ItemAttribute::PowerChangeOverTime) * powerChange;

    // Lasting changes are worth their value per minute of the effect.
    struct Worth
    {
        int32_t firstStat;
        int32_t statCount;
        int32_t attribute;
    };
    // Each row covers statCount consecutive stats from firstStat, all valued by one attribute. The
    // rows of six rely on the enumeration keeping those stats next to each other.
    static constexpr Worth worths[] = {
        {CharacterStat::Strength, 6, ItemAttribute::TemporaryAttribute},
        {CharacterStat::ResistancePhysical, 6, ItemAttribute::TemporaryResistance},
        {CharacterStat::MagicChance, 1, ItemAttribute::TemporaryMagicChance},
        {CharacterStat::HealthRegen, 1, ItemAttribute::TemporaryHealthRegen},
        {CharacterStat::ShieldsRegen, 1, ItemAttribute::TemporaryShieldsRegen},
        {CharacterStat::ArmorRegen, 1, ItemAttribute::TemporaryArmorRegen},
        {CharacterStat::Thrust, 1, ItemAttribute::TemporaryThrust},
    };
    // A stat change of 4 lasting 90 seconds, at 2 per point, adds 4 * 2 * 1.5 = 12.
    const float minutes = totalTime / 60.0f;
    for (const Worth& worth : worths)
        for (int32_t s = worth.firstStat; s < worth.firstStat + worth.statCount; ++s)
            value += static_cast<float>(statChange.get(s)) * pointValue(worth.attribute) * minutes;
    return value;
}

// One of the three multipliers above 0 is enough. The flat values in dynamicStatChange are not
// consulted, here or in the two methods below.
bool StatusEffectBase::canCriticalHit() const
{
    return positiveAt(dynamicStatMult, DynamicCharacterStat::CriticalHit) ||
           positiveAt(dynamicStatMult, DynamicCharacterStat::CriticalHeal) ||
           positiveAt(dynamicStatMult, DynamicCharacterStat::MagicCriticalHit);
}

bool StatusEffectBase::canCrushingBlow() const
{
    return positiveAt(dynamicStatMult, DynamicCharacterStat::CrushingBlow) ||
           positiveAt(dynamicStatMult, DynamicCharacterStat::MagicCrushingBlow);
}

bool StatusEffectBase::canDeepWound() const
{
    return positiveAt(dynamicStatMult, DynamicCharacterStat::DeepWounds);
}

// These numbers anchor the stat ranges in getItemValue, such as 6 to 11 for the attributes and 99
// to 104 for the resistances. Renumbering one of these stats stops the build instead of quietly
// valuing the wrong ones.
static_assert(CharacterStat::Strength == 6 && CharacterStat::HealthRegen == 92 &&
              CharacterStat::ResistancePhysical == 99 && CharacterStat::MagicChance == 107 &&
              CharacterStat::Thrust == 139 && CharacterStat::ShieldsRegen == 144 &&
              CharacterStat::ArmorRegen == 147);
// Pins two of the indices that canCriticalHit uses in dynamicStatMult, for the same reason.
static_assert(DynamicCharacterStat::CriticalHeal == 13 && DynamicCharacterStat::MagicCriticalHit == 21);
