/*
 * Builds character classes from a small database text and checks what they make of it: references
 * turned into pointers and indexes, attribute points turned into combat values, the skill trees a
 * player chose, the equipment positions a class allows and the bonus text against another class.
 * The fixture loads the text and builds the registries before each test, and the tests then look
 * classes up by name. Expected indexes come from the order of entries in that text, so moving or
 * inserting an entry there changes results in several tests.
 */
#include "definitions/CharacterClass.h"
#include "definitions/SkillTree.h"

#include "model/EntityBase.h"
#include "model/ItemBase.h"
#include "tests/core/CapturedLog.h"
#include "tests/definitions/LoadedDefinitions.h"

#include <gtest/gtest.h>

namespace
{
// Order matters here: TreeA, TreeB and TreeC take indexes 0 to 2, HullFirst and HullSecond 0 and
// 1, and Plain is class 0. The name Nothing belongs to no entry and stands for a broken reference.
// Later comes after Single on purpose, so that Single's BaseClass points forward.
const char* const classes = R"(
TreeA { Type SkillTree Name "$$TreeA$$" }
TreeB { Type SkillTree Name "$$TreeB$$" }
TreeC { Type SkillTree Name "$$TreeC$$" }
HullFirst { Type Hull }
HullSecond { Type Hull }
Shield { Type Item }
BigShield { Type Item Base Shield }
Engine { Type Item BaseOnly 1 }
Home { Type Covenant }
Plain { Type Class Name "$$Plain$$" DamageMultPerStr 150 DefensePerDex 1.5 AttackPerDex 2 HealthPerVit 6
        PowerPerInt 3 PowerPerSpr 0.5 AttackPerSpr 0.25 PowerRegenPerInt 1 BaseStrength 10 BaseDexterity 8
        SkillTree TreeA SkillTree Nothing SkillTree TreeC ItemRequirement WeaponBow ItemRequirement Shield
        StartingHull HullSecond EndingHull Nothing Covenant Home SurfaceHeavy1 3 SurfaceHold 1
        CombatEffectCriticalHit crit CombatEffectHitComponentBig big PowerColor "1 0.5 0" }
Chooser { Type Class Name "$$Chooser$$" PlayerChosenSkillTrees 2 SkillTree TreeB SkillTree TreeC BaseClass Plain }
Single { Type Class Name "$$Single$$" PlayerChosenSkillTrees 1 SkillTree TreeB SkillTree TreeC BaseClass Later }
Racial { Type Class Name "$$Racial$$" BaseStrength 12 BaseDexterity 8 DamageMultPerStr 150 DefensePerDex 3
         HealthPerVit 6 PowerPerInt 3 PowerRegenPerInt 1 AttackPerSpr 0.25
         RaceSpecificEquipSlotIndex 3 RaceSpecificEquipSlotAvailable 1 RaceSpecificEquipSlotType Shield
         RaceSpecificEquipSlotIndex 40 RaceSpecificEquipSlotAvailable 1 RaceSpecificEquipSlotType Engine
         RaceSpecificEquipSlotIndex 5 RaceSpecificEquipSlotAvailable 0 RaceSpecificEquipSlotType Engine
         RaceSpecificEquipSlotIndex 6 RaceSpecificEquipSlotAvailable 1 RaceSpecificEquipSlotType Nothing }
Later { Type Class Name "$$Later$$" }
Mismatched { Type Class RaceSpecificEquipSlotIndex 3 RaceSpecificEquipSlotIndex 4 RaceSpecificEquipSlotAvailable 1
             RaceSpecificEquipSlotType Shield }
)";

// A creature whose player chose skill trees 1 and 0.
class Chooser : public EntityBase
{
public:
    // The two stats hold indexes into the registry of skill trees, not positions in the class's
    // own list: 1 is TreeB and 0 is TreeA.
    int32_t getStat(int32_t stat) const override
    {
        if (stat == CharacterStat::SkillTree1)
            return 1;
        return stat == CharacterStat::SkillTree2 ? 0 : 0;
    }
};

