// The bundled items and settings play the item rules out of the box: the vendors' gambles can
// succeed, the starting armours, beacon, quest starter, key, socket and chip are what the rules
// need, and every message key the rules send has English.
#include "core/Database.h"
#include "core/LocalizationSystem.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "server/objects/Item.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
std::unique_ptr<Item> build(const char* name)
{
    auto item = std::make_unique<Item>();
    item->seed = 11;
    item->setEntry(g_database->findEntry(name));
    item->applyMagicModifiers();
    item->validate();
    return item;
}
}

TEST(BundledItemRulesTest, TheBundledItemsAndSettingsPlayTheItemRules)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_gameSettings, nullptr);
    const GameSettings& settings = *g_gameSettings;

    // A fresh component has room to grow: the cap of an increase lies above its durability.
    std::unique_ptr<Item> plating = build("ItemArmorBulkhead");
    const int32_t base = static_cast<int32_t>(plating->getEntry()->getFloat("DurabilityBase", 0.0f) +
                                              plating->getEntry()->getFloat("DurabilityPerLevel", 0.0f) *
                                                  static_cast<float>(plating->itemLevel));
    EXPECT_GT(static_cast<int32_t>(settings.increaseDurabilityMaxMult * static_cast<float>(base)),
              plating->getEffectiveMaxDurability());
    EXPECT_GT(settings.increaseDurabilityChanceMult, 0.0f);
    EXPECT_GT(settings.increaseDurabilityMinIncreaseMult, 0.0f);

    // A shield generator's power load can come down, and not to nothing.
    std::unique_ptr<Item> generator = build("ItemShieldGenerator");
    const int32_t load = generator->statBonuses.get(CharacterStat::PowerLoad);
    ASSERT_GE(load, 1);
    const int32_t lowest =
        std::max(static_cast<int32_t>(static_cast<float>(load) * settings.reducePowerLoadMinMult), settings.reducePowerLoadMin);
    EXPECT_LT(lowest, load);
    EXPECT_GE(lowest, 1);
    EXPECT_GT(settings.reducePowerLoadChanceMult, 0.0f);
    EXPECT_GT(settings.enhanceItemChanceMult, 0.0f);

    // Crew moods fall with damage and with time, never rise from them.
    EXPECT_LT(settings.crewHappinessChangeDamage, 0.0f);
    EXPECT_LT(settings.crewHappinessChangeKilled, 0.0f);
    EXPECT_LT(settings.crewHappinessChangeNormalDrop, 0.0f);
    EXPECT_LT(settings.crewLeavesLevel, settings.crewUnhappinessLevel);

    // The eight starting armours, by the requirement of their cloth or leather.
    for (const char* name : {"ChestCloth1", "GreavesCloth1", "GlovesCloth1", "BootsCloth1"})
        EXPECT_EQ(build(name)->itemRequirement, ItemRequirement::ArmorCloth) << name;
    for (const char* name : {"ChestLeather1", "GreavesLeather1", "GlovesLeather1", "BootsLeather1"})
        EXPECT_EQ(build(name)->itemRequirement, ItemRequirement::ArmorLeather) << name;

    // A covenant's beacon names an item that is a beacon of that covenant.
    const DatabaseEntry* vashari = g_database->findEntry("CovenantVashari");
    const CovenantDefinition* definition = settings.findCovenantDefinitionByEntry(vashari);
    ASSERT_NE(definition, nullptr);
    ASSERT_NE(definition->Beacon, nullptr);
    std::unique_ptr<Item> beacon = build(definition->Beacon->name().c_str());
    EXPECT_TRUE(beacon->beacon);
    EXPECT_EQ(beacon->covenantEntry, vashari);

    // A potion that mends and charges, a quest starter with its quest, a key and its lock.
    std::unique_ptr<Item> kit = build("ItemOverhaulKit");
    EXPECT_GE(kit->maxHealthGain, 1);
    EXPECT_GE(kit->maxPowerGain, 1);
    EXPECT_NE(kit->itemTimer, ItemTimer::None);
    std::unique_ptr<Item> recording = build("ItemDistressRecording");
    EXPECT_EQ(recording->itemType, ItemType::QuestStart);
    const DatabaseEntry* quest = g_database->findEntry(recording->questName);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->getType(), DatabaseEntryType::Quest);
    EXPECT_TRUE(build("KeyBasic")->opensLock("basic"));
    ASSERT_NE(g_database->findEntry("BaseItem"), nullptr);

    // An enhanced item takes the bundled chip into its new socket.
    std::unique_ptr<Item> thruster = build("ItemIonThruster");
    DatabaseEntry* socket = g_database->findEntry("ModifierChipSocket1");
    ASSERT_NE(socket, nullptr);
    ASSERT_TRUE(thruster->addMagicModifier(socket, 0.5f, false));
    thruster->reapplyMagicModifiers();
    EXPECT_EQ(thruster->emptySockets, 1);
    std::unique_ptr<Item> chip = build("ItemChipTargeting");
    EXPECT_TRUE(Item::insertChip(chip.get(), thruster.get(), nullptr));
    EXPECT_EQ(thruster->emptySockets, 0);

    // English for every message key of the item rules.
    for (const char* key :
         {"ItemBroken", "CrewDeadWarning", "CrewUnhappyShort", "InstallingItemShort", "NoRoomInInventory",
          "DoesntMeetRequirements", "DontMeetRequirements", "AlreadyUsingExclusiveItemGroup", "CantMoveItemHere",
          "CantDropItem", "ItemBroke", "CrewDied", "CrewLeft", "CrewUnhappy", "ScorePrint", "CantReducePowerLoadMore",
          "CantEnhanceItemMore", "CantIncreaseDurabilityCrew", "CantIncreaseDurabilityUnbreakable",
          "CantIncreaseDurabilityMore", "NoSocketsWarning", "CouldntAddChipWarningLevel",
          "CouldntAddChipWarningRequirement", "CouldntAddChipWarningDuplicate", "CouldntAddChipWarning",
          "EgoWeaponLevelUp", "EgoCrewLevelUp", "EgoCrewLevelUpDetail"})
        EXPECT_TRUE(g_localizationSystem->hasKey(key)) << key;
    app.quit();
}
