/*
 * Checks the tables that turn setting names into numbers and back. The tests that read run-time
 * tables call fillSettingsEnumerations first, and a CapturedLog then shows which lookups
 * complained. The rules they pin down are the fixed numbering, lookups that ignore case, and what
 * a name or number without a match gives back: a fallback value with a log line, or an empty name.
 */
#include "definitions/SettingsEnumerations.h"

#include "tests/core/CapturedLog.h"

#include <gtest/gtest.h>

TEST(SettingsEnumerationsTest, TablesAreFilledInFixedNumbering)
{
    fillSettingsEnumerations();
    // The capture starts after the tables are filled, so the emptiness check further down is about
    // the lookups alone.
    CapturedLog log;
    EXPECT_EQ(questTypeTable.count(), 84);
    EXPECT_EQ(questTypeTable.valueName(38), "Plague");
    EXPECT_EQ(questTypeTable.valueName(39), "NewNpc");
    EXPECT_EQ(questTypeFromName("activateallgates"), QuestType::ActivateAllGates);
    EXPECT_EQ(fontTypeName(11), "");
    EXPECT_EQ(fontTypeName(-1), "");
    EXPECT_EQ(fontTypeName(FontType::XP), "XP");
    EXPECT_EQ(compareFunctionTable.findValue(">"), 0);
    EXPECT_EQ(compareFunctionTable.findValue("<="), 4);
    // Spellings that differ only in case find the same value in either table.
    EXPECT_EQ(covenantMultiplierTable.findValue("Lifestone"), 4);
    EXPECT_EQ(covenantPowerTable.findValue("LifeStone"), 4);
    EXPECT_EQ(directionFromName("SouthWest"), Direction::SouthWest);
    EXPECT_EQ(leadershipInvolvementFromName("random"), 4);
    EXPECT_EQ(npcTypeName(NpcType::Avatar), "Avatar");
    EXPECT_EQ(covenantTreatyName(CovenantTreaty::BreakTradeRoute), "BreakTradeRoute");
    EXPECT_EQ(tradeRouteName(5), "Huge");
    EXPECT_EQ(attackSoundTypeName(13), "HitComponentBig");
    EXPECT_EQ(covenantPowerName(0), "House");
    EXPECT_EQ(rumorPlanningName(2), "WellCrafted");
    EXPECT_EQ(rumorFailureTypeName(4), "CompleteBackfire");
    EXPECT_EQ(worldShapeTable.valueName(WorldShape::Cartwheel), "Cartwheel");
    EXPECT_TRUE(log.lines().empty()) << log.text();

    // Kept after the emptiness check because this lookup does log: an unknown name gives 0 and one
    // line.
    EXPECT_EQ(covenantTreatyFromName("Truce"), 0);
    EXPECT_EQ(log.text(), "Unknown CovenantTreaty name Truce\n");
}

TEST(SettingsEnumerationsTest, ItemAttributesAreAConstantList)
{
    // No fill call comes first here, as this list is constant.
    CapturedLog log;
    EXPECT_EQ(itemAttributeFromName("armorplatingrepairperkill"), 79);
    EXPECT_EQ(itemAttributeFromName("Eccm"), ItemAttribute::Eccm);
    EXPECT_EQ(itemAttributeFromName("Nothing"), 0);
    EXPECT_EQ(log.text(), "Unknown ItemAttribute name Nothing\n");
}

TEST(SettingsEnumerationsTest, QuestTypeNamesStopAtTheEndsOfTheList)
{
    fillSettingsEnumerations();
    // With 84 names the valid numbers run from 0 to 83, so 84 and -1 are the nearest misses on
    // either side.
    const std::pair<int, const char*> cases[] = {
        {QuestType::None, "None"}, {38, "Plague"}, {83, "ActivateAllGates"}, {84, ""}, {-1, ""}};
    for (const auto& [type, name] : cases)
        EXPECT_EQ(questTypeName(type), name) << type;
}

// Entity definitions without "SolidType" are ordinary obstacles and must load without a line.
TEST(SettingsEnumerationsTest, SolidTypeNamesAreQuietOnlyWhenEmpty)
{
    fillSettingsEnumerations();
    CapturedLog log;
    EXPECT_EQ(solidTypeFromName("Liquid"), SolidType::Liquid);
    EXPECT_EQ(solidTypeFromName("LIQUID"), 3);
    EXPECT_EQ(solidTypeFromName("pet"), SolidType::Pet);
    EXPECT_EQ(solidTypeFromName(""), SolidType::Normal);
    EXPECT_TRUE(log.lines().empty()) << log.text();

    // A non-empty unknown name falls back to Normal just as the empty one does, but adds one line
    // of level 3.
    EXPECT_EQ(solidTypeFromName("Lava"), SolidType::Normal);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, 3);
    EXPECT_EQ(log.text(), "Unknown SolidType name Lava\n");
}
