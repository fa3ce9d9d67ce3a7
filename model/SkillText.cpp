/*
 * Writes the text a player reads about a skill: its name, costs, range, requirements and effects,
 * and the price of gaining or giving back a level. skillDescription leads: it writes the general
 * lines, calls skillLevelDetails for the current level and, unless compact, for the next one, and
 * closes with skillNextPointCostText. Power and stamina costs that do not change with the level go
 * into the general part, the others into the level details, and both places must use the same
 * tests. Text is appended to the caller's string, with $$ tokens and ^ marks left in it.
 * skillDecreaseCostText stands apart and covers giving a level back.
 */
#include "model/SkillText.h"

#include "core/IntArray.h"
#include "core/LocalizationSystem.h"
#include "core/LocalizationText.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"
#include "core/TimeSpan.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/RuleFormulas.h"
#include "definitions/SkillDefinition.h"
#include "model/ItemBase.h"
#include "model/MoneyText.h"
#include "model/SkillBase.h"
#include "model/StatusEffectBase.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
// TextPop ends a passage that Unmet, Met or another ^c mark has begun, so each of these needs a
// TextPop after it on every path.
constexpr const char* TextPop = "^c145";
constexpr const char* Unmet = "^c001";
constexpr const char* Met = "^c002";

std::string powerNameOf(const CharacterClass* characterClass)
{
    return characterClass ? characterClass->getValues().powerName : std::string("$$Power$$");
}

// A stat outside the name table gives an empty string instead of a read past the table's end.
std::string statToken(int32_t stat)
{
    return stat >= 0 && stat < CharacterStat::Count ? makeLocKey(characterStatNames[stat]) : std::string();
}

const char* damageTypeName(int32_t type)
{
    return type >= 0 && type < DamageType::Count ? damageTypeNames[type] : "";
}

// Turns a factor into a signed change: a factor of 1.25 gives 25, and 0.5 gives -50.
double textPercentChange(float fraction)
{
    return (signedMultiplier(fraction, false) - 1.0f) * 100.0f;
}

std::string duration(float seconds)
{
    return formatDuration(seconds, false, 0.05f, 0.0f);
}

int32_t userLevelOf(const IntArray& stats)
{
    return stats.get(CharacterStat::Level);
}

// A skill without a driving stat is bought with skill points; one with a driving stat rises with
// that stat and costs no points.
bool textIsTreeSkill(const SkillDefinition& definition)
{
    return definition.getStatRequirement() == CharacterStat::None;
}

// Without settings the value is 0, which makes every money price worked out from it 0.
float trainingValue()
{
    return g_gameSettings ? g_gameSettings->valueEachPoint[static_cast<size_t>(ItemAttribute::Training)] : 0.0f;
}

// PowerAdded has no accessor of its own: the integer per-level rule.
int32_t powerAddedAt(const SkillDefinition& definition, int32_t level)
{
    // Worked in 64 bits, because the product can leave the 32-bit range before clampToInt narrows
    // it. With 10 added, 3 more per level and level 4, the result is 10 + 3 * 3 = 19. Level 0
    // gives the same value as level 1.
    const int64_t own = definition.getValues().powerAdded;
    const SkillDefinition* perLevel = definition.getPerLevel();
    if (!perLevel || level == 0)
        return static_cast<int32_t>(own);
    return clampToInt(own + (static_cast<int64_t>(level) - 1) * perLevel->getValues().powerAdded);
}

bool staminaIsConstant(const SkillDefinition& definition)
{
    const SkillDefinition* perLevel = definition.getPerLevel();
    return !perLevel || perLevel->getValues().stamina == 0;
}

bool powerCostIsConstant(const SkillDefinition& definition, const ItemBase* item)
{
    // Comparing the finished costs of levels 1 and 2 also catches whatever the item does to them.
    // A cost that first changes at a later level would count as constant.
    return skillPowerCost(definition, 2, item) == skillPowerCost(definition, 1, item);
}

