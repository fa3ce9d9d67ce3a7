// The item class: construction and reset, the definition load with its seeded rolls, and the
// combat numbers, durability, installation and archetype rules.
#include "model/ItemBase.h"

#include "core/RandomSystem.h"
#include "model/EntityBase.h"
#include "tests/core/CapturedLog.h"
#include "tests/model/ModelDatabaseFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Base makes an entry start from another one's values, so a changed key also reaches the entries
// built on it: Trinket's ItemLevel 5 passes through FineTrinket to SetTrinket. Some names have no
// entry here on purpose of the tests: Missing, Nobody, Nowhere, and the set members Other and
// Third. The expected numbers below are worked out from this text, so the two must change
// together.
const char* const itemEntries = R"(
Defaults { Type Item BaseOnly 1 ItemType Other ItemRequirement None ItemTimer None DurabilityTiedToStat None }
ModBase { Type MagicModifier BaseOnly 1 MagicRequirement None ItemTypeRequirement Other RequirementsMult 1 }
Sharp { Base ModBase Prefix 1 Name "$$Sharp$$" StatChangeAttackBase 10 }
HotMods { Base ModBase BaseOnly 1 }
Hot { Base HotMods Name "$$Hot$$" MinFireDamageBase 1 MaxFireDamageBase 2 }
Warrior { Type Class }
Tolv { Type Covenant }
Raiders { Type MonsterArchetype }
Raider { Type MonsterType Archetype Raiders QualityName Veteran TechVersion 3 }
Burn { Type StatusEffect EffectType Normal StatusType Normal DamageType Fire RemoveOnEvent None PerLevel BurnMore TotalTime 4 }
BurnMore { Type StatusEffect EffectType Normal StatusType Normal DamageType Fire RemoveOnEvent None TotalTime 1 }
Ward { Type StatusEffect EffectType Normal StatusType Normal DamageType Physical RemoveOnEvent None }
Named { Type Item Name "$$Named$$" }
Blaster { Base Defaults Name "$$Blaster$$" ItemType HandPrimary ItemRequirement WeaponSword ItemLevel 3
          ModifiersAllowed 1 MagicRequirement Weapon MagicModifier Sharp MagicModifier Missing MagicModifier Hot
          Speed 2 MinDamageBase 4 MaxDamageBase 6 MinDamagePerLevel 0.5 MaxDamagePerLevel 1
          StrengthReqBase 2 StrengthReqPerLevel 1 CaptainReqBase 0.5 CaptainReqPerLevel 0.25
          DurabilityBase 50 DurabilityPerLevel 2.5 DamageChanceOnHit 0.125 DamageChanceOnUse 0.5
          ArmorBase 3 ArmorPerLevel 1.5 DefenseBase 1 DefensePerLevel 0.5
          MinHealthGainBase 1.5 MinHealthGainPerLevel 0.5 MaxPowerGainBase 2 MaxPowerGainPerLevel 1.25
          LevelRequirement 1 LevelRequirementDiff -3 MinLevel 9
          StatusEffect Burn StatusEffectUseLevel 1 HighlightStat Attack HighlightItemAttribute Dps
          RequiredClass Warrior RequiredClass Tolv RequiredClass Nobody Covenant Tolv
          KeyName Red KeyName Blue AttackSoundNormalHit "Sounds/hit" AttackSoundHitComponentBig "Sounds/big"
          Color "0.5 0.25 1" MaxStack 3 CanSpawnOnVendor 1 }
AutoHelm { Base Defaults ItemType Head ItemRequirement ArmorPlate ItemLevel 5 AutoCalculateArmor 1 ArmorBase 99 }
OddHelm { Base Defaults ItemType Heavy ItemRequirement ArmorPlate ItemLevel 5 AutoCalculateArmor 1 }
Deep { Base Defaults ItemLevel 1 LevelRequirement 0 MinLevel -4 }
Trinket { Base Defaults Name "$$Trinket$$" ItemLevel 5 }
FineTrinket { Base Trinket Name "$$FineTrinket$$" Unique 1 }
OldTrinket { Base FineTrinket Name "$$OldTrinket$$" Unique 0 Artifact 1 }
LegendTrinket { Base OldTrinket Name "$$LegendTrinket$$" Artifact 0 Legendary 1 }
DoubleTrinket { Base Trinket Unique 1 Legendary 1 }
PoorTrinket { Base Trinket QualityName Poor ItemLevel 3 }
GoodTrinket { Base Trinket QualityName Good ItemLevel 7 }
Guardians { Base Defaults BaseOnly 1 Item SetTrinket Item Other Item Third PartialBonusCount 2
            PartialBonusStatusEffect Ward PartialBonusCount2 3 FullBonusStatusEffect Burn }
