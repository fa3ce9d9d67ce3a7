// The renderer's hot paths: an empty frame through the real window and driver (1280 x 720, no
// swap interval; llvmpipe under Xvfb on a machine without a display), culling 10,000 tile blocks
// by sphere (r_CullTiles 1) and by box (2), and parsing 1,000 shader definitions.
#include "bench/graphics/render/BenchWindow.h"
#include "core/ColorSystem.h"
#include "graphics/render/ShaderDefinition.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
void BM_EmptyFrame(benchmark::State& state)
{
    bench_support::BenchWindow systems(false);
    systems.userVars.setString("r_width", "1280");
    systems.userVars.setString("r_height", "720");
    systems.open();
    for (auto _ : state)
        systems.graphics->drawFrame(0.016f);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A level of 100 x 100 blocks of 8 x 8 tiles (16 units across) seen from above its middle, looking
// along the diagonal and down as the game's camera does: a few hundred blocks are kept.
void BM_CullTileBlocks(benchmark::State& state)
{
    bench_support::BenchWindow systems(false);
    systems.userVars.setString("r_CullTiles", std::to_string(state.range(0)));
    systems.graphics->setViewport(0, 0, 1280, 720, true);
    systems.graphics->cameraPosition = {800.0f, 800.0f, 300.0f};
    systems.graphics->cameraRotation = Matrix3::fromEulerDegrees(45.0f, 60.0f, 0.0f);
    systems.graphics->buildFrustumPlanes(false, 1.0f);
    int kept = 0;
    for (auto _ : state)
    {
        kept = 0;
        for (int row = 0; row < 100; ++row)
            for (int column = 0; column < 100; ++column)
            {
                const Vector3 minimum{column * 16.0f, row * 16.0f, 0.0f};
                const Vector3 maximum{minimum.x + 16.0f, minimum.y + 16.0f, 2.0f};
                kept += systems.graphics->isTileBlockCulled(minimum, maximum) ? 0 : 1;
            }
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 10000);
    state.counters["kept"] = kept;
}
BENCHMARK(BM_CullTileBlocks)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// 1,000 definitions of the sizes the game's files have: render states and one or two stages.
std::string thousandShaders()
{
    std::string text;
    for (int i = 0; i < 1000; ++i)
    {
        text += "Textures/Bench/shader" + std::to_string(i) + "\n{\n\tcull None\n\tsort Transparent\n\twriteDepth 0\n";
        text += "\t{\n\t\ttexture Textures/Bench/shader" + std::to_string(i) + ".tga\n";
        text += "\t\tblendFunc SrcAlpha OneMinusSrcAlpha\n\t\tcolorGen Vertex\n\t\talphaGen Wave 0.5 0.5 2 0\n";
        text += "\t\tuvMod Scroll 0.1 0\n\t}\n";
        if (i % 3 == 0)
            text += "\t{\n\t\ttexture Textures/Bench/glow.tga\n\t\tblendFunc One One\n\t\tcolorGen Constant \"1 0.5 0\"\n\t}\n";
        text += "}\n";
    }
    return text;
}

void BM_ParseShaders(benchmark::State& state)
{
    fillShaderEnumerations();
    ColorSystem colors;
    g_colorSystem = &colors;
    const std::string text = thousandShaders();
    for (auto _ : state)
    {
        auto definitions = parseShaderText(text.data(), text.size(), 0);
        benchmark::DoNotOptimize(definitions.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    g_colorSystem = nullptr;
}
BENCHMARK(BM_ParseShaders)->Unit(benchmark::kMillisecond);
}
