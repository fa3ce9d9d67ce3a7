/*
 * Checks how skills, skill trees and the status effects attached to skills are read from database
 * text. Each test hands its text to a LoadedDefinitions and calls buildSkillRegistry before any
 * lookup, then compares the built definitions with what was written. Most of the texts derive
 * their skills from one base entry that names the enumerated keys, which keeps lines about absent
 * names out of the log. The tests also pin down which unknown references are dropped, which stay
 * as null, and where the order of the entries matters.
 */
#include "definitions/SkillDefinition.h"
#include "definitions/SkillTree.h"

#include "model/StatusEffectBase.h"
#include "tests/core/CapturedLog.h"
#include "tests/definitions/LoadedDefinitions.h"

#include <gtest/gtest.h>

namespace
{
// Every enumerated key named, so that only the cases under test log anything.
const char* const skillDefaults = R"(
Defaults { Type Skill BaseOnly 1 SkillType Buff DamageType Fire ProjDamageType Cold RequiredEnemyStatus Distracted
           EnemyEvent Hit MaxUserRarity Rare StatReq Spirit UpgradeItemType Ring }
)";

// The shared entry goes in front of the test's own text, so it is already written when the skills
// below it name it as their Base.
std::string withDefaults(const char* text)
{
    return std::string(skillDefaults) + text;
}

// A failed lookup is recorded without ending the test, and the caller gets an empty definition
// instead of a null dereference. The fatal ASSERT macros cannot be used here because the function
// returns a value.
const SkillDefinition& skill(LoadedDefinitions& loaded, const char* name)
{
    const SkillDefinition* found = loaded.settings.findSkillDefinition(name);
    EXPECT_NE(found, nullptr) << name;
    static const SkillDefinition none;
    return found ? *found : none;
}
}