SetTrinket { Base FineTrinket Name "$$SetTrinket$$" Legendary 1 Set Guardians }
LostSet { Base Trinket Unique 1 Set Nowhere }
Gunner { Base Defaults Crew 1 ItemLevel 1 DurabilityBase 30 DurabilityPerLevel 6 }
)";

// AutoHelm's armour comes from these numbers: 40 + 12 x 5 = 100 for plate at level 5, and the
// head's 25 percent of that is 25. There is a share for the head and the chest but none for a
// heavy component, which is what OddHelm relies on.
const char* const itemSettings = R"(
CrewHappinessStart 60
BalanceArmorPlateBase 40
BalanceArmorPlatePerLevel 12
BalanceArmorPiecePercentHead 25
BalanceArmorPiecePercentChest 50
)";

class ItemBaseTest : public testing_support::ModelDatabaseFixture
{
protected:
    // The settings must be in place before a test makes its first item: even an item without an
    // entry takes its crew happiness of 60 from CrewHappinessStart.
    void SetUp() override { build(itemEntries, itemSettings); }
};

// An entity whose stats a test chooses.
struct Captain : EntityBase
{
    // Stats other than Strength and Level answer 0, so in the install times below only those two
    // move the result; the other requirements there are 0 as well.
    int32_t getStat(int32_t stat) const override
    {
        if (stat == CharacterStat::Strength)
            return strength;
        return stat == CharacterStat::Level ? level : 0;
    }
    int32_t strength = 0;
    int32_t level = 0;
};
}

TEST_F(ItemBaseTest, AFreshItemHasEveryDefault)
{
    const ItemBase item;
    EXPECT_EQ(item.itemType, ItemType::Other);
    EXPECT_EQ(item.rarity, ItemRarity::Normal);
    EXPECT_EQ(item.levelRequirement, 1);
    EXPECT_EQ(item.stackCount, 1);
    EXPECT_EQ(item.maxStack, 1);
    EXPECT_EQ(item.speed, 5.0f);
    EXPECT_TRUE(item.modifiersAllowed);
    EXPECT_TRUE(item.canSpawnOnVendor);
    EXPECT_EQ(item.covenantMultipliers, std::vector<float>(32, 1.0f));
    // An inventory's groups run from 0 to 36, so 37 is one past the last of them. Together with
    // slot -1 it marks an item that lies in no inventory place.
    EXPECT_EQ(item.groupIndex, 37);
    EXPECT_EQ(item.slotIndex, -1);
    EXPECT_EQ(item.crewHappiness, 60.0f);
    EXPECT_EQ(item.durabilityTiedToStat, CharacterStat::None);
    EXPECT_EQ(item.statBonuses.size(), 158);
    EXPECT_EQ(item.dynamicStatMultipliers.size(), 35u);
    EXPECT_EQ(item.cachedValue, -1);
    EXPECT_EQ(item.requirementsMult, 1.0f);
    EXPECT_FALSE(item.isUsable());
    EXPECT_EQ(item.getGame(), nullptr);
}

// Named has no Base, so it lacks the four enumeration keys that Defaults supplies. The load
// complains once for each of them and falls back to a default value instead of stopping.
TEST_F(ItemBaseTest, AnEntryWithOnlyANameFallsBackWithAComplaintPerEnumeration)
{
    // The log has to be captured before setEntry, because the complaints are written during the
    // load.
    CapturedLog log;
    ItemBase item;
    item.seed = 7;
    item.setEntry(entry("Named"));
    std::vector<std::string> lines;
    for (const CapturedLog::Line& line : log.lines())
        lines.push_back(line.text);
    // The whole list is compared, so one more complaint, a missing one or a different order of the
    // lookups fails here.
    EXPECT_EQ(lines, (std::vector<std::string>{"Unknown ItemType name \n", "Unknown ItemRequirement name \n",
                                               "Unknown ItemTimer name \n", "Unknown CharacterStat name \n"}));
    EXPECT_EQ(item.itemType, ItemType::Other);
    EXPECT_EQ(item.rarity, ItemRarity::Normal);
    // From here on the values differ from those of a fresh item: a key that the entry lacks is
    // loaded as 0 or false and overwrites the constructor's default. The level requirement goes
    // from 1 to 0, the largest stack from 1 to 0 and the speed from 5 to 0.
    EXPECT_EQ(item.levelRequirement, 0) << "MinLevel";
    EXPECT_EQ(item.maxStack, 0);
    EXPECT_FALSE(item.modifiersAllowed);
    EXPECT_FALSE(item.canSpawnOnVendor);
    EXPECT_EQ(item.speed, 0.0f);
    EXPECT_EQ(item.minDamage[DamageType::Physical], 0);
    EXPECT_EQ(item.baseName, "$$Named$$");
    EXPECT_EQ(item.seed, 7) << "a seed that is set stays";
}

