// The bundled areas: every Area entry and every area file loads without a warning or an error,
// every name they give resolves, the files are in the level editor's own form, and their levels
// lay out whole (open space) or reach their MinBlocks (caves and the derelict station); open
// space shows backgrounds and a screen layer, the areas inside rock or a hull none.
#include "core/Database.h"
#include "core/FileSystem.h"
#include "core/LocalizationSystem.h"
#include "core/LocalizationText.h"
#include "core/ResourceSystem.h"
#include "definitions/GameSettings.h"
#include "tests/core/CapturedLog.h"
#include "tests/support/AppHarness.h"
#include "world/AreaDefinition.h"
#include "world/AreaResource.h"
#include "world/Level.h"
#include "world/RandomGenerator.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The bundled Area entries that are more than a base.
std::vector<DatabaseEntry*> areaEntries()
{
    std::vector<DatabaseEntry*> entries;
    // Each step hands the previous entry back to the database to find the next one, so the walk
    // ends when that returns null.
    for (DatabaseEntry* entry = g_database->findFirstEntryOfType(DatabaseEntryType::Area); entry;
         entry = g_database->findNextEntryOfType(entry))
        if (!entry->baseOnly())
            entries.push_back(entry);
    return entries;
}
}

TEST(BundledAreasTest, EntriesAndFilesLoadAndTheirLevelsLayOut)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    const std::vector<DatabaseEntry*> entries = areaEntries();
    // With an empty list both loops below would pass without checking anything.
    ASSERT_GE(entries.size(), 4u);

    // Created after the start and read once near the end, so a single check covers both the
    // loading and the level builds.
    CapturedLog log;
    // Owns the definitions for the whole test: the levels built below hold plain pointers to them,
    // so they must outlive the loops.
    std::vector<std::unique_ptr<AreaDefinition>> areas;
    bool growsFromAStart = false;
    size_t ambientObjects = 0;
    for (DatabaseEntry* entry : entries)
    {
        auto area = std::make_unique<AreaDefinition>();
        area->load(entry);
        const std::string& name = entry->name();
        // Asked of the entry, because the loaded enum holds some value whether or not the key was
        // given.
        EXPECT_NE(entry->findValue("RandomLevelGenerator"), nullptr) << name;
        // Collected over the areas and checked after the loop, so that the MinBlocks branch below
        // is known to run for at least one area.
        growsFromAStart |= area->randomLevelGenerator != RandomGenerator::Normal;

        // Every name given resolves.
        std::vector<std::string> spawn;
        entry->getStringList("MonsterSpawn", spawn, true, false);
        EXPECT_FALSE(spawn.empty()) << name;
        // The raw list is read again for its length; a name dropped while loading would leave
        // monsterSpawn shorter.
        EXPECT_EQ(area->monsterSpawn.size(), spawn.size()) << name;
        for (const std::string* neighbour :
             {&area->areaDown, &area->areaNorth, &area->areaSouth, &area->areaWest, &area->areaEast})
        {
            // An empty neighbour passes, since no name was given to resolve.
            const bool resolves = neighbour->empty() || g_database->findEntry(*neighbour) != nullptr;
            EXPECT_TRUE(resolves) << name << ": " << *neighbour;
        }
        for (const std::string& object : area->ambientObjects)
        {
            const DatabaseEntry* projectile = g_database->findEntry(object);
            EXPECT_TRUE(projectile && projectile->getType() == DatabaseEntryType::Projectile) << name << ": " << object;
        }
        ambientObjects += area->ambientObjects.size();
        EXPECT_TRUE(g_localizationSystem->hasKey(stripLocMarkers(area->name))) << name;
        EXPECT_FALSE(area->randomName(17).empty()) << name;

        // The file is the editor's own text, with 10 to 20 blocks of the shared connections.
        ResourceHandle handle;
        g_resourceSystem->request(area->areaFileName, handle);
        auto* file = dynamic_cast<AreaResource*>(g_resourceSystem->getResource(handle));
        ASSERT_NE(file, nullptr) << name;
        EXPECT_GE(file->getBlockCount(), 10) << name;
        EXPECT_LE(file->getBlockCount(), 20) << name;
        for (int32_t special : {file->levelEdgeClosedConnection, file->levelBottleneckConnection,
                                file->closedConnection, file->doorConnection, file->wallConnection})
            EXPECT_NE(special, -1) << name;
        std::string bytes;
        ASSERT_TRUE(g_fileSystem->readWholeFile(area->areaFileName, DirAssets, bytes)) << name;
        // Writing the parsed file back must give the same bytes, so even a change of spacing in
        // the asset fails here.
        EXPECT_EQ(file->writeText(), bytes) << name;
        areas.push_back(std::move(area));
    }
    EXPECT_TRUE(growsFromAStart);
    EXPECT_GE(ambientObjects, 2u) << "the lists of some area are of equal length and name projectiles";

    // Forty levels of each area, with openings on varying sides.
    for (const auto& area : areas)
    {
        // A maximum of zero or less falls back to the game-wide block count.
        const int32_t across = area->maxBlockWidth > 0 ? area->maxBlockWidth : g_gameSettings->blocksAcross;
        const int32_t down = area->maxBlockHeight > 0 ? area->maxBlockHeight : g_gameSettings->blocksDown;
        for (int32_t seed = 1; seed <= 40; ++seed)
        {
            Level& level = *g_world->appendLevel(std::make_unique<Level>());
            level.area = area.get();
            level.seed = seed * 7919;
            level.depth = seed % 3;
            if (area->randomLevelGenerator == RandomGenerator::Normal)
            {
                const int32_t side = seed % 4;
                level.setBorderKind(side, Level::borderOpen);
                // Sides 0 and 3 are measured across, the others down. The opening falls between 1
                // and the length minus 2, so never on a corner block: with 10 blocks across, seed
                // 20 gives side 0 and 1 + 20 % 8 = 5. A length of exactly 2 would divide by zero.
                level.setBorderOpening(side, 1 + seed % (side == 0 || side == 3 ? across - 2 : down - 2));
            }
            level.addWatcher(1);
            level.build();
            const LevelMap& map = *level.getMap();
            int32_t filled = 0;
            int32_t reachable = 0;
            for (int32_t row = 0; row < down; ++row)
            {
                for (int32_t column = 0; column < across; ++column)
                {
                    // The stride is the game-wide width, not the area's own: with 20 blocks across
                    // in the settings and an area 8 wide, row 2, column 3 is cell 43. Using the
                    // area's width would read cells of other rows.
                    const int32_t cell = column + row * g_gameSettings->blocksAcross;
                    filled += map.cells[static_cast<size_t>(cell)] != -1;
                    reachable += map.reachable[static_cast<size_t>(cell)] ? 1 : 0;
                }
            }
            // The Normal generator must fill every cell of the area; the others may leave gaps,
            // and only their reachable cells count towards the minimum.
            if (area->randomLevelGenerator == RandomGenerator::Normal)
                EXPECT_EQ(filled, across * down) << area->name << " seed " << level.seed;
            else
                EXPECT_GE(reachable, area->minBlocks) << area->name << " seed " << level.seed;
            // A maximum of zero background elements marks an area inside rock or a hull.
            const bool inside = area->entry->getInt("MaxBackgroundElements") == 0;
            EXPECT_EQ(map.backgrounds.empty(), inside) << area->name;
            EXPECT_EQ(map.screenLayerShaders.size(), inside ? 0u : 1u) << area->name;
            const std::string shown = g_localizationSystem->translateLine(level.getDisplayName());
            EXPECT_FALSE(shown.empty());
            EXPECT_EQ(shown.find('$'), std::string::npos) << shown;
            EXPECT_EQ(shown.find('#'), std::string::npos) << shown;
            level.removeWatcher(1);
        }
    }
    // Read before the reset and the quit, so anything logged while shutting down is not counted.
    EXPECT_EQ(log.complaints(), "");
    // Done while the area definitions still exist, since the world's levels point to them.
    g_world->reset();
    app.quit();
}
