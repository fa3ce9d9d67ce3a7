/*
 * Checks how a magic modifier turns the Base and PerLevel keys of an entry into values at a given
 * level: flat stat changes come out as whole numbers, multipliers and dynamic stats as floats. The
 * fixture parses two entries, one inheriting from the other, and binds a modifier to the derived
 * one, which the tests then query.
 */
#include "definitions/MagicModifier.h"

#include "core/Database.h"
#include "definitions/Enumerations.h"

#include <gtest/gtest.h>

namespace
{
class MagicModifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* text = R"(
MagicBase
{
	Type	MagicModifier
	StatMultArmorBase	1.5
}
MagicMighty
{
	Base	MagicBase
	StatChangeStrengthBase	3
	StatChangeStrengthPerLevel	0.5
	StatChangeItemDpsBase	-1.5
	StatMultArmorPerLevel	0.25
	DynamicStatChangeCriticalHitBase	0.02
	DynamicStatChangeCriticalHitPerLevel	0.01
	DynamicStatMultPopulationGrowthBase	2
	DynamicStatMultPopulationGrowthPerLevel	-0.5
}
)";
        ASSERT_TRUE(database.loadSubDatabaseText("magic.gdb", text, -1, DatabaseEntryType::None, -1));
        modifier.setEntry(database.findEntry("MagicMighty"));
    }

    // Declared before the modifier, so it is destroyed after it: the modifier is bound to an entry
    // found in this database.
    Database database;
    MagicModifier modifier;
};

TEST_F(MagicModifierTest, StatChangeIsFlooredLinearInLevel)
{
    EXPECT_EQ(modifier.getStatChange(CharacterStat::BaseStrength, 0), 0);
    // Base 3 plus 0.5 per level: level 5 gives 5.5, floored to 5, and level -10 gives 3 - 5 = -2,
    // so negative levels are not clamped.
    const struct
    {
        int32_t level;
        int32_t value;
    } cases[] = {{0, 3}, {4, 5}, {5, 5}, {-10, -2}};
    for (const auto& c : cases)
        EXPECT_EQ(modifier.getStatChange(CharacterStat::Strength, c.level), c.value) << c.level;
    // There is no PerLevel key here, so level 3 leaves -1.5; truncation would give -1.
    EXPECT_EQ(modifier.getStatChange(CharacterStat::ItemDps, 3), -2) << "floor, not truncation";
    EXPECT_EQ(modifier.getStatChange(CharacterStat::Dexterity, 7), 0);
}

TEST_F(MagicModifierTest, MultipliersAndDynamicStatsStayFloats)
{
    // 1.5 + 2 x 0.25 = 2.0, the first number inherited and the second the entry's own.
    EXPECT_FLOAT_EQ(modifier.getStatMult(CharacterStat::Armor, 2), 2.0f) << "a base from the Base entry";
    EXPECT_FLOAT_EQ(modifier.getStatMult(CharacterStat::Strength, 9), 0.0f) << "missing keys give 0, not 1";
    EXPECT_FLOAT_EQ(modifier.getDynamicStatChange(DynamicCharacterStat::CriticalHit, 3), 0.01f * 3.0f + 0.02f);
    EXPECT_FLOAT_EQ(modifier.getDynamicStatMult(DynamicCharacterStat::PopulationGrowth, 3), 0.5f);
    EXPECT_FLOAT_EQ(modifier.getDynamicStatMult(DynamicCharacterStat::CastTime, 3), 0.0f);
}

TEST_F(MagicModifierTest, StatsOutsideTheListsGiveZero)
{
    EXPECT_EQ(modifier.getStatChange(CharacterStat::Num, 1), 0);
    EXPECT_EQ(modifier.getStatChange(-1, 1), 0);
    EXPECT_FLOAT_EQ(modifier.getStatMult(CharacterStat::None, 1), 0.0f);
    EXPECT_FLOAT_EQ(modifier.getDynamicStatChange(DynamicCharacterStat::Count, 1), 0.0f);
    MagicModifier unbound;
    EXPECT_EQ(unbound.getStatChange(CharacterStat::Strength, 1), 0);
}
}
