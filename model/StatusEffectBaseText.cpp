// The tooltip text of a status effect: its duration against a target's level, its description and
// one line for everything it does, as the skill, item and effect-icon tooltips show it. The text is
// narrow, made of translation tokens and colour codes that the displaying side expands.
#include "model/StatusEffectBase.h"

#include "core/LocalizationText.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"
#include "core/TimeSpan.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/RuleFormulas.h"
#include "model/ItemBase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace
{

// Durations are shown in words, a whole number when within 0.05 of one.
std::string statusEffectBaseTextDuration(float seconds)
{
    return formatDuration(seconds, false, 0.05f, 0.0f);
}

// The index is not checked, so the caller must keep it within characterStatNames; describeAt does
// so by looping below StatCount.
std::string statusEffectBaseTextStatToken(int32_t stat)
{
    return makeLocKey(characterStatNames[stat]);
}

std::string dynamicStatToken(int32_t stat)
{
    return makeLocKey(dynamicCharacterStatNames[stat]);
}

// The change in percent of a signed fraction: +1 doubles (+100), -1 halves (-50).
double statusEffectBaseTextPercentChange(float fraction)
{
    // signedMultiplier gives a factor around 1, so taking 1 away leaves the signed change: a
    // factor of 0.5 becomes -50.
    return (signedMultiplier(fraction, false) - 1.0f) * 100.0f;
}

// The values of the effect at a level: the own (level-1) value plus what each level above the
// first adds, when there is a per-level effect and the level is at least 2.
class AtLevel
{
public:
    // Dropping the per-level effect below level 2 here lets the float and table readers test one
    // pointer instead of the level. Both effects are held by reference or pointer and must outlive
    // this object.
    AtLevel(const StatusEffectBase& own, const StatusEffectBase* perLevel, int32_t level) : own(own), perLevel(level >= 2 ? perLevel : nullptr)
    {
        // Widened before the subtraction, so that no int32_t level can overflow it. Level 5 gives
        // 4 steps.
        steps = static_cast<int64_t>(level) - 1;
    }

    // The type of the member pointer picks this overload or the integer one. An own value of 10
    // with 2.5 per level is 10 + 4 x 2.5 = 20 at level 5. Floats are not clamped, unlike the
    // integers that go through add.
    float of(float StatusEffectBase::*field) const
    {
        return perLevel ? own.*field + static_cast<float>(steps) * (perLevel->*field) : own.*field;
    }
    int32_t of(int32_t StatusEffectBase::*field) const { return add(own.*field, perLevel ? perLevel->*field : 0); }
    int32_t stat(int32_t index) const
    {
        return add(own.statChange.get(index), perLevel ? perLevel->statChange.get(index) : 0);
    }
    // The table is indexed unchecked in both effects, so the per-level effect needs its tables
    // filled to the same size as the own ones.
    float dynamic(std::vector<float> StatusEffectBase::*table, int32_t index) const
    {
        const float value = (own.*table)[static_cast<size_t>(index)];
        return perLevel ? value + static_cast<float>(steps) * (perLevel->*table)[static_cast<size_t>(index)] : value;
    }
    template <size_t N>
    int32_t damage(std::array<int32_t, N> StatusEffectBase::*table, int32_t type) const
    {
        return add((own.*table)[static_cast<size_t>(type)], perLevel ? (perLevel->*table)[static_cast<size_t>(type)] : 0);
    }

private:
    // Works in 64 bits and then clamps, so an extreme level or per-level value stops at the
    // int32_t limits instead of wrapping round. A value of 5 with 3 per level is 5 + 3 x 3 = 14 at
    // level 4. Callers pass 0 per step when there is no per-level effect, which makes the step
    // count irrelevant.
    int32_t add(int32_t value, int32_t perStep) const
    {
        const int64_t sum = value + steps * perStep;
        return static_cast<int32_t>(
            std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    }

    const StatusEffectBase& own;
    const StatusEffectBase* perLevel; // null below level 2
    int64_t steps = 0;
};
}

// Text is appended after whatever out already holds. The depth starts at 0 here, so the aura limit
// counts from the effect the caller asked about.
void StatusEffectBase::describe(std::string& out, const StatusEffectBase* perLevelEffect, int32_t level,
                                int32_t targetLevel, const CharacterClass* characterClass, const ItemBase* item) const
{
    describeAt(out, perLevelEffect, level, targetLevel, characterClass, item, 0);
}

// Writes the header first, then the description, the detail lines and last the spread effect's
// text. The level parameter hides the member of the same name: the numbers follow the level asked
// for, and this effect must hold level-1 values or the extra levels would be counted twice.
void StatusEffectBase::describeAt(std::string& out, const StatusEffectBase* perLevelEffect, int32_t level,
                                  int32_t targetLevel, const CharacterClass* characterClass, const ItemBase* item,
                                  int32_t depth) const
{
    const AtLevel at(*this, perLevelEffect, level);
    // Without a class the general token stands in, so the power lines below can use this name
    // unconditionally.
    const std::string powerName = characterClass ? characterClass->getValues().powerName : std::string("$$Power$$");

    // ---- header ----
    float total = at.of(&StatusEffectBase::totalTime);
    // An effect that lasts forever gets neither a duration nor a time left, even if its entry has
    // a total time.
    if (total > 0.0f && !forever)
    {
        // The own strength time decides whether the duration depends on the target, while the
        // value at the level goes into the factor. The result is stored back in total, so the tick
        // count and the "over time" amounts below follow the adjusted duration: 10 seconds at a
        // factor of 0.5 with a tick of 2 seconds leaves 2 whole ticks.
        if (strengthTime > 0.0f)
            total = total * strengthFactor(at.of(&StatusEffectBase::strengthTime), targetLevel);
        appendFormat(out, "$$Duration$$: %s", statusEffectBaseTextDuration(total).c_str());
        // The target's level is named only when it took part in the duration above.
        if (strengthTime > 0.0f)
        {
            out += " (";
            out += makeLocKey("LevelXEnemy", "%d", targetLevel);
            out += ")";
        }
        out += "\n";
        // This is 0 while the total timer is not running, so an effect that only serves as a
        // description shows no time left.
        const float left = getTimeLeft();
        if (left > 0.0f)
            appendFormat(out, "$$TimeLeft$$: %s\n", statusEffectBaseTextDuration(left).c_str());
    }
    // A written description replaces the detail lines unless the settings ask for both; missing
    // settings count as not asking. The early return also leaves out the text of the aura's
    // effect. An effect without a description goes on to the details regardless of the setting.
    if (!desc.empty())
    {
        out += desc;
        out += "\n";
        if (!g_gameSettings || !g_gameSettings->showStatusEffectDetails)
            return;
    }

    const float tick = at.of(&StatusEffectBase::tickTime);
    // Only whole ticks count: 10 seconds with a tick every 3 gives 3. Without a tick time the
    // count is 0, which also avoids a division by zero.
    const float ticks = tick > 0.0f ? std::floor(total / tick) : 0.0f;

    // ---- detail lines ----
    if (itemDamageChance > 0.0f)
        out += "$$DamagesItems$$\n";
    if (itemHealChance > 0.0f)
        out += "$$HealsItems$$\n";

    for (int32_t s = 0; s < StatCount; ++s)
    {
        // The test is on the value at the level, so a stat that only the per-level effect changes
        // still gets its line from level 2 on.
        const int32_t change = at.stat(s);
        if (change != 0)
        {
            // The start and end calls must enclose the same line with the same stat. The item is
            // null for an aura's text, which is therefore never highlighted.
            if (item)
                item->appendHighlightStart(s, out, true, false);
            const std::string name = statusEffectBaseTextStatToken(s);
            // The percent form depends on the order of the CharacterStat values: a stat added
            // between ExtraMoney and MagicChance would be shown as a percentage too. The three
            // regeneration stats are held in hundredths, so 250 is shown as +2.5.
            if (s >= CharacterStat::ExtraMoney && s <= CharacterStat::MagicChance)
                appendFormat(out, "%+d%% %s\n", change, name.c_str());
            else if (s == CharacterStat::HealthRegen || s == CharacterStat::ShieldsRegen || s == CharacterStat::ArmorRegen)
                appendFormat(out, "%+.1f %s\n", static_cast<double>(static_cast<float>(change) / 100.0f), name.c_str());
            else
                appendFormat(out, "%+d %s\n", change, name.c_str());
            if (item)
                item->appendHighlightEnd(s, out, true, false);
        }
        const int32_t ownMult = statMult.get(s);
        if (ownMult != 0)
        {
            // Multipliers are stored times 1000, so 250 is 0.25. With 100 in the per-level effect,
            // level 3 makes it 0.25 + 2 x 0.1 = 0.45. The own multiplier must be non-zero for the
            // line to appear at all.
            float mult = static_cast<float>(ownMult) / 1000.0f;
            const int32_t perMult = perLevelEffect ? perLevelEffect->statMult.get(s) : 0;
            if (perLevelEffect && level >= 2 && perMult != 0)
                mult = mult + static_cast<float>(int64_t(level) - 1) * (static_cast<float>(perMult) / 1000.0f);
            appendFormat(out, "%+.0f%% %s\n", statusEffectBaseTextPercentChange(mult), statusEffectBaseTextStatToken(s).c_str());
        }
    }

    for (int32_t d = 0; d < DynamicStatCount; ++d)
    {
        // The four dynamic tables are read without a size check, so each must hold
        // DynamicStatCount values before the effect is described.
        const size_t i = static_cast<size_t>(d);
        const std::string name = dynamicStatToken(d);
        if (dynamicStatChange[i] != 0.0f)
        {
            const double value = at.dynamic(&StatusEffectBase::dynamicStatChange, d);
            // PopulationGrowth is printed as stored, while SkillDamage is a fraction: 0.15 is
            // shown as +15.00%. The rest read as a chance, through a translated sentence.
            if (d == DynamicCharacterStat::PopulationGrowth)
                appendFormat(out, "%+.2f%% %s", value, name.c_str());
            else if (d == DynamicCharacterStat::SkillDamage)
                appendFormat(out, "%+.2f%% %s", static_cast<double>(static_cast<float>(value) * 100.0f), name.c_str());
            else
                out += makeLocKey("XChanceOfDynamicStat", "%.1f%% %s", value, name.c_str());
            out += "\n";
        }
        if (dynamicStatMult[i] != 0.0f)
        {
            std::string shownName = name;
            if (d == DynamicCharacterStat::PowerGainMult && characterClass)
                shownName = powerName + " $$Gain$$";
            double shown = statusEffectBaseTextPercentChange(at.dynamic(&StatusEffectBase::dynamicStatMult, d));
            // Being noticed less is the good side of an escape.
            if (d == DynamicCharacterStat::EscapeNotice)
                shown = -shown;
            appendFormat(out, "%+.0f%% %s\n", shown, shownName.c_str());
        }
        // Only a positive chance is listed here, whereas the bearer's own changes above are listed
        // with either sign.
        if (defendingDynamicStatChange[i] > 0.0f)
        {
            out += makeLocKey("XChanceOfDynamicStat", "%.1f%% %s",
                              static_cast<double>(at.dynamic(&StatusEffectBase::defendingDynamicStatChange, d)), name.c_str());
            out += "\n";
        }
        if (defendingDynamicStatMult[i] != 0.0f)
            appendFormat(out, "%+.0f%% %s\n", statusEffectBaseTextPercentChange(at.dynamic(&StatusEffectBase::defendingDynamicStatMult, d)), name.c_str());
    }

    // Health over time; the inflation of the levels above the first scales each tick.
    float health = at.of(&StatusEffectBase::healthChange);
    // From level 2 on, the per-level inflation times the extra levels takes the place of the own
    // inflation; the two are not added. With 0.25 per level, level 5 gives 4 x 0.25 = 1, which
    // doubles a tick of -10 to -20.
    const float inflation = perLevelEffect && level >= 2 && health != 0.0f
                                ? static_cast<float>(int64_t(level) - 1) * perLevelEffect->healthChangeInflation
                                : healthChangeInflation;
    health = health * signedMultiplier(inflation, false);
    // Damage is given per tick with its interval and without the minus sign, while healing that
    // ends is summed over the duration: 4 health every 3 seconds for 10 seconds is 3 ticks, or 12
    // health.
    if (health < 0.0f)
    {
        if (damageType != DamageType::Physical)
            out += makeLocKey("XDamageEveryYTypeZ", "%.1f %s $$%s$$", static_cast<double>(-health),
                              statusEffectBaseTextDuration(tick).c_str(), damageTypeNames[damageType]);
        else
            out += makeLocKey("XDamageEveryY", "%.1f %s", static_cast<double>(-health), statusEffectBaseTextDuration(tick).c_str());
        out += "\n";
    }
    else if (health > 0.0f)
    {
        if (forever)
            out += makeLocKey("XHealthEachSecond", "+%.1f", static_cast<double>(health));
        else
            out += makeLocKey("XHealthOverY", "+%.1f %s", static_cast<double>(ticks * health), statusEffectBaseTextDuration(total).c_str());
        out += "\n";
    }
    // The share belongs to one tick, so dividing by the tick time gives a rate per second: 0.02
    // every 2 seconds is 1.0%. Without a tick time there is no rate, and the line is left out.
    if (healthChangePercent != 0.0f && tick > 0.0f)
    {
        const double perSecond = healthChangePercent * 100.0f / tick;
        if (healthChangePercent > 0.0f)
            out += makeLocKey("RegeneratesXHealthPerSecond", "%.1f%%", perSecond) + "\n";
        else
            appendFormat(out, "%.1f%% $$DamagePerSecond$$\n", perSecond);
    }
    if (armorPlatingChangePercent > 0.0f && tick > 0.0f)
        out += makeLocKey("RegeneratesArmorPlatingPerSecond", "%.1f%%",
                          static_cast<double>(armorPlatingChangePercent * 100.0f / tick)) +
               "\n";
    const float steal = at.of(&StatusEffectBase::lifeSteal);
    if (steal > 0.0f)
        appendFormat(out, "%.0f%% $$LifeStolenPerHit$$\n", static_cast<double>(steal * 100.0f));

    const float power = at.of(&StatusEffectBase::powerChange);
    if (power != 0.0f)
    {
        if (forever)
            out += makeLocKey("XPowerEveryY", "%.1f %s %s", static_cast<double>(power), powerName.c_str(),
                              statusEffectBaseTextDuration(tickTime).c_str());
        else
            out += makeLocKey("XPowerOverY", "%.1f %s %s", static_cast<double>(ticks * power), powerName.c_str(),
                              statusEffectBaseTextDuration(total).c_str());
        out += "\n";
    }
    // A share of a maximum per tick, shown per second; the share is the effect's own.
    struct PercentLine
    {
        float StatusEffectBase::*field;
        const char* regenerates;
        const char* drains;
    };
    // Each row pairs a field with its two translation keys, so another share of this kind needs
    // only a new row.
    static constexpr PercentLine percentLines[] = {
        {&StatusEffectBase::powerChangePercent, "RegeneratesPowerPerSecond", "DrainsPowerPerSecond"},
        {&StatusEffectBase::shieldsChangePercent, "RegeneratesShieldsPerSecond", "DrainsShieldsPerSecond"},
    };
    for (const PercentLine& line : percentLines)
    {
        const float value = this->*line.field;
        if (value == 0.0f || tick <= 0.0f)
            continue;
        // The key already says whether it is a gain or a drain, so the amount is printed positive:
        // -0.03 every 1.5 seconds is a drain of 2.0%.
        if (value > 0.0f)
            out += makeLocKey(line.regenerates, "%.1f%%", static_cast<double>(value * 100.0f / tick));
        else
            out += makeLocKey(line.drains, "%.1f%%", static_cast<double>(value * -100.0f / tick));
        out += "\n";
    }
    const float stamina = at.of(&StatusEffectBase::staminaChange);
    if (stamina != 0.0f)
        out += makeLocKey("XStaminaOverY", "%.1f %s", static_cast<double>(ticks * stamina), statusEffectBaseTextDuration(total).c_str()) +
               "\n";
    const int32_t leech = at.of(&StatusEffectBase::powerLeechPerHit);
    if (leech != 0)
        out += makeLocKey("LeachesXPowerPerHit", "%d %s", leech, powerName.c_str()) + "\n";
    const int32_t onHit = at.of(&StatusEffectBase::damageOnHit);
    if (onHit != 0)
        out += makeLocKey("CausesXDamageEachTimeHit", "%d", onHit) + "\n";
    const float onHitPercent = at.of(&StatusEffectBase::damageOnHitPercent);
    if (onHitPercent > 0.0f)
        out += makeLocKey("CausesXPercentDamageEachTimeHit", "%.0f%%", static_cast<double>(onHitPercent * 100.0f)) +
               "\n";
    if (powerBurnPerHitPercent > 0.0f)
        out += makeLocKey("BurnsXPowerEachSuccessfulHit", "%.0f%%", static_cast<double>(powerBurnPerHitPercent * 100.0f)) +
               "\n";
    if (staminaBurnPerHitPercent > 0.0f)
        out += makeLocKey("BurnsXStaminaEachSuccessfulHit", "%.0f%%",
                          static_cast<double>(staminaBurnPerHitPercent * 100.0f)) +
               "\n";

    for (int32_t t = 0; t < DamageType::Count; ++t)
    {
        const size_t i = static_cast<size_t>(t);
        // Either end being positive is enough, so a range may start at 0. The own values decide
        // whether there is a line; the numbers shown are those at the level.
        if (extraMinDamagePercent[i] > 0 || extraMaxDamagePercent[i] > 0)
            out += makeLocKey("SkillXToYDamageType", "+%d %d%% $$%s$$", at.damage(&StatusEffectBase::extraMinDamagePercent, t),
                              at.damage(&StatusEffectBase::extraMaxDamagePercent, t), damageTypeNames[t]) +
                   "\n";
    }
    if (extraMinDamagePercentElemental > 0 || extraMaxDamagePercentElemental > 0)
        out += makeLocKey("XToYRandomElementalDamage", "+%d %d%%", at.of(&StatusEffectBase::extraMinDamagePercentElemental),
                          at.of(&StatusEffectBase::extraMaxDamagePercentElemental)) +
               "\n";
    for (int32_t t = 0; t < DamageType::Count; ++t)
    {
        // Unlike the other values, a damage multiplier grows with any level the caller names.
        const size_t i = static_cast<size_t>(t);
        float mult = damageMult[i];
        if (perLevelEffect)
            mult = mult + static_cast<float>(int64_t(level) - 1) * perLevelEffect->damageMult[i];
        // Tested after the per-level share is added, so a multiplier that starts at 0 appears once
        // the level gives it a value. An own 0.2 with 0.1 per level is 0.4 at level 3.
        if (mult != 0.0f)
            appendFormat(out, "%+.0f%% $$%s$$ $$damage$$\n", statusEffectBaseTextPercentChange(mult), damageTypeNames[t]);
    }
    // This is the full amount at the level, not what a partly used shield has left.
    const int32_t absorb = at.of(&StatusEffectBase::absorbDamage);
    if (absorb != 0)
        out += makeLocKey("AbsorbsUpToXDamage", "%d", absorb) + "\n";
    if (absorbAllDamage)
        out += "$$AbsorbsAllDamage$$\n";

    // The three flags together read as one freeze line in place of the separate ones, and
    // cantUseSpells is not mentioned then either. On its own, cantAttack adds no line.
    if (cantAttack && cantUseSkills && cantMove)
    {
        out += "$$FreezesTarget$$\n";
    }
    else
    {
        if (cantUseSpells)
            out += "$$PreventsUsingSpells$$\n";
        if (cantUseSkills)
            out += "$$PreventsUsingSkills$$\n";
        if (cantMove)
            out += "$$PreventsMovement$$\n";
    }
    if (cantFightNpcs)
        out += "$$PreventsNpcFights$$\n";
    if (damageBreaks)
        out += "$$AnyDamageBreaksEffect$$\n";
    if (mustFocus)
        out += "$$MustFocusToKeepEffect$$\n";
    if (mustPartiallyFocus)
        out += "$$AttackingOrSkillDisruptsEffect$$\n";
    // Each set bit adds the name at its index: a value of 5 lists states 0 and 2. The shift needs
    // EntityState::Count to stay within the 32 bits of the mask.
    if (entityState != 0)
    {
        out += "$$Causes$$:";
        for (int32_t state = 0; state < EntityState::Count; ++state)
            if (entityState & (1u << state))
                out.append(" ").append(makeLocKey(entityStateNames[state]));
        out += "\n";
    }
    if (onlyWhenRaiding)
        out += "$$OnlyActiveWhenRaiding$$\n";

    // The spread effect carries its own text; the depth limit ends an aura that spreads itself.
    if (auraEffect && depth < MaxAuraDepth)
    {
        // Sixteen units of distance make a foot here, so 160 is shown as 10.
        if (auraDistance > 0.0f)
            out += makeLocKey("AuraRangeInFeet", "%.0f", static_cast<double>(auraDistance * 0.0625f)) + "\n";
        // Calls describeAt rather than describe, which would restart the depth at 0 and never end
        // for an aura nested in itself. The spread effect is built at level 1 with its own
        // per-level effect, so it can be scaled to the same level as this one.
        auraEffect->describeAt(out, auraPerLevelEffect.get(), level, targetLevel, characterClass, nullptr, depth + 1);
    }
}
