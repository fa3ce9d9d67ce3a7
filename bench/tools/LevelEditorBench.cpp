// Speed of the level editor's brush: a radius-3 stroke painted across a whole 64 x 64-tile level
// (8 x 8 blocks laid out by the editor), beside the plain loop that writes the same texture index
// into every block tile of the area's grids. The stroke goes through the editor's brush (clipping,
// block lookup through the laid-out level, invalidating the blends around each tile); it should
// cost at most 3 times the loop. Both are checked to leave the same grids.
#include "bench/world/LevelEnvironment.h"
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "tools/LevelEditor.h"
#include "world/AreaBlock.h"
#include "world/AreaResource.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
class BenchEditor : public LevelEditor
{
public:
    using LevelEditor::textureMode;
};

// The editor over the whole level of a new area, its brush loaded and three tiles wide each way.
struct EditorEnvironment
{
    EditorEnvironment()
    {
        level.settings.tileSize = 2.0f;
        vars.setSetUp(true);
        g_userVarSystem = &vars;
        g_commandSystem = &commands;
        editor.registerCommands();
        commands.executeLocal("EditorNew 0", true);
        vars.findOrCreate("EditorFullLevel", "0", true)->setString("1");
        editor.buildFullLevel();
        editor.textureMode = true;
        vars.findOrCreate("EditorTexture", "", true)->setString("Levels/Textures/deckPlating.tga");
        editor.refreshBrushTextures();
        commands.executeLocal("EditorBrushSize 3", true);
    }
    ~EditorEnvironment()
    {
        editor.shutdown();
        g_commandSystem = nullptr;
        g_userVarSystem = nullptr;
    }

    void clearTiles()
    {
        AreaResource& area = *editor.getArea();
        for (int32_t i = 0; i < area.getBlockCount(); ++i)
            std::fill(area.getBlock(i)->tiles.begin(), area.getBlock(i)->tiles.end(), -1);
    }
    std::vector<int32_t> tiles()
    {
        std::vector<int32_t> all;
        AreaResource& area = *editor.getArea();
        for (int32_t i = 0; i < area.getBlockCount(); ++i)
            all.insert(all.end(), area.getBlock(i)->tiles.begin(), area.getBlock(i)->tiles.end());
        return all;
    }

    // Brush centres 7 tiles apart: the 7 x 7 squares cover the level once.
    void stroke()
    {
        for (int32_t y = 3; y < 64 + 3; y += 7)
            for (int32_t x = 3; x < 64 + 3; x += 7)
                editor.applyAt(0, x, y);
    }

    // The same writes without the editor: every level tile, into the block its cell shows.
    void plainLoop(int32_t textureIndex)
    {
        AreaResource& area = *editor.getArea();
        Level& preview = *editor.getPreviewLevel();
        for (int32_t y = 0; y < 64; ++y)
            for (int32_t x = 0; x < 64; ++x)
            {
                AreaBlock* block = area.getBlock(preview.getCellBlock(x / 8 + (y / 8) * 8));
                if (block)
                    block->tiles[static_cast<size_t>(block->tileIndex(x % 8, y % 8))] = textureIndex;
            }
    }

    bench_support::LevelEnvironment level;
    UserVarSystem vars;
    CommandSystem commands;
    BenchEditor editor;
};

// The index the brush's texture has in the area once painted.
int32_t brushIndex(EditorEnvironment& environment)
{
    environment.stroke();
    return environment.editor.getArea()->getBlock(0)->tiles[0];
}

bool sameOutput(EditorEnvironment& environment)
{
    environment.clearTiles();
    environment.stroke();
    const std::vector<int32_t> stroked = environment.tiles();
    const int32_t index = stroked.front();
    environment.clearTiles();
    environment.plainLoop(index);
    return index >= 0 && environment.tiles() == stroked;
}

void BM_BrushStrokeAcrossLevel(benchmark::State& state)
{
    EditorEnvironment environment;
    if (!sameOutput(environment))
    {
        state.SkipWithError("the stroke and the loop leave different grids");
        return;
    }
    for (auto _ : state)
    {
        environment.stroke();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_BrushStrokeAcrossLevel);

void BM_PlainLoopAcrossLevel(benchmark::State& state)
{
    EditorEnvironment environment;
    const int32_t index = brushIndex(environment);
    if (!sameOutput(environment))
    {
        state.SkipWithError("the stroke and the loop leave different grids");
        return;
    }
    for (auto _ : state)
    {
        environment.plainLoop(index);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_PlainLoopAcrossLevel);
}
