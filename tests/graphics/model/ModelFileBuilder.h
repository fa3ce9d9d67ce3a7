// Test support for the model readers: the bytes of skeleton (mds), mesh (mdm) and animation (mda)
// files written field by field as the formats lay them out, little-endian, so that a test states
// exactly what a file holds (or how it is broken) without a binary it cannot remake.
#pragma once

#include "core/Quaternion.h"
#include "core/Vector3.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testing_support
{
// A growing little-endian byte buffer with fields patched in place.
class FileBytes
{
public:
    size_t size() const { return bytes.size(); }
    size_t int32(int32_t value)
    {
        const size_t at = bytes.size();
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((static_cast<uint32_t>(value) >> shift) & 0xFF));
        return at;
    }
    size_t number(float value)
    {
        uint32_t word;
        std::memcpy(&word, &value, sizeof word);
        return int32(static_cast<int32_t>(word));
    }
    void vector(const Vector3& v)
    {
        number(v.x);
        number(v.y);
        number(v.z);
    }
    void text(const std::string& value)
    {
        bytes.append(value);
        bytes.push_back('\0');
    }
    // Overwrites the field at `at` (an offset int32 returned earlier).
    void patch(size_t at, int32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes[at + static_cast<size_t>(shift / 8)] = static_cast<char>((static_cast<uint32_t>(value) >> shift) & 0xFF);
    }
    std::string bytes;
};

// A skeleton of bones {parent, name}.
struct TestBone
{
    int32_t parent;
    std::string name;
};
inline std::string skeletonFile(const std::vector<TestBone>& bones)
{
    FileBytes file;
    file.int32(0);
    file.int32(1);
    file.int32(static_cast<int32_t>(bones.size()));
    std::vector<size_t> nameFields;
    for (const TestBone& bone : bones)
    {
        file.int32(bone.parent);
        nameFields.push_back(file.int32(0));
    }
    for (size_t i = 0; i < bones.size(); ++i)
    {
        file.patch(nameFields[i], static_cast<int32_t>(file.size()));
        file.text(bones[i].name);
    }
    return file.bytes;
}

// One vertex of a test mesh: texture coordinates, normal and its weights {bone, offset, bias}.
struct TestWeight
{
    int32_t bone;
    Vector3 offset;
    float bias;
};
struct TestVertex
{
    float u = 0.0f;
    float v = 0.0f;
    Vector3 normal{0.0f, 0.0f, 1.0f};
    std::vector<TestWeight> weights;
};
struct TestSurface
{
    int32_t id = 0;
    std::vector<int32_t> indices; // three per triangle
    std::vector<TestVertex> vertices;
    std::vector<int32_t> collapse; // written from version 3 (one per vertex)
};