TEST_F(ItemBaseTest, TheDefinitionValuesOfAWeapon)
{
    ItemBase item;
    item.seed = 1234;
    item.setEntry(entry("Blaster"));
    EXPECT_EQ(item.name, "$$Blaster$$");
    EXPECT_EQ(item.itemType, ItemType::HandPrimary);
    EXPECT_EQ(item.itemRequirement, ItemRequirement::WeaponSword);
    EXPECT_FLOAT_EQ(item.color.r, 0.5f);
    EXPECT_FLOAT_EQ(item.color.b, 1.0f);
    // LevelRequirement 1 selects the sum of ItemLevel 3 and LevelRequirementDiff -3. The entry's
    // MinLevel 9 is there to show up if the wrong branch is taken.
    EXPECT_EQ(item.levelRequirement, 0) << "3 - 3, not MinLevel";
    EXPECT_EQ(item.minHealthGain, 3) << "1.5 + 3 x 0.5";
    EXPECT_EQ(item.maxPowerGain, 5) << "2 + 3 x 1.25, floored";
    // The first place is Strength, 2 + 3 x 1 = 5, and the last is Captain, 0.5 + 3 x 0.25 = 1.25,
    // cut to 1.
    EXPECT_EQ(item.statRequirements, (std::array<int32_t, 6>{5, 0, 0, 0, 0, 1}));
    EXPECT_EQ(item.armor, 7) << "3 + 3 x 1.5, floored";
    // 1 + 3 x 0.5 = 2.5, cut to 2.
    EXPECT_EQ(item.defense, 2);
    EXPECT_EQ(item.speed, 2.0f);
    // The definition gives damage per unit of speed: the level is added first and the sum is then
    // multiplied by Speed 2, so a change of speed changes the stored damage too.
    EXPECT_EQ(item.minDamage[DamageType::Physical], 11) << "(4 + 1.5) x 2";
    EXPECT_EQ(item.maxDamage[DamageType::Physical], 18) << "(6 + 3) x 2";
    EXPECT_EQ(item.maxDurability, 57) << "50 + 3 x 2.5, floored";
    EXPECT_EQ(item.damageChanceOnHit, 0.125f);
    EXPECT_EQ(item.damageChanceOnUse, 0.5f);
    EXPECT_EQ(item.maxStack, 3);
    EXPECT_EQ(item.magicRequirements, std::vector<int32_t>{MagicRequirement::Weapon});
    EXPECT_EQ(item.highlightStats, std::vector<int32_t>{CharacterStat::Attack});
    EXPECT_EQ(item.highlightItemAttributes, std::vector<int32_t>{ItemAttribute::Dps});
    // The entry names three classes. Tolv exists but is a covenant, and Nobody has no entry, so
    // both are left out without a null pointer in the list.
    EXPECT_EQ(item.requiredClasses, std::vector<DatabaseEntry*>{entry("Warrior")}) << "only Class entries";
    EXPECT_EQ(item.covenantEntry, entry("Tolv"));
    EXPECT_EQ(item.keyNames, (std::vector<std::string>{"Red", "Blue"}));
    EXPECT_EQ(item.attackSounds[AttackSoundType::NormalHit], "Sounds/hit");
    EXPECT_EQ(item.attackSounds[AttackSoundType::HitComponentBig], "Sounds/big");
    EXPECT_EQ(item.attackSounds[AttackSoundType::Block], "");

    // The use effect takes the item's level; its per-level entry gets an effect of its own.
    ASSERT_NE(item.useEffect, nullptr);
    EXPECT_EQ(item.useEffect->getLevel(), 3);
    // Burn lasts 4 and BurnMore adds 1 for each level above the first: 4 + (3 - 1) x 1 = 6.
    EXPECT_FLOAT_EQ(item.useEffect->totalTime, 6.0f);
    ASSERT_NE(item.useEffectPerLevel, nullptr);
    EXPECT_EQ(item.useEffectPerLevel->getEntry(), entry("BurnMore"));
}

