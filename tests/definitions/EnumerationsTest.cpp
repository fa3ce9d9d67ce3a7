/*
 * Pins down the numbers behind the enumerations: names to values, values back to names or $$
 * tokens, equipment places to slot sizes, and damage types to resistance stats. The expected
 * numbers are written out, so shifting a tested value shows up here. Unknown names and failed
 * conversions give a fallback value and log an error text, which the tests read through
 * CapturedLog.
 */
#include "definitions/Enumerations.h"

#include "tests/core/CapturedLog.h"

#include <gtest/gtest.h>

TEST(EnumerationsTest, LooksUpNamesIgnoringCase)
{
    CapturedLog log;
    EXPECT_EQ(damageTypeFromName("fire"), 1);
    EXPECT_EQ(damageTypeFromName("FIRE"), 1);
    EXPECT_EQ(damageTypeFromName("Fire"), 1);
    EXPECT_EQ(characterStatFromName("skill60"), 71);
    EXPECT_EQ(characterStatFromName("ECCM"), 156);
    EXPECT_EQ(modelTypeFromName("2D"), 0);
    EXPECT_EQ(inventoryGroupIndexFromName(""), 28); // the first value without a name
    EXPECT_EQ(equipedLocationFromName("none"), 0);
    EXPECT_EQ(equipedLocationFromName("Engine"), 30);
    EXPECT_TRUE(log.lines().empty()) << log.text();
}

TEST(EnumerationsTest, UnknownNamesGiveEachListsDefault)
{
    struct Case
    {
        int32_t (*lookUp)(std::string_view);
        const char* message;
        int32_t value;
    };
    // The fallback differs from list to list, so one shared default would not do. The messages
    // show two spaces because the text looked up begins with one; lookups ignore case but not
    // spaces, so even damageTypeFromName, which knows Fire, rejects it.
    const Case cases[] = {
        {damageTypeFromName, "Unknown DamageType name  Fire\n", 0},
        {characterStatFromName, "Unknown CharacterStat name  Fire\n", 159},
        {itemTypeFromName, "Unknown ItemType name  Fire\n", 29},
        {entityStateFromName, "Unknown EntityState name  Fire\n", 1},
        {skillTypeFromName, "Unknown SkillType name  Fire\n", 1},
        {modelTypeFromName, "Unknown ModelType name  Fire\n", 1},
        {equipedLocationFromName, "Unknown EquipedLocation name  Fire\n", 34},
        {itemSlotTypeFromName, "Unknown ItemSlotType name  Fire\n", 25},
        {worldDifficultyLevelFromName, "Unknown WorldDifficultyLevel name  Fire\n", 0},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each case keeps the expected count at one line.
        CapturedLog log;
        EXPECT_EQ(c.lookUp(" Fire"), c.value) << c.message;
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogError);
        EXPECT_EQ(log.lines()[0].text, c.message);
    }
}

TEST(EnumerationsTest, NamesValuesAndTokens)
{
    EXPECT_EQ(enumValueText(CharacterStat::MaxHealth, characterStatNames, false), "MaxHealth");
    EXPECT_EQ(enumValueText(AvoidanceKind::Parry, avoidanceKindNames, true), "$$Parry$$");
    // Values on either side of the list, here 6 and -1, give empty text, without $$ marks even
    // when a token is asked for.
    EXPECT_EQ(enumValueText(6, damageTypeNames, false), "");
    EXPECT_EQ(enumValueText(-1, damageTypeNames, true), "");
    EXPECT_EQ(worldDifficultyLevelName(7), "Ultimate4");
    EXPECT_EQ(worldDifficultyLevelName(8), "");
    EXPECT_STREQ(speakerTypeNames[SpeakerType::Prologic2Interior], "Prologic2Interior");
    EXPECT_STREQ(animationPriorityNames[AnimationPriority::Dead], "Dead");
    EXPECT_STREQ(inventoryGroupIndexNames[36], "");
}

TEST(EnumerationsTest, EquipmentPlacesHaveSlotSizes)
{
    struct Case
    {
        int32_t location;
        int32_t slotType;
    };
    // The cases sit at the edges of each run: 0 to 9 give 22, 10 to 19 give 23, 20 to 29 give 24.
    // Places 30 to 33 are checked one by one, and -1, 34 and 35 fall outside and give 25.
    const Case cases[] = {{-1, 25}, {0, 22}, {9, 22}, {10, 23}, {19, 23}, {20, 24}, {29, 24},
                          {30, 22}, {31, 23}, {32, 24}, {33, 24}, {34, 25}, {35, 25}};
    for (const Case& c : cases)
        EXPECT_EQ(slotTypeOfEquipedLocation(c.location), c.slotType) << c.location;
}

TEST(EnumerationsTest, ConvertsBetweenDamageTypesAndResistances)
{
    CapturedLog log;
    EXPECT_EQ(damageTypeOfResistanceStat(CharacterStat::ResistanceCold), DamageType::Cold);
    EXPECT_EQ(resistanceStatOfDamageType(DamageType::Magic), CharacterStat::ResistanceMagic);
    EXPECT_TRUE(log.lines().empty());

    EXPECT_EQ(damageTypeOfResistanceStat(105), 0);
    EXPECT_EQ(resistanceStatOfDamageType(6), 99);
    EXPECT_EQ(resistanceStatOfDamageType(-1), 99);
    EXPECT_EQ(log.text(), "Can't convert Stat 105 to a DamageType\nCan't convert DamageType 6 to a stat\n"
                          "Can't convert DamageType -1 to a stat\n");
}
