// The creature's stat computation: the four passes of updateStats over class, attributes, level,
// hull, equipment, skills, status effects and covenant, the values derived from the class, the
// dynamic stats computed on demand, and the choice of character class.
//
// Rounding follows single-precision rules: the per-attribute terms are floored, the percentage pass
// rounds up, and the sums of flat bonuses are cut toward zero when they are stored.
#include "server/creatures/Sentient.h"

#include "core/Log.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/Hull.h"
#include "definitions/SkillDefinition.h"
#include "model/DamageList.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Skill.h"
#include "server/creatures/EquippedItems.h"
#include "server/creatures/SkillList.h"
#include "server/creatures/StatusEffect.h"
#include "server/objects/Item.h"

#include <array>
#include <cmath>
#include <limits>

namespace
{
// The attributes and their stored bases are walked with one offset, so both runs of stats must
// hold this many entries in the same order.
constexpr int32_t AttributeCount = 6;
constexpr int32_t FirstDerivedStat = CharacterStat::Skill1; // passes 1 to 3 walk from here
constexpr int32_t ResistanceCount = DamageType::Count;

// Which stats take bonuses in which pass, the one table of the computation. The stored values
// never do; MaxPower does not either while the class fixes it (a "MaxPower" above 0).
struct StatRange
{
    // Both ends are part of the range; a single stat has first equal to last.
    int32_t first;
    int32_t last;
};
constexpr StatRange storedStats[] = {
    {CharacterStat::BaseStrength, CharacterStat::BaseCaptain},
    {CharacterStat::Skill1, CharacterStat::Skill60},
    {CharacterStat::Power, CharacterStat::Power},
    {CharacterStat::Level, CharacterStat::XpNeeded},
    {CharacterStat::Class, CharacterStat::SkillPointsLeft},
};

// Turns the ranges into one flag per stat, so takesStatBonus needs a single lookup. It runs at
// compile time, where a range reaching past the table would stop the build.
constexpr std::array<bool, CharacterStat::Num> makeStoredTable()
{
    std::array<bool, CharacterStat::Num> table{};
    for (const StatRange& range : storedStats)
        for (int32_t stat = range.first; stat <= range.last; ++stat)
            table[static_cast<size_t>(stat)] = true;
    return table;
}
constexpr std::array<bool, CharacterStat::Num> isStoredStat = makeStoredTable();

bool isAttribute(int32_t stat)
{
    return stat >= CharacterStat::Strength && stat <= CharacterStat::Captain;
}

// The item pass a pass of the creature asks: the items' own values in pass 0, their derived
// values in pass 1; they add nothing flat after the percentages.
bool itemPassOf(int32_t pass, int32_t& itemPass)
{
    // The false result for passes 2 and 3 tells applyStatBonuses to leave the items out, and
    // itemPass is then not written.
    if (pass == 0)
        itemPass = StatPass::Base;
    else if (pass == 1)
        itemPass = StatPass::Derived;
    else
        return false;
    return true;
}

// A sum of flat bonuses as a stat: cut toward zero, held to the 32-bit range.
int32_t storedValue(double value)
{
    // Only a NaN differs from itself. It becomes 0, since converting it to an integer is
    // undefined.
    if (!(value == value))
        return 0;
    const double cut = std::trunc(value);
    // The limits are tested before the cast because casting a double outside the 32-bit range is
    // undefined. Ordinary values are cut toward zero: 3.7 gives 3 and -3.7 gives -3.
    if (cut >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (cut <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(cut);
}

// The signed factor rule: a sum s acts as 1 + s, a negative one as 1 / (1 - s).
float factorOf(float sum)
{
    // 0.5 gives 1.5 and -0.5 gives about 0.67. A sum of -1 gives 0.5, so however large a penalty
    // is, the factor stays above 0 and never flips the sign of a value.
    return sum >= 0.0f ? 1.0f + sum : 1.0f / (1.0f - sum);
}

// Stands in for a missing class, so the formulas can read class values without a null check. Calls
// on the class object itself still need one.
const CharacterClassValues& noClassValues()
{
    static const CharacterClassValues none;
    return none;
}

// A skill the creature may use itself: active (not "Passive"), its stats and equipment met.
bool isUsableActiveSkill(const Skill* skill, const Sentient& user)
{
    // A null skill or one without a definition gives false, so callers may pass the context of a
    // stat unchecked.
    return skill && skill->definition && !skill->definition->getValues().passive &&
           skill->meetsStatRequirement(&user) && skill->hasRequiredItem(&user);
}
}

// ---------------------------------------------------------------------------------------------
// updateStats and its passes

void Sentient::updateStats(bool refill)
{
    // The order matters: pass 0 finishes the attributes, pass 1 derives values from them and adds
    // flat bonuses, pass 2 applies percentages and pass 3 adds the flat bonuses that percentages
    // must not scale.
    for (int32_t pass = 0; pass < 4; ++pass)
        computeStatsPass(pass, refill);

    // Halved after everything was derived, so the full values still fed the derived ones.
    if (isFragileMode())
        stats.set(CharacterStat::MaxHealth, getStat(CharacterStat::MaxHealth) / 2);
    // From here on the halved Dexterity is what other code reads, including the dynamic stats that
    // scale with it, while Defense and Attack were derived from the full one.
    if (isClumsyMode())
        stats.set(CharacterStat::Dexterity, getStat(CharacterStat::Dexterity) / 2);

    // The member mirrors the stat and must be copied after the halving. Health is only cut down to
    // it here, so a higher maximum does not heal by itself.
    maxHealth = getStat(CharacterStat::MaxHealth);
    if (health > maxHealth)
        health = maxHealth;
    if (getStat(CharacterStat::Power) > getStat(CharacterStat::MaxPower))
        stats.set(CharacterStat::Power, getStat(CharacterStat::MaxPower));
    // A positive multiplier replaces the MaxShields built by the passes. It works on the final
    // maxHealth: 150 health with 0.5 gives 75 shields, rounded up when there is a fraction.
    if (const float mult = getHealthToShieldsMult(); mult > 0.0f)
        stats.set(CharacterStat::MaxShields, ceilToInt(static_cast<float>(maxHealth) * mult));
    if (const float mult = getHealthToArmorPlatingMult(); mult > 0.0f)
    {
        stats.set(CharacterStat::MaxArmorPlating, ceilToInt(static_cast<float>(maxHealth) * mult));
        if (refill)
            stats.set(CharacterStat::ArmorPlating, getStat(CharacterStat::MaxArmorPlating));
    }
    // Runs after MaxShields has its final value, otherwise the shields would be filled to a
    // maximum that still changes.
    if (refill)
    {
        health = maxHealth;
        stats.set(CharacterStat::Shields, getStat(CharacterStat::MaxShields));
    }

    // The damage shown is the whole damage list without a skill or a target.
    DamageList damage;
    // The totals of this list replace the MinDamage and MaxDamage left by the passes.
    addDamageBonuses(nullptr, nullptr, damage);
    int32_t minTotal = 0;
    int32_t maxTotal = 0;
    damage.getTotals(minTotal, maxTotal);
    stats.set(CharacterStat::MinDamage, minTotal);
    stats.set(CharacterStat::MaxDamage, maxTotal);

    // A negative limit means no limit. The stat is lowered before setLight reads it, so the light
    // shown keeps to the limit.
    const float lightLimit = getMaxLightIntensity();
    if (lightLimit >= 0.0f && lightLimit < static_cast<float>(getStat(CharacterStat::LightIntensity)))
        stats.set(CharacterStat::LightIntensity, truncateToInt(lightLimit));
    setLight(baseLightColor, static_cast<float>(getStat(CharacterStat::LightIntensity)));

    const int32_t size = getStat(CharacterStat::Size);
    // Size is in percent, so 150 gives a scale of 1.5. It is read after the passes and so includes
    // their bonuses.
    scale = size == 100 ? 1.0f : static_cast<float>(size) / 100.0f;
    // The factor does not pile up over repeated updates, because pass 1 sets Movement back to
    // baseMovement each time.
    if (flags & EntityFlags::DebugSpeed)
        stats.set(CharacterStat::Movement, getStat(CharacterStat::Movement) * 10);
    // Stored in hundredths to keep two decimals in a whole number: 12.34 becomes 1234. Needs the
    // final AttackSpeed, so it comes after the passes.
    stats.set(CharacterStat::ItemDps, roundToInt(computeItemDps() * 100.0f));
    if (Covenant* covenant = getCovenant())
        covenant->updateLifestoneStats();
}

void Sentient::computeStatsPass(int32_t pass, bool refill)
{
    if (pass == 0)
    {
        // The attributes go through all their bonus passes in this one call, so pass 0 must not
        // run on into the loop below.
        computeAttributes();
        return;
    }
    if (pass == 1)
        computeDerivedValues(refill);
    else if (pass == 2)
        addStrengthToDamage();
    // The values set or changed just above are the starting point for the bonuses of this pass.
    // takesStatBonus filters out the stored stats met on the way.
    for (int32_t stat = FirstDerivedStat; stat < CharacterStat::Num; ++stat)
        applyStatBonuses(stat, pass);
}

void Sentient::computeAttributes()
{
    // The bases and the hull's bonuses, then every pass of bonuses for each attribute in turn.
    for (int32_t a = 0; a < AttributeCount; ++a)
    {
        // One offset picks the attribute and its stored base. The attribute is rebuilt from the
        // base at every update, so earlier bonuses do not accumulate.
        const int32_t attribute = CharacterStat::Strength + a;
        int32_t value = getStat(CharacterStat::BaseStrength + a);
        if (hull)
            value += hull->getStatBonus(attribute);
        stats.set(attribute, value);
    }
    // A separate loop, so every attribute has its starting value before the first bonus is
    // applied. A bonus that reads another attribute finds it finished if it comes earlier in the
    // order and without bonuses if it comes later.
    for (int32_t a = 0; a < AttributeCount; ++a)
        for (int32_t bonusPass = 0; bonusPass < 4; ++bonusPass)
            applyStatBonuses(CharacterStat::Strength + a, bonusPass);
}

// Resets the derived stats to their values before bonuses. Without this restart applyStatBonuses
// would add to the result of the last update. It reads the attributes, so pass 0 must be complete.
void Sentient::computeDerivedValues(bool refill)
{
    const CharacterClassValues& c = characterClass ? characterClass->getValues() : noClassValues();
    const GameSettings& s = currentSettings();
    const int32_t vitality = getStat(CharacterStat::Vitality);
    const int32_t intelligence = getStat(CharacterStat::Intelligence);
    const int32_t spirit = getStat(CharacterStat::Spirit);

    stats.set(CharacterStat::MaxHealth, calcMaxHealth());
    // A negative class value asks for power from Intelligence and Spirit. Zero or more is taken as
    // it is, and above 0 takesStatBonus also keeps bonuses away. basePower is added in each case.
    int32_t maxPower = c.maxPower;
    if (c.maxPower < 0 && characterClass)
        maxPower = characterClass->powerFromIntelligence(
                       intelligence, getSkillBonus(CharacterStat::MaxPower, CharacterStat::Intelligence)) +
                   characterClass->powerFromSpirit(spirit,
                                                   getSkillBonus(CharacterStat::MaxPower, CharacterStat::Spirit));
    stats.set(CharacterStat::MaxPower, maxPower + c.basePower);
    // A negative powerStart stands for the maximum just computed. Without refill the current power
    // is kept, and updateStats cuts it later if it exceeds the maximum.
    if (refill)
        stats.set(CharacterStat::Power, c.powerStart < 0 ? getStat(CharacterStat::MaxPower) : c.powerStart);
    stats.set(CharacterStat::MaxStamina,
              floorToInt(static_cast<float>(vitality) * c.staminaPerVit) + c.staminaBase);
    if (refill)
        stats.set(CharacterStat::Stamina, getStat(CharacterStat::MaxStamina));
    // Adding 0.5 before the floor rounds to the nearest percent, so a scale of 1.25 is stored as
    // 125.
    stats.set(CharacterStat::Size, floorToInt(getSizeScale() * 100.0f + 0.5f));
    const int32_t defense = calcDefense();
    stats.set(CharacterStat::Defense, defense);
    // All five ways to miss start from the same share of the defense before bonuses, rounded up:
    // 0.25 of 30 is 7.5 and gives 8. With simple defense only they start at 0.
    const int32_t missValue =
        isSimpleDefenseOnly() ? 0 : ceilToInt(c.specificMissTypePercent * static_cast<float>(defense));
    for (const int32_t miss : {CharacterStat::Block, CharacterStat::Parry, CharacterStat::Deflection,
                               CharacterStat::Dodge, CharacterStat::Evade})
        stats.set(miss, missValue);
    stats.set(CharacterStat::Attack, calcAttack());
    stats.set(CharacterStat::ECM, 0);
    stats.set(CharacterStat::ECCM, 0);
    stats.set(CharacterStat::Armor, calcArmor());
    stats.set(CharacterStat::Radar, s.baseRadar);
    stats.set(CharacterStat::XpNeeded, s.experienceForNextLevel(getStat(CharacterStat::Level)));
    stats.set(CharacterStat::ReputationPointsNeeded,
              s.reputationForNextLevel(getStat(CharacterStat::ReputationLevel)));
    stats.set(CharacterStat::MinDamage, calcMinDamage());
    stats.set(CharacterStat::MaxDamage, calcMaxDamage());
    // Floored to a whole number of hundredths, as regenerate divides this stat by 100.
    stats.set(CharacterStat::HealthRegen, floorToInt(static_cast<float>(vitality) * c.healthRegenPerVit +
                                                     c.healthRegenPerSpr * static_cast<float>(spirit)));
    stats.set(CharacterStat::PowerRegen, 0);
    stats.set(CharacterStat::ShieldsRegen, 0);
    stats.set(CharacterStat::ArmorRegen, 0);
    stats.set(CharacterStat::Movement, baseMovement);
    // The resistance stats must follow each other in the order of the damage types, since the type
    // index is used as the offset.
    for (int32_t t = 0; t < ResistanceCount; ++t)
        stats.set(CharacterStat::ResistancePhysical + t, calcResistance(CharacterStat::ResistancePhysical + t));
    // Kept in milliseconds: an attack time of 1.5 seconds gives 1500. Bonuses then change this
    // stat, and computeItemDps compares it with the unchanged attack time.
    stats.set(CharacterStat::AttackSpeed, floorToInt(getAttackTime() * 1000.0f));
    stats.set(CharacterStat::LightIntensity, truncateToInt(baseLightIntensity));
    stats.set(CharacterStat::Perception, floorToInt(static_cast<float>(intelligence) * c.perceptionPerInt));
    // Rolled only on a refill, so an ordinary update such as a change of equipment does not draw
    // again.
    if (refill && g_gameSettings)
        stats.set(CharacterStat::Happiness, g_gameSettings->rollHappinessStart());
    stats.set(CharacterStat::Thrust, s.baseThrust);
    stats.set(CharacterStat::PowerLoad, 0);
    stats.set(CharacterStat::MaxPowerLoad, s.baseMaxPowerLoad);
    // Both maxima start from 0 and are built by bonuses, unless updateStats derives them from
    // health afterwards.
    stats.set(CharacterStat::MaxShields, 0);
    stats.set(CharacterStat::MaxArmorPlating, 0);
    if (getHealthToArmorPlatingMult() == 0.0f)
        stats.set(CharacterStat::ArmorPlating, 0);
    // The pod is tested first, so its weight counts even while a hull is set.
    if (isInEscapePod())
        stats.set(CharacterStat::Weight, s.escapePodWeight);
    else if (hull)
        stats.set(CharacterStat::Weight, hull->getWeight());
    else
        stats.set(CharacterStat::Weight, calcWeight());
    for (const int32_t cleared : {CharacterStat::ArmorPiercing, CharacterStat::ExtraMoney,
                                  CharacterStat::ItemsChance, CharacterStat::MagicChance,
                                  CharacterStat::DisarmTrap, CharacterStat::LockPicking})
        stats.set(cleared, 0);
    // Set after the clearing and before the bonuses, so the penalty is a starting value that flat
    // bonuses can offset: -50 with a bonus of 20 gives -30.
    if (isUnluckyMode())
        stats.set(CharacterStat::MagicChance, -50);
    if (isPovertyMode())
    {
        stats.set(CharacterStat::ExtraMoney, -50);
        stats.set(CharacterStat::ItemsChance, -50);
    }
}

// Called at the start of pass 2, so it scales damage that already holds the flat bonuses of pass
// 1, and the percentages then work on the increased value.
void Sentient::addStrengthToDamage()
{
    // Before the percentages, and without a limit.
    const float factor = getStrengthDamageFactor();
    for (const int32_t stat : {CharacterStat::MinDamage, CharacterStat::MaxDamage})
    {
        // The sum is formed in 64 bits and storedValue holds it to the 32-bit range. The added
        // part is cut toward zero: 42 with a factor of 0.25 adds 10, giving 52.
        const int64_t value = getStat(stat);
        const int64_t added = truncateToInt(static_cast<float>(value) * factor);
        stats.set(stat, storedValue(static_cast<double>(value + added)));
    }
}

// Attributes take passes 0, 2 and 3, other stats 1, 2 and 3. The range test must come first
// because the stat indexes the table.
bool Sentient::takesStatBonus(int32_t stat, int32_t pass) const
{
    if (stat < 0 || stat >= CharacterStat::Num || isStoredStat[static_cast<size_t>(stat)])
        return false;
    if (stat == CharacterStat::MaxPower && characterClass && characterClass->getValues().maxPower > 0)
        return false;
    // Each stat takes its early flat bonuses once: attributes in pass 0, the rest in pass 1.
    if (pass == 0)
        return isAttribute(stat);
    if (pass == 1)
        return !isAttribute(stat);
    return pass == 2 || pass == 3;
}

void Sentient::applyStatBonuses(int32_t stat, int32_t pass)
{
    if (!takesStatBonus(stat, pass))
        return;
    if (pass == 2)
    {
        // Percentages from all sources are added before they become one factor, so 0.25 and 0.25
        // give 1.5 and not 1.5625.
        const float sum = sumEffectPercents(stat) + skills->getStatPercent(stat) + inventory->sumPercent(stat, this);
        // A factor of 1 leaves the value as it is (and a large one untouched by float precision).
        if (sum == 0.0f)
            return;
        // Rounds up: 41 with a sum of 0.5 is 61.5 and becomes 62.
        stats.set(stat, ceilToInt(static_cast<float>(getStat(stat)) * factorOf(sum)));
        return;
    }
    // Summed as a double and cut once at the end, so fractions from different sources can add up
    // to a whole point: 0.5 from an effect and 0.5 from a skill give 1.
    double value = getStat(stat);
    adjustDerivedStat(stat, value, pass);
    if (int32_t itemPass = 0; itemPassOf(pass, itemPass))
    {
        float sum = 0.0f;
        inventory->sumStat(stat, itemPass, this, sum);
        value += sum;
    }
    for (const std::unique_ptr<StatusEffect>& effect : statusEffects)
        effect->getFlatBonus(stat, pass, value);
    skills->addStatBonus(stat, pass, value);
    if (const Covenant* covenant = getCovenant())
        covenant->addMemberStatBonus(this, stat, pass, value);
    stats.set(stat, storedValue(value));
}

float Sentient::sumEffectPercents(int32_t stat) const
{
    float sum = 0.0f;
    for (const std::unique_ptr<StatusEffect>& effect : statusEffects)
        sum += effect->getPercentBonus(stat);
    return sum;
}

// ---------------------------------------------------------------------------------------------
// Values derived from the class and the hull

int32_t Sentient::calcMaxHealth() const
{
    // This is the value before bonuses; the later passes can still change it.
    if (isInEscapePod())
        return 1;
    // Structure and the level term are added in 64 bits, so a large healthPerLevel times a high
    // level does not overflow before storedValue limits it.
    int64_t value = hull ? hull->getBaseStructure() : 0;
    if (characterClass)
        value += characterClass->healthFromVitality(getStat(CharacterStat::Vitality),
                                                    getSkillBonus(CharacterStat::MaxHealth, CharacterStat::Vitality)) +
                 int64_t(characterClass->getValues().healthPerLevel) * getStat(CharacterStat::Level);
    return storedValue(static_cast<double>(value));
}

int32_t Sentient::calcDefense() const
{
    const int32_t base = hull ? hull->getDefense() : 0;
    if (!characterClass)
        return base;
    return base + characterClass->defenseFromDexterity(getStat(CharacterStat::Dexterity),
                                                       getSkillBonus(CharacterStat::Defense, CharacterStat::Dexterity));
}

// Unlike the defense, attack has no hull part, so without a class it starts at 0.
int32_t Sentient::calcAttack() const
{
    if (!characterClass)
        return 0;
    return characterClass->attackFromDexterity(getStat(CharacterStat::Dexterity),
                                               getSkillBonus(CharacterStat::Attack, CharacterStat::Dexterity)) +
           characterClass->attackFromSpirit(getStat(CharacterStat::Spirit),
                                            getSkillBonus(CharacterStat::Attack, CharacterStat::Spirit));
}

int32_t Sentient::calcResistance(int32_t stat) const
{
    // Physical and magic resistance get nothing from Spirit and start at 0; bonuses can still
    // raise them.
    if (!characterClass || stat == CharacterStat::ResistancePhysical || stat == CharacterStat::ResistanceMagic)
        return 0;
    const float factor = characterClass->getValues().resistancePerSpr + getSkillBonus(stat, CharacterStat::Spirit);
    // With 0.5 from the class, 0.25 from skills and 21 Spirit the result is 15.75, stored as 15.
    return floorToInt(factor * static_cast<float>(getStat(CharacterStat::Spirit)));
}

// Returns a fraction, not a multiplier: 0.01 per point and 50 Strength give 0.5, meaning half as
// much damage again. Skill bonuses count even without a class.
float Sentient::getStrengthDamageFactor() const
{
    const float perStrength = characterClass ? characterClass->getValues().damageMultPerStr : 0.0f;
    return (perStrength + getSkillBonus(CharacterStat::MaxDamage, CharacterStat::Strength)) *
           static_cast<float>(getStat(CharacterStat::Strength));
}

float Sentient::computeItemDps() const
{
    float total = 0.0f;
    const float attackTime = getAttackTime();
    const float attackSeconds = static_cast<float>(getStat(CharacterStat::AttackSpeed)) / 1000.0f;
    for (int32_t place = 0; place < EquipedLocation::Count; ++place)
    {
        const Item* item = inventory->getItemAt(InventoryGroupIndex::Equipment, place);
        // Unarmed places, items that are not weapons and weapons that do not work add nothing to
        // the total.
        if (!item || !item->isWeaponBasicType() || !item->isWorking())
            continue;
        const auto* skill = dynamic_cast<const Skill*>(item->getUseSkill());
        // Starting from 1 turns the SkillDamage bonuses into a multiplier. The skill may be null,
        // in which case only the bonuses that need no skill count.
        float dps = item->getDamagePerSecond(true) *
                    applyDynamicStat(DynamicCharacterStat::SkillDamage, skill, 0, 1.0f);
        // Corrects for attack speed bonuses when the skill's reuse follows the attack time: 2
        // seconds against an AttackSpeed of 1600 gives a factor of 1.25. Both times must be
        // positive, which also rules out a division by zero.
        if (skill && skill->definition && skill->definition->getValues().reuseTimeBasedOnAttackTime &&
            attackTime > 0.0f && attackSeconds > 0.0f)
            dps *= attackTime / attackSeconds;
        total += dps;
    }
    return total;
}

// ---------------------------------------------------------------------------------------------
// Dynamic stats

float Sentient::getDynamicStatValue(int32_t stat, const Skill* context, int32_t key) const
{
    const GameSettings& s = currentSettings();
    const CharacterClassValues& c = characterClass ? characterClass->getValues() : noClassValues();
    // An index outside the table gets a base of 0 instead of reading past its end.
    const float base = stat >= 0 && stat < DynamicCharacterStat::Count ? s.dynamicStatBase[static_cast<size_t>(stat)]
                                                                        : 0.0f;
    const auto attribute = [this](int32_t which) { return static_cast<float>(getStat(which)); };
    float value = base;
    switch (stat)
    {
    // The three share the Intelligence term but not the base, which was looked up for the stat
    // asked: a base of 5 with 40 Intelligence at 0.25 each gives 15.
    case DynamicCharacterStat::CriticalHit:
    case DynamicCharacterStat::CriticalHeal:
    case DynamicCharacterStat::MagicCriticalHit:
        value = base + attribute(CharacterStat::Intelligence) * c.criticalPerInt;
        break;
    case DynamicCharacterStat::CrushingBlow:
        value = base + attribute(CharacterStat::Strength) * c.crushingBlowPerStr;
        break;
    case DynamicCharacterStat::DeepWounds:
        value = base + attribute(CharacterStat::Dexterity) * c.deepWoundsPerDex;
        break;
    case DynamicCharacterStat::MagicCrushingBlow:
        value = base + attribute(CharacterStat::Dexterity) * c.magicCrushingBlowPerDex;
        break;
    // These are multipliers, so they start at the neutral 1 whatever base the settings hold, and
    // bonuses work from there.
    case DynamicCharacterStat::PowerGainMult:
    case DynamicCharacterStat::GeneralPower:
    case DynamicCharacterStat::ScoreKillMult:
    case DynamicCharacterStat::ScoreItemMult:
    case DynamicCharacterStat::EscapeNotice:
    case DynamicCharacterStat::ItemHealMult:
    case DynamicCharacterStat::ItemPowerGainMult:
    case DynamicCharacterStat::AggressionMult:
        value = 1.0f;
        break;
    case DynamicCharacterStat::InCombatPowerGainMult:
        value = c.combatPowerRegenMultiplier;
        break;
    case DynamicCharacterStat::PowerRegen:
    {
        // Skill bonuses add to the rate per point, so they grow with the attribute instead of
        // being a fixed amount.
        value = base + c.basePowerRegen +
                (c.powerRegenPerSpr + getSkillBonus(CharacterStat::PowerRegen, CharacterStat::Spirit)) *
                    attribute(CharacterStat::Spirit) +
                (c.powerRegenPerInt + getSkillBonus(CharacterStat::PowerRegen, CharacterStat::Intelligence)) *
                    attribute(CharacterStat::Intelligence);
        const int32_t load = getStat(CharacterStat::PowerLoad);
        const int32_t maxLoad = getStat(CharacterStat::MaxPowerLoad);
        // Only spare load counts: 30 used of 50 at 0.5 a point adds 10. A full or exceeded load
        // adds nothing and takes nothing away. The difference is formed in 64 bits so it cannot
        // overflow.
        if (c.powerRegenFromUnusedPowerLoad > 0.0f && load < maxLoad)
            value += static_cast<float>(int64_t(maxLoad) - load) * c.powerRegenFromUnusedPowerLoad;
        break;
    }
    case DynamicCharacterStat::ShieldsRegen:
        value = base + c.baseShieldsRegen;
        break;
    default:
        break;
    }
    return applyDynamicStat(stat, context, key, value);
}

float Sentient::applyDynamicStat(int32_t stat, const Skill* context, int32_t key, float value) const
{
    if (!appliesBonuses())
        return value;
    // Flat bonuses of pass 0 are scaled by the percentages, those of pass 2 are not: 10 with 2
    // flat, 0.5 percent sum and 3 late gives 12 * 1.5 + 3 = 21.
    value += dynamicFlatBonus(stat, context, key, 0);
    value *= factorOf(dynamicPercentBonus(stat, context, key));
    return value + dynamicFlatBonus(stat, context, key, 2);
}

int32_t Sentient::applyDynamicStat(int32_t stat, const Skill* context, int32_t key, int32_t value) const
{
    // Goes through the float version and cuts toward zero, so 7 raised by half gives 10.
    return truncateToInt(applyDynamicStat(stat, context, key, static_cast<float>(value)));
}

float Sentient::dynamicFlatBonus(int32_t stat, const Skill* context, int32_t key, int32_t pass) const
{
    float sum = 0.0f;
    // The skill in use adds its own flat value in the first pass only.
    if (pass == 0 && isUsableActiveSkill(context, *this))
        sum += context->getDynamicFlatValue(stat, context);
    sum += skills->getDynamicFlatBonus(stat, context, key, pass);
    // Later passes take flat bonuses from the skill list alone; effects and items would otherwise
    // be counted twice.
    if (pass != 0)
        return sum;
    for (const std::unique_ptr<StatusEffect>& effect : statusEffects)
        sum += effect->getDynamicFlatBonus(stat);
    // The items' flat values count in the first pass.
    EquippedItems equipped;
    const int32_t count = equippedItems(*inventory, equipped);
    // The last argument asks each item for its flat part; dynamicPercentBonus passes false for the
    // percentage part.
    for (int32_t i = 0; i < count; ++i)
        sum += equipped[static_cast<size_t>(i)]->getDynamicStatContribution(stat, true);
    return sum;
}

float Sentient::dynamicPercentBonus(int32_t stat, const Skill* context, int32_t key) const
{
    float sum = 0.0f;
    // With this setting Strength raises skill damage as one more term of the sum, so it adds to
    // the other percentages instead of multiplying them.
    if (stat == DynamicCharacterStat::SkillDamage && g_gameSettings &&
        g_gameSettings->useStrengthDamageBonusDynamicSkillDamage)
        sum += getStrengthDamageFactor();
    if (isUsableActiveSkill(context, *this))
        sum += context->getDynamicPercentValue(stat);
    sum += skills->getDynamicPercentBonus(stat, context, key);
    for (const std::unique_ptr<StatusEffect>& effect : statusEffects)
        sum += effect->getDynamicPercentBonus(stat);
    EquippedItems equipped;
    const int32_t count = equippedItems(*inventory, equipped);
    for (int32_t i = 0; i < count; ++i)
        sum += equipped[static_cast<size_t>(i)]->getDynamicStatContribution(stat, false);
    return sum;
}

// The same order as applyDynamicStat, flat then percent then late flat, but with the defensive
// bonuses of skills and status effects only. Class, settings and equipment are not asked here.
float Sentient::applyDefensiveDynamicStat(int32_t stat, float value) const
{
    if (!appliesBonuses())
        return value;
    float flat = skills->getDefensiveFlatBonus(stat, 0);
    float percent = skills->getDefensivePercentBonus(stat);
    for (const std::unique_ptr<StatusEffect>& effect : statusEffects)
    {
        flat += effect->getDefensiveFlatBonus(stat);
        percent += effect->getDefensivePercentBonus(stat);
    }
    value += flat;
    if (percent != 0.0f)
        value *= factorOf(percent);
    return value + skills->getDefensiveFlatBonus(stat, 2);
}

// ---------------------------------------------------------------------------------------------
// Character class

void Sentient::setCharacterClass(int32_t index, bool quiet)
{
    // Kept so that the attachments of the old class can be removed at the end, after the member
    // already points to the new one.
    const CharacterClass* previous = characterClass;
    characterClass = g_gameSettings ? g_gameSettings->getCharacterClass(index) : nullptr;
    DatabaseEntry* classEntry = characterClass ? characterClass->getEntry() : nullptr;
    if (!classEntry)
    {
        // An unknown index leaves the creature without a class and returns before the base speed,
        // skill stats, model or attachments are touched.
        characterClass = nullptr;
        logPrint(LogError, "Unknown class index %d\n", index);
        return;
    }
    // Only the base is stored here; computeDerivedValues copies it into the Movement stat.
    baseMovement = classEntry->getInt("BaseSpeed");
    // Each tree owns 20 places in a row, so three trees fill Skill1 to Skill60. Place 5 of tree 2,
    // both counted from 0, is Skill1 + 45.
    constexpr int32_t TreePlaces = 20;
    for (int32_t tree = 0; tree < 3; ++tree)
    {
        const SkillTree* skillTree = characterClass->getSkillTree(tree, this);
        // The stats of a missing tree keep the values they had.
        if (!skillTree)
            continue;
        const int32_t count = skillTree->getSkillCount();
        // Runs over all 20 places and not just the count, so skills left from a larger tree of the
        // previous class are cleared to 0. Existing places start at 1.
        for (int32_t place = 0; place < TreePlaces; ++place)
            stats.set(CharacterStat::Skill1 + tree * TreePlaces + place, place < count ? 1 : 0);
    }
    stats.set(CharacterStat::Class, index);
    // The entry is replaced only when it differs, so choosing the same class again does not set it
    // a second time.
    if (usesCharacterClass() && entry != classEntry)
        setEntry(classEntry);
    setModel(characterClass->getValues().modelName);
    // A quiet change has already switched class, stats and model; only the attachments of both
    // classes are left as they are.
    if (quiet)
        return;
    // The old attachments go before the new ones come, so choosing the same class again does not
    // leave them doubled or removed.
    if (previous)
        removeDefinitionAttachments(previous->getEntry(), this);
    addDefinitionAttachments(classEntry, this);
}
