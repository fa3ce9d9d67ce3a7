// A MeshResource is the geometry of a model (an mdm file): surfaces of triangles whose vertices
// hang on weighted skeleton bones, and from version 3 on the collapse order that drops vertices
// for the level of detail. Built on the loader thread, read-only afterwards; the geometry builder
// skins it on the main thread with the pose of an animation.
//
// File layout (little-endian 32-bit fields): 0 not interpreted, 4 version, 8 surface count, 12
// triangle count, 16 vertex count (both over all surfaces), 20 offset of the surface table, 24 of
// the triangle array, 28 of the vertex array, 32 of the weight array, 36 (version 3 on) of the
// collapse array. A surface-table entry is {id, triangle count, vertex count, triangles offset,
// vertices offset} in version 1, {id, vertex count, triangle count, vertices offset, triangles
// offset} from version 2, with a collapse offset appended from version 3. A triangle is three
// vertex indices local to its surface; a vertex {u, v, normal x y z, weight count, first weight};
// a weight {bone, offset x y z in that bone's frame, bias}; a collapse entry names the earlier
// vertex of the surface a vertex merges into.
//
// The file is checked as it is read: every offset and count against the file size, triangle
// indices below their surface's vertex count, weights inside the weight array, collapse targets
// before their vertex. A file that fails is refused with "Bad model file - %s". The records are
// read into the resource's own lists rather than used in place, so no field is read unaligned.
#pragma once

#include "core/Resource.h"
#include "core/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct MeshVertex
{
    float u = 0.0f;
    float v = 0.0f;
    Vector3 normal;
    int32_t weightCount = 0;
    int32_t firstWeight = 0; // into the mesh's weights
};

struct MeshWeight
{
    int32_t bone = 0;
    Vector3 offset; // the vertex in the bone's frame
    float bias = 0.0f;
};

// One surface, whatever the file's version wrote: its id (what the skin names), its triangles as
// three local indices each, its vertices and, from version 3, one collapse target per vertex.
struct MeshSurface
{
    int32_t surfaceId = 0;
    int32_t triangleCount = 0;
    int32_t vertexCount = 0;
    std::vector<uint32_t> indices;
    std::vector<MeshVertex> vertices;
    std::vector<int32_t> collapse; // empty before version 3
};

class MeshResource : public Resource
{
public:
    // The loader of the mdm extension; null (after the log line) for a bad file.
    static std::unique_ptr<MeshResource> load(const std::string& name, const char* bytes, int32_t size);

    int32_t getVersion() const { return version; }
    int32_t getSurfaceCount() const { return static_cast<int32_t>(surfaces.size()); }
    // The surface at index; the caller keeps index inside 0 .. getSurfaceCount() - 1.
    const MeshSurface& getSurface(int32_t index) const { return surfaces[static_cast<size_t>(index)]; }
    const std::vector<MeshWeight>& getWeights() const { return weights; }
    // The highest bone any weight names (-1 without weights): a skeleton with fewer bones cannot
    // pose this mesh.
    int32_t getHighestBone() const { return highestBone; }
    // "NumSurfaces - %d", "NumTris - %d", "NumVerts - %d" of the header.
    void printInfo() override;

private:
    int32_t version = 0;
    int32_t headerTriangles = 0;
    int32_t headerVertices = 0;
    std::vector<MeshSurface> surfaces;
    std::vector<MeshWeight> weights;
    int32_t highestBone = -1;
};