// GoogleTest makes a new fixture object for each test, so the definitions are loaded afresh and no
// test sees what another one changed.
class CharacterClassTest : public ::testing::Test
{
protected:
    // The lookups below search the registries, so these must be built before a test body runs.
    void SetUp() override { loaded.buildCharacterRegistries(); }
    const CharacterClass& characterClass(const char* name)
    {
        const CharacterClass* found = loaded.settings.findCharacterClass(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    const SkillTree* tree(const char* name) { return loaded.settings.findSkillTree(name); }

    LoadedDefinitions loaded{classes};
};
}

TEST_F(CharacterClassTest, ReadsKeysAndReferences)
{
    const CharacterClass& plain = characterClass("Plain");
    EXPECT_EQ(plain.getIndex(), 0);
    // The data gives this factor as a percentage: 150 is read as 1.5. DefensePerDex and the other
    // per-point factors are plain numbers.
    EXPECT_FLOAT_EQ(plain.getValues().damageMultPerStr, 1.5f);
    // The unknown name between TreeA and TreeC is dropped and leaves no null, so TreeC moves up to
    // the second place.
    EXPECT_EQ(plain.getSkillTrees(), (std::vector<SkillTree*>{loaded.settings.findSkillTree("TreeA"),
                                                              loaded.settings.findSkillTree("TreeC")}));
    // None counts as a requirement the class has, although its entry lists only WeaponBow and
    // Shield.
    EXPECT_TRUE(plain.hasItemRequirement(ItemRequirement::None));
    EXPECT_TRUE(plain.hasItemRequirement(ItemRequirement::Shield));
    EXPECT_FALSE(plain.hasItemRequirement(ItemRequirement::WeaponAxe));
    // HullSecond is the second hull in the text and so has index 1, while a hull name that matches
    // nothing becomes -1.
    EXPECT_EQ(plain.getStartingHull(), 1);
    EXPECT_EQ(plain.getEndingHull(), -1);
    EXPECT_EQ(plain.getCovenant(), loaded.entry("Home"));
    EXPECT_EQ(plain.getSurface(EquipedLocation::Heavy1), 3);
    EXPECT_EQ(plain.getSurface(EquipedLocation::Hold), 1);
    // A location without a Surface key reads as 0.
    EXPECT_EQ(plain.getSurface(EquipedLocation::Medium1), 0);
    // Combat effects are reached by number: the CriticalHit key fills 1 and the HitComponentBig
    // key fills 13. A number whose key is missing gives an empty string.
    EXPECT_EQ(plain.getCombatEffect(1), "crit");
    EXPECT_EQ(plain.getCombatEffect(13), "big");
    EXPECT_EQ(plain.getCombatEffect(14), "");
    EXPECT_EQ(plain.getValues().powerColor.g, 0.5f);
    EXPECT_EQ(plain.getBaseAttribute(0), 10);
    EXPECT_EQ(plain.getBaseAttribute(1), 8);
    EXPECT_EQ(plain.getBaseAttribute(6), 0);

    // A base class must come earlier in the database.
    EXPECT_EQ(plain.getBaseClassIndex(), -1);
    // Chooser names Plain, already read as class 0. Single names Later, which follows it in the
    // text, so the reference is not resolved and stays -1.
    EXPECT_EQ(characterClass("Chooser").getBaseClassIndex(), 0);
    EXPECT_EQ(characterClass("Single").getBaseClassIndex(), -1);
}

TEST_F(CharacterClassTest, AttributePointsBecomeCombatValues)
{
    const CharacterClass& plain = characterClass("Plain");
    // The second argument is added to the class's factor before multiplying: 1.5 + 0.25 = 1.75 per
    // point, and 1.75 x 3 = 5.25 becomes 5.
    EXPECT_EQ(plain.defenseFromDexterity(3, 0.25f), 5);   // floor(1.75 x 3)
    // Rounding goes down, not towards zero: (2 + 0.1) x -3 = -6.3 gives -7, where a plain integer
    // cast would give -6.
    EXPECT_EQ(plain.attackFromDexterity(-3, 0.1f), -7);   // floor(-6.3)
    EXPECT_EQ(plain.healthFromVitality(10, 0.0f), 60);
    // The added part may be negative: (3 - 0.5) x 2 = 5.
    EXPECT_EQ(plain.powerFromIntelligence(2, -0.5f), 5);
    // Fractions of a point are lost here and in the next line: 0.5 x 3 = 1.5 and 0.25 x 7 = 1.75
    // both give 1.
    EXPECT_EQ(plain.powerFromSpirit(3, 0.0f), 1);
    EXPECT_EQ(plain.attackFromSpirit(7, 0.0f), 1);
}

TEST_F(CharacterClassTest, DisplayNamesAndSkillTreesOfChosenTrees)
{
    const CharacterClass& chooser = characterClass("Chooser");
    const int32_t treeA = loaded.settings.findSkillTreeIndex("TreeA");
    const int32_t treeC = loaded.settings.findSkillTreeIndex("TreeC");
    // A class with two player-chosen trees is shown by the names of those trees instead of its
    // own. The separator stays even when a side is empty, as with index -1 here.
    EXPECT_EQ(chooser.getDisplayName(nullptr, treeA, -1), "$$TreeA$$ / ");
    EXPECT_EQ(chooser.getDisplayName(nullptr, treeA, treeC), "$$TreeA$$ / $$TreeC$$");
    const Chooser owner;
    // With -1 for both trees the names come from the owner's stats, 1 and then 0, hence TreeB
    // before TreeA.
    EXPECT_EQ(chooser.getDisplayName(&owner, -1, -1), "$$TreeB$$ / $$TreeA$$");
    // Indexes outside the registry, on either side, give empty names instead of failing.
    EXPECT_EQ(chooser.getDisplayName(nullptr, 99, -7), " / ");
    // Plain has no PlayerChosenSkillTrees, so its own name is shown whatever trees or owner are
    // passed.
    EXPECT_EQ(characterClass("Plain").getDisplayName(&owner, treeA, treeC), "$$Plain$$");

    EXPECT_EQ(chooser.getSkillTree(0, &owner), tree("TreeB"));
    // The owner's choice need not be in the class's own list: Chooser lists only TreeB and TreeC,
    // yet the second tree is TreeA.
    EXPECT_EQ(chooser.getSkillTree(1, &owner), tree("TreeA"));
    // Without an owner there is no choice to read, so the class's own list answers, and TreeB is
    // first in it.
    EXPECT_EQ(chooser.getSkillTree(0, nullptr), tree("TreeB"));
    const CharacterClass& single = characterClass("Single");
    EXPECT_EQ(single.getSkillTree(0, &owner), tree("TreeB")); // the owner's choice, index 1
    EXPECT_EQ(single.getSkillTree(1, &owner), tree("TreeC")); // the class's own second tree
    // Places past the end of the list and negative ones give null.
    EXPECT_EQ(single.getSkillTree(2, &owner), nullptr);
    EXPECT_EQ(single.getSkillTree(-1, &owner), nullptr);
}

TEST_F(CharacterClassTest, EquipmentPositionsOfAClassWithoutItsOwn)
{
    const CharacterClass& plain = characterClass("Plain");
    const CharacterClass& later = characterClass("Later");
    ItemBase forPlain;
    // The item demands the class entry Plain, so the class requirement alone decides between the
    // two classes in the loop.
    forPlain.requiredClasses = {loaded.entry("Plain")};
    // A negative position is refused even when no item is given, that is, when only the position
    // itself is in question.
    EXPECT_FALSE(plain.canEquipInSlot(-1, nullptr));
    // Neither class has a list of race-specific positions. That leaves every position open, with
    // no item kind tied to it.
    for (int32_t p = 0; p < CharacterClass::PositionCount; ++p)
    {
        EXPECT_TRUE(plain.canEquipInSlot(p, &forPlain));
        EXPECT_FALSE(later.canEquipInSlot(p, &forPlain));
        EXPECT_EQ(plain.raceSlotType(p), nullptr);
    }
    EXPECT_EQ(plain.randomRaceSlotType(), nullptr);
}

TEST_F(CharacterClassTest, RaceSpecificPositions)
{
    const CharacterClass& racial = characterClass("Racial");
    // The list covers all positions however few the entry names. Index 40 lies outside it and is
    // not stored, which is why its type reads as null below.
    EXPECT_EQ(racial.raceSlotCount(), CharacterClass::PositionCount);
    EXPECT_EQ(racial.raceSlotType(3), loaded.entry("Shield"));
    // Position 5 keeps its type although it is marked unavailable; only the equip check looks at
    // the availability.
    EXPECT_EQ(racial.raceSlotType(5), loaded.entry("Engine"));
    // Position 6 names an unknown type. It ends up with no type, and the equip check further down
    // then accepts an engine there.
    EXPECT_EQ(racial.raceSlotType(6), nullptr);
    EXPECT_EQ(racial.raceSlotType(40), nullptr);
    EXPECT_EQ(racial.raceSlotType(-1), nullptr);

    ItemBase shield;
    shield.setEntry(loaded.entry("Shield"));
    ItemBase bigShield;
    bigShield.setEntry(loaded.entry("BigShield"));
    ItemBase engine;
    engine.setEntry(loaded.entry("Engine"));
    EXPECT_TRUE(racial.canEquipInSlot(3, nullptr));
    EXPECT_TRUE(racial.canEquipInSlot(3, &shield));
    // BigShield has Shield as its Base, and a position that wants a kind also takes the kinds
    // derived from it.
    EXPECT_TRUE(racial.canEquipInSlot(3, &bigShield));
    EXPECT_FALSE(racial.canEquipInSlot(3, &engine));
    EXPECT_FALSE(racial.canEquipInSlot(5, &engine)); // listed but not available
    EXPECT_TRUE(racial.canEquipInSlot(6, &engine));  // available, any kind
    EXPECT_FALSE(racial.canEquipInSlot(7, nullptr)); // not listed
    EXPECT_TRUE(racial.canEquipInSlot(35, nullptr)); // beyond the list

    // Engine is BaseOnly, so only Shield can be drawn.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(racial.randomRaceSlotType(), loaded.entry("Shield"));
}

TEST_F(CharacterClassTest, MismatchedRaceListsGiveNoPositions)
{
    // The log capture has to exist before the entry is set, since setEntry is what reads the keys
    // and reports the mismatch.
    CapturedLog log;
    CharacterClass mismatched;
    // The entry gives two indexes but only one availability and one type, so the three lists
    // cannot be paired up.
    mismatched.setEntry(loaded.entry("Mismatched"));
    EXPECT_TRUE(log.contains("RaceSpecificEquipSlot stuff doesn't match\n"));
    EXPECT_EQ(mismatched.raceSlotCount(), 0);
    // With its lists thrown away the class behaves like one that has none, and position 3 is open
    // again.
    EXPECT_TRUE(mismatched.canEquipInSlot(3, nullptr));
}

TEST_F(CharacterClassTest, ClassBonusTextAgainstAReference)
{
    const CharacterClass& plain = characterClass("Plain");
    // A class compared with itself has no differences, and a null reference gives the same text
    // rather than an error.
    EXPECT_EQ(plain.classBonusText(loaded.entry("Plain")), "$$ClassBonus$$\n$$ClassBonusNone$$");
    EXPECT_EQ(plain.classBonusText(nullptr), "$$ClassBonus$$\n$$ClassBonusNone$$");
    // Strength shows the difference 12 - 10 = +2, and the equal dexterity is left out. Factors are
    // compared as a ratio: DefensePerDex 3 against 1.5 is +100%. Plain's AttackPerDex of 2, which
    // Racial lacks, produces no line. The kinds named for race positions, Shield and Engine, add
    // one line each.
    EXPECT_EQ(characterClass("Racial").classBonusText(loaded.entry("Plain")),
              "$$ClassBonus$$\n"
              "  +2 $$Strength$$\n"
              "  +100% $$DefensePerDex$$\n"
              "  $$ShieldBonus$$\n"
              "  $$EngineBonus$$\n");
    // Reference factors of 0 are not compared.
    EXPECT_EQ(characterClass("Racial").classBonusText(loaded.entry("Later")),
              "$$ClassBonus$$\n"
              "  +12 $$Strength$$\n"
              "  +8 $$Dexterity$$\n"
              "  $$ShieldBonus$$\n"
              "  $$EngineBonus$$\n");
}
