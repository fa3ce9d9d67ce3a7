// Reads arbitrary bytes as an area file (the first two bytes choose the block size, the level
// size and the generator), writes it back, lays out a level of it with the Normal or the Cave
// generator, borders open or closed as the bytes say, and asks every tile of it for its ground,
// blend, object and map shader.
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/Tokenizer.h"
#include "definitions/GameSettings.h"
#include "fuzz/FuzzLog.h"
#include "world/AreaDefinition.h"
#include "world/AreaResource.h"
#include "world/Level.h"
#include "world/RandomGenerator.h"
#include "world/World.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace
{
// The text the stand-in loader reads, for the one request of a run.
const char* fuzzText = nullptr;
size_t fuzzSize = 0;

// Stands in for a real loader: whatever the requested name, it parses the current run's bytes,
// with a new tokenizer that starts at their beginning.
std::unique_ptr<Resource> loadFuzzArea(const std::string& name, const char*, int32_t, int32_t)
{
    auto area = std::make_unique<AreaResource>();
    Tokenizer tokenizer = Tokenizer::overFile(fuzzText, fuzzSize);
    area->read(tokenizer, name);
    return area;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    setLogSink(quietLogSink);
    const uint8_t shape = data[0];
    const uint8_t rules = data[1];
    // Points into the input without copying, so the text is usable only during this call; an input
    // of exactly two bytes gives an empty text.
    fuzzText = reinterpret_cast<const char*>(data + 2);
    fuzzSize = size - 2;

    GameSettings settings;
    // Each two-bit field of shape gives a size from 1 to 4. Shape 0x1B gives blocks 4 wide and 3
    // high, 2 across and 1 down: a level of 8 by 3 tiles and 16 by 6 grid cells.
    settings.blockTileWidth = 1 + (shape & 3);
    settings.blockTileHeight = 1 + ((shape >> 2) & 3);
    settings.blocksAcross = 1 + ((shape >> 4) & 3);
    settings.blocksDown = 1 + ((shape >> 6) & 3);
    settings.blockCount = settings.blocksAcross * settings.blocksDown;
    settings.levelTileWidth = settings.blocksAcross * settings.blockTileWidth;
    settings.levelTileHeight = settings.blocksDown * settings.blockTileHeight;
    settings.gridCellsPerTile = 2;
    settings.levelGridWidth = settings.levelTileWidth * 2;
    settings.levelGridHeight = settings.levelTileHeight * 2;
    // Built from an input byte, so the same input starts the random streams the same way.
    RandomSystem random(rules);
    g_gameSettings = &settings;
    g_randomSystem = &random;

    {
        // Reads, writes and rereads directly, before a resource system exists; the second read
        // takes the writer's own output.
        AreaResource area;
        Tokenizer tokenizer = Tokenizer::overFile(fuzzText, fuzzSize);
        area.read(tokenizer, "Levels/fuzz.ara");
        AreaResource again;
        const std::string written = area.writeText();
        Tokenizer rereader(written);
        again.read(rereader, "Levels/fuzz.ara");
        std::vector<int32_t> counts;
        for (int32_t required : {-4, -3, -2, -1, 0, 1, 2, 3})
            area.chooseBlock({required, -1, required, -3}, counts);
    }

    {
        auto* resources = new ResourceSystem();
        g_resourceSystem = resources;
        resources->registerExtension(loadFuzzArea, nullptr, "ara", MemoryGeneral, false, "", false);
        World world;
        g_world = &world;
        AreaDefinition definition;
        definition.areaFileName = "Levels/fuzz.ara";
        // The fields share bits: bit 3 is both the top bit of minBlocks and the switch for
        // maxBlockWidth. Rules 0x5B gives Cave, minBlocks 5, both failure limits 1 and
        // maxBlockWidth 2.
        definition.randomLevelGenerator = (rules & 1) ? RandomGenerator::Cave : RandomGenerator::Normal;
        definition.minBlocks = (rules >> 1) & 7;
        definition.maxBlockFailures = (rules >> 4) & 3;
        definition.maxLevelFailures = (rules >> 6) & 3;
        definition.maxBlockWidth = (rules >> 3) & 1 ? 2 : 0;
        Level& level = *world.appendLevel(std::make_unique<Level>());
        level.area = &definition;
        level.seed = static_cast<int32_t>(size);
        for (int32_t side = 0; side < 4; ++side)
        {
            // Reuses the low four bits of shape, which also set the block size, one bit per side.
            level.setBorderKind(side, (shape >> side) & 1 ? Level::borderOpen : Level::borderClosed);
            level.setBorderOpening(side, side);
        }
        level.addWatcher(-1);
        // Runs the loader until nothing is left to load, so that the area is read before build
        // lays out the level.
        while (resources->loadNext())
        {
        }
        level.build();
        // Goes one tile past every edge to cover lookups outside the level: a width of 8 asks for
        // x from -1 to 8.
        for (int32_t y = -1; y <= settings.levelTileHeight; ++y)
        {
            for (int32_t x = -1; x <= settings.levelTileWidth; ++x)
            {
                level.getTileBlend(x, y);
                level.getMapTileShader(x, y);
                ResourceHandle model;
                TileObjectInstance* instance = nullptr;
                level.getTileObjectInstance(x, y, model, instance);
            }
        }
        level.invalidateTileBlends(0, 0);
        level.resetTileBlends();
        level.removeWatcher(-1);
        // Must come before the resource system is deleted, because world itself lives until the
        // end of this block.
        world.reset();
        g_world = nullptr;
        delete resources;
        g_resourceSystem = nullptr;
    }

    // The globals point at locals of this call, so they are cleared before those go away.
    g_randomSystem = nullptr;
    g_gameSettings = nullptr;
    setLogSink(nullptr);
    return 0;
}