// The first target line that applies.
const char* targetLine(const SkillDefinitionValues& v)
{
    if (v.allEnemies)
        return "$$TargetAllEnemiesInRange$$\n";
    if (v.needsEnemy)
        return "$$TargetCurrentEnemy$$\n";
    if (v.needsDeadBody)
        return "$$TargetDeadBody$$\n";
    if (v.allAllies)
        return "$$TargetAllAllies$$\n";
    if (v.allPets)
        return "$$TargetAllPets$$\n";
    // This must come before the plain self test, which would otherwise catch these skills too and
    // drop the friend from the text.
    if (v.self && v.needsFriend)
        return "$$TargetSelfOrFriend$$\n";
    if (v.self)
        return "$$TargetSelf$$\n";
    if (v.needsLockAbleObject)
        return "$$TargetLockableObject$$\n";
    return "";
}

bool hasState(uint32_t mask, int32_t state)
{
    // The state must lie between 0 and 31, since a wider shift of a 32-bit value is undefined.
    return (mask & (1u << state)) != 0;
}

// The states of the any-one list: of the three enemy distractions only the weakest named counts,
// since a stronger one holds whenever a weaker one does.
void appendRequirements(const SkillDefinition& definition, std::string& out)
{
    const uint32_t one = definition.getRequiredEntityStatesAny();
    if (one != 0)
    {
        std::vector<int32_t> states;
        for (int32_t state = 0; state < EntityState::Count; ++state)
        {
            if (!hasState(one, state))
                continue;
            // With minor, decent and major all named, only minor is left, and the line reads "at
            // least" minor.
            if (state == EntityState::EnemyDecentDistraction && hasState(one, EntityState::EnemyMinorDistraction))
                continue;
            if (state == EntityState::EnemyMajorDistraction &&
                (hasState(one, EntityState::EnemyMinorDistraction) || hasState(one, EntityState::EnemyDecentDistraction)))
                continue;
            states.push_back(state);
        }
        // The heading goes by the number left after the reduction, so a mask of minor and major
        // distraction reads as a single requirement.
        out += states.size() < 2 ? "$$Requires$$:" : "$$RequiresOne$$:";
        int32_t onLine = 0;
        for (size_t n = 0; n < states.size(); ++n)
        {
            // Two names fit on a line, and the last of several is led in by "or". Three states A,
            // B and C come out as " A, B," followed by a new line with "or C"; two come out as "
            // A, or B".
            const bool last = n + 1 == states.size();
            out += n == 0 ? " " : ",";
            if (onLine == 2)
            {
                out += "\n  ";
                onLine = 0;
                if (last)
                    out += "$$or$$ ";
            }
            else if (n > 0)
            {
                out += " ";
                if (last)
                    out += "$$or$$ ";
            }
            // A major distraction gets no "at least", because no stronger one exists among the
            // three.
            const int32_t state = states[n];
            if (state == EntityState::EnemyMinorDistraction || state == EntityState::EnemyDecentDistraction)
                out += "$$AtLeast$$ ";
            out += makeLocKey(entityStateNames[state]);
            ++onLine;
        }
        out += "\n";
    }
    // Here every named state must hold, so each one is listed and none is left out as implied by
    // another.
    const uint32_t all = definition.getRequiredEntityStatesAll();
    if (all != 0)
    {
        out += "$$RequiresAll$$:";
        for (int32_t state = 0; state < EntityState::Count; ++state)
            if (hasState(all, state))
                out.append(" ").append(makeLocKey(entityStateNames[state]));
        out += "\n";
    }
}
}

