// What a new captain of each class starts with: its ship's beam fitted, a weapon its captain can
// use, so that a click on a monster fires on it from the first minute, and its patch kits in the
// hold. The mystic's class keeps its computer's place for psi amplifiers and lists the other
// places its ships may use; a place it left out would be closed to it.
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "model/InventoryBase.h"
#include "model/ItemBase.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The definition names of the items of one inventory group, in place order.
std::string namesIn(const InventoryBase& items, int32_t group)
{
    std::string names;
    for (int32_t place = 0; place < items.getGroupSize(group); ++place)
        if (const ItemBase* item = items.getItem(group, place))
            names += " " + item->getEntryName();
    return names;
}

bool holdsIn(const InventoryBase& items, int32_t firstGroup, int32_t lastGroup, const std::string& name)
{
    for (int32_t group = firstGroup; group <= lastGroup; ++group)
        for (int32_t place = 0; place < items.getGroupSize(group); ++place)
            if (const ItemBase* item = items.getItem(group, place); item && item->getEntryName() == name)
                return true;
    return false;
}
}

TEST(BundledStartingEquipmentTest, ANewCaptainOfEveryClassHasItsBeamFittedAndItsKitsInTheHold)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_gameSettings, nullptr);
    for (const char* className : {"ClassVanguard", "ClassCorsair", "ClassMystic"})
    {
        SCOPED_TRACE(className);
        const CharacterClass* characterClass = g_gameSettings->findCharacterClass(className);
        ASSERT_NE(characterClass, nullptr);
        const int32_t index = g_gameSettings->getClassIndexByName(className);
        ASSERT_EQ(g_gameSettings->getCharacterClass(index), characterClass);
        // As a new character joins: its class, the class's starting hull, its attributes, then
        // the class's starting items.
        Player player;
        player.setCharacterClass(index, false);
        player.setHullByIndex(characterClass->getStartingHull(), true);
        player.setClassBaseAttributes();
        player.getItems().resizeContainerGroups();
        player.updateStats(false);
        player.giveStartingEquipment();
        const InventoryBase& items = player.getItems();
        const std::string fitted = namesIn(items, InventoryGroupIndex::Equipment);
        EXPECT_NE(fitted.find("ItemStarterBeam"), std::string::npos) << "fitted:" << fitted;
        bool weaponFitted = false;
        for (int32_t place = 0; place < items.getGroupSize(InventoryGroupIndex::Equipment); ++place)
            if (const ItemBase* item = items.getItem(InventoryGroupIndex::Equipment, place))
                weaponFitted = weaponFitted || (item->isWeaponBasicType() && item->canBeUsedBy(&player, false));
        EXPECT_TRUE(weaponFitted) << "fitted:" << fitted;
        // Every class's first hull has the computer's place, so the mystic's amplifier is fitted.
        std::vector<std::string> autoStart;
        characterClass->getEntry()->getStringList("AutoStartItem", autoStart, true, false);
        for (const std::string& name : autoStart)
            EXPECT_NE(fitted.find(name), std::string::npos) << name << " not fitted:" << fitted << " hold:" << namesIn(items, InventoryGroupIndex::Main) << namesIn(items, InventoryGroupIndex::Main + 1);
        EXPECT_TRUE(holdsIn(items, InventoryGroupIndex::Main, InventoryGroupIndex::Main + 5, "ItemPatchKit"))
            << "hold:" << namesIn(items, InventoryGroupIndex::Main) << " |" << namesIn(items, InventoryGroupIndex::Main + 1);
    }
}

// The mystic's computer place holds psi amplifiers alone; its weapon and component places take any
// item its captain may use.
TEST(BundledStartingEquipmentTest, TheMysticsComputerPlaceTakesOnlyPsiAmplifiers)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    const CharacterClass* mystic = g_gameSettings->findCharacterClass("ClassMystic");
    ASSERT_NE(mystic, nullptr);
    struct Case
    {
        int32_t place;
        const char* item;
        bool fits;
    };
    const Case cases[] = {
        {EquipedLocation::Computer, "ItemPsiAmplifierMk1", true},
        {EquipedLocation::Computer, "ItemStarterBeam", false},
        {EquipedLocation::Medium1, "ItemStarterBeam", true},
        {EquipedLocation::Heavy1, "ItemStarterBeam", true},
        {EquipedLocation::Shield, "ItemStarterBeam", true},
        // A place no hull has stays closed.
        {EquipedLocation::Medium10, "ItemStarterBeam", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.item) + " at " + std::to_string(c.place));
        DatabaseEntry* entry = g_database->findEntry(c.item);
        ASSERT_NE(entry, nullptr);
        ItemBase item;
        item.setEntry(entry);
        EXPECT_EQ(mystic->canEquipInSlot(c.place, &item), c.fits);
    }
    EXPECT_EQ(mystic->raceSlotType(EquipedLocation::Medium1), nullptr);
    EXPECT_NE(mystic->raceSlotType(EquipedLocation::Computer), nullptr);
}

// The vanguard's spare sensor array starts in the hold, and fitting it adds to the ship: a free
// place of the first ship takes it, and nothing fitted has to make room (a joining captain's bags
// are arranged so, which fits it at once).
TEST(BundledStartingEquipmentTest, TheVanguardsSpareSensorArrayFitsAFreePlace)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    const CharacterClass* vanguard = g_gameSettings->findCharacterClass("ClassVanguard");
    ASSERT_NE(vanguard, nullptr);
    Player player;
    player.setCharacterClass(g_gameSettings->getClassIndexByName("ClassVanguard"), false);
    player.setHullByIndex(vanguard->getStartingHull(), true);
    player.setClassBaseAttributes();
    player.getItems().resizeContainerGroups();
    player.updateStats(false);
    player.giveStartingEquipment();
    const InventoryBase& items = player.getItems();
    const ItemBase* spare = nullptr;
    for (int32_t group = InventoryGroupIndex::Main; group <= InventoryGroupIndex::Main + 5; ++group)
        for (int32_t place = 0; place < items.getGroupSize(group) && group != InventoryGroupIndex::Equipment; ++place)
            if (const ItemBase* item = items.getItem(group, place); item && item->getEntryName() == "ItemSensorArray")
                spare = item;
    ASSERT_NE(spare, nullptr) << "hold:" << namesIn(items, InventoryGroupIndex::Main) << " |"
                              << namesIn(items, InventoryGroupIndex::Main + 1);
    EXPECT_TRUE(spare->canBeUsedBy(&player, false));
    const int32_t slot = player.findEquipSlot(spare);
    ASSERT_NE(slot, EquipedLocation::Hold) << "no place of the ship takes it";
    EXPECT_EQ(items.getItem(InventoryGroupIndex::Equipment, slot), nullptr) << "it would take the place of a fitted item";
}