// The load reads the entry it is given and no other: on an item that holds no entry, or holds a
// crew member's, it gives the weapon's values; a null entry changes nothing, not even the seed.
TEST_F(ItemBaseTest, TheLoadReadsOnlyTheEntryItIsGiven)
{
    ItemBase bare;
    bare.loadFromEntry(nullptr);
    EXPECT_EQ(bare.seed, 0);
    EXPECT_EQ(bare.itemType, ItemType::Other);

    // This item starts with the values of a level 1 crew member, so anything the load fails to
    // overwrite, or reads from the held entry, shows up as a wrong number below.
    ItemBase other;
    other.seed = 1234;
    other.setEntry(entry("Gunner"));
    for (ItemBase* item : {&bare, &other})
    {
        // The null load left bare's seed at 0. Without a seed here the next load would draw one,
        // and the item would no longer depend on this test's input alone.
        item->seed = 1234;
        item->loadFromEntry(entry("Blaster"));
        EXPECT_EQ(item->name, "$$Blaster$$");
        EXPECT_EQ(item->minHealthGain, 3) << "1.5 + 3 x 0.5";
        EXPECT_EQ(item->maxPowerGain, 5) << "2 + 3 x 1.25, floored";
        EXPECT_EQ(item->statRequirements, (std::array<int32_t, 6>{5, 0, 0, 0, 0, 1}));
        EXPECT_EQ(item->levelRequirement, 0) << "3 - 3, not MinLevel";
        EXPECT_EQ(item->armor, 7) << "3 + 3 x 1.5, floored";
        EXPECT_EQ(item->minDamage[DamageType::Physical], 11) << "(4 + 1.5) x 2";
        // 48 is what a mixed read would give: the Gunner's durability of 30 + 6 per level, taken
        // at the Blaster's level 3.
        EXPECT_EQ(item->maxDurability, 57) << "50 + 3 x 2.5, floored, not the crew member's 48";
        EXPECT_EQ(item->damageChanceOnHit, 0.125f);
        EXPECT_EQ(item->baseName, "$$Blaster$$");
        // Two of the three modifiers the entry lists are found. The count also shows that both
        // items end with the same list, whatever they held before the load.
        ASSERT_EQ(item->magicModifiers.size(), 2u);
        EXPECT_EQ(item->magicModifiers[1].entry, entry("Hot"));
    }
    // loadFromEntry only fills in values; remembering the entry is setEntry's part.
    EXPECT_EQ(bare.getEntry(), nullptr) << "the load does not take the entry";
}

TEST_F(ItemBaseTest, TheDefinitionsModifiersRollFromTheSeedAlone)
{
    // The rolls are the stream 6 draws after reseeding it with the item's seed; the name without
    // an entry takes the second draw and adds nothing.
    RandomSystem replay(1u);
    // The replay is a generator of its own, so predicting the rolls takes no draws from the one
    // the items use. Setting the state of stream 6 replaces what the constructor's seed gave that
    // stream.
    replay.setState(6, 1234u);
    const float first = replay.nextFloat(6);
    replay.nextFloat(6);
    // Sharp, Missing and Hot take one draw each, in the order of the entry. If the unknown name
    // were skipped without its draw, Hot would get the second number, and both sides of a
    // connection would have to skip it alike to agree.
    const float third = replay.nextFloat(6);

    ItemBase item;
    item.seed = 1234;
    item.setEntry(entry("Blaster"));
    ASSERT_EQ(item.magicModifiers.size(), 2u);
    EXPECT_EQ(item.magicModifiers[0].entry, entry("Sharp"));
    EXPECT_EQ(item.magicModifiers[0].value, first);
    EXPECT_EQ(item.magicModifiers[1].entry, entry("Hot"));
    EXPECT_EQ(item.magicModifiers[1].value, third);
    // Sharp has Prefix 1 and its name goes in front; Hot has no such key and its name goes behind.
    EXPECT_EQ(item.prefixName, "$$Sharp$$");
    EXPECT_EQ(item.suffixName, "$$Hot$$");
    EXPECT_EQ(item.rarity, ItemRarity::Normal) << "the definition's own modifiers add no rarity";

    // Whatever stream 6 held before, and on whichever side, the same seed gives the same item.
    random.setState(6, 99u);
    // The mirror is loaded after stream 6 was disturbed, while item was loaded before. Equal rolls
    // therefore show that the load reseeds the stream itself.
    ItemBase mirror;
    mirror.seed = 1234;
    mirror.setEntry(entry("Blaster"));
    // The load picks the modifiers and their rolls; this step turns them into bonuses and damage,
    // so the last two comparisons cover both steps.
    item.applyMagicModifiers();
    mirror.applyMagicModifiers();
    EXPECT_EQ(mirror.magicModifiers[0].value, first);
    EXPECT_EQ(mirror.magicModifiers[1].value, third);
    EXPECT_EQ(mirror.statBonuses.get(CharacterStat::Attack), item.statBonuses.get(CharacterStat::Attack));
    EXPECT_EQ(mirror.minDamage, item.minDamage);

    // Without a seed the load draws a non-zero one from stream 0 first.
    RandomSystem replayZero(1u);
    // This matches only while nothing has drawn from stream 0 earlier in the test. The items above
    // all have a seed set before their load, so the first draw is left for fresh; a new item
    // without a seed placed above would break the comparison.
    const uint32_t drawn = replayZero.nextSeed(0, true);
    ItemBase fresh;
    fresh.setEntry(entry("Trinket"));
    EXPECT_EQ(fresh.seed, static_cast<int32_t>(drawn));
    EXPECT_NE(fresh.seed, 0);
}