void skillDescription(const SkillDefinition& definition, const IntArray& stats, const CharacterClass* characterClass,
                      int32_t treeStat, bool isCrew, int32_t level, bool compact, const ItemBase* item,
                      std::string& out)
{
    const SkillDefinitionValues& v = definition.getValues();
    // -1 asks for the character's own level, worked out from the stats. 0 stays 0 and stands for a
    // skill not learned.
    if (level == -1)
        level = skillLevelFromStats(definition, stats, treeStat);
    const std::string powerName = powerNameOf(characterClass);

    out += "^f007";
    if (!v.baseName.empty())
        out += v.baseName;
    // The level is part of the heading only for a learned skill that has per-level values.
    if (definition.getPerLevel() && level >= 1)
        out.append(" - ").append(makeLocKey("SkillLevel", "%d", level));
    out += "\n";
    if (!v.desc.empty())
    {
        // compactText belongs to the definition and only removes blank lines here. The compact
        // parameter is a separate matter: it ends the text after the details of the current level.
        if (!v.compactText)
            out += "\n";
        out += v.desc;
        out += "\n";
    }
    if (!v.compactText && (!v.baseName.empty() || !v.desc.empty()))
        out += "\n";
    if (v.passive)
        out += "^c121$$PassiveSkill$$\n^c145";
    // With details switched off, or without settings, the text ends early with the price of the
    // next point.
    if (!g_gameSettings || !g_gameSettings->showSkillDetails)
    {
        skillNextPointCostText(treeStat, definition, stats, isCrew, out);
        return;
    }

    skillRequiredLevelText(definition, stats, level, true, out);
    if (powerCostIsConstant(definition, item))
    {
        const int32_t cost = skillPowerCost(definition, level, item);
        // A cost of 0 is still shown for an active skill, so the player sees that it is free; a
        // passive skill shows a cost only when it has one.
        if (cost != 0 || !v.passive)
            out += makeLocKey("PowerNeededX", "%s %d", powerName.c_str(), cost) + "\n";
    }
    if (staminaIsConstant(definition))
    {
        const int32_t stamina = definition.getStamina(level);
        if (stamina != 0)
            out += makeLocKey("StaminaNeededX", "%d", stamina) + "\n";
    }
    out += targetLine(v);

    // Scaled in the same way as in isInRange, so the shown distance agrees with the one that is
    // enforced; the minimum is not scaled there either.
    const float range = item ? v.maxRange * signedMultiplier(item->rangeMult, false) : v.maxRange;
    // A distance of 160 units is shown as 10 feet.
    if (v.minRange > 0.0f || range > 0.0f)
    {
        // Ranges are shown in feet of 16 units.
        out += makeLocKey("RangeInFeet", "%.0f %.0f", static_cast<double>(v.minRange * 0.0625f),
                          static_cast<double>(range * 0.0625f));
        if (v.useMousePosition)
            out += " ($$CenteredAtMouseCurser$$)";
        out += "\n";
    }
    // A value of 0.5 is shown as 50; at 1 or more there is no loss over distance and no line.
    if (v.maxRangeDamageMult < 1.0f)
        out += makeLocKey("DamageLessOverDistance", "%.0f ", static_cast<double>(v.maxRangeDamageMult * 100.0f)) + "\n";
    if (!v.compactText)
        out += "\n";
    if (v.extraEnemies == 1)
        out += "$$HitsOneExtraNearbyEnemy$$\n";
    else if (v.extraEnemies >= 2)
        out += makeLocKey("HitsXExtraNearbyEnemies", "%d", v.extraEnemies) + "\n";
    if (v.interrupt)
        out += "$$InterruptsSpells$$\n";
    // The stat is divided by a thousand for display: 1500 reads 1.50.
    if (v.showAttackTime)
        appendFormat(out, "$$AttackTime$$: %0.2f\n",
                     static_cast<double>(static_cast<float>(stats.get(CharacterStat::AttackSpeed)) * 0.001f));
    appendRequirements(definition, out);

    const float change = v.statChangePerAttributeChange;
    if (change != 0.0f)
    {
        const int32_t stat = definition.getStatChangePerAttributeStat();
        const std::string statName = statToken(stat);
        const std::string attributeName = statToken(definition.getStatChangePerAttributeAttribute());
        // A change to maximum damage is a fraction shown times 100, so 0.05 reads +5.0. Other
        // changes are shown as they are, with two decimals for small gains, because one decimal
        // would turn 0.04 into +0.0.
        if (stat == CharacterStat::MaxDamage)
            out += makeLocKey("MaxDamagePerAttribute", "%+.1f %s %s", static_cast<double>(change * 100.0f),
                              statName.c_str(), attributeName.c_str());
        else if (change > 0.0f && change <= 0.1f)
            out += makeLocKey("StatChangePerAttribute", "%+.2f %s %s", static_cast<double>(change), statName.c_str(),
                              attributeName.c_str());
        else
            out += makeLocKey("StatChangePerAttribute", "%+.1f %s %s", static_cast<double>(change), statName.c_str(),
                              attributeName.c_str());
        out += "\n";
    }

    // The details below are written for an unlearned skill too, so this line has to say first that
    // the character does not have it.
    if (level < 1)
        out += std::string(Unmet) + "$$DontHaveThisSkill$$\n" + TextPop;
    else if (!compact)
        appendFormat(out, "$$AtCurrentSkillLevel$$ (%d)\n", level);
    skillLevelDetails(definition, level, stats, characterClass, item, out);
    if (compact)
        return;

    // A tree skill without MaxSkillLevel has no cap.
    const bool hasMaximum = v.basicSkill || v.maxSkillLevel != 0;
    const int32_t maximum = definition.getMaxSkillLevel();
    // Below the cap the next level is described: with a cap of 5, level 4 shows level 5, and level
    // 5 shows the "maxed" line. The last test keeps level + 1 from overflowing when there is no
    // cap.
    if ((!hasMaximum || level < maximum) && level < std::numeric_limits<int32_t>::max())
    {
        appendFormat(out, "\n$$AtNextSkillLevel$$ (%d)\n", level + 1);
        skillLevelDetails(definition, level + 1, stats, characterClass, item, out);
        if (hasMaximum)
            appendFormat(out, "$$MaxSkillLevel$$: %d\n", maximum);
    }
    else
    {
        out += "^c061\n$$SkillMaxed$$";
        out += TextPop;
    }
    // The price is worked out from the stats and not from the level passed in, so describing some
    // other level still shows what the character's own next point costs.
    skillNextPointCostText(treeStat, definition, stats, isCrew, out);
}

