/*
 * Makes the game's single settings object and holds the few steps that belong to no narrower
 * topic. build publishes the object through g_gameSettings, checks the data version, adds item
 * variants to the database, builds the registries and hands the level and grid sizes to the
 * position code. The order matters, because later steps read what earlier ones stored. Code that
 * may run without settings goes through currentSettings, which falls back to an object with
 * default values.
 */
#include "definitions/GameSettings.h"

#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/Log.h"
#include "core/NumericUtil.h"
#include "core/PlatformSystem.h"
#include "core/StringUtil.h"
#include "core/VectorMath.h"
#include "core/WorldPosition.h"
#include "definitions/KeyTable.h"
#include "definitions/SettingsEnumerations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

GameSettings* g_gameSettings = nullptr;

const GameSettings& currentSettings()
{
    static const GameSettings none;
    return g_gameSettings ? *g_gameSettings : none;
}

namespace
{
constexpr const char* VersionMismatch =
    "Version mismatch! Please apply the latest patch (even if you have applied it before). Note: some mods can "
    "also cause this issue.";

// The quality variants an ordinary item may get: the key naming the quality and the level change.
struct QualityVariant
{
    // The item's own text under this key becomes the suffix of the variant's name; an item without
    // that text gets no variant of this quality.
    const char* key;
    int32_t levelChange;
};
constexpr QualityVariant qualityVariants[] = {
    {"QualityTerrible", -2},
    {"QualityPoor", -1},
    {"QualityGood", +1},
    {"QualityExcellent", +2},
};
}

GameSettings::GameSettings()
{
    // Runs for every GameSettings made, the fallback object in currentSettings included, so one
    // program may call it more than once.
    fillSettingsEnumerations();
}

// The records go in a fixed order; by now the database is gone, so none may touch its entry.
GameSettings::~GameSettings()
{
    // Without these calls the members would go in reverse order of declaration, covenant traits
    // first and skills last.
    skillRegistry.clear();
    skillTreeRegistry.clear();
    characterClassRegistry.clear();
    covenantTraitRegistry.clear();
    covenantDefinitionRegistry.clear();
    monsterArchetypeRegistry.clear();
    monsterAttributeRegistry.clear();
    monsterTypeRegistry.clear();
    attachmentRegistry.clear();
    npcChatRegistry.clear();
    questDefinitionRegistry.clear();
    personalityRegistry.clear();
    magicModifierRegistry.clear();
    backgroundRegistry.clear();
    formationRegistry.clear();
    hullRegistry.clear();
    planetTypeRegistry.clear();
    activityRegistry.clear();
    crimeRegistry.clear();
}

void GameSettings::build()
{
    if (g_gameSettings)
        return;
    // Later steps reach the settings through the pointer, so it is set before any of them runs.
    g_gameSettings = new (std::nothrow) GameSettings();
    if (!g_gameSettings)
    {
        logPrint(LogError, "Could not allocate the game settings\n");
        return;
    }
    GameSettings& settings = *g_gameSettings;
    if (!settings.checkVersion())
    {
        // Without a platform object the message reaches only the log; the return below keeps the
        // remaining steps from running on mismatched data.
        if (g_platform)
            g_platform->fatalError(VersionMismatch);
        logPrint(LogError, "%s\n", VersionMismatch);
        return;
    }
    // Comes after the version check, so mismatched data gains no variants and fills no registries.
    settings.addItemQualityVariants();
    settings.buildSkillRegistry();
    settings.buildSkillTreeRegistry();
    settings.buildHullRegistry();
    settings.buildCharacterClassRegistry();
    settings.buildAttachmentRegistry();
    settings.buildNpcChatRegistry();
    settings.loadFromDatabase();
    settings.buildMonsterRegistries();
    settings.buildCovenantDefinitionRegistry();
    settings.buildCovenantTraitRegistry();
    // World positions and the grid take their sizes from the settings.
    setZoneGeometry(settings.levelWidth, settings.levelHeight, settings.useCollision);
    setLevelGridConstants(settings.gridSize, settings.gridOffset);
}

// Passes when the entry's version equals DataVersion, ignoring case, and no expansion asks for a
// newer program. The entry and its version text are stored before the comparison, so they stay
// readable after a mismatch.
bool GameSettings::checkVersion()
{
    DatabaseEntry* entry = g_database ? g_database->findEntry("GameSystem") : nullptr;
    if (!entry)
        return false;
    settingsEntry = entry;
    version = entry->getString("Version");
    if (!equalsNoCase(version, DataVersion))
        return false;
    const double programVersion = parseDoubleText(DataVersion);
    for (int n = 1;; ++n)
    {
        // Numbering starts at 1, so key n needs a table of n + 1 names. The first empty value ends
        // the walk, and keys after a gap are not read.
        const std::string required =
            entry->getString(KeyTable::numberedKeys("ExpansionMinVersion", n + 1)[static_cast<size_t>(n)]);
        if (required.empty())
            return true;
        // Versions compare as decimal numbers: against 1.042, "1.04" passes and "1.1" fails.
        if (parseDoubleText(required) > programVersion)
            return false;
    }
}

void GameSettings::addItemQualityVariants()
{
    if (variantsMade || !g_database)
        return;
    Database& database = *g_database;
    for (DatabaseEntry* item = database.findFirstEntryOfType(DatabaseEntryType::Item); item;
         item = database.findNextEntryOfType(item))
    {
        // Also passes over the variants this walk appends at the end of the list.
        if (item->madeAtRunTime())
            continue;
        const std::string itemName = item->name();
        // Tested before Unique and Set, so an artifact gets its Legendary twin whatever else it
        // is, and never quality variants.
        if (item->getInt("Artifact") != 0)
        {
            DatabaseEntry* twin = database.createEntry(itemName + "-Legendary", item);
            if (twin)
            {
                twin->setKeyValue("Base", itemName);
                twin->setKeyValue("Artifact", "0");
                twin->setKeyValue("Legendary", "1");
            }
            continue;
        }
        if (item->getInt("Unique") != 0 || item->getInt("Legendary") != 0 || !item->getString("Set").empty())
            continue;
        const int32_t itemLevel = item->getInt("ItemLevel");
        for (const QualityVariant& quality : qualityVariants)
        {
            const std::string qualityName = item->getString(quality.key);
            if (qualityName.empty())
                continue;
            DatabaseEntry* variant = database.createEntry(itemName + "-" + qualityName, item);
            if (!variant)
                continue;
            variant->setKeyValue("Base", itemName);
            variant->setKeyValue("QualityName", qualityName);
            // Item level 10 gives 8, 9, 11 and 12; level 1 gives 1, 1, 2 and 3, as the floor of 1
            // stops the lower qualities.
            variant->setKeyValue("ItemLevel", std::to_string(std::max(1, itemLevel + quality.levelChange)));
        }
    }
    // Set only after a full walk, so a call made without a database can be repeated later.
    variantsMade = true;
}

int32_t GameSettings::freeSpotRingLimit() const
{
    // Covers settings whose grid size is still 0, such as the fallback object, and avoids dividing
    // by it.
    if (gridSize <= 0.0f)
        return 0;
    // Rounds to the nearest whole cell, so a float quotient just under 400 still gives 400: 100
    // tiles of size 2 on a grid of 0.5 make 400 rings.
    return static_cast<int32_t>(std::lround(static_cast<float>(levelTileWidth) * tileSize / gridSize));
}
