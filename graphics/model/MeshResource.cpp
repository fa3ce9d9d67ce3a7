/*
 * Reads a skeletal mesh file into one shared array of bone weights and a list of surfaces with
 * their own indices, vertices and optional collapse targets. The order matters: the header tells
 * the version and the offsets, the weights come next because their count limits what the vertices
 * may refer to, and the surfaces follow. A failed check anywhere refuses the whole file, so
 * indices and weight ranges in a loaded mesh are known to lie inside their arrays.
 */
#include "graphics/model/MeshResource.h"

#include "core/Log.h"
#include "graphics/model/ModelFileReader.h"

#include <algorithm>

namespace
{
constexpr int64_t triangleSize = 12;
constexpr int64_t vertexSize = 28;
constexpr int64_t weightSize = 20;
constexpr int64_t collapseSize = 4;

// The header's fields as the version lays them out.
struct MeshHeader
{
    int32_t version = 0;
    int32_t surfaceCount = 0;
    int32_t triangleCount = 0;
    int32_t vertexCount = 0;
    int64_t surfaceTable = 0;
    int64_t weightArray = 0;
    int64_t collapseArray = -1; // version 3 on
};

bool readHeader(const ModelFileReader& file, MeshHeader& header)
{
    // 36 bytes reach through the weight offset at 32; the collapse offset at 36 needs the longer
    // check below.
    if (!file.holds(0, 1, 36))
        return false;
    header.version = file.int32At(4);
    header.surfaceCount = file.int32At(8);
    header.triangleCount = file.int32At(12);
    header.vertexCount = file.int32At(16);
    header.surfaceTable = file.int32At(20);
    header.weightArray = file.int32At(32);
    if (header.version >= 3)
    {
        if (!file.holds(0, 1, 40))
            return false;
        header.collapseArray = file.int32At(36);
    }
    // The triangle and vertex totals go unchecked because no array is sized from them; each
    // surface brings its own counts.
    return header.surfaceCount >= 0;
}

// The surface entry at offset, its columns in the version's order.
struct SurfaceEntry
{
    int32_t id = 0;
    int32_t triangleCount = 0;
    int32_t vertexCount = 0;
    int64_t triangles = 0;
    int64_t vertices = 0;
    int64_t collapse = -1;
};

SurfaceEntry readSurfaceEntry(const ModelFileReader& file, int64_t at, int32_t version)
{
    SurfaceEntry entry;
    entry.id = file.int32At(at);
    // Version 2 swapped both pairs: vertices come before triangles, in the counts and in the
    // offsets. Reading with the wrong order would exchange the two arrays.
    if (version < 2)
    {
        entry.triangleCount = file.int32At(at + 4);
        entry.vertexCount = file.int32At(at + 8);
        entry.triangles = file.int32At(at + 12);
        entry.vertices = file.int32At(at + 16);
    }
    else
    {
        entry.vertexCount = file.int32At(at + 4);
        entry.triangleCount = file.int32At(at + 8);
        entry.vertices = file.int32At(at + 12);
        entry.triangles = file.int32At(at + 16);
        if (version >= 3)
            entry.collapse = file.int32At(at + 20);
    }
    return entry;
}

// False at the first value that does not fit, which may leave the surface partly filled; the
// caller then discards the whole mesh.
bool readSurface(const ModelFileReader& file, const SurfaceEntry& entry, int64_t weightCount, MeshSurface& surface)
{
    if (!file.holds(entry.triangles, entry.triangleCount, triangleSize) ||
        !file.holds(entry.vertices, entry.vertexCount, vertexSize))
        return false;
    surface.surfaceId = entry.id;
    surface.triangleCount = entry.triangleCount;
    surface.vertexCount = entry.vertexCount;
    surface.indices.resize(static_cast<size_t>(entry.triangleCount) * 3);
    for (size_t i = 0; i < surface.indices.size(); ++i)
    {
        // A triangle's 12 bytes are three 4-byte indices, so the flat index i steps through them
        // without a loop per triangle.
        const int32_t index = file.int32At(entry.triangles + 4 * static_cast<int64_t>(i));
        // Indices count from the surface's own first vertex: with 4 vertices, 0 to 3 are accepted
        // and 4 refuses the file.
        if (index < 0 || index >= entry.vertexCount)
            return false;
        surface.indices[i] = static_cast<uint32_t>(index);
    }
    surface.vertices.resize(static_cast<size_t>(entry.vertexCount));
    for (int32_t i = 0; i < entry.vertexCount; ++i)
    {
        const int64_t at = entry.vertices + vertexSize * i;
        MeshVertex& vertex = surface.vertices[static_cast<size_t>(i)];
        vertex.u = file.floatAt(at);
        vertex.v = file.floatAt(at + 4);
        vertex.normal = file.vectorAt(at + 8);
        vertex.weightCount = file.int32At(at + 20);
        vertex.firstWeight = file.int32At(at + 24);
        // A vertex uses the weights from firstWeight on, in the array shared by all surfaces. Of
        // 10 weights, a first of 8 with a count of 2 fits and a count of 3 does not. The sum is
        // taken in 64 bits so that two large values cannot wrap round and pass.
        if (vertex.weightCount < 0 || vertex.firstWeight < 0 ||
            static_cast<int64_t>(vertex.firstWeight) + vertex.weightCount > weightCount)
            return false;
    }
    // Before version 3 the offset keeps its -1, and the surface's collapse list stays empty.
    if (entry.collapse < 0)
        return true;
    if (!file.holds(entry.collapse, entry.vertexCount, collapseSize))
        return false;
    surface.collapse.resize(static_cast<size_t>(entry.vertexCount));
    for (int32_t i = 0; i < entry.vertexCount; ++i)
    {
        const int32_t target = file.int32At(entry.collapse + collapseSize * i);
        // The level of detail maps a vertex through its target, which must already be mapped;
        // vertex 0 is never dropped, so its entry is not used.
        if (i > 0 && (target < 0 || target >= i))
            return false;
        // Since each target is smaller than its vertex, following targets always ends at vertex 0:
        // 5 to 3 to 0, for example, and never in a circle.
        surface.collapse[static_cast<size_t>(i)] = target;
    }
    return true;
}
}