// A mesh file of the version's layout: header, surface table, triangles, vertices, weights, then
// (version 3 on) the collapse array.
inline std::string meshFile(int32_t version, const std::vector<TestSurface>& surfaces)
{
    FileBytes file;
    int32_t triangles = 0;
    int32_t vertices = 0;
    for (const TestSurface& surface : surfaces)
    {
        triangles += static_cast<int32_t>(surface.indices.size() / 3);
        vertices += static_cast<int32_t>(surface.vertices.size());
    }
    file.int32(0);
    file.int32(version);
    file.int32(static_cast<int32_t>(surfaces.size()));
    file.int32(triangles);
    file.int32(vertices);
    const size_t tableField = file.int32(0);
    const size_t trianglesField = file.int32(0);
    const size_t verticesField = file.int32(0);
    const size_t weightsField = file.int32(0);
    const size_t collapseField = version >= 3 ? file.int32(0) : 0;

    file.patch(tableField, static_cast<int32_t>(file.size()));
    struct Entry
    {
        size_t triangles, vertices, collapse;
    };
    std::vector<Entry> entries;
    for (const TestSurface& surface : surfaces)
    {
        Entry entry{};
        file.int32(surface.id);
        const int32_t triangleCount = static_cast<int32_t>(surface.indices.size() / 3);
        const int32_t vertexCount = static_cast<int32_t>(surface.vertices.size());
        if (version < 2)
        {
            file.int32(triangleCount);
            file.int32(vertexCount);
            entry.triangles = file.int32(0);
            entry.vertices = file.int32(0);
        }
        else
        {
            file.int32(vertexCount);
            file.int32(triangleCount);
            entry.vertices = file.int32(0);
            entry.triangles = file.int32(0);
            if (version >= 3)
                entry.collapse = file.int32(0);
        }
        entries.push_back(entry);
    }
    file.patch(trianglesField, static_cast<int32_t>(file.size()));
    for (size_t s = 0; s < surfaces.size(); ++s)
    {
        file.patch(entries[s].triangles, static_cast<int32_t>(file.size()));
        for (const int32_t index : surfaces[s].indices)
            file.int32(index);
    }
    file.patch(verticesField, static_cast<int32_t>(file.size()));
    int32_t firstWeight = 0;
    for (size_t s = 0; s < surfaces.size(); ++s)
    {
        file.patch(entries[s].vertices, static_cast<int32_t>(file.size()));
        for (const TestVertex& vertex : surfaces[s].vertices)
        {
            file.number(vertex.u);
            file.number(vertex.v);
            file.vector(vertex.normal);
            file.int32(static_cast<int32_t>(vertex.weights.size()));
            file.int32(firstWeight);
            firstWeight += static_cast<int32_t>(vertex.weights.size());
        }
    }
    file.patch(weightsField, static_cast<int32_t>(file.size()));
    for (const TestSurface& surface : surfaces)
        for (const TestVertex& vertex : surface.vertices)
            for (const TestWeight& weight : vertex.weights)
            {
                file.int32(weight.bone);
                file.vector(weight.offset);
                file.number(weight.bias);
            }
    if (version >= 3)
    {
        file.patch(collapseField, static_cast<int32_t>(file.size()));
        for (size_t s = 0; s < surfaces.size(); ++s)
        {
            file.patch(entries[s].collapse, static_cast<int32_t>(file.size()));
            for (const int32_t target : surfaces[s].collapse)
                file.int32(target);
        }
    }
    return file.bytes;
}

// One bone of one frame: rotation (x, y, z, w) and position.
struct TestPose
{
    Quaternion rotation;
    Vector3 position;
};
struct TestFrame
{
    std::vector<TestPose> bones;
    float rootMotionX = 0.0f;
    Vector3 pointA;
    Vector3 pointB;
    float radius = 0.0f;
};

// An animation file; version 2 and above carry the frames' bounds.
inline std::string animationFile(int32_t version, const std::vector<TestFrame>& frames)
{
    FileBytes file;
    const int32_t bonesPerFrame = frames.empty() ? 0 : static_cast<int32_t>(frames[0].bones.size());
    file.int32(0);
    file.int32(version);
    file.int32(static_cast<int32_t>(frames.size()));
    file.int32(bonesPerFrame);
    const size_t posesField = file.int32(0);
    const size_t motionField = file.int32(0);
    const size_t boundsField = version >= 2 ? file.int32(0) : 0;
    file.patch(posesField, static_cast<int32_t>(file.size()));
    for (const TestFrame& frame : frames)
        for (const TestPose& pose : frame.bones)
        {
            file.number(pose.rotation.x);
            file.number(pose.rotation.y);
            file.number(pose.rotation.z);
            file.number(pose.rotation.w);
            file.vector(pose.position);
        }
    file.patch(motionField, static_cast<int32_t>(file.size()));
    for (const TestFrame& frame : frames)
        file.vector({frame.rootMotionX, 0.0f, 0.0f});
    if (version >= 2)
    {
        file.patch(boundsField, static_cast<int32_t>(file.size()));
        for (const TestFrame& frame : frames)
        {
            file.vector(frame.pointA);
            file.vector(frame.pointB);
            file.number(frame.radius);
        }
    }
    return file.bytes;
}
}
