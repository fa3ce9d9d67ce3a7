/*
 * Checks small rules of the shared model classes: who may use an item and at what price, how
 * inventory places are searched, how a status effect follows its definition, and what an entity
 * answers for a stat. The fixture loads a tiny text database and installs it as the global one,
 * and its tests fetch their entries from there by name. Entity stats need no database, so that
 * test stands outside the fixture.
 */
#include "core/Database.h"
#include "core/PlatformSystem.h"
#include "definitions/Enumerations.h"
#include "model/EntityBase.h"
#include "model/InventoryGroup.h"
#include "model/ItemBase.h"
#include "model/StatusEffectBase.h"
#include "tests/model/InventoryFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class SharedModelTest : public ::testing::Test
{
protected:
    // The initialisers save both globals before the body overwrites them, so the destructor can
    // put them back.
    SharedModelTest() : platform(g_platform), previous(g_database)
    {
        g_platform = nullptr;
        g_database = &database;
        // FineSword has only a Base, which the variant search relies on, and Frozen names a
        // per-level entry that is deliberately absent.
        EXPECT_TRUE(database.loadSubDatabaseText("model.gdb", R"(
Sword { Type Item }
FineSword { Base Sword }
Shield { Type Item }
Warrior { Type Class }
Mage { Type Class }
Burning { Type StatusEffect PerLevel BurningPerLevel }
BurningPerLevel { Type StatusEffect }
Frozen { Type StatusEffect PerLevel Nowhere }
)", -1, DatabaseEntryType::None, -1));
    }
    ~SharedModelTest() override
    {
        // This body runs before the members are destroyed, so the global never points at a dead
        // database.
        g_database = previous;
        g_platform = platform;
    }
    DatabaseEntry* entry(const char* name) { return database.findEntry(name); }

    PlatformSystem* platform;
    Database* previous;
    Database database;
};

TEST_F(SharedModelTest, ItemsAnswerClassPriceAndIdentification)
{
    ItemBase item;
    EXPECT_TRUE(item.allowsClass(entry("Mage"))) << "no list allows every class";
    item.requiredClasses = {entry("Warrior")};
    EXPECT_TRUE(item.allowsClass(entry("Warrior")));
    EXPECT_FALSE(item.allowsClass(entry("Mage")));

    item.cachedValue = 15;
    item.maxStack = 5;
    item.stackCount = 4;
    EXPECT_EQ(item.getPrice(false), 15);
    // The whole stack is priced by its current count, 15 * 4 = 60; the maximum of 5 plays no part.
    EXPECT_EQ(item.getPrice(true), 60);

    EXPECT_FALSE(item.needsIdentify());
    item.needToIdentify = true;
    EXPECT_TRUE(item.needsIdentify());
    item.identified = true;
    EXPECT_FALSE(item.needsIdentify());
}

TEST_F(SharedModelTest, InventoryGroupsFindItemsAndTheirVariants)
{
    testing_support::TestInventory inventory;
    inventory.setGroupSize(InventoryGroupIndex::House, 4);
    const InventoryGroup& group = *inventory.findGroup(InventoryGroupIndex::House);
    auto* fine = new ItemBase;
    fine->setEntry(entry("FineSword"));
    auto* shield = new ItemBase;
    shield->setEntry(entry("Shield"));
    auto* plain = new ItemBase; // no definition
    inventory.addItem(InventoryGroupIndex::House, 1, plain, 0, false);
    inventory.addItem(InventoryGroupIndex::House, 2, shield, 0, false);
    inventory.addItem(InventoryGroupIndex::House, 3, fine, 0, false);
    // Four places are numbered 0 to 3, so place 4 takes nothing and the test still has to delete
    // the item itself.
    auto* outside = new ItemBase;
    inventory.addItem(InventoryGroupIndex::House, 4, outside, 0, false);
    EXPECT_EQ(group.indexOf(outside), -1) << "no place 4";
    delete outside;

    EXPECT_EQ(group.indexOf(shield), 2);
    EXPECT_EQ(group.indexOf(nullptr), 0) << "the first empty place";
    EXPECT_EQ(group.indexOfDefinition(entry("Sword")), 3) << "a variant based on the entry";
    EXPECT_EQ(group.indexOfDefinition(entry("FineSword")), 3);
    EXPECT_EQ(group.indexOfDefinition(entry("Warrior")), -1);
    // Place 1 holds an item without a definition, yet a null definition does not match it, unlike
    // the null item above, which finds empty place 0.
    EXPECT_EQ(group.indexOfDefinition(nullptr), -1);
    EXPECT_EQ(group.getItem(7), nullptr);

    // A destroyed item leaves its place empty.
    delete fine;
    EXPECT_EQ(group.getItem(3), nullptr);
    EXPECT_EQ(group.indexOfDefinition(entry("Sword")), -1);
}

TEST_F(SharedModelTest, StatusEffectsLoadOncePerDefinitionAndFindTheirPerLevelEntry)
{
    StatusEffectBase effect;
    EXPECT_EQ(effect.getLevel(), 0);
    EXPECT_EQ(effect.getEntry(), nullptr);

    effect.setDefinition(entry("Burning"), 3);
    EXPECT_EQ(effect.getLevel(), 3);
    EXPECT_EQ(effect.getPerLevelEntry(), entry("BurningPerLevel"));
    effect.setDefinition(entry("Burning"), 5);
    EXPECT_EQ(effect.getLevel(), 5) << "the level changes even with the same definition";

    // Coming straight from Burning, whose lookup succeeded, this shows that a failed lookup clears
    // the earlier per-level entry instead of keeping it.
    effect.setDefinition(entry("Frozen"), 1);
    EXPECT_EQ(effect.getPerLevelEntry(), nullptr) << "a name that finds nothing";
    effect.setDefinition(entry("BurningPerLevel"), 1);
    EXPECT_EQ(effect.getPerLevelEntry(), nullptr) << "no key";
    effect.setDefinition(nullptr, 1);
    EXPECT_EQ(effect.getPerLevelEntry(), nullptr);
}

TEST(EntityBaseTest, AnEntityWithoutStatsAnswersZero)
{
    struct Creature : EntityBase
    {
        int32_t getStat(int32_t stat) const override { return stat == CharacterStat::SkillTree1 ? 4 : 0; }
    };
    EntityBase thing;
    Creature creature;
    // Calling through the base reference shows that the derived answer is reached by virtual
    // dispatch.
    const EntityBase& asBase = creature;
    EXPECT_EQ(thing.getStat(CharacterStat::SkillTree1), 0);
    EXPECT_EQ(asBase.getStat(CharacterStat::SkillTree1), 4);
}
} // namespace