TEST(SkillDefinitionTest, ReadsPlainAndEnumeratedKeys)
{
    LoadedDefinitions loaded(withDefaults(R"(
Lance { Base Defaults Name "$$Lance$$" Power 12.5 Stamina 3 Attack 1 MinDamage 4 MaxDamage 9 ProjAdditionalDir 30
        ProjAdditionalDir -30 ItemRequirement WeaponBow WeaponType Shield PointsReq 7 MonsterNoSave 1
        DamageMultFire 0.5 DamageMultMagic 2 StatChangeArmor 5 StatMultStrength 1.2345 StatMultMaxHealth -0.0019
        DynamicStatChangeCriticalHit 0.25 DefendingDynamicStatMultPopulationGrowth 3
        RequiredEntityState-One Stealthed RequiredEntityState-One Hit RequiredEntityState-All HasEnemies
        CureEffectDamageType Poison CureEffectDamageType cold }
)"));
    loaded.settings.buildSkillRegistry();
    // The entry is written "Lance"; finding it as "lance" shows that the look-up ignores case.
    const SkillDefinition& lance = skill(loaded, "lance");
    const SkillDefinitionValues& v = lance.getValues();
    EXPECT_EQ(v.name, "$$Lance$$");
    EXPECT_EQ(v.power, 12.5f);
    EXPECT_EQ(v.stamina, 3);
    EXPECT_TRUE(v.attack);
    EXPECT_FALSE(v.self);
    // A key written twice adds a second element, and the list keeps the order of the text.
    EXPECT_EQ(v.projAdditionalDir, (std::vector<int32_t>{30, -30}));
    EXPECT_EQ(v.skillType, SkillType::Buff);
    EXPECT_EQ(v.damageType, DamageType::Fire);
    EXPECT_EQ(v.projDamageType, DamageType::Cold);
    EXPECT_EQ(v.requiredEnemyStatus, StatusType::Distracted);
    EXPECT_EQ(v.enemyEvent, SimpleEvent::Hit);
    EXPECT_EQ(v.maxUserRarity, MonsterRarity::Rare);
    EXPECT_EQ(v.upgradeItemType, ItemType::Ring);
    EXPECT_EQ(v.itemRequirement, (std::vector<int32_t>{ItemRequirement::WeaponBow}));
    EXPECT_EQ(v.weaponType, (std::vector<int32_t>{ItemRequirement::Shield}));
    EXPECT_EQ(lance.getStatRequirement(), CharacterStat::Spirit);
    EXPECT_EQ(lance.getPointsRequired(), 7);
    EXPECT_FALSE(lance.spawnedMonstersSaved());

    // Multipliers that were not written read as 0, not as a neutral 1, so code that uses them has
    // to allow for that.
    EXPECT_EQ(lance.getBaseDamageMult(DamageType::Fire), 0.5f);
    EXPECT_EQ(lance.getBaseDamageMult(DamageType::Magic), 2.0f);
    EXPECT_EQ(lance.getBaseDamageMult(DamageType::Physical), 0.0f);
    EXPECT_EQ(lance.getBaseDamageMult(6), 0.0f);
    EXPECT_EQ(lance.getStatChangeTable().get(CharacterStat::Armor), 5);
    // Strength was given a StatMult key but no StatChange key, so a value here would mean that the
    // two tables had been mixed up.
    EXPECT_EQ(lance.getStatChangeTable().get(CharacterStat::Strength), 0);
    // Multipliers are stored as whole thousandths with the rest cut off: 1.2345 becomes 1234.5 and
    // then 1234, and -0.0019 becomes -1.9 and then -1, where rounding would give -2.
    EXPECT_EQ(lance.getStatMultTable().get(CharacterStat::Strength), 1234);
    EXPECT_EQ(lance.getStatMultTable().get(CharacterStat::MaxHealth), -1); // toward zero
    EXPECT_EQ(lance.getBaseDynamicStatChange(DynamicCharacterStat::CriticalHit), 0.25f);
    EXPECT_EQ(lance.getBaseDefendingDynamicStatMult(DynamicCharacterStat::PopulationGrowth), 3.0f);
    EXPECT_EQ(lance.getBaseDynamicStatMult(35), 0.0f);

    // Each repeated key sets the bit numbered by its state, so two keys combine into one mask. The
    // "One" and "All" keys fill separate masks.
    EXPECT_EQ(lance.getRequiredEntityStatesAny(),
              (1u << EntityState::Stealthed) | (1u << EntityState::Hit));
    EXPECT_EQ(lance.getRequiredEntityStatesAll(), 1u << EntityState::HasEnemies);
    EXPECT_EQ(lance.getCureEffectDamageTypes(), (std::vector<int32_t>{DamageType::Poison, DamageType::Cold}));
}

TEST(SkillDefinitionTest, MissingEnumeratedKeysReportAndTakeTheirDefaults)
{
    // This entry has no Base, so the enumerated keys are really absent and their names are looked
    // up as empty strings.
    LoadedDefinitions loaded("Plain { Type Skill }");
    // The capture must exist before the registry is built, because the lines are logged during the
    // build.
    CapturedLog log;
    loaded.settings.buildSkillRegistry();
    const SkillDefinition& plain = skill(loaded, "Plain");
    EXPECT_EQ(plain.getStatRequirement(), CharacterStat::None);
    EXPECT_EQ(plain.getValues().skillType, SkillType::DirectDamage);
    EXPECT_EQ(plain.getValues().upgradeItemType, ItemType::Other);
    EXPECT_EQ(plain.getStatChangePerAttributeStat(), CharacterStat::None);
    EXPECT_EQ(plain.getPointsRequired(), 0);
    EXPECT_TRUE(plain.spawnedMonstersSaved());
    // The blank before the line break is where the name would stand: an absent key is reported as
    // an empty name.
    for (const char* line : {"Unknown CharacterStat name \n", "Unknown SkillType name \n", "Unknown ItemType name \n",
                             "Unknown DamageType name \n", "Unknown StatusType name \n",
                             "Unknown SimpleEvent name \n", "Unknown MonsterRarity name \n"})
        EXPECT_TRUE(log.contains(line)) << line;
}

TEST(SkillDefinitionTest, ConditionalKeysAreReadOnlyUnderTheirCondition)
{
    LoadedDefinitions loaded(withDefaults(R"(
Archetype { Type MonsterArchetype }
Beast { Type MonsterType }
Quiet { Base Defaults ExplosionDamage 50 ExplosionRange 3 MonsterArchetype Archetype MonsterType Beast
        MaxMonsterRarity Boss StatChangePerAttributeStat Strength }
Loud { Base Defaults Explosion 1 ExplosionDamage 50 ExplosionRange 3 ExplosionDamageType Lightning
       MaxMonstersToSpawn 3 MonsterArchetype Archetype MonsterArchetype Nobody MonsterType Beast
       StatChangePerAttributeChange 0.5 StatChangePerAttributeStat Strength StatChangePerAttributeAttribute Vitality
       DespawnMonsterType Beast DespawnMonsterType Nobody }
)"));
    loaded.settings.buildSkillRegistry();
    // Quiet writes dependent keys without the key that switches them on: no Explosion, no
    // MaxMonstersToSpawn and no StatChangePerAttributeChange. Its explosion damage of 50 therefore
    // reads as 0, its monster keys leave nothing behind, and its attribute stat stays None.
    const SkillDefinition& quiet = skill(loaded, "Quiet");
    EXPECT_EQ(quiet.getValues().explosionDamage, 0);
    EXPECT_EQ(quiet.getValues().explosionRange, 0.0f);
    EXPECT_EQ(quiet.getValues().explosionDamageType, DamageType::Physical);
    EXPECT_TRUE(quiet.getMonsterArchetypes().empty());
    EXPECT_EQ(quiet.getMonsterType(), nullptr);
    EXPECT_EQ(quiet.getMaxMonsterRarity(), 0);
    EXPECT_EQ(quiet.getStatChangePerAttributeStat(), CharacterStat::None);

    // Loud has the three switching keys, so the same dependent keys now take effect.
    const SkillDefinition& loud = skill(loaded, "Loud");
    EXPECT_EQ(loud.getValues().explosionDamage, 50);
    EXPECT_EQ(loud.getValues().explosionRange, 3.0f);
    EXPECT_EQ(loud.getValues().explosionDamageType, DamageType::Lightning);
    // The unknown name "Nobody" is dropped from this list, so its length can be smaller than the
    // number of keys written.
    EXPECT_EQ(loud.getMonsterArchetypes(), (std::vector<const DatabaseEntry*>{loaded.entry("Archetype")}));
    EXPECT_EQ(loud.getMonsterType(), loaded.entry("Beast"));
    // Loud writes no rarity keys; once monsters are spawned, the range defaults to Normal up to
    // Legend. In Quiet the upper end stayed 0 even though Boss was written.
    EXPECT_EQ(loud.getMinMonsterRarity(), MonsterRarity::Normal);
    EXPECT_EQ(loud.getMaxMonsterRarity(), MonsterRarity::Legend);
    EXPECT_EQ(loud.getStatChangePerAttributeStat(), CharacterStat::Strength);
    EXPECT_EQ(loud.getStatChangePerAttributeAttribute(), CharacterStat::Vitality);
    // Unlike the archetypes, an unknown type to despawn keeps its place as a null pointer, so
    // whoever walks this list must expect null.
    EXPECT_EQ(loud.getDespawnMonsterTypes(), (std::vector<const DatabaseEntry*>{loaded.entry("Beast"), nullptr}));
}

TEST(SkillDefinitionTest, ReferencesToOtherSkills)
{
    // The order of these entries is part of the test: Middle refers back to Early, while Odd and
    // Early refer forward to Late.
    LoadedDefinitions loaded(withDefaults(R"(
Early { Base Defaults Skill Late Skill Nobody }
Middle { Base Defaults PerLevel early }
Odd { Base Defaults PerLevel Late }
Late { Base Defaults }
Tree { Type SkillTree Name "$$Tree$$" Desc "$$TreeDesc$$" StartingSkills 2 Skill Early Skill Nobody Skill Late }
)"));
    loaded.settings.buildSkillRegistry();
    // Trees hold pointers to skill definitions, so the skills are built first.
    loaded.settings.buildSkillTreeRegistry();
    const SkillDefinition& early = skill(loaded, "Early");
    const SkillDefinition& late = skill(loaded, "Late");
    // PerLevel finds a skill written earlier, again without regard to case.
    EXPECT_EQ(skill(loaded, "Middle").getPerLevel(), &early);
    EXPECT_EQ(skill(loaded, "Odd").getPerLevel(), nullptr); // written after it
    // The Skill list, unlike PerLevel, does reach a skill written later. "Nobody" is dropped from
    // it.
    EXPECT_EQ(early.getSkillList(), (std::vector<const SkillDefinition*>{&late}));

    const SkillTree* tree = loaded.settings.findSkillTree("Tree");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->getName(), "$$Tree$$");
    EXPECT_EQ(tree->getDescription(), "$$TreeDesc$$");
    EXPECT_EQ(tree->getStartingSkills(), 2);
    // A tree keeps an unknown skill as null in its place, so Late stays third. Dropping it would
    // move Late up to second.
    EXPECT_EQ(tree->getSkills(), (std::vector<const SkillDefinition*>{&early, nullptr, &late}));
}

TEST(SkillDefinitionTest, StatusEffectsAndTheirPerLevelEffects)
{
    LoadedDefinitions loaded(withDefaults(R"(
BurnMore { Type StatusEffect HealthChange -1 }
Burn { Type StatusEffect HealthChange -5 PerLevel BurnMore }
Freeze { Type StatusEffect }
Torch { Base Defaults StatusEffect Burn MonsterStatusEffect Freeze EnhanceStatusEffect Burn
        EnhanceStatusEffect Nothing EnhanceStatusEffect Freeze }
Dud { Base Defaults StatusEffect Nothing }
)"));
    loaded.settings.buildSkillRegistry();
    const SkillDefinition& torch = skill(loaded, "Torch");
    ASSERT_NE(torch.getStatusEffect(), nullptr);
    EXPECT_EQ(torch.getStatusEffect()->getEntry(), loaded.entry("Burn"));
    EXPECT_EQ(torch.getStatusEffect()->getLevel(), 1);
    ASSERT_NE(torch.getStatusEffectPerLevel(), nullptr);
    // The per-level effect comes from the status effect's own PerLevel key, not from a key of the
    // skill. Freeze has no such key, which is why its per-level effect below is null.
    EXPECT_EQ(torch.getStatusEffectPerLevel()->getEntry(), loaded.entry("BurnMore"));
    ASSERT_NE(torch.getMonsterStatusEffect(), nullptr);
    EXPECT_EQ(torch.getMonsterStatusEffect()->getEntry(), loaded.entry("Freeze"));
    EXPECT_EQ(torch.getMonsterStatusEffectPerLevel(), nullptr);
    // "Nothing" stood between the two names and is left out without a gap.
    EXPECT_EQ(torch.getEnhanceStatusEffects(),
              (std::vector<const DatabaseEntry*>{loaded.entry("Burn"), loaded.entry("Freeze")}));

    // A name that finds nothing still makes an effect, without a definition.
    const SkillDefinition& dud = skill(loaded, "Dud");
    ASSERT_NE(dud.getStatusEffect(), nullptr);
    EXPECT_EQ(dud.getStatusEffect()->getEntry(), nullptr);
    EXPECT_EQ(dud.getStatusEffectPerLevel(), nullptr);
}

TEST(SkillDefinitionTest, DelayListsMustPairUp)
{
    // No skills called A or B exist: the delay names are kept as plain text and are not looked up
    // here.
    LoadedDefinitions loaded(withDefaults(R"(
Paired { Base Defaults DelaySkillName A DelaySkillTime 1.5 }
Unpaired { Base Defaults DelaySkillName A DelaySkillName B DelaySkillTime 1 }
)"));
    CapturedLog log;
    loaded.settings.buildSkillRegistry();
    EXPECT_EQ(skill(loaded, "Paired").getDelaySkillNames(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(skill(loaded, "Paired").getDelaySkillTimes(), (std::vector<float>{1.5f}));
    // Two names against one time cannot be paired, so both lists are emptied instead of being cut
    // to the shorter length.
    EXPECT_TRUE(skill(loaded, "Unpaired").getDelaySkillNames().empty());
    EXPECT_TRUE(skill(loaded, "Unpaired").getDelaySkillTimes().empty());
    // Exactly one line is expected, which works because the shared base entry names the enumerated
    // keys and so adds no lines of its own.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "DelaySkillName/DelaySkillTime don't match\n");
    EXPECT_EQ(log.lines()[0].level, LogError);
}
