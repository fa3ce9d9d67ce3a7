// The values of skills at a level: the per-level rule, damage with inflation and item fractions,
// the stat tables, damage at a distance, damage per second and what a passive skill enhances.
#include "model/SkillBase.h"

#include "definitions/SkillDefinition.h"
#include "model/DamageList.h"
#include "tests/model/SkillFixtures.h"

#include <gtest/gtest.h>

using skill_testing::Creature;
using skill_testing::LoadedSkills;

namespace
{
// Each entry isolates one rule. Lance grows through LancePerLevel, Plain has no PerLevel skill,
// Broadside and Flat differ in their distance multiplier and damage type, and Volley and Spread
// carry projectile damage alone. Changing a number here changes the expected values worked out by
// hand in the tests below.
const char* const valueSkills = R"(
LancePerLevel { Base Defaults ProjMinDamage 2 ProjMaxDamage 4 ProjDamageInflation 0.1 MinDamage 1 DamageInflation -0.1
                Power 2.5 ReuseTime -0.5 HateChange 1.5 Stamina 2 StatChangeArmor 3 StatMultStrength 0.05
                StatMultDexterity 0.02 DynamicStatMultCriticalHit 0.01 DynamicStatChangeAttack 2 DamageMultCold 0.1 }
Lance { Base Defaults PerLevel LancePerLevel ProjMinDamage 10 ProjMaxDamage 20 MinDamage 11 MaxDamage 11 Power 10
        ReuseTime 4 HateChange 3 Stamina 5 StatChangeArmor 10 StatMultStrength 0.1 DynamicStatMultCriticalHit 0.05
        DynamicStatChangeAttack 1 DamageType Fire DamageMultCold 0.5 }
Plain { Base Defaults MinDamage 6 MaxDamage 9 HateChange 3 ReuseTime 2 ProjDamageType Cold
        Heal 20 HealPercent 0.25 MonsterLevel 2 MonsterLevelPerUserLevel 0.5 HitStrength 10 DamageMultAll 0.3 }
Broadside { Base Defaults MinDamage 30 MaxDamage 40 FullDamageRange 100 MaxRange 200 MaxRangeDamageMult 0.5
            DamageType Cold }
Flat { Base Defaults MinDamage 30 MaxDamage 40 FullDamageRange 100 MaxRange 200 MaxRangeDamageMult 1 }
Volley { Base Defaults ProjMinDamage 7 ProjMaxDamage 9 DetonatesLastProjectile 1 ReuseTime 2 ProjDamageType Lightning }
Spread { Base Defaults ProjMinDamage 3 ProjMaxDamage 4 ProjRadiusMinDamage 1 ProjRadiusMaxDamage 1 ProjExtras 2.7
         ReuseTime 2 }
Instant { Base Defaults MinDamage 5 MaxDamage 5 }
Focus { Base Defaults DynamicStatMultCriticalHeal 0.1 Blink 1 }
)";
}

TEST(SkillValuesTest, PlainValuesFollowThePerLevelRule)
{
    LoadedSkills loaded(valueSkills);
    const SkillDefinition& lance = loaded.skill("Lance");
    const SkillDefinition& plain = loaded.skill("Plain");
    // A value at a level is the skill's own value plus the PerLevel skill's value times (level -
    // 1). Here that is 3 + 1.5 x 2 = 6, and further down stamina at level 4 is 5 + 2 x 3 = 11,
    // power at level 3 is 10 + 2.5 x 2 = 15 and Armor is 10 + 3 x 2 = 16.
    EXPECT_EQ(lance.getHateChange(3), 6.0f);
    EXPECT_EQ(lance.getHateChange(1), 3.0f);
    EXPECT_EQ(lance.getHateChange(0), 3.0f) << "level 0 is level 1";
    EXPECT_EQ(lance.getStamina(4), 11);
    EXPECT_EQ(plain.getHateChange(7), 3.0f) << "no PerLevel skill";
    EXPECT_EQ(skillPowerCost(lance, 3, nullptr), 15);
    EXPECT_EQ(skillStatGainAtLevel(CharacterStat::Armor, lance, 3), 16);
    EXPECT_EQ(skillStatGainAtLevel(CharacterStat::Armor, lance, 0), 10);

    EXPECT_FLOAT_EQ(lance.getDamageMult(3, DamageType::Cold), 0.7f);
    EXPECT_FLOAT_EQ(plain.getDamageMult(1, DamageType::Cold), 0.3f) << "DamageMultAll stands for every type";
    EXPECT_EQ(lance.getMainDamageType(), DamageType::Fire);
    // Volley has no MaxDamage, so its type comes from ProjDamageType. Plain also names a
    // ProjDamageType, but its MaxDamage of 9 makes DamageType decide.
    EXPECT_EQ(loaded.skill("Volley").getMainDamageType(), DamageType::Lightning);
    EXPECT_EQ(plain.getMainDamageType(), DamageType::Physical) << "MaxDamage above 0 names DamageType";

    Creature target;
    // HealPercent is a share of the target's maximum health, 0.25 x 90 = 22.5, cut to 22 before it
    // joins the flat 20. Without a target the flat part is left.
    target.maxHealth = 90;
    EXPECT_EQ(plain.getHeal(1, &target), 42); // 20 + trunc(22.5)
    EXPECT_EQ(plain.getHeal(1, nullptr), 20);
    // 2 + 0.5 x 5 gives 4.5, and the fraction is dropped.
    EXPECT_EQ(plain.getMonsterLevel(1, 5), 4);
}

