// The spawn system over the bundled content as the game starts it: the tables give a plain item,
// a prefix and a suffix at every level, the set of three is there, and "randomModifier" at the
// console prints its lines; a bundled model placed on a tile becomes the object entry its
// "ObjectType" names; nothing logs a warning or an error.
#include "server/behaviors/SpawnSystem.h"

#include "core/DatabaseEntry.h"
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterType.h"
#include "server/game/Game.h"
#include "server/objects/Chest.h"
#include "server/objects/Door.h"
#include "server/objects/Item.h"
#include "server/objects/Torch.h"
#include "server/objects/TrapGround.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

TEST(BundledSpawnTest, TheTablesCoverEveryLevelAndTheConsoleShowsModifiers)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_spawnSystem, nullptr);
    const SpawnSystem& spawner = *g_spawnSystem;
    for (int32_t level = 1; level <= LevelChanceTable::MaxLevel; ++level)
    {
        EXPECT_GT(spawner.normalItems.getLevelTotal(level), 0.0f) << level;
        EXPECT_GT(spawner.prefixModifiers.getLevelTotal(level), 0.0f) << level;
        EXPECT_GT(spawner.suffixModifiers.getLevelTotal(level), 0.0f) << level;
        EXPECT_GT(spawner.traps.getLevelTotal(level), 0.0f) << level;
    }
    std::vector<std::string> set;
    for (const LevelChanceEntry& entry : spawner.setItems.getEntries())
        set.push_back(entry.definition->name());
    EXPECT_EQ(set, (std::vector<std::string>{"ItemVoidWalkerHull", "ItemVoidWalkerDrive", "ItemVoidWalkerLens"}));
    EXPECT_FALSE(spawner.uniqueItems.empty());
    EXPECT_FALSE(spawner.artifactItems.empty());
    EXPECT_FALSE(spawner.legendaryItems.empty()) << "the artifacts' legendary twins";
    ASSERT_NE(spawner.moneyDefinition, nullptr);
    EXPECT_GT(spawner.maxNormalItemLevel, 0);

    app.execute("setUserVar logfile 2"); // every line goes to the file at once
    const std::string before = app.logText();
    app.execute("randomModifier 10 5");
    const std::string printed = app.logText().substr(before.size());
    size_t lines = 0;
    for (size_t at = printed.find("\tMagicModifier\t"); at != std::string::npos;
         at = printed.find("\tMagicModifier\t", at + 1))
        ++lines;
    EXPECT_EQ(lines, 5u) << printed;
    EXPECT_EQ(printed.find("Couldn't find a modifier!"), std::string::npos);

    // The bundled tables give an item of every rarity at high levels; the special ones begin at
    // their own items' levels.
    g_randomSystem->setState(0, 20240601u);
    for (int32_t level : {1, 10, 40, 105})
        for (int32_t rarity = ItemRarity::Normal; rarity <= ItemRarity::Legendary; ++rarity)
        {
            if (level < 40 && rarity >= ItemRarity::Set)
                continue;
            std::unique_ptr<Item> item(g_spawnSystem->createRandomItem(
                level, false, 0, 0, SpawnSystem::DefaultSpread, SpawnSystem::DefaultSpread,
                SpawnSystem::DefaultAboveChance, SpawnSystem::DefaultSpread, nullptr, rarity, rarity, false, false, -1));
            EXPECT_NE(item, nullptr) << "level " << level << " rarity " << rarity;
        }

    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}

// What the level's tile objects go through: the model's "ObjectType" text names the entry to make,
// whose own "ObjectType" chooses the class; a model drawn only by a base entry makes nothing.
TEST(BundledSpawnTest, ATileModelMakesTheEntryItsObjectTypeNames)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_spawnSystem, nullptr);
    struct Case
    {
        const char* model;
        const char* entry; // none: nothing is made
        bool (*isKind)(const Entity*);
    };
    const Case cases[] = {
        {"Models/Doors/hatch.mdl", "ObjectBaseDoor", [](const Entity* e) { return dynamic_cast<const Door*>(e) != nullptr; }},
        {"Models/Doors/bulkhead.mdl", "ObjectDoorBreakable",
         [](const Entity* e) { return dynamic_cast<const Door*>(e) != nullptr; }},
        {"Models/Chests/strongbox.mdl", "ChestCreditStrongbox",
         [](const Entity* e) { return dynamic_cast<const Chest*>(e) != nullptr; }},
        {"Models/Traps/dartLauncher.mdl", "TrapDartLauncher",
         [](const Entity* e) { return dynamic_cast<const TrapGround*>(e) != nullptr; }},
        {"Models/Objects/torch.mdl", "ObjectBaseTorch", [](const Entity* e) { return dynamic_cast<const Torch*>(e) != nullptr; }},
        {"Models/Chests/cargoPod.mdl", nullptr, nullptr},
    };
    WorldPosition spot;
    spot.zone = 0;
    spot.x = spot.y = 40.0f;
    for (const Case& c : cases)
    {
        ResourceHandle model;
        g_resourceSystem->request(c.model, model);
        Entity* made = g_spawnSystem->createObject(spot, model, 0.0f, "", false, false);
        if (!c.entry)
        {
            EXPECT_EQ(made, nullptr) << c.model;
            continue;
        }
        ASSERT_NE(made, nullptr) << c.model;
        ASSERT_NE(made->getEntry(), nullptr) << c.model;
        EXPECT_EQ(made->getEntry()->name(), c.entry) << c.model;
        EXPECT_TRUE(c.isKind(made)) << c.model;
        g_game->deleteEntity(made, true);
    }

    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}

// The goods a computer covenant's vendors favour: every "VendorItemSkew" name of the bundled
// covenants is an item the spawn system makes, and the trader captain has the chances to stock
// them and its covenant's technology.
TEST(BundledSpawnTest, EveryCovenantsOwnGoodsCanBeStocked)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_spawnSystem, nullptr);
    int32_t goods = 0;
    for (const auto& definition : g_gameSettings->covenantDefinitions().records())
        for (const std::string& name : definition ? definition->VendorItemSkew : std::vector<std::string>{})
        {
            DatabaseEntry* entry = g_database->findEntry(name);
            ASSERT_NE(entry, nullptr) << name;
            std::unique_ptr<Item> made(g_spawnSystem->createItem(entry, 10, ItemRarity::Normal));
            EXPECT_NE(made, nullptr) << name;
            ++goods;
        }
    EXPECT_GE(goods, 4);
    const MonsterType* trader = g_gameSettings->findMonsterType("MonsterTraderCaptain");
    ASSERT_NE(trader, nullptr);
    EXPECT_GT(trader->getEntry()->getFloat("VendorRaceSkewChance", 0.0f), 0.0f);
    EXPECT_GT(trader->getEntry()->getFloat("VendorRaceTechSkewChance", 0.0f), 0.0f);
}
