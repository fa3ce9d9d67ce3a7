#include "definitions/CharacterClass.h"
#include "definitions/Hull.h"

#include "tests/definitions/LoadedDefinitions.h"

#include <gtest/gtest.h>

namespace
{
// Small and Middle form a line; Odd asks for a lower captain rating than Middle; Broken has
// unequal slot lists.
const char* const hulls = R"(
Small { Type Hull Name small BaseStructure 100 Weight 40 Defense 5 MinCaptain 2 ModelName m Scale 0.5
        SlotIndex 3 SlotPosition "10 20" SlotIndex 35 SlotPosition "0 0" SlotIndex 7 SlotPosition "5"
        BonusStrength 1 BonusCaptain 4 BaseCaptain 9 }
Middle { Type Hull MinCaptain 2 SlotIndex 1 SlotPosition "1 1" SlotIndex 2 SlotPosition "2 2"
         SlotIndex 10 SlotPosition "3 3" SlotIndex 20 SlotPosition "4 4" }
Odd { Type Hull MinCaptain 1 }
Broken { Type Hull SlotIndex 1 SlotIndex 2 SlotIndex 3 SlotPosition "1 1" SlotPosition "2 2" }
Shield { Type Item }
Open { Type Class }
Picky { Type Class RaceSpecificEquipSlotIndex 1 RaceSpecificEquipSlotAvailable 1 RaceSpecificEquipSlotType Shield
        RaceSpecificEquipSlotIndex 2 RaceSpecificEquipSlotAvailable 0 RaceSpecificEquipSlotType Shield }
)";

class HullTest : public ::testing::Test
{
protected:
    void SetUp() override { loaded.buildCharacterRegistries(); }
    Hull& hull(int index) { return *loaded.settings.getHull(index); }
    LoadedDefinitions loaded{hulls};
};
}

TEST_F(HullTest, ReadsKeysAndSlots)
{
    const Hull& small = hull(0);
    EXPECT_EQ(small.getIndex(), 0);
    EXPECT_EQ(small.getName(), "small");
    EXPECT_EQ(small.getBaseStructure(), 100);
    EXPECT_EQ(small.getWeight(), 40);
    EXPECT_EQ(small.getDefense(), 5);
    EXPECT_EQ(small.getModelName(), "m");
    EXPECT_EQ(small.getScale(), 0.5f);
    // 35 is outside the positions and skipped; a missing number reads as 0.
    for (int32_t p = -1; p <= 35; ++p)
        EXPECT_EQ(small.hasEquipSlot(p), p == 3 || p == 7) << p;
    EXPECT_EQ(small.getSlotPosition(InventoryGroupIndex::Equipment, 3), (Vector2{10.0f, 20.0f}));
    EXPECT_EQ(small.getSlotPosition(InventoryGroupIndex::Loot, 7), (Vector2{5.0f, 0.0f}));
    EXPECT_EQ(small.getSlotPosition(InventoryGroupIndex::Main, 3), (Vector2{}));
    EXPECT_EQ(small.getSlotPosition(InventoryGroupIndex::Equipment, 35), (Vector2{}));
    EXPECT_EQ(small.getSlotPosition(InventoryGroupIndex::Equipment, -1), (Vector2{}));

    // Unequal lists: no position at all.
    for (int32_t p = 0; p < Hull::PositionCount; ++p)
        EXPECT_FALSE(hull(3).hasEquipSlot(p));
}

TEST_F(HullTest, StatBonusesFromStrengthToCaptain)
{
    const Hull& small = hull(0);
    EXPECT_EQ(small.getStatBonus(CharacterStat::Strength), 1);
    EXPECT_EQ(small.getStatBonus(CharacterStat::Captain), 4);
    EXPECT_EQ(small.getStatBonus(CharacterStat::BaseCaptain), 0);
    EXPECT_EQ(small.getStatBonus(12), 0);
}

TEST_F(HullTest, NextHullFollowsTheLine)
{
    EXPECT_EQ(hull(0).nextHull(), &hull(1));
    EXPECT_EQ(hull(1).nextHull(), nullptr); // Odd asks for less
    EXPECT_EQ(hull(3).nextHull(), nullptr); // the last hull
    Hull outside;
    EXPECT_EQ(outside.nextHull(), nullptr);
}

TEST_F(HullTest, CountsSlotsAClassMayUse)
{
    const Hull& middle = hull(1);
    const CharacterClass* open = loaded.settings.findCharacterClass("Open");
    const CharacterClass* picky = loaded.settings.findCharacterClass("Picky");
    ASSERT_TRUE(open && picky);
    EXPECT_EQ(middle.countEquipSlots(ItemSlotType::Heavy, nullptr, false), 2);
    EXPECT_EQ(middle.countEquipSlots(ItemSlotType::Medium, nullptr, false), 1);
    EXPECT_EQ(middle.countEquipSlots(ItemSlotType::Light, nullptr, true), 1);
    // A class without its own positions may use them all.
    EXPECT_EQ(middle.countEquipSlots(ItemSlotType::Heavy, open, true), 2);
    // Position 2 is closed to Picky; position 1 wants a Shield, so it is not free.
    EXPECT_EQ(middle.countEquipSlots(ItemSlotType::Heavy, picky, false), 1);
    EXPECT_EQ(middle.countEquipSlots(ItemSlotType::Heavy, picky, true), 0);
    // A class with positions of its own lists all 35; the ones it does not open are closed.
    EXPECT_EQ(middle.countEquipSlots(ItemSlotType::Medium, picky, false), 0);
}

TEST(FixedEquipedLocationTest, OnlyHandEitherHasAFixedPlace)
{
    for (int32_t type = -1; type <= ItemType::Count; ++type)
        EXPECT_EQ(fixedEquipedLocationOfItemType(type), type == ItemType::HandEither ? 34 : -1) << type;
}