TEST(SkillValuesTest, StatTables)
{
    LoadedSkills loaded(valueSkills);
    const SkillDefinition& lance = loaded.skill("Lance");
    // Level 0 gives the neutral factor 1 here, while an unlisted stat at level 1 gives 0. A caller
    // has to tell the two apart: the first is a whole factor, the second a fraction to add.
    EXPECT_EQ(lance.getStatMult(CharacterStat::Armor, 0), 1.0f);
    EXPECT_EQ(lance.getStatMult(CharacterStat::Armor, 1), 0.0f) << "a stat the skill does not multiply";
    EXPECT_FLOAT_EQ(lance.getStatMult(CharacterStat::Strength, 1), 0.1f);
    EXPECT_FLOAT_EQ(lance.getStatMult(CharacterStat::Strength, 3), 0.2f);
    EXPECT_EQ(lance.getStatMult(CharacterStat::Dexterity, 1), 0.0f);
    // Dexterity appears in LancePerLevel and not in Lance, so it starts from 0 at level 1 and
    // reaches 0 + 0.02 x 2 at level 3.
    EXPECT_FLOAT_EQ(lance.getStatMult(CharacterStat::Dexterity, 3), 0.04f) << "from the per-level part alone";

    EXPECT_FLOAT_EQ(lance.getDynamicStatMult(3, DynamicCharacterStat::CriticalHit), 0.07f);
    // Unlike getStatMult, the dynamic getters treat level 0 as level 1 and return Lance's own
    // 0.05.
    EXPECT_FLOAT_EQ(lance.getDynamicStatMult(0, DynamicCharacterStat::CriticalHit), 0.05f);
    EXPECT_FLOAT_EQ(lance.getDynamicStatChange(3, DynamicCharacterStat::Attack), 5.0f);
    EXPECT_FLOAT_EQ(lance.getDynamicStatChange(0, DynamicCharacterStat::Attack), 1.0f);
}

TEST(SkillValuesTest, DamageIsInflatedPerLevelAndScaledByTheItem)
{
    LoadedSkills loaded(valueSkills);
    const SkillDefinition& lance = loaded.skill("Lance");
    EXPECT_EQ(lance.getProjMinDamage(1, nullptr), 10);
    // The per-level amount is added first and inflation applied after it: 10 + 2 x 2 = 14, times 1
    // + 0.1 x 2, is 16.8, cut to 16. A negative inflation divides by the mirrored factor instead,
    // so MinDamage becomes 13 / 1.2 = 10.83, cut to 10.
    EXPECT_EQ(lance.getProjMinDamage(3, nullptr), 16) << "14 x 1.2";
    EXPECT_EQ(lance.getMinDamage(3, nullptr), 10) << "13 / 1.2";
    // The base amount stays at 10 as for level 1, but inflation still counts one level down, so 10
    // / 1.1 = 9.09 becomes 9.
    EXPECT_EQ(lance.getProjMinDamage(0, nullptr), 9) << "level 0 divides by 1.1";
    EXPECT_EQ(loaded.skill("Plain").getMinDamage(5, nullptr), 6);

    // An item fraction of zero or more multiplies by one plus itself, and a negative one divides
    // by one plus its size. The general damage fraction and the one for the minimum or maximum
    // both apply, and the result is truncated, so 7.5 reads as 7.
    ItemBase item;
    item.damageMult = 0.5f;
    item.minDamageMult = -1.0f;
    item.maxDamageMult = 1.0f;
    EXPECT_EQ(lance.getProjMinDamage(1, &item), 7);  // 10 x 1.5 / 2
    EXPECT_EQ(lance.getProjMaxDamage(1, &item), 60); // 20 x 1.5 x 2

    // The same division halves the level 3 cost of 15 to 7.5, which is cut to 7.
    item.powerNeededMult = -1.0f;
    EXPECT_EQ(skillPowerCost(lance, 3, &item), 7);
    // Weapon speed shortens the wait by its fraction, 4 x (1 - 0.25) = 3. The next check reaches 3
    // by levels instead, 4 - 0.5 x 2.
    item.weaponSpeedMult = 0.25f;
    EXPECT_FLOAT_EQ(lance.getReuseTime(1, &item), 3.0f);
    EXPECT_FLOAT_EQ(lance.getReuseTime(3, nullptr), 3.0f);
    // A fraction of 1 takes the reuse time to 0, which would be the divisor of the damage per
    // second, so that function has to answer 0.
    item.weaponSpeedMult = 1.0f;
    EXPECT_EQ(lance.getReuseTime(1, &item), 0.0f);
    EXPECT_EQ(skillDamagePerSecond(&item, lance, 1), 0.0f) << "no reuse time, no damage per second";
}

