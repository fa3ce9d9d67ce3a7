// Parses arbitrary bytes as a definition file and builds every item and status effect in it:
// the definition load with its seeded modifier rolls, random modifiers, applying, validation, the
// combat numbers, the tooltips and the status effects' own rules, at levels taken from the input.
#include "definitions/GameSettings.h"
#include "fuzz/FuzzSystems.h"
#include "core/IntArray.h"
#include "model/EntityBase.h"
#include "model/GameBase.h"
#include "model/InventoryBase.h"
#include "model/ItemBase.h"
#include "model/StatusEffectBase.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace
{
// An inventory with no owner and no game, so code that asks for either gets null; setOwner drops
// what it is given.
class FuzzItemInventory : public InventoryBase
{
public:
    void setOwner(EntityBase*) override {}
    EntityBase* getOwner() const override { return nullptr; }
    ItemBase* createItem() override { return new ItemBase; }
    GameBase* getGame() const override { return nullptr; }
};

struct FuzzCaptain : EntityBase
{
    // The table is filled from getStat, so that getStats and getStat agree on each value.
    FuzzCaptain()
    {
        for (int32_t stat = 0; stat < CharacterStat::Num; ++stat)
            stats.set(stat, getStat(stat));
    }
    // The values cover both signs: stat 0 gives -40, 13 gives -1 and 14 gives 2.
    int32_t getStat(int32_t stat) const override { return stat * 3 - 40; }
    const IntArray* getStats() const override { return &stats; }
    InventoryBase* getInventory() const override { return &inventory; }
    IntArray stats{CharacterStat::Num};
    // Mutable, because the const getInventory hands out a pointer that can change it.
    mutable FuzzItemInventory inventory;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The first byte counts as signed and is also part of the text. Levels run from -12800 to
    // 12700 in steps of 100: byte 0xFF gives -100, and an empty input gives 1.
    const int32_t level = size > 0 ? static_cast<int8_t>(data[0]) * 100 : 1;
    FuzzDatabase systems(text);
    Database& database = systems.database;

    {
        GameSettings settings;
        // The items and effects below work with these settings through the global, which is
        // cleared before the settings go out of scope.
        g_gameSettings = &settings;
        settings.checkVersion();
        settings.loadFromDatabase();
        settings.buildMonsterRegistries();

        FuzzCaptain captain;
        int32_t seed = 1;
        for (DatabaseEntry* entry = database.findFirstEntryOfType(DatabaseEntryType::Item); entry;
             entry = database.findNextEntryOfType(entry))
        {
            ItemBase item;
            // Set before setEntry, whose load rolls modifiers from the seed. Counting up from 1
            // gives the same rolls each time an input is run again.
            item.seed = seed++;
            item.setEntry(entry);
            // Each registered modifier is tried on each item, with no check here that it suits the
            // item.
            for (const auto& modifier : settings.magicModifiers().records())
                item.addMagicModifier(modifier->getEntry(), -1.0f, false);
            item.addMagicModifier(item.findRequiredModifier(level), 0.5f, true);
            item.applyMagicModifiers();
            item.validate();
            item.getArmor();
            item.getDefense();
            item.getMaxShields();
            item.getDamagePerSecond(true);
            item.isBadlyDamaged();
            item.changeMaxDurability(level);
            item.rebaseCrewDurability(level);
            item.startInstall(&captain);
            item.update(1.0f);
            item.setArchetype(entry->base());
            item.getModifierLevelOfType(entry);
            // The mask keeps the argument within 0 to 15, even for a negative level: 300 and -100
            // both give 12.
            ItemBase::findBaseDefinition(entry, level & 15, true);
            item.removeMagicModifier(0);
            item.hasRightClickAction();
            for (bool offer : {false, true})
            {
                ItemDescriptionOptions options;
                // The two passes set opposite halves of the options, so each of these six flags is
                // described once on and once off.
                options.vendorOffer = options.showHints = options.tradingWithVendor = offer;
                options.repurchaseOffer = options.showSellValue = options.showCustomOrderCost = !offer;
                std::string text;
                item.buildDescription(&captain, nullptr, options, text);
            }
            item.resetToDefaults();
            // Going through null and back loads the definition a second time into an item that has
            // already been used.
            item.setEntry(nullptr);
            item.setEntry(entry);
        }
        for (DatabaseEntry* entry = database.findFirstEntryOfType(DatabaseEntryType::StatusEffect); entry;
             entry = database.findNextEntryOfType(entry))
        {
            StatusEffectBase effect;
            // The level goes in unclamped, so effects also meet negative and very large levels.
            effect.setDefinition(entry, level);
            effect.getItemValue();
            effect.strengthFactor(effect.strengthTime, level);
            effect.scaleByStrength(100.0f);
            effect.reduceHealthChange(static_cast<float>(level));
            effect.canAffect(&captain);
            std::string text;
            effect.describe(text, effect.auraEffect.get(), level, level, nullptr, nullptr);
        }
        g_gameSettings = nullptr;
    }
    return 0;
}