// Appends the lines for one level and is called twice by skillDescription, with the current and
// the next level. Most numbers come from the definition's level-aware getters, while the raw
// fields in v often decide whether a line appears; an effect whose base field is 0 then stays
// hidden even if its per-level part is not.
void skillLevelDetails(const SkillDefinition& definition, int32_t level, const IntArray& stats,
                       const CharacterClass* characterClass, const ItemBase* item, std::string& out)
{
    const SkillDefinitionValues& v = definition.getValues();
    const int32_t userLevel = userLevelOf(stats);
    const std::string powerName = powerNameOf(characterClass);

    skillRequiredLevelText(definition, stats, level, false, out);
    if (!v.passive)
    {
        // The counterpart of the constant test in skillDescription: a cost written there is left
        // out here. Changing one test without the other would show the cost twice or not at all.
        if (!powerCostIsConstant(definition, item))
            out += makeLocKey("PowerNeededX", "%s %d", powerName.c_str(), skillPowerCost(definition, level, item)) + "\n";
        if (!staminaIsConstant(definition))
            out += makeLocKey("StaminaNeededX", "%d", definition.getStamina(level)) + "\n";
    }

    // Level 0 (a skill not learned) shows the values of level 1, as every per-level value does;
    // the multiplier table alone answers a neutral factor there, which is no multiplier.
    const int32_t multiplierLevel = std::max(level, 1);
    for (int32_t s = 0; s < SkillDefinition::StatCount; ++s)
    {
        const int32_t gain = skillStatGainAtLevel(s, definition, level);
        if (gain >= 1)
        {
            const std::string name = statToken(s);
            // The two regeneration stats are kept in hundredths: a gain of 150 reads +1.50.
            if (s == CharacterStat::HealthRegen || s == CharacterStat::ArmorRegen)
                appendFormat(out, "+%0.2f %s\n", static_cast<double>(static_cast<float>(gain) / 100.0f), name.c_str());
            else
                appendFormat(out, "+%d %s\n", gain, name.c_str());
            // The chance is worked out from this skill's gain and the user's level alone, not from
            // the character's whole stat.
            if (s == CharacterStat::DisarmTrap)
                out += "  " +
                       makeLocKey("ChanceToDisarmTrap", "%.1f%% %d",
                                  static_cast<double>(trapDisarmChance(gain, userLevel) * 100.0f), userLevel) +
                       "\n";
            if (s == CharacterStat::LockPicking && g_gameSettings)
                out += "  " +
                       makeLocKey("ChanceToPickLock", "%.1f%% %d",
                                  static_cast<double>(g_gameSettings->lockPickChance(userLevel, gain) * 100.0f),
                                  userLevel) +
                       "\n";
        }
        // 0 means that no multiplier is set, not a factor of zero, so it writes no line. The same
        // holds for the other multipliers below.
        const float mult = definition.getStatMult(s, multiplierLevel);
        if (mult != 0.0f)
            appendFormat(out, "%+.0f%% %s\n", textPercentChange(mult), statToken(s).c_str());
    }

    for (int32_t d = 0; d < SkillDefinition::DynamicStatCount; ++d)
    {
        const std::string name = makeLocKey(dynamicCharacterStatNames[d]);
        const float change = definition.getDynamicStatChange(level, d);
        if (change > 0.0f)
        {
            std::string shownName = name;
            // This stat is worded with the power name of the class; without a class the plain stat
            // name stays.
            if (d == DynamicCharacterStat::ExtraPowerGainChance && characterClass)
                shownName = makeLocKey("ExtraPowerGainChanceFormat", "%s", powerName.c_str());
            // The changes come in three units. Extra damage is a plain number, the in-combat power
            // gain is a fraction (0.1 reads +10.0%), and the rest are already percentages and must
            // not be multiplied again.
            if (d == DynamicCharacterStat::ExtraDamage)
                appendFormat(out, "+%.0f %s\n", static_cast<double>(change), shownName.c_str());
            else if (d == DynamicCharacterStat::InCombatPowerGainMult)
                appendFormat(out, "+%.1f%% %s\n", static_cast<double>(change * 100.0f), shownName.c_str());
            else
                appendFormat(out, "+%.1f%% %s\n", static_cast<double>(change), shownName.c_str());
        }
        const float mult = definition.getDynamicStatMult(level, d);
        if (mult != 0.0f)
            appendFormat(out, "%+.0f%% %s\n", textPercentChange(mult), name.c_str());
        // A positive value here lowers the enemy's chance, so it is printed without a sign in a
        // line that says "less"; the multiplier below carries its own sign.
        const float defending = definition.getDefendingDynamicStatChange(level, d);
        if (defending > 0.0f)
            out += makeLocKey("XPercentLessChanceOfEnemyStat", "%.1f %s", static_cast<double>(defending), name.c_str()) +
                   "\n";
        const float defendingMult = definition.getDefendingDynamicStatMult(level, d);
        if (defendingMult != 0.0f)
            out += makeLocKey("XChanceOfEnemyStat", "%+.0f%% %s", textPercentChange(defendingMult), name.c_str()) + "\n";
    }

    const float all = definition.getDamageMultAll(level);
    // A multiplier for all damage takes the place of the lines per type. When both are set, only
    // the overall one is shown.
    if (all == 0.0f)
    {
        for (int32_t t = 0; t < DamageType::Count; ++t)
        {
            const float mult = definition.getDamageMult(level, t);
            if (mult != 0.0f)
                out += makeLocKey("PercentDamageType", "%+.0f%% $$%s$$", textPercentChange(mult), damageTypeNames[t]) + "\n";
        }
    }
    else
    {
        appendFormat(out, "%+.0f%% $$damage$$\n", textPercentChange(all));
    }
    const float rage = definition.getExtraDamagePerRage(level);
    if (rage > 0.0f)
        appendFormat(out, "%+.1f $$ExtraDamagePerRage$$\n", static_cast<double>(rage));
    const float whenHit = definition.getPowerGainWhenHit(level);
    if (whenHit != 0.0f)
        appendFormat(out, "%.1f $$PowerGainWhenHit$$\n", static_cast<double>(whenHit));
    const float onKill = definition.getPowerGainOnKill(level);
    if (onKill != 0.0f)
        appendFormat(out, "%.1f $$PowerGainOnKill$$\n", static_cast<double>(onKill));
    const float onHit = definition.getPowerGainOnHit(level);
    if (onHit != 0.0f)
        appendFormat(out, "%.1f $$PowerGainOnHit$$\n", static_cast<double>(onHit));

    const float cure = definition.getCureEffectStrength(level);
    // Both the base strength and the strength at this level must be positive. A named effect is
    // shown by its name and hides the list of damage types; otherwise each type gets its own line
    // with the same strength.
    if (v.cureEffectStrength > 0.0f && cure > 0.0f)
    {
        if (!v.cureEffectName.empty())
            out += makeLocKey("CuresXDamageTypePerSec", "%.1f $$%s$$", static_cast<double>(cure), v.cureEffectName.c_str()) +
                   "\n";
        else
            for (int32_t type : definition.getCureEffectDamageTypes())
                out += makeLocKey("CuresXDamageTypePerSec", "%.1f $$%s$$", static_cast<double>(cure), damageTypeName(type)) +
                       "\n";
    }
    if (v.hitStrength > 0.0f)
        out += makeLocKey("HitStrengthChanceToHit", "%.1f%% %d",
                          static_cast<double>(definition.getHitStrengthChance(level, userLevel) * 100.0f), userLevel) +
               "\n";
    // Shown with its sign, since a skill can raise or lower hate.
    const float hate = definition.getHateChange(level);
    if (hate != 0.0f)
        appendFormat(out, "%+.0f $$EnemyHate$$\n", static_cast<double>(hate));
    // The base value decides whether the line appears, and the amount shown then includes the
    // per-level part.
    if (v.powerAdded != 0)
    {
        const int32_t added = powerAddedAt(definition, level);
        out += makeLocKey(v.powerAddedOnKill ? "AddsPowerIfKillingBlow" : "AddsPower", "%d %s", added, powerName.c_str()) +
               "\n";
    }
    if (v.haltsPowerDrop)
        out += "$$HaltsMomentumDrop$$\n";

    if (v.projMinDamage > 0.0f || v.projMaxDamage > 0.0f)
        out += makeLocKey("SkillXToYDamageType", "%d %d $$%s$$", definition.getProjMinDamage(level, item),
                          definition.getProjMaxDamage(level, item), damageTypeName(v.projDamageType)) +
               "\n";
    // The radius damage shares projDamageType with the direct hit, and the radius line is written
    // only together with it.
    if (v.projRadiusMinDamage > 0.0f || v.projRadiusMaxDamage > 0.0f)
    {
        out += makeLocKey("SkillXToYDamageTypeWithinRadius", "%d %d $$%s$$", definition.getProjRadiusMinDamage(level, item),
                          definition.getProjRadiusMaxDamage(level, item), damageTypeName(v.projDamageType)) +
               "\n";
        out += makeLocKey("SkillProjectileRadius", "%.0f", static_cast<double>(definition.getProjRadius(level))) + "\n";
    }
    if (v.minDamage > 0.0f || v.maxDamage > 0.0f)
        out += makeLocKey("SkillXToYDamageType", "%d %d $$%s$$", definition.getMinDamage(level, item),
                          definition.getMaxDamage(level, item), damageTypeName(v.damageType)) +
               "\n";
    const int32_t extras = definition.getProjExtras(level);
    if (extras >= 1)
        appendFormat(out, "$$ExtraProjectiles$$: %d\n", extras);
    if (v.heal >= 1)
        appendFormat(out, "$$Healing$$: %d\n", definition.getHeal(level, nullptr));
    if (v.reduceAllHate > 0.0f)
        appendFormat(out, "$$ReducesHate$$ %.0f%%\n", static_cast<double>(definition.getReduceAllHate(level) * 100.0f));
    if (v.totalTime > 0.0f)
        appendFormat(out, "$$Time$$: %s\n", duration(definition.getTotalTime(level)).c_str());
    if (v.reuseTime > 0.0f)
        appendFormat(out, "$$ReuseTime$$: %s\n", duration(definition.getReuseTime(level, item)).c_str());
    const float damagePerSecond = skillDamagePerSecond(item, definition, level);
    if (damagePerSecond > 0.0f)
        appendFormat(out, "^f001^c061%.1f $$DamagePerSecond$$^c145^f002\n", static_cast<double>(damagePerSecond));
    const float success = definition.getSuccessChance(level);
    if (success > 0.0f)
        out += makeLocKey("SkillSuccessChanceX", "%.1f", static_cast<double>(success * 100.0f)) + "\n";
    // An effect writes its own lines. It is handed its per-level counterpart and the same level,
    // so its numbers belong to the level described here. The monster effect below works alike.
    if (const StatusEffectBase* effect = definition.getStatusEffect())
        effect->describe(out, definition.getStatusEffectPerLevel(), level, userLevel, characterClass, item);
    if (const StatusEffectBase* effect = definition.getMonsterStatusEffect())
        effect->describe(out, definition.getMonsterStatusEffectPerLevel(), level, userLevel, characterClass, item);
    const int32_t monsterLevel = definition.getMonsterLevel(level, userLevel);
    if (monsterLevel >= 1)
        appendFormat(out, "$$SkillMonsterLevel$$: %d\n", monsterLevel);
    const int32_t monsterCount = definition.getMonsterMaxCount(level);
    if (monsterCount >= 1)
        appendFormat(out, "$$SkillMonsterMaxCount$$: %d\n", monsterCount);
    const float monsterTime = definition.getMonsterTimeLimit(level);
    if (monsterTime > 0.0f)
        appendFormat(out, "$$SkillMonsterTimeLimit$$: %.1f\n", static_cast<double>(monsterTime));
}