// Beyond the full-damage range the damage falls toward MaxRangeDamageMult at the maximum range
// and on beyond it, but never below nothing: far targets are not healed.
TEST(SkillValuesTest, DamageFallsOffWithDistance)
{
    LoadedSkills loaded(valueSkills);
    struct Case
    {
        const char* skill;
        float distance;
        int32_t min;
        int32_t max;
    };
    // Broadside keeps full damage up to 100 and loses half by 200, so the factor at 150 is 0.75
    // and at 240 it is 1 - 0.5 x 1.4 = 0.3. At 300 it reaches 0, and at 500 the straight line
    // would give -1, which is held at 0. The minimum at 150 is 22.5 and reads as 23, so this path
    // rounds where the damage getters truncate. Flat has a multiplier of 1 and loses nothing.
    const Case cases[] = {
        {"Broadside", 50.0f, 30, 40},  {"Broadside", 150.0f, 23, 30}, {"Broadside", 200.0f, 15, 20},
        {"Broadside", 240.0f, 9, 12},   {"Broadside", 300.0f, 0, 0},   {"Broadside", 500.0f, 0, 0},
        {"Flat", 500.0f, 30, 40},
    };
    for (const Case& c : cases)
    {
        // The list is made anew for each case because the check reads entry 0, which must be the
        // entry just added.
        DamageList list;
        loaded.skill(c.skill).addDamage(nullptr, 1, list, c.distance);
        const DamageEntry::Range range = list.getEntryRange(0);
        EXPECT_EQ(range.min, c.min) << c.skill << " at " << c.distance;
        EXPECT_EQ(range.max, c.max) << c.skill << " at " << c.distance;
    }

    DamageList list;
    ItemBase longBarrel;
    // The bare skill gives a maximum of 30 at this distance. Getting 40 shows that the item moved
    // the start of the falloff past 150, and not just its end.
    longBarrel.rangeMult = 1.0f;
    loaded.skill("Broadside").addDamage(&longBarrel, 1, list, 150.0f);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.getEntries()[0].damageType, DamageType::Cold);
    EXPECT_EQ(list.getEntryRange(0).max, 40) << "the item stretches the full-damage range too";
}

TEST(SkillValuesTest, DamagePerSecondAndItemValue)
{
    LoadedSkills loaded(valueSkills);
    // Detonating the last projectile halves the damage, and each bound is truncated before
    // averaging: 7 / 2 is 3 and 9 / 2 is 4. Without that truncation the result would be 2.
    EXPECT_FLOAT_EQ(skillDamagePerSecond(nullptr, loaded.skill("Volley"), 1), 1.75f) << "(3 + 4) / 2 / 2";
    // Projectile and radius damage add up to 4 and 5. ProjExtras 2.7 counts as 2 whole extras, so
    // three projectiles give 12 and 15.
    EXPECT_FLOAT_EQ(skillDamagePerSecond(nullptr, loaded.skill("Spread"), 1), 6.75f) << "(12 + 15) / 2 / 2";
    EXPECT_EQ(skillDamagePerSecond(nullptr, loaded.skill("Instant"), 1), 0.0f);

    // The item value is the damage per second, 3.75 for Plain, times the price of a Dps point. A
    // skill without reuse time, or a SkillBase without a definition, is worth 0.
    loaded.settings.valueEachPoint[ItemAttribute::Dps] = 2.0f;
    SkillBase granted;
    granted.definition = &loaded.skill("Plain");
    granted.fixedLevel = 1;
    EXPECT_FLOAT_EQ(granted.getItemValue(), 7.5f); // (6 + 9) / 2 / 2 x 2
    granted.definition = &loaded.skill("Instant");
    EXPECT_EQ(granted.getItemValue(), 0.0f);
    EXPECT_EQ(SkillBase().getItemValue(), 0.0f);
}

