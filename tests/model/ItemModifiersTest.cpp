// Magic modifiers on items: admission, adding with names, counts and rarity, applying the list
// once, removal, and the lookups of the spawn system and the server's item code.
#include "model/ItemBase.h"

#include "core/RandomSystem.h"
#include "definitions/MonsterArchetype.h"
#include "tests/model/ModelDatabaseFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// The lettered families are bases whose members exclude each other, so cases about another rule
// take their modifiers from different families. The plating entries stand together in rising
// level, and AfterPlating, with another base, closes the run. "Missing" and "Nobody" are used by
// name but have no entry.
const char* const modifierEntries = R"(
Defaults { Type Item BaseOnly 1 ItemType Other ItemRequirement None ItemTimer None DurabilityTiedToStat None }
ModBase { Type MagicModifier BaseOnly 1 MagicRequirement None ItemTypeRequirement Other RequirementsMult 1 }
FamilyA { Base ModBase BaseOnly 1 }
FamilyB { Base ModBase BaseOnly 1 }
FamilyC { Base ModBase BaseOnly 1 }
FamilyD { Base ModBase BaseOnly 1 }
FamilyE { Base ModBase BaseOnly 1 }
A1 { Base FamilyA Prefix 1 Name "$$A1$$" }
A2 { Base FamilyA Name "$$A2$$" }
ADup { Base FamilyA AllowDuplicates 1 }
B1 { Base FamilyB Prefix 1 Name "$$B1$$" }
C1 { Base FamilyC Name "$$C1$$" }
NeedsWeapon { Base FamilyD MagicRequirement Weapon }
NeedsDurability { Base FamilyD MagicRequirement Durability }
HeadOnly { Base FamilyD ItemTypeRequirement Head }
Unbreaking { Base FamilyD Unbreakable 1 }
Sturdy { Base FamilyE DurabilityMultBase 0.2 }
BaneRaiders { Base FamilyB EnemyType Raiders }
FriendOfRaiders { Base FamilyC FriendType Traders FriendType Raiders }
ZapA { Base FamilyA OnHitSkill Zap }
ZapB { Base FamilyB OnHitSkill Zip }
UseC { Base FamilyC OnUseSkill Mend }
Socket { Base FamilyE AddsSocket 1 Prefix 1 }
Loose1 { Type MagicModifier }
Loose2 { Type MagicModifier }
Special { Base FamilyC MinLevel 12 ItemLevel 30 }
Grand { Base FamilyA UseItemLevel 1 StatChangeArmorBase 7 StatChangeStrengthBase 2 StatChangeStrengthPerLevel 0.5
        StatMultAttackBase 0.5 DynamicStatChangeCriticalHitBase 2 DynamicStatMultCastTimeBase -0.125
        CovMultTradingBase 1.5 CovMultHonorBase 0.75 ArmorMultBase 0.5 LifeStealPerHitBase 0.25
        MinFireDamageBase 2.6 MaxFireDamageBase 4.1 EnemyType Raiders EnemyType Nobody EnemyDamageMult 0.3
        Ego 1 Cursed 1 AddsSocket 1 RequirementsMult 1.5 OnHitSkill Zap SkillChance 0.5 SkillLevelBase 5
        ValueBase 10 ValuePerLevel 2.5 }
Climb { Base FamilyB ItemLevel 9 UpdateItemLevel 1 }
PlatingType { Base ModBase BaseOnly 1 }
PlatingL1 { Base PlatingType ItemLevel 1 }
PlatingL5 { Base PlatingType ItemLevel 5 }
PlatingL9 { Base PlatingType ItemLevel 9 }
AfterPlating { Base ModBase ItemLevel 2 }
Raiders { Type MonsterArchetype }
Plate { Base Defaults Name "$$Plate$$" ItemType Head ItemRequirement ArmorPlate ItemLevel 4 ArmorBase 12 Speed 2
        StrengthReqBase 10 MinLevel 8 BaseValue 7 ModifiersAllowed 1 MagicRequirement Armor }
Zapper { Base Defaults ModifiersAllowed 1 MagicModifier ZapA }
Kit { Base Defaults ModifiersAllowed 1 MagicModifier A1 RequiredMagicModifierType PlatingType }
)";