void skillRequiredLevelText(const SkillDefinition& definition, const IntArray& stats, int32_t level,
                            bool onlyWhenConstant, std::string& out)
{
    // A requirement below 1 writes nothing, so no line says that level 0 is needed.
    const int32_t required = definition.getMinCharLevel(level);
    if (required < 1)
        return;
    const SkillDefinition* perLevel = definition.getPerLevel();
    // onlyWhenConstant is the general part's call: it stays silent when the required level rises
    // with the skill level, and leaves that to the level details.
    if (onlyWhenConstant && perLevel && perLevel->getValues().minCharLevel != 0)
        return;
    const bool below = userLevelOf(stats) < required;
    // The Unmet mark opens before the line and is closed after it under the same condition, so a
    // met requirement leaves the text unmarked.
    if (below)
        out += Unmet;
    appendFormat(out, "\n$$RequiresLevel$$ %d\n", required);
    if (below)
        out += TextPop;
}

void skillNextPointCostText(int32_t treeStat, const SkillDefinition& definition, const IntArray& stats, bool isCrew,
                            std::string& out)
{
    const SkillDefinitionValues& v = definition.getValues();
    const int32_t level = skillLevelFromStats(definition, stats, treeStat);
    const int32_t maximum = v.basicSkill ? 1 : v.maxSkillLevel;
    // A cap of 0 means no cap. At the cap nothing is appended, not even the heading.
    if (maximum >= 1 && level >= maximum)
        return;

    std::string cost;
    const int32_t driving = definition.getStatRequirement();
    // A skill with a driving stat cannot be bought, so the text tells how much of that stat is
    // missing instead of a price.
    if (driving != CharacterStat::None)
    {
        const int32_t missing = skillPointsStillNeeded(definition, level, stats);
        cost += Unmet;
        cost += makeLocKey("XMoreStatRequired", "%d %s", missing, statToken(driving).c_str());
        const bool plural = !g_localizationSystem || g_localizationSystem->addsPluralEnding();
        // Only the level name takes the plural ending, and not for exactly one missing level.
        // Without a localization system the ending is added.
        if (driving == CharacterStat::Level && plural && missing != 1)
            cost += "s";
        cost += TextPop;
    }
    else
    {
        // The price of going from this level to the next: with a base cost of 2 and 3 more per
        // level, level 4 gives 4 * 3 + 2 = 14. The product is taken in 64 bits and clamped
        // afterwards.
        const int32_t points = clampToInt(static_cast<int64_t>(level) * v.costIncreasePerLevel + v.baseCost);
        cost += stats.get(CharacterStat::SkillPointsLeft) >= points ? Met : Unmet;
        appendFormat(cost, "\n  $$SkillPoints$$: %d", points);
        cost += TextPop;
        // Crew see the price in skill points only, without a money line.
        if (!isCrew)
        {
            // Rounded down: 3 points at 2.5 each cost 7. A price below 1 writes no line.
            const int32_t money = floorToInt(static_cast<float>(points) * trainingValue());
            if (money >= 1)
            {
                cost += stats.get(CharacterStat::Money) >= money ? Met : Unmet;
                appendFormat(cost, "\n  $$Money$$: %s", formatMoney(money, false).c_str());
                cost += TextPop;
            }
        }
    }
    if (!cost.empty())
        out.append("$$CostForNextPoint$$: ").append(cost);
}