TEST(SkillValuesTest, HitStrengthAndSpecialHits)
{
    LoadedSkills loaded(valueSkills);
    const SkillDefinition& plain = loaded.skill("Plain");
    // With HitStrength 10 the chance is 1 - targetLevel / 20, held between 0 and 1. Level 25 would
    // give -0.25 and level -3 would give 1.15, so both ends of the clamp are covered.
    const std::pair<int32_t, float> chances[] = {{5, 0.75f}, {10, 0.5f}, {20, 0.0f}, {25, 0.0f}, {0, 1.0f}, {-3, 1.0f}};
    for (const auto& [targetLevel, chance] : chances)
        EXPECT_FLOAT_EQ(plain.getHitStrengthChance(1, targetLevel), chance) << targetLevel;

    SkillBase focus;
    focus.definition = &loaded.skill("Focus");
    // Focus raises only CriticalHeal, which is enough to count as able to hit critically.
    EXPECT_TRUE(focus.canCriticalHit());
    EXPECT_FALSE(focus.canCrushingBlow());
    EXPECT_FALSE(focus.canDeepWound());
    EXPECT_TRUE(focus.isTeleport());
    EXPECT_EQ(focus.getProjectileSpeedMult(), 1.0f);
    ItemBase launcher;
    // A negative speed fraction divides, giving 1 / 1.5, about 0.67, rather than 1 - 0.5. Without
    // a source item the multiplier is 1.
    launcher.projSpeedMult = -0.5f;
    focus.sourceItem = &launcher;
    EXPECT_FLOAT_EQ(focus.getProjectileSpeedMult(), 1.0f / 1.5f);
}

TEST(SkillValuesTest, WhatAPassiveSkillEnhances)
{
    LoadedSkills loaded(R"(
Burn { Type StatusEffect }
Freeze { Type StatusEffect }
Lance { Base Defaults }
LanceMk2 { Base Lance }
Other { Base Defaults }
General { Base Defaults Passive 1 }
Gunnery { Base Defaults Passive 1 Skill Lance EnhanceStatusEffect Burn }
)");
    SkillBase lance;
    lance.definition = &loaded.skill("Lance");
    SkillBase mk2;
    mk2.definition = &loaded.skill("LanceMk2");
    SkillBase other;
    other.definition = &loaded.skill("Other");
    const DatabaseEntry* burn = loaded.entry("Burn");
    const DatabaseEntry* freeze = loaded.entry("Freeze");

    // General names neither a skill nor an effect, so it reaches any skill asked about here until
    // the third argument is true, which shuts such unnamed matches out.
    const SkillDefinition& general = loaded.skill("General");
    EXPECT_TRUE(general.enhances(&other, nullptr, false));
    EXPECT_FALSE(general.enhances(&other, nullptr, true));

    // Gunnery lists a skill and an effect, and a match on either is enough. The skill match
    // follows Base, so LanceMk2 counts through Lance, while Other does not.
    const SkillDefinition& gunnery = loaded.skill("Gunnery");
    EXPECT_TRUE(gunnery.enhances(&lance, nullptr, false));
    EXPECT_TRUE(gunnery.enhances(&mk2, nullptr, false)) << "a skill made from a listed one";
    EXPECT_FALSE(gunnery.enhances(&other, nullptr, false));
    EXPECT_TRUE(gunnery.enhances(nullptr, burn, false));
    EXPECT_FALSE(gunnery.enhances(nullptr, freeze, false));
    EXPECT_FALSE(gunnery.enhances(nullptr, nullptr, false));
    // The skill does not match, yet the named effect does, and a true third argument does not
    // block a match by name.
    EXPECT_TRUE(gunnery.enhances(&other, burn, true)) << "the effect still counts beside a skill";
}
