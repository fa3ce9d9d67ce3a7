// Parses arbitrary bytes as a definition file, builds its background kinds and, for every Area
// entry in it, the backgrounds and screen layers of a level of that area: counts, sizes and
// distances from hostile data must neither crash nor hang the build.
#include "core/Database.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "fuzz/FuzzLog.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/World.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setLogSink(quietLogSink);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Database database;
    RandomSystem random(1u);
    GameSettings settings;
    settings.levelTileWidth = 64;
    settings.levelTileHeight = 64;
    settings.levelWidth = 2048.0f;
    settings.levelHeight = 2048.0f;
    g_database = &database;
    g_randomSystem = &random;
    g_gameSettings = &settings;
    database.loadSubDatabaseText("fuzz.gdb", text, -1, DatabaseEntryType::None, -1);
    settings.buildBackgroundRegistry();
    {
        World world;
        g_world = &world;
        std::vector<std::unique_ptr<AreaDefinition>> areas;
        int32_t seed = 1;
        for (DatabaseEntry* entry = database.findFirstEntryOfType(DatabaseEntryType::Area); entry;
             entry = database.findNextEntryOfType(entry))
        {
            auto area = std::make_unique<AreaDefinition>();
            area->entry = entry;
            Level& level = *world.appendLevel(std::make_unique<Level>());
            level.area = area.get();
            level.seed = seed++;
            areas.push_back(std::move(area));
            level.addWatcher(-1);
            level.build();
            level.isScreenLayerForeground(0);
            level.getScreenLayerAlpha(1);
            level.removeWatcher(-1);
        }
        world.reset();
        g_world = nullptr;
    }
    g_gameSettings = nullptr;
    g_randomSystem = nullptr;
    g_database = nullptr;
    setLogSink(nullptr);
    return 0;
}