const char* const modifierSettings = R"(
ItemCommonRandomMagicModifiers 1
ItemCommonArmorMult 0.125
EgoArmorMult 0.25
CursedItemRequirementsMult 2
BalanceArmorPiecePercentHead 25
BalanceArmorPiecePercentChest 50
)";

// The database is rebuilt for each test, so changes to the global settings do not reach the next
// one. The helper below is public because the setup lambdas call it through a reference to this
// class, which protected access would not allow from a derived test.
class ItemModifiersTest : public testing_support::ModelDatabaseFixture
{
protected:
    void SetUp() override { build(modifierEntries, modifierSettings); }

public:
    // Records a modifier without the admission test.
    void record(ItemBase& item, const char* name, float value = 0.5f)
    {
        // Only the list changes: no name, count or rarity is touched, which lets a case start from
        // a modifier already present without passing through the code under test.
        item.magicModifiers.push_back({entry(name), value});
    }
};
}

// The band reaches a fifth to either side of the nominal value, and a roll of 0.5 gives the
// nominal value back. For floats the three cases fit value x (0.8 + 0.4 x roll): 2.0 at roll 1
// gives 2.4.
TEST(ItemModifierRollTest, NumbersSpreadAcrossTheirBand)
{
    struct IntCase
    {
        int32_t nominal;
        float roll;
        int32_t expected;
    };
    // Small whole numbers still need room to vary: a fifth of 1 is less than a whole step, yet 1
    // can become 2 and -1 can become -2. Zero stays zero, so an absent bonus cannot appear by a
    // roll.
    const IntCase ints[] = {{10, 0.0f, 8}, {10, 0.99f, 12}, {1, 0.0f, 1}, {1, 0.99f, 2},
                            {-5, 0.5f, -5}, {-1, 0.0f, -2}, {0, 0.5f, 0}, {100, 0.5f, 100}};
    for (const IntCase& c : ints)
        EXPECT_EQ(spreadIntByRoll(c.nominal, c.roll), c.expected) << c.nominal << " at " << c.roll;
    EXPECT_FLOAT_EQ(spreadFloatByRoll(0.5f, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(spreadFloatByRoll(0.5f, 0.0f), 0.4f);
    EXPECT_FLOAT_EQ(spreadFloatByRoll(2.0f, 1.0f), 2.4f);
}

// Each case puts one obstacle in the way and asks only whether the modifier would be admitted;
// nothing is added to the item by the question.
TEST_F(ItemModifiersTest, Admission)
{
    using Setup = std::function<void(ItemModifiersTest&, ItemBase&)>;
    struct Case
    {
        const char* what;
        // Receives the fixture as well as the item, because recording an earlier modifier needs
        // the fixture's entry lookup.
        Setup setup;
        const char* modifier;
        // Forcing gets past the item's own switch for modifiers. It does not get past a missing
        // entry, a shared ego target, a second on-hit skill or a socket on an item that is itself
        // fitted into one.
        bool forced;
        bool admitted;
    };
    const Setup none = [](ItemModifiersTest&, ItemBase&) {};
    // Where two modifiers meet, their families differ unless the family is the point, so the
    // refusal has one cause. Unbreaking and Sturdy, for example, clash only over durability, and
    // ZapA and ZapB clash although they name different skills. Raiders is an enemy in one modifier
    // and the second friend in the other, and that still counts as shared.
    const Case cases[] = {
        {"a plain item", none, "A1", false, true},
        {"no entry", none, "Missing", true, false},
        {"modifiers not allowed", [](ItemModifiersTest&, ItemBase& i) { i.modifiersAllowed = false; }, "A1", false, false},
        {"forced past the item's rules", [](ItemModifiersTest&, ItemBase& i) { i.modifiersAllowed = false; }, "A1", true, true},
        {"requirement missing", none, "NeedsWeapon", false, false},
        {"requirement listed", [](ItemModifiersTest&, ItemBase& i) { i.magicRequirements = {MagicRequirement::Weapon}; },
         "NeedsWeapon", false, true},
        {"no durability", none, "NeedsDurability", false, false},
        {"durability", [](ItemModifiersTest&, ItemBase& i) { i.maxDurability = 1; }, "NeedsDurability", false, true},
        {"another item type", [](ItemModifiersTest&, ItemBase& i) { i.itemType = ItemType::Chest; }, "HeadOnly", false, false},
        {"its item type", [](ItemModifiersTest&, ItemBase& i) { i.itemType = ItemType::Head; }, "HeadOnly", false, true},
        {"plating cannot be unbreakable",
         [](ItemModifiersTest&, ItemBase& i) { i.durabilityTiedToStat = CharacterStat::ArmorPlating; }, "Unbreaking",
         false, false},
        {"same family", [](ItemModifiersTest& t, ItemBase& i) { t.record(i, "A1"); }, "A2", false, false},
        {"other family", [](ItemModifiersTest& t, ItemBase& i) { t.record(i, "A1"); }, "B1", false, true},
        {"duplicates allowed by the modifier", [](ItemModifiersTest& t, ItemBase& i) { t.record(i, "A1"); }, "ADup",
         false, true},
        {"duplicates allowed by the settings",
         [](ItemModifiersTest& t, ItemBase& i) {
             t.record(i, "A1");
             // This changes the global settings and not the item, so it would carry over into the
             // following cases if the loop did not reset it.
             g_gameSettings->allowDuplicateMagicModifierTypes = true;
         },
         "A2", false, true},
        {"both without a base", [](ItemModifiersTest& t, ItemBase& i) { t.record(i, "Loose1"); }, "Loose2", false, false},
        {"two durability modifiers", [](ItemModifiersTest& t, ItemBase& i) { t.record(i, "Unbreaking"); }, "Sturdy",
         false, false},
        {"a shared ego target, even forced", [](ItemModifiersTest& t, ItemBase& i) { t.record(i, "BaneRaiders"); },
         "FriendOfRaiders", true, false},
        {"ego targets apart", [](ItemModifiersTest& t, ItemBase& i) { t.record(i, "C1"); }, "BaneRaiders", false, true},
        {"a second on-hit skill, even forced", [](ItemModifiersTest& t, ItemBase& i) { t.record(i, "ZapA"); }, "ZapB",
         true, false},
        {"the item's own on-hit skill", [](ItemModifiersTest&, ItemBase& i) { i.onHitSkillName = "Strike"; }, "ZapB",
         false, false},
        {"another kind of skill", [](ItemModifiersTest& t, ItemBase& i) { t.record(i, "ZapA"); }, "UseC", false, true},
        {"a socket on a socket item", [](ItemModifiersTest&, ItemBase& i) { i.fitsIntoSocket = true; }, "Socket", true,
         false},
    };
    for (const Case& c : cases)
    {
        // Cleared before the setup runs, because the setup of one case turns it on and the cases
        // after it expect the default rule.
        g_gameSettings->allowDuplicateMagicModifierTypes = false;
        ItemBase item;
        c.setup(*this, item);
        EXPECT_EQ(item.canAddMagicModifier(entry(c.modifier), c.forced), c.admitted) << c.what;
    }
}

// Follows one item through a series of additions and removals, so the later indexes depend on the
// earlier steps: A1 is at 0, C1 at 1, and B1 and later Socket at 2.
TEST_F(ItemModifiersTest, AddingNamesCountsAndRolls)
{
    ItemBase item;
    // A refused modifier must leave the item as it was, since the caller only gets the false
    // result to act on.
    EXPECT_FALSE(item.addMagicModifier(entry("NeedsWeapon"), 0.5f, false));
    EXPECT_TRUE(item.magicModifiers.empty());

    // A price is put in the cache so that its reset to -1 can be seen; an item with a new modifier
    // must not keep the old value.
    item.cachedValue = 100;
    ASSERT_TRUE(item.addMagicModifier(entry("A1"), 0.0f, false));
    EXPECT_EQ(item.magicModifiers[0].value, 0.0f) << "0 is a value, not a request to roll";
    EXPECT_EQ(item.prefixName, "$$A1$$");
    EXPECT_EQ(item.cachedValue, -1);
    // C1 has no Prefix flag, so it names the suffix and leaves the prefix of A1 alone. Its roll of
    // 0.25 is looked up again below.
    ASSERT_TRUE(item.addMagicModifier(entry("C1"), 0.25f, false));
    EXPECT_EQ(item.suffixName, "$$C1$$");
    EXPECT_EQ(item.prefixName, "$$A1$$");

    // A negative value rolls on stream 0: two thirds below 0.5.
    RandomSystem replay(1u);
    // The state is copied before the call, so the replay draws the same numbers as the item
    // without moving the real stream.
    replay.setState(0, random.getState(0));
    const float pick = replay.nextFloat(0);
    // Two draws are taken: the first picks the half, the second the place in it. A pick of 0.3
    // with 0.8 gives 0.4, and a pick of 0.9 with 0.8 gives 0.9. Both draws must come in this order
    // for the exact comparison below to hold.
    const float rolled = pick < 0.66f ? replay.nextFloat(0) * 0.5f : replay.nextFloat(0) * 0.5f + 0.5f;
    ASSERT_TRUE(item.addMagicModifier(entry("B1"), -1.0f, false));
    EXPECT_EQ(item.magicModifiers[2].value, rolled);

    // A third modifier clears both words; removing one does not bring them back.
    EXPECT_EQ(item.prefixName, "");
    EXPECT_EQ(item.suffixName, "");
    // The counts go on after the words are cleared: A1 and B1 are prefixes, C1 is the suffix.
    EXPECT_EQ(item.prefixCount, 2);
    EXPECT_EQ(item.suffixCount, 1);
    // Takes out B1, the last entry, so the indexes of A1 and C1 do not move.
    item.removeMagicModifier(2);
    // An index past the end is ignored, as the unchanged size of 2 shows.
    item.removeMagicModifier(7);
    EXPECT_EQ(item.magicModifiers.size(), 2u);
    EXPECT_EQ(item.prefixCount, 1);
    EXPECT_EQ(item.prefixName, "");

    // Both the entry and the rolled value must match, so the same modifier with another roll is
    // not found and gives -1.
    EXPECT_EQ(item.findMagicModifier(entry("C1"), 0.25f), 1);
    EXPECT_EQ(item.findMagicModifier(entry("C1"), 0.5f), -1);
    // Starts the sockets at a known number, so the one that applying adds and removing takes back
    // can be counted.
    item.emptySockets = 0;
    ASSERT_TRUE(item.addMagicModifier(entry("Socket"), 0.5f, true));
    item.applyMagicModifier(2, false, false);
    EXPECT_EQ(item.emptySockets, 1);
    item.removeMagicModifier(2);
    EXPECT_EQ(item.emptySockets, 0);
}

// After each addition the number of added modifiers is looked up in the table of counts by rarity,
// and a match sets the rarity.
TEST_F(ItemModifiersTest, RarityFromTheNumberOfModifiers)
{
    struct Case
    {
        const char* what;
        int32_t itemType;
        int32_t rarity;
        std::vector<int32_t> counts; // RandomMagicModifiers by rarity
        int32_t added;
        int32_t expected;
    };
    // Here the count equals the rarity's index, so one modifier matches index 1 (Common) and two
    // match index 2 (Uncommon).
    const std::vector<int32_t> usual = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    // In the lowest match case, 1 stands at both index 1 and index 3, and the lower one is taken
    // even from Rare. In the rising case it stands at index 1 and index 8: a Unique item passes
    // over the lower match and takes Legendary.
    const Case cases[] = {
        {"one makes Common", ItemType::Head, ItemRarity::Normal, usual, 1, ItemRarity::Common},
        {"two make Uncommon", ItemType::Head, ItemRarity::Normal, usual, 2, ItemRarity::Uncommon},
        {"the lowest match wins", ItemType::Head, ItemRarity::Rare, {0, 1, 2, 1, 4, 5, 6, 7, 8}, 1, ItemRarity::Common},
        {"a special rarity does not fall", ItemType::Head, ItemRarity::Unique, usual, 1, ItemRarity::Unique},
        {"a special rarity rises", ItemType::Head, ItemRarity::Unique, {0, 1, 2, 3, 4, 5, 6, 7, 1}, 1,
         ItemRarity::Legendary},
        {"tomes keep theirs", ItemType::Tome, ItemRarity::Normal, usual, 2, ItemRarity::Normal},
    };
    // One modifier from each of three families, so the same-family rule cannot refuse an addition.
    const char* const families[] = {"A1", "B1", "C1"};
    for (const Case& c : cases)
    {
        for (size_t r = 0; r < c.counts.size(); ++r)
            g_gameSettings->itemRandomMagicModifiers[r] = c.counts[r];
        ItemBase item;
        item.itemType = c.itemType;
        // The starting rarity has to be set before the loop, because adding compares its match
        // with the rarity the item has at that moment.
        item.rarity = c.rarity;
        for (int32_t i = 0; i < c.added; ++i)
            ASSERT_TRUE(item.addMagicModifier(entry(families[i]), 0.5f, false)) << c.what;
        EXPECT_EQ(item.rarity, c.expected) << c.what;
    }

    // The definition's own modifiers do not count.
    g_gameSettings->itemRandomMagicModifiers = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    ItemBase kit;
    kit.seed = 2;
    // The entry brings A1 with it. After B1 the list holds two modifiers but only one was added,
    // so the result is Common; counting both would give Uncommon.
    kit.setEntry(entry("Kit"));
    EXPECT_EQ(kit.rarity, ItemRarity::Normal);
    ASSERT_TRUE(kit.addMagicModifier(entry("B1"), 0.5f, false));
    EXPECT_EQ(kit.rarity, ItemRarity::Common);

    // Items of a special rarity need the modifier's level.
    ItemBase unique;
    unique.rarity = ItemRarity::Unique;
    // Half of the modifier's item level 30 is 15, which is more than its MinLevel of 12, so 15 is
    // the requirement. It is raised when the modifier is added, without an apply step.
    unique.modifierLevelRequirement = 0.5f;
    ASSERT_TRUE(unique.addMagicModifier(entry("Special"), 0.5f, false));
    EXPECT_EQ(unique.levelRequirement, 15) << "MinLevel 12, then 30 x 0.5";
}

// Adding only records the modifier and its roll; the numbers below arrive with
// applyMagicModifiers. A roll of 0.5 keeps the nominal values, so they can be worked out from the
// entries.
TEST_F(ItemModifiersTest, ApplyingTurnsTheRollsIntoNumbersOnce)
{
    ItemBase item;
    item.seed = 1;
    item.setEntry(entry("Plate"));
    // Grand takes the item's level through UseItemLevel, and its numbers are those of level 4
    // although Climb brings the item to 9 in the same pass.
    ASSERT_TRUE(item.addMagicModifier(entry("Grand"), 0.5f, false));
    ASSERT_TRUE(item.addMagicModifier(entry("Climb"), 0.5f, false));
    EXPECT_EQ(item.rarity, ItemRarity::Common);
    EXPECT_EQ(item.levelRequirement, 8) << "nothing changes before applying";
    item.applyMagicModifiers();

    // Grand at the item's level 4, with the roll in the middle of each band.
    EXPECT_EQ(item.statBonuses.get(CharacterStat::Armor), 4) << "7 on a head piece: ceil(0.25 x 7 / 0.5)";
    // The per-level part is added before the spread, and the roll in the middle leaves the sum of
    // 4 as it is.
    EXPECT_EQ(item.statBonuses.get(CharacterStat::Strength), 4) << "2 + 0.5 x 4";
    // The modifier holds the multiplier as a fraction, 0.5, and the item holds whole percents, 50.
    EXPECT_EQ(item.statPercentBonuses.get(CharacterStat::Attack), 50);
    EXPECT_FLOAT_EQ(item.dynamicStatBonuses[DynamicCharacterStat::CriticalHit], 2.0f);
    EXPECT_FLOAT_EQ(item.dynamicStatMultipliers[DynamicCharacterStat::CastTime], -0.125f) << "not rolled";
    EXPECT_FLOAT_EQ(item.covenantMultipliers[CovenantMultiplier::Trading], 1.5f);
    EXPECT_FLOAT_EQ(item.covenantMultipliers[CovenantMultiplier::Honor], 0.75f);
    // No modifier touches taxes, so the factor keeps its neutral value of 1 and not 0.
    EXPECT_FLOAT_EQ(item.covenantMultipliers[CovenantMultiplier::Taxes], 1.0f);
    EXPECT_FLOAT_EQ(item.lifeStealPerHit, 0.25f);
    // The damage in the modifier is scaled by the item's speed, which is 2 on the plate: 5.2 and
    // 8.2 are cut down to 5 and 8.
    EXPECT_EQ(item.minDamage[DamageType::Fire], 5) << "floor(2 x 2.6)";
    EXPECT_EQ(item.maxDamage[DamageType::Fire], 8) << "floor(2 x 4.1)";
    ASSERT_EQ(item.egoEnemies.size(), 1u) << "names without an archetype are passed over";
    EXPECT_EQ(item.egoEnemies[0], g_gameSettings->findMonsterArchetype("Raiders"));
    EXPECT_FLOAT_EQ(item.egoEnemyBonus, 0.3f);
    EXPECT_TRUE(item.ego);
    EXPECT_TRUE(item.cursed);
    EXPECT_EQ(item.emptySockets, 1);
    EXPECT_EQ(item.onHitSkillName, "Zap");
    EXPECT_FLOAT_EQ(item.onHitChance, 0.5f);
    EXPECT_EQ(item.onHitLevel, 5);
    EXPECT_FLOAT_EQ(item.baseValue, 27.0f) << "7 + 10 + 2.5 x 4";
    // Climb at its own level 9 raises the item's.
    EXPECT_EQ(item.itemLevel, 9);
    // Applying the whole list raises the item level and leaves the ego level alone, unlike the
    // single modifier further down.
    EXPECT_EQ(item.egoLevel, 0);

    // With the last one: ego and Common armour bonuses, the cursed factor on the requirements.
    EXPECT_FLOAT_EQ(item.armorMult, 0.875f) << "0.5 + ego 0.25 + Common 0.125";
    EXPECT_EQ(item.damageMult, 0.0f) << "not a weapon";
    EXPECT_FLOAT_EQ(item.requirementsMult, 3.0f) << "1.5 x 1 x cursed 2";
    // 8 x 3 = 24. The level is scaled from what the item had before applying, and the strength
    // requirement in the next check likewise from 10 to 30.
    EXPECT_EQ(item.levelRequirement, 24);
    EXPECT_EQ(item.statRequirements[0], 30);
    EXPECT_EQ(item.getArmor(), 30) << "(4 + 12) x 1.875";

    // The server's single modifier on a finished item raises the ego level.
    ItemBase single;
    ASSERT_TRUE(single.addMagicModifier(entry("Climb"), 0.5f, false));
    // The index is found by entry and value, the way a caller that does not know the position has
    // to do it. The last argument marks the single application, which puts Climb's level 9 into
    // the ego level.
    single.applyMagicModifier(single.findMagicModifier(entry("Climb"), 0.5f), false, true);
    EXPECT_EQ(single.egoLevel, 9);
    // -1 is also what a failed findMagicModifier returns, so its result can be passed on without a
    // check. Index 1 is the first one past this list of one.
    single.applyMagicModifier(-1, true, true);
    single.applyMagicModifier(1, true, true);
    EXPECT_EQ(single.levelRequirement, 1) << "indexes outside the list do nothing";
}

// The same plate is built twice, once without and once with a modifier, to show that the factor is
// used only when there is one.
TEST_F(ItemModifiersTest, RequirementsScaleOnlyWithAModifierAndItsFactor)
{
    ItemBase plain;
    plain.seed = 1;
    plain.setEntry(entry("Plate"));
    plain.applyMagicModifiers();
    EXPECT_EQ(plain.levelRequirement, 8);
    EXPECT_EQ(plain.statRequirements[0], 10);

    // A modifier without "RequirementsMult" multiplies the factor by 0.
    ItemBase loose;
    loose.seed = 1;
    loose.setEntry(entry("Plate"));
    // Loose1 has no base and so does not inherit the RequirementsMult of 1 that ModBase gives the
    // others.
    ASSERT_TRUE(loose.addMagicModifier(entry("Loose1"), 0.5f, true));
    loose.applyMagicModifiers();
    EXPECT_EQ(loose.requirementsMult, 0.0f);
    // 8 x 0 = 0: the requirement disappears altogether and is not held at 1.
    EXPECT_EQ(loose.levelRequirement, 0);
    EXPECT_EQ(loose.statRequirements[0], 0);
}

TEST_F(ItemModifiersTest, ArmourKeepsItsRollWithoutAChestShare)
{
    // The chest share is the divisor in the armour scaling, 0.25 x 7 / 0.5 in the test above. At 0
    // the scaling has to be skipped, which leaves the 7.
    g_gameSettings->balanceArmorPiecePercent[ItemType::Chest] = 0.0f;
    ItemBase item;
    item.itemType = ItemType::Head;
    ASSERT_TRUE(item.addMagicModifier(entry("Grand"), 0.5f, false));
    item.applyMagicModifiers();
    EXPECT_EQ(item.statBonuses.get(CharacterStat::Armor), 7) << "not a division by zero";
}

// The required modifier is the highest one of the family whose level does not exceed the one asked
// for: 6 finds the plating of level 5, and 0 finds none because the family starts at level 1.
TEST_F(ItemModifiersTest, TheRequiredModifierAndTheLevelOfAFamily)
{
    ItemBase kit;
    kit.seed = 1;
    kit.setEntry(entry("Kit"));
    EXPECT_EQ(kit.requiredMagicModifierType, entry("PlatingType"));
    EXPECT_EQ(kit.findRequiredModifier(0), nullptr);
    EXPECT_EQ(kit.findRequiredModifier(1), entry("PlatingL1"));
    EXPECT_EQ(kit.findRequiredModifier(6), entry("PlatingL5"));
    EXPECT_EQ(kit.findRequiredModifier(100), entry("PlatingL9")) << "the family ends at another base";
    // An item without an entry has no required type, so even a high level finds nothing.
    const ItemBase none;
    EXPECT_EQ(none.findRequiredModifier(100), nullptr);

    ItemBase plated;
    // Recorded without being applied, since the level is read from the modifier's entry.
    record(plated, "PlatingL5");
    EXPECT_EQ(plated.getModifierLevelOfType(entry("PlatingType")), 5);
    // The whole chain of bases is searched: PlatingL5 has PlatingType as its base, and that one
    // has ModBase.
    EXPECT_EQ(plated.getModifierLevelOfType(entry("ModBase")), 5);
    EXPECT_EQ(plated.getModifierLevelOfType(entry("PlatingL5")), -1) << "its own entry does not count";
    // FamilyA shares the ancestor ModBase with the plating but is not an ancestor itself, so it
    // does not match.
    EXPECT_EQ(plated.getModifierLevelOfType(entry("FamilyA")), -1);
}

TEST_F(ItemModifiersTest, ARebuiltItemAdmitsWhatAFreshOneAdmits)
{
    // The on-hit skill a modifier gave in the last build must not refuse that modifier now, or
    // the client's rebuilt mirror would lose what the server's fresh item has.
    ItemBase item;
    item.seed = 5;
    item.setEntry(entry("Zapper"));
    // The skill name is now on the item itself, which is the state that admission refuses for a
    // second on-hit skill.
    item.applyMagicModifiers();
    ASSERT_EQ(item.onHitSkillName, "Zap");

    // The reset has to come before the entry is set again, because setting the entry is what
    // admits ZapA, and a skill left over from the first build would refuse it.
    item.resetToDefaults();
    item.seed = 5;
    item.setEntry(nullptr);
    item.setEntry(entry("Zapper"));
    // A refused modifier would leave 0 here, and a list kept from the first build would make 2.
    ASSERT_EQ(item.magicModifiers.size(), 1u);
    item.applyMagicModifiers();
    EXPECT_EQ(item.onHitSkillName, "Zap");
}