TEST_F(ItemBaseTest, RarityFlagsSetsAndBaseNames)
{
    struct Case
    {
        const char* item;
        int32_t rarity;
        const char* baseName;
    };
    // The rows fix the precedence: a set that exists beats Legendary, and Legendary beats Unique.
    // LostSet names a set without an entry and stays Unique. OldTrinket and LegendTrinket switch
    // the inherited flag off with a 0, since Base would pass it on. The base name is looked up
    // along the Base chain, past three steps for LegendTrinket, but for a set item it is the name
    // of the direct base.
    const Case cases[] = {
        {"Trinket", ItemRarity::Normal, "$$Trinket$$"},
        {"FineTrinket", ItemRarity::Unique, "$$Trinket$$"},
        {"OldTrinket", ItemRarity::Artifact, "$$Trinket$$"},
        {"LegendTrinket", ItemRarity::Legendary, "$$Trinket$$"},
        {"DoubleTrinket", ItemRarity::Legendary, "$$Trinket$$"},
        {"SetTrinket", ItemRarity::Set, "$$FineTrinket$$"},
        {"LostSet", ItemRarity::Unique, "$$Trinket$$"},
    };
    for (const Case& c : cases)
    {
        ItemBase item;
        // Any seed other than 0 will do: it keeps the load from drawing one from stream 0.
        item.seed = 3;
        item.setEntry(entry(c.item));
        EXPECT_EQ(item.rarity, c.rarity) << c.item;
        EXPECT_EQ(item.baseName, c.baseName) << c.item;
    }

    ItemBase set;
    set.seed = 3;
    set.setEntry(entry("SetTrinket"));
    EXPECT_EQ(set.itemSetEntry, entry("Guardians"));
    EXPECT_EQ(set.partialBonusCount, 2);
    EXPECT_EQ(set.partialBonusCount2, 3);
    // The count is that of the Item names in the set's entry. Two of the three have no entry of
    // their own and are counted all the same.
    EXPECT_EQ(set.setItemCount, 3);
    ASSERT_NE(set.partialBonusEffect, nullptr);
    EXPECT_EQ(set.partialBonusEffect->getEntry(), entry("Ward"));
    EXPECT_EQ(set.partialBonusEffect2, nullptr) << "no name";
    ASSERT_NE(set.fullBonusEffect, nullptr);
    // The bonus effect is made at level 1 although the item is level 5, unlike a use effect, which
    // takes the item's level.
    EXPECT_EQ(set.fullBonusEffect->getLevel(), 1);

    ItemBase deep;
    deep.seed = 3;
    deep.setEntry(entry("Deep"));
    // LevelRequirement 0 selects MinLevel, and -4 is raised to 0.
    EXPECT_EQ(deep.levelRequirement, 0) << "a negative MinLevel";
}

TEST_F(ItemBaseTest, ResettingKeepsTheDefinitionValuesAndDropsTheInstance)
{
    ItemBase item;
    item.seed = 1234;
    item.setEntry(entry("Blaster"));
    // The modifiers are applied first so that the reset has bonuses to drop: Attack from Sharp and
    // fire damage from Hot.
    item.applyMagicModifiers();
    item.groupIndex = InventoryGroupIndex::Bag2;
    item.installing = true;
    // The reset divides the fields in two: what the definition gave, the item's place and a
    // running install stay, while the rolls, their bonuses, the effects and the seed go.
    item.resetToDefaults();
    EXPECT_EQ(item.name, "$$Blaster$$");
    EXPECT_EQ(item.itemLevel, 3);
    EXPECT_EQ(item.statRequirements[0], 5);
    EXPECT_EQ(item.groupIndex, InventoryGroupIndex::Bag2);
    EXPECT_TRUE(item.installing);
    EXPECT_TRUE(item.magicModifiers.empty());
    // Since the seed is lost, a rebuild must put it back before it sets the entry. Otherwise the
    // load draws a new one and the item comes back with other rolls.
    EXPECT_EQ(item.seed, 0);
    EXPECT_EQ(item.useEffect, nullptr);
    EXPECT_EQ(item.useEffectPerLevel, nullptr);
    EXPECT_EQ(item.statBonuses.get(CharacterStat::Attack), 0);
    EXPECT_EQ(item.minDamage[DamageType::Fire], 0);
    EXPECT_EQ(item.prefixName, "");
    EXPECT_TRUE(item.requiredClasses.empty());

    // A rebuild (reset, seed, entry dropped and set again) reads the lists once.
    item.seed = 1234;
    item.setEntry(nullptr);
    item.setEntry(entry("Blaster"));
    // A load that appended to what the lists already held would give doubled counts here. The
    // Blaster has one requirement, one highlighted stat, one valid class and two valid modifiers.
    EXPECT_EQ(item.magicRequirements.size(), 1u);
    EXPECT_EQ(item.highlightStats.size(), 1u);
    EXPECT_EQ(item.requiredClasses.size(), 1u);
    EXPECT_EQ(item.magicModifiers.size(), 2u);
}