void skillDecreaseCostText(const SkillDefinition& definition, const IntArray& stats, int32_t treeStat,
                           std::string& out)
{
    const SkillDefinitionValues& v = definition.getValues();
    const int32_t level = skillLevelFromStats(definition, stats, treeStat);
    // Uses the level below the current one, so the points returned equal the price of the step
    // that led here: with a base cost of 2 and 3 more per level, level 5 gives back 14, just what
    // going from 4 to 5 cost. A skill driven by a stat returns 0.
    const int32_t points =
        textIsTreeSkill(definition) ? clampToInt((static_cast<int64_t>(level) - 1) * v.costIncreasePerLevel + v.baseCost) : 0;
    out += "$$CostToDecrease$$:";
    // Giving a level back costs three times its training price. The rounding comes before the
    // tripling: 3 points at 2.5 are 7.5, rounded down to 7, and so 21 and not 22. The product is
    // taken in 64 bits so that it cannot overflow before the clamp.
    const int32_t money = clampToInt(3 * static_cast<int64_t>(floorToInt(trainingValue() * static_cast<float>(points))));
    // The mark only shows whether the character has enough money; the line is written either way,
    // even for a price of 0.
    out += stats.get(CharacterStat::Money) >= money ? Met : Unmet;
    appendFormat(out, "\n  $$Money$$: %s", formatMoney(money, false).c_str());
    out += TextPop;
    appendFormat(out, "\n  $$SkillPointsRegained$$: %d", points);
}
