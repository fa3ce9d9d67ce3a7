// A small item world for the record, inventory and placement tests: weapons with and without a
// definition modifier, a component, a stackable cell, two bag sizes, an unstashable crate, a guard
// creature, a stackable helm and the settings they read; a fixture that builds items of it the way the game does,
// with a message pool for delta messages and a platform whose expansion flag a test can set.
#pragma once

#include "core/MessagePool.h"
#include "core/PlatformSystem.h"
#include "tests/model/InventoryFixtures.h"
#include "tests/model/ModelDatabaseFixture.h"
#include "tests/support/QuietPlatform.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

namespace testing_support
{
inline const char* const sampleItemEntries = R"(
Defaults { Type Item BaseOnly 1 ItemType Other ItemRequirement None ItemTimer None DurabilityTiedToStat None
           ValueMult 1 MaxStack 1 }
ModBase { Type MagicModifier BaseOnly 1 MagicRequirement None ItemTypeRequirement Other RequirementsMult 1 }
SharpMods { Base ModBase BaseOnly 1 }
Sharp { Base SharpMods Prefix 1 Name "$$Sharp$$" StatChangeAttackBase 10 }
SturdyMods { Base ModBase BaseOnly 1 }
Sturdy { Base SturdyMods Name "$$Sturdy$$" StatChangeArmorBase 5 }
LoadMods { Base ModBase BaseOnly 1 }
Loaded { Base LoadMods Name "$$Loaded$$" StatChangePowerLoadBase 8 }
Blade { Base Defaults Name "$$Blade$$" ItemType HandPrimary ItemRequirement WeaponSword ItemLevel 4
        ModifiersAllowed 1 Speed 2 MinDamageBase 3 MaxDamageBase 5 ArmorBase 6 DefenseBase 4
        DurabilityBase 40 RandomHalfSpread 0.25 }
Heirloom { Base Blade Name "$$Heirloom$$" MagicModifier Sharp }
Plating { Base Defaults Name "$$Plating$$" ItemType Heavy DurabilityBase 50 ModifiersAllowed 1 }
Cell { Base Defaults Name "$$Cell$$" ItemType Potion CanBeUsed 1 MaxStack 10 BaseValue 5 }
Pod { Base Defaults Name "$$Pod$$" ItemType Bag Size 4 }
Hold { Base Pod Name "$$Hold$$" Size 8 }
Crate { Base Defaults Name "$$Crate$$" NoStash 1 }
Raiders { Type MonsterArchetype XpMult 2 GuardValueMult 1.5 }
Raider { Type MonsterType Archetype Raiders Level 3 }
Warrior { Type Class }
Helm { Base Defaults Name "$$Helm$$" ItemType Head MaxStack 3 }
)";

inline const char* const sampleItemSettings = R"(
CrewHappinessStart 60
InitDurabilityMin 1
InitDurabilityMax 1
ItemCommonRandomMagicModifiers 1
ItemUncommonRandomMagicModifiers 2
ItemRareRandomMagicModifiers 3
InventoryPowerupsStart 40
InventoryNumPowerups 8
InventoryKeysStart 48
InventoryNumKeys 8
InventoryTempSlot 56
)";


class ItemSampleFixture : public ModelDatabaseFixture
{
protected:
    ItemSampleFixture() : savedPool(g_messagePool) { g_messagePool = &pool; }
    ~ItemSampleFixture() override { g_messagePool = savedPool; }
    void SetUp() override { build(sampleItemEntries, sampleItemSettings); }

    // Runs with a platform whose expansion flag is set, as a peer with expansion data does.
    void withExpansion()
    {
        platform.setExpansionPresent(true);
        g_platform = &platform;
    }

    // An item built as the game builds a new one: seed, definition (with its own modifiers),
    // further modifiers at the roll 0.5, the modifiers applied, the instance numbers rolled.
    std::unique_ptr<TestItem> makeItem(const char* name, int32_t seed, std::initializer_list<const char*> modifiers = {})
    {
        auto item = std::make_unique<TestItem>();
        item->seed = seed;
        item->setEntry(entry(name));
        for (const char* modifier : modifiers)
            item->addMagicModifier(entry(modifier), 0.5f, false);
        item->applyMagicModifiers();
        item->validate();
        item->validations = 0;
        return item;
    }

    MessagePool pool;
    MessagePool* savedPool;
    QuietPlatform platform;
};
}