TEST_F(ItemBaseTest, CombatNumbersCombineBothLayers)
{
    ItemBase item;
    item.armor = 10;
    item.statBonuses.set(CharacterStat::Armor, 5);
    item.armorMult = 0.5f;
    // The item's own armour and the bonus are added before the multiplier: (10 + 5) x 1.5.
    EXPECT_EQ(item.getArmor(), 22) << "trunc(22.5)";
    item.defense = -10;
    item.defenseMult = 0.5f;
    // A negative defence is scaled in the same way, so a positive multiplier makes it worse.
    EXPECT_EQ(item.getDefense(), -15);

    // One number per damage type, physical first and fire second. The values differ between the
    // arrays so that a mix-up of type or of minimum and maximum changes a sum.
    item.minDamage = {6, 5, 1, 0, 0, 0};
    item.maxDamage = {10, 7, 0, 0, 0, 1};
    item.statBonuses.set(CharacterStat::MinDamage, 4);
    item.damageMult = 0.5f;
    item.minDamageMult = 0.25f;
    item.maxDamageMult = 1.0f;
    // 1.75 x 10 = 17.5, cut to 17. The stat bonus of 4 counts for the physical minimum and is not
    // added to the maximum below.
    EXPECT_EQ(item.getMinDamage(DamageType::Physical), 17) << "(0.5 + 1 + 0.25) x (4 + 6)";
    EXPECT_EQ(item.getMaxDamage(DamageType::Physical), 25) << "(0.5 + 1 + 1) x 10";
    EXPECT_EQ(item.getMinDamage(DamageType::Fire), 5) << "no multiplier";
    // 17 physical, 5 fire and 1 of the third type; each type is cut to a whole number before the
    // sum.
    EXPECT_EQ(item.getMinDamage(ItemBase::AllDamageTypes), 23);
    EXPECT_EQ(item.getMaxDamage(ItemBase::AllDamageTypes), 33);
    // There are six types, so 9 is out of range and gives 0 instead of reading past the array.
    EXPECT_EQ(item.getMinDamage(9), 0);
    item.speed = 4.0f;
    item.weaponSpeedMult = 0.5f;
    // The multiplier shortens the time between hits: 4 x (1 - 0.5) = 2. The average hit is 28,
    // which makes 14 per second.
    EXPECT_FLOAT_EQ(item.getDamagePerSecond(false), 14.0f) << "(23 + 33) / (2 x 2)";
    item.weaponSpeedMult = 1.0f;
    // A multiplier of 1 brings the time between hits to 0, and the result is 0 in place of a
    // division by zero.
    EXPECT_EQ(item.getDamagePerSecond(false), 0.0f);

    item.statBonuses.set(CharacterStat::MaxShields, 40);
    item.maxShieldsMult = -0.25f;
    EXPECT_EQ(item.getMaxShields(), 30);
    item.statBonuses.set(CharacterStat::MaxPower, 7);
    item.maxPowerMult = 0.5f;
    EXPECT_EQ(item.getMaxPower(), 10);
}

TEST_F(ItemBaseTest, ArmourFromTheBalanceSettings)
{
    ItemBase helm;
    helm.seed = 1;
    helm.setEntry(entry("AutoHelm"));
    EXPECT_EQ(helm.armor, 25) << "ceil((12 x 5 + 40) x 0.25), ArmorBase ignored";
    ItemBase odd;
    odd.seed = 1;
    odd.setEntry(entry("OddHelm"));
    EXPECT_EQ(odd.armor, 0) << "no armour share for a heavy component";
}