std::unique_ptr<MeshResource> MeshResource::load(const std::string& name, const char* bytes, int32_t size)
{
    const ModelFileReader file(bytes, size);
    auto mesh = std::make_unique<MeshResource>();
    mesh->keepsBuffer = false;
    MeshHeader header;
    bool good = readHeader(file, header);

    // The weights run from their offset to the collapse array (version 3 on) or the file's end.
    const int64_t weightEnd = header.collapseArray >= 0 ? header.collapseArray : file.size();
    // The file does not state the number of weights, so it follows from the room: 1010 bytes give
    // 50 weights, and the 10 bytes over are ignored. A start beyond the end gives -1 instead of a
    // count.
    const int64_t weightCount = good && header.weightArray <= weightEnd ? (weightEnd - header.weightArray) / weightSize : -1;
    good = good && file.holds(header.weightArray, weightCount, weightSize);
    if (good)
    {
        mesh->weights.resize(static_cast<size_t>(weightCount));
        for (int64_t i = 0; i < weightCount; ++i)
        {
            const int64_t at = header.weightArray + weightSize * i;
            MeshWeight& weight = mesh->weights[static_cast<size_t>(i)];
            weight.bone = file.int32At(at);
            weight.offset = file.vectorAt(at + 4);
            weight.bias = file.floatAt(at + 16);
            // A negative bone refuses the file, though the loop still runs to its end; the result
            // is carried along in good.
            good = good && weight.bone >= 0;
            mesh->highestBone = std::max(mesh->highestBone, weight.bone);
        }
    }

    // An entry is five 4-byte fields, and version 3 adds a sixth for the collapse offset. A wrong
    // size would misplace every entry after the first.
    const int64_t entrySize = header.version >= 3 ? 24 : 20;
    good = good && file.holds(header.surfaceTable, header.surfaceCount, entrySize);
    if (good)
        mesh->surfaces.resize(static_cast<size_t>(header.surfaceCount));
    // The first bad surface ends the loop through good.
    for (int32_t i = 0; good && i < header.surfaceCount; ++i)
    {
        const SurfaceEntry entry = readSurfaceEntry(file, header.surfaceTable + entrySize * i, header.version);
        good = readSurface(file, entry, weightCount, mesh->surfaces[static_cast<size_t>(i)]);
    }
    if (!good)
    {
        logPrint(LogError, "Bad model file - %s\n", name.c_str());
        return nullptr;
    }
    mesh->version = header.version;
    mesh->headerTriangles = header.triangleCount;
    mesh->headerVertices = header.vertexCount;
    return mesh;
}

// The surface count is that of the loaded list, while the triangle and vertex totals are the
// header's own figures, not sums over the surfaces.
void MeshResource::printInfo()
{
    logPrint(LogNormal, "NumSurfaces - %d\n", getSurfaceCount());
    logPrint(LogNormal, "NumTris - %d\n", headerTriangles);
    logPrint(LogNormal, "NumVerts - %d\n", headerVertices);
}
