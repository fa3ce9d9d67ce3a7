// Reads arbitrary bytes as a shader file (Shaders/*.sdr): every definition, its stages and the
// name lists of blend factors, comparisons, stencil actions and clamp modes.
#include "core/ColorSystem.h"
#include "core/Log.h"
#include "fuzz/FuzzLog.h"
#include "graphics/render/ShaderDefinition.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ColorSystem colors;
    static const bool ready = [] {
        g_colorSystem = &colors;
        setLogSink(quietLogSink);
        fillShaderEnumerations();
        return true;
    }();
    (void)ready;
    const auto definitions = parseShaderText(reinterpret_cast<const char*>(data), size, 0);
    // Every stage computed its colour mode from the generators it read.
    for (const auto& definition : definitions)
        for (const auto& stage : definition->stages)
            if (stage->colorMode < 0 || stage->colorMode > 3)
                __builtin_trap();
    return 0;
}