TEST_F(ItemBaseTest, DurabilityStates)
{
    struct Case
    {
        int32_t durability, maxDurability;
        bool unbreakable, tiedToPlating, permanentlyBroken;
        bool breakable, broken;
    };
    // An item can break if it has a maximum durability, is not unbreakable and is not tied to the
    // plating. It is broken if it can break and either has no durability left or is permanently
    // broken; the last row shows that unbreakable wins over permanently broken.
    const Case cases[] = {
        {10, 100, false, false, false, true, false},
        {0, 100, false, false, false, true, true},
        {50, 0, false, false, false, false, false},
        {0, 100, true, false, false, false, false},
        {0, 100, false, true, false, false, false},
        {50, 100, false, false, true, true, true},
        {50, 100, true, false, true, false, false},
    };
    for (const Case& c : cases)
    {
        ItemBase item;
        item.durability = c.durability;
        item.maxDurability = c.maxDurability;
        item.unbreakable = c.unbreakable;
        item.durabilityTiedToStat = c.tiedToPlating ? CharacterStat::ArmorPlating : CharacterStat::None;
        item.permanentlyBroken = c.permanentlyBroken;
        // The difference of the two addresses is the row's index, printed when a row fails.
        EXPECT_EQ(item.isBreakable(), c.breakable) << &c - cases;
        EXPECT_EQ(item.isBroken(), c.broken) << &c - cases;
    }

    ItemBase worn;
    worn.maxDurability = 80;
    worn.durabilityMult = 0.25f;
    worn.durability = 24;
    // The multiplier counts towards the maximum, 80 x 1.25 = 100, and the limit is a quarter of
    // it: 24 lies below, while exactly 25 no longer counts as badly damaged.
    EXPECT_TRUE(worn.isBadlyDamaged()) << "24 of 100";
    worn.durability = 25;
    EXPECT_FALSE(worn.isBadlyDamaged());
    worn.maxDurability = 0;
    EXPECT_FALSE(worn.isBadlyDamaged()) << "no durability";

    ItemBase changed;
    changed.maxDurability = 10;
    changed.changeMaxDurability(-10);
    // A change that would bring the maximum to 0 is refused as a whole, not cut down to what fits;
    // the next one, which leaves 1, goes through.
    EXPECT_EQ(changed.maxDurability, 10) << "would leave nothing";
    changed.changeMaxDurability(-9);
    EXPECT_EQ(changed.maxDurability, 1);
    changed.maxDurability = 0;
    changed.changeMaxDurability(-10);
    EXPECT_EQ(changed.maxDurability, -10);

    ItemBase crew;
    crew.seed = 1;
    crew.setEntry(entry("Gunner"));
    EXPECT_EQ(crew.maxDurability, 36);
    crew.rebaseCrewDurability(5);
    // The new maximum is worked out from the definition's base and per-level values, not added to
    // the 36 the item had at level 1.
    EXPECT_EQ(crew.maxDurability, 60) << "30 + 6 x 5";
}

TEST_F(ItemBaseTest, InstallingTakesLongerTheWeakerTheCaptain)
{
    ItemBase item;
    item.installTimeMin = 2.0f;
    item.installTimeMax = 10.0f;
    item.installStatReductionMult = 0.5f;
    item.statRequirements[0] = 10;
    item.levelRequirement = 5;
    Captain able;
    able.strength = 14;
    able.level = 7;
    EXPECT_FLOAT_EQ(item.computeInstallTime(&able), 7.0f) << "10 - 4 x 0.5 - 2 x 0.5";
    Captain strong;
    strong.strength = 40;
    strong.level = 30;
    // 10 - 30 x 0.5 - 25 x 0.5 is below zero, so the minimum of 2 takes over.
    EXPECT_FLOAT_EQ(item.computeInstallTime(&strong), 2.0f);
    Captain weak;
    weak.strength = 6;
    weak.level = 3;
    // Missing points lengthen the time at the same rate: 10 + 4 x 0.5 + 2 x 0.5. The result is
    // held at the minimum but not at the maximum.
    EXPECT_FLOAT_EQ(item.computeInstallTime(&weak), 13.0f) << "beyond the maximum";
    EXPECT_FLOAT_EQ(item.computeInstallTime(nullptr), 2.0f);

    // An item that lowers Strength by 12 needs 13 of it.
    item.statBonuses.set(CharacterStat::Strength, -12);
    // The requirement is raised from 10 to one more than the item takes away, so a captain who
    // just meets it keeps 1 point of Strength.
    EXPECT_EQ(item.getStatRequirement(0), 13);

    // Without a captain the install does not begin, even though computeInstallTime has an answer
    // for that case.
    item.startInstall(nullptr);
    EXPECT_FALSE(item.installing);
    item.startInstall(&able);
    EXPECT_TRUE(item.installing);
    // The captain's surplus has shrunk from 4 to 1: 10 - 1 x 0.5 - 2 x 0.5 = 8.5.
    EXPECT_FLOAT_EQ(item.installTime, 8.5f) << "13 of Strength needed now";
    item.groupIndex = InventoryGroupIndex::Main;
    EXPECT_FALSE(item.isInstalling()) << "only in the equipment";
    item.groupIndex = InventoryGroupIndex::Equipment;
    EXPECT_TRUE(item.isInstalling());
    item.update(4.0f);
    EXPECT_FLOAT_EQ(item.installTimeLeft, 4.5f);
    item.update(10.0f);
    // The time left stops at 0 when a step is longer than what remains.
    EXPECT_EQ(item.installTimeLeft, 0.0f);
    // The flag outlasts the countdown. isInstalling also asks for time left and for the equipment
    // group, so code that needs to know whether an install is still running should call it and not
    // read the flag.
    EXPECT_TRUE(item.installing);
    EXPECT_FALSE(item.isInstalling());
    item.cancelInstall();
    EXPECT_FALSE(item.installing);
}

