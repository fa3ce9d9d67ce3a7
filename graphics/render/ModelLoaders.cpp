/*
 * Registration is driven by a table with one row per file extension. For each row the resource
 * system gets two callbacks: one turns a file's bytes into a resource through the row's loader,
 * the other answers for a missing file.
 */
#include "graphics/render/ModelLoaders.h"

#include "core/ResourceSystem.h"
#include "graphics/model/AnimationResource.h"
#include "graphics/model/MeshResource.h"
#include "graphics/model/ModelResource.h"
#include "graphics/model/SkeletonResource.h"
#include "graphics/model/Skin.h"
#include "graphics/model/TagsResource.h"

namespace
{
using Loader = std::unique_ptr<Resource> (*)(const std::string& name, const char* bytes, int32_t size);

struct ModelKind
{
    const char* extension;
    Loader load;
    bool emptyWhenMissing; // a missing file stands in as an empty resource rather than none
};

// Gives the differing static load functions one signature, so that their addresses fit in one
// table.
template <class Kind>
std::unique_ptr<Resource> loadAs(const std::string& name, const char* bytes, int32_t size)
{
    return Kind::load(name, bytes, size);
}

constexpr ModelKind modelKinds[] = {
    {"mdl", &loadAs<ModelResource>, false},     {"mds", &loadAs<SkeletonResource>, false},
    {"mdm", &loadAs<MeshResource>, false},      {"mda", &loadAs<AnimationResource>, true},
    {"tag", &loadAs<TagsResource>, false},      {"skn", &loadAs<Skin>, false},
};
}

void registerModelLoaders()
{
    if (!g_resourceSystem)
        return;
    for (const ModelKind& kind : modelKinds)
    {
        // Copied into the callbacks by value, as these run after this function has returned.
        const Loader load = kind.load;
        const bool empty = kind.emptyWhenMissing;
        g_resourceSystem->registerExtension(
            [load](const std::string& name, const char* bytes, int32_t size, int32_t) { return load(name, bytes, size); },
            [empty](const std::string&) -> std::unique_ptr<Resource> {
                if (empty)
                    return AnimationResource::makeEmpty();
                return nullptr;
            },
            kind.extension, MemoryGraphics, true, "", true);
    }
}
