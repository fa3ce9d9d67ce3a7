// Reads arbitrary bytes as a mesh file (mdm): a bad file is refused, a kept one has every index,
// weight range and collapse target inside its lists.
#include "core/Log.h"
#include "fuzz/FuzzLog.h"
#include "graphics/model/MeshResource.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        setLogSink(quietLogSink);
        return true;
    }();
    (void)ready;
    const auto mesh = MeshResource::load("fuzz.mdm", reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    if (!mesh)
        return 0;
    const size_t weights = mesh->getWeights().size();
    for (int32_t s = 0; s < mesh->getSurfaceCount(); ++s)
    {
        const MeshSurface& surface = mesh->getSurface(s);
        for (const uint32_t index : surface.indices)
            if (index >= static_cast<uint32_t>(surface.vertexCount))
                __builtin_trap();
        for (const MeshVertex& vertex : surface.vertices)
            if (static_cast<size_t>(vertex.firstWeight) + static_cast<size_t>(vertex.weightCount) > weights)
                __builtin_trap();
        for (size_t i = 1; i < surface.collapse.size(); ++i)
            if (surface.collapse[i] < 0 || static_cast<size_t>(surface.collapse[i]) >= i)
                __builtin_trap();
    }
    return 0;
}