TEST_F(ItemBaseTest, ArchetypesAndBaseDefinitions)
{
    ItemBase technology;
    technology.itemType = ItemType::Technology;
    technology.setArchetype(entry("Raider"));
    EXPECT_EQ(technology.archetypeEntry, entry("Raider"));
    ASSERT_NE(technology.archetype, nullptr);
    EXPECT_TRUE(technology.hasArchetype());
    // The archetype's quality and technology version are copied into the item's own fields.
    EXPECT_EQ(technology.qualityName, "Veteran");
    EXPECT_EQ(technology.techVersion, 3);
    technology.setArchetype(entry("Trinket"));
    EXPECT_EQ(technology.archetype, nullptr) << "not a monster type";
    EXPECT_FALSE(technology.hasArchetype());
    technology.setArchetype(nullptr);
    EXPECT_EQ(technology.archetypeEntry, nullptr);

    struct Case
    {
        const char* item;
        int32_t rarity;
        bool quality;
        const char* expected; // null: none
    };
    // For the three special rarities the search follows the Base chain to an ordinary item, past
    // OldTrinket and FineTrinket for LegendTrinket; Trinket itself has no such item below it and
    // gives null. For a normal item the quality flag matters: with it Poor steps back to its base,
    // while Good stays as it is.
    const Case cases[] = {
        {"FineTrinket", ItemRarity::Unique, false, "Trinket"},
        {"OldTrinket", ItemRarity::Artifact, false, "Trinket"},
        {"LegendTrinket", ItemRarity::Legendary, false, "Trinket"},
        {"Trinket", ItemRarity::Legendary, false, nullptr},
        {"PoorTrinket", ItemRarity::Normal, true, "Trinket"},
        {"PoorTrinket", ItemRarity::Normal, false, "PoorTrinket"},
        {"GoodTrinket", ItemRarity::Normal, true, "GoodTrinket"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemBase::findBaseDefinition(entry(c.item), c.rarity, c.quality),
                  c.expected ? entry(c.expected) : nullptr)
            << c.item;
}

TEST_F(ItemBaseTest, CategoriesAndIdentification)
{
    ItemBase item;
    item.rarity = ItemRarity::Uncommon;
    EXPECT_FALSE(item.isIdentified());
    // Not being identified is not enough to need identifying, so the two calls are not opposites;
    // a prefix count of 1 is what tips it below.
    EXPECT_FALSE(item.needsIdentify()) << "no prefix, no suffix, no NeedToIdentify";
    item.prefixCount = 1;
    EXPECT_TRUE(item.needsIdentify());
    // The item's type offers no action here; the pending identification does.
    EXPECT_TRUE(item.hasRightClickAction());
    item.identified = true;
    EXPECT_FALSE(item.needsIdentify());
    EXPECT_TRUE(item.isIdentified());

    ItemBase potion;
    potion.itemType = ItemType::Potion;
    potion.groupIndex = InventoryGroupIndex::Bag1;
    // A potion in a bag has an action only if it can be used, while the weapon below needs no such
    // flag because it can be put on from there.
    EXPECT_FALSE(potion.hasRightClickAction());
    potion.canBeUsed = true;
    EXPECT_TRUE(potion.hasRightClickAction());
    ItemBase sword;
    sword.itemType = ItemType::HandPrimary;
    sword.groupIndex = InventoryGroupIndex::Bag1;
    EXPECT_TRUE(sword.hasRightClickAction());
    sword.groupIndex = InventoryGroupIndex::Main;
    EXPECT_FALSE(sword.hasRightClickAction());
    sword.groupIndex = InventoryGroupIndex::Loot;
    EXPECT_TRUE(sword.hasRightClickAction()) << "lootable";
}
