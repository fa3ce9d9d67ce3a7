// Parses arbitrary bytes as a definition file, builds the settings and the spawn system's tables
// from it (its "SpawnSystem" entry and every item, modifier, enhancement, trap and special room),
// then picks from every table, rolls rarities and item levels with arguments taken from the input,
// and makes random items, money, technology and the items of a family from what was built.
#include "definitions/GameSettings.h"
#include "fuzz/FuzzSystems.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/objects/Item.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace
{
// Joins four bytes, highest first, and takes 0 for each one past the end, so any input size will
// do: the two bytes 01 02 read at 0 give 0x01020000, or 16908288.
int32_t wideInt(const uint8_t* data, size_t size, size_t at)
{
    int32_t value = 0;
    // The shift is done unsigned because moving bits into or past the sign of a signed value could
    // overflow.
    for (size_t i = 0; i < 4; ++i)
        value = static_cast<int32_t>(static_cast<uint32_t>(value) << 8 | (at + i < size ? data[at + i] : 0u));
    return value;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Declared outside the block so that the database outlives the settings and the spawner built
    // from it.
    FuzzDatabase systems(text);
    Database& database = systems.database;

    {
        GameSettings settings;
        g_gameSettings = &settings;
        settings.checkVersion();
        settings.addItemQualityVariants();
        settings.loadFromDatabase();
        settings.buildMonsterRegistries();

        SpawnSystem spawner;
        spawner.load();
        // These numbers come from the same bytes as the definition text: a file that opens with
        // "Item" gives level 0x4974656D, or 1232364909.
        const int32_t level = wideInt(data, size, 0);
        const int32_t spread = wideInt(data, size, 4);
        // Read as signed, so it spans -128 to 127 (0xFF is -1), and the rarity + 8 below cannot
        // overflow.
        const int32_t rarity = size > 8 ? static_cast<int8_t>(data[8]) : 0;
        // Points at the spawner's own tables, so the list is good only while the spawner lives.
        const LevelChanceTable* tables[] = {
            &spawner.normalItems,        &spawner.setItems,           &spawner.uniqueItems,
            &spawner.artifactItems,      &spawner.legendaryItems,     &spawner.prefixModifiers,
            &spawner.suffixModifiers,    &spawner.minorEnhancements,  &spawner.plainEnhancements,
            &spawner.majorEnhancements,  &spawner.npcEnhancements,    &spawner.planetEnhancements,
            &spawner.traps,              &spawner.specialRooms,
        };
        for (const LevelChanceTable* table : tables)
            for (const int32_t at : {level, 0, 1, 50, 105, 106})
            {
                table->pick(at);
                // Each table is paired with the normal items; on the first pass both sides are the
                // same table.
                LevelChanceTable::pickBetween(at, *table, spawner.normalItems);
                table->findBestDerived(at, nullptr);
            }
        spawner.rollItemGrade(level, rarity, rarity + 8);
        spawner.rollItemLevel(level, spread, -spread, rarity, static_cast<float>(spread), level, true);
        // Three levels by nine grades make 27 rounds. The unique_ptrs free what each round made,
        // and a null result needs no check because nothing here uses the item.
        for (const int32_t at : {level, 1, 60})
            for (int32_t grade = 0; grade <= 8; ++grade)
            {
                std::unique_ptr<Item> item(spawner.createRandomItem(at, true, spread, level, spread, level, -1.0f,
                                                                    spread, nullptr, grade, 8, true, false, -1));
                std::unique_ptr<Item> money(spawner.createMoneyItem(at, spread));
                std::unique_ptr<Item> technology(spawner.createTechnologyItem(at, nullptr));
            }
        // Walks the database itself, not the tables, so each item entry is asked for by name of
        // its entry instead of being left to a random pick.
        for (DatabaseEntry* entry = database.findFirstEntryOfType(DatabaseEntryType::Item); entry;
             entry = database.findNextEntryOfType(entry))
        {
            std::unique_ptr<Item> fixed(spawner.createRandomItem(level, false, 0, 0, -1, -1, -1.0f, -1, entry, rarity,
                                                                 8, false, true, -1));
            std::unique_ptr<Item> best(spawner.createItem(entry, level, rarity));
            std::unique_ptr<Item> next(spawner.createNextItem(entry, level, {}));
            // The only result used again, so it is the only one tested for null.
            if (fixed)
                spawner.countExtraSetItems(fixed.get());
        }
        for (DatabaseEntry* entry = database.findFirstEntryOfType(DatabaseEntryType::MagicModifier); entry;
             entry = database.findNextEntryOfType(entry))
            spawner.findNextModifier(entry, level);
        // The spawner and then the settings are destroyed just after this, with the global already
        // null.
        g_gameSettings = nullptr;
    }
    return 0;
}
