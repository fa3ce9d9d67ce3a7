/*
 * Checks the attribute records that monsters take from the entry of their class, and how the
 * values grow with level. The fixture builds one record for each class in the data, and the tests
 * fetch records by class index; the last test loads a record by hand from an empty database.
 */
#include "definitions/MonsterAttributes.h"

#include "tests/definitions/MonsterFixture.h"

#include <gtest/gtest.h>

namespace
{
// The classes get indexes 0, 1 and 2 in this order. ClassGhost has no attributes entry on purpose.
const char* const attributeData = R"(
GameSystem
{
	Type	Info
	Version	"1.042"
}
ClassWarrior
{
	Type	Class
}
MyClassClass
{
	Type	Class
}
ClassGhost
{
	Type	Class
}
MonsterAttributesNpcBase
{
	BaseVitality	3
	BaseArmor	2
}
MonsterAttributesWarrior
{
	BaseVitality	10
	VitalityPerLevel	1.55
	BaseCaptain	4
	CaptainPerLevel	-0.5
	MinDamage	2
	MaxDamagePerLevel	1.25
	BaseArmor	10
	ArmorPerLevel	2.5
	BaseResistance	5
	ResistancePerLevel	0.5
	IncludePhysicalResistance	1
}
MonsterAttributesMy
{
	BaseStrength	7
}
)";

class MonsterAttributesTest : public testing_support::MonsterFixture
{
protected:
    void SetUp() override { build(attributeData); }
    // Falls back to an empty record when there is none, so a missing record is reported as a
    // failed check and the test does not crash on a null pointer.
    const MonsterAttributes& of(int classIndex)
    {
        const MonsterAttributes* record = gameSettings().getMonsterAttributes(classIndex);
        EXPECT_NE(record, nullptr);
        static const MonsterAttributes none;
        return record ? *record : none;
    }
};

TEST_F(MonsterAttributesTest, OneRecordPerClassFromItsEntry)
{
    EXPECT_EQ(gameSettings().getMonsterAttributes(3), nullptr);
    const MonsterAttributes& warrior = of(0);
    // Slot 2 is vitality and slot 0, used below, is strength.
    EXPECT_EQ(warrior.baseAttributes[2], 10);
    EXPECT_FLOAT_EQ(warrior.attributesPerLevel[2], 1.55f);
    EXPECT_FLOAT_EQ(warrior.minDamage, 2.0f);
    EXPECT_FLOAT_EQ(warrior.maxDamagePerLevel, 1.25f);
    EXPECT_FLOAT_EQ(warrior.resistancePerLevel, 0.5f);
    EXPECT_TRUE(warrior.includePhysicalResistance);
    EXPECT_EQ(of(1).baseAttributes[0], 7) << "every \"Class\" leaves the entry name";
    EXPECT_EQ(of(2).baseAttributes[2], 3) << "a class without its own entry takes the NPC base";
}

TEST_F(MonsterAttributesTest, GrowthPerLevel)
{
    const MonsterAttributes& warrior = of(0);
    struct Case
    {
        int index;
        int level;
        int32_t value;
    };
    // Growth counts the levels after the first, and level 0 is treated like level 1. The growth is
    // truncated before it is added: flooring -1.5 would give 2 in slot 5, not 3.
    const Case cases[] = {
        {2, 1, 10}, {2, 0, 10}, {2, 2, 11}, {2, 11, 25}, // 1.55 x 10 = 15.5, truncated
        {5, 4, 3},  // 4 + (-1.5 truncated towards zero)
        {6, 5, 0}, {-1, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(warrior.getAttribute(c.index, c.level), c.value) << c.index << " at " << c.level;
    EXPECT_EQ(warrior.getArmor(1), 10);
    EXPECT_EQ(warrior.getArmor(4), 17); // 10 + 3 x 2.5 = 17.5
}

TEST(MonsterAttributesLoad, NoEntryKeepsZeros)
{
    // The load reads through the global database, so an empty one is put in its place and the
    // previous one restored before the checks.
    Database* previous = g_database;
    Database database;
    g_database = &database;
    MonsterAttributes record;
    record.load("Anything");
    g_database = previous;
    EXPECT_EQ(record.getAttribute(0, 10), 0);
    EXPECT_EQ(record.getArmor(10), 0);
    EXPECT_FALSE(record.includePhysicalResistance);
}
}
