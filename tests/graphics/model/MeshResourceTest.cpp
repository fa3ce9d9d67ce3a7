// Mesh files: the surface columns of each version, and the checks that refuse a damaged file.
#include "graphics/model/MeshResource.h"

#include "tests/core/CapturedLog.h"
#include "tests/graphics/model/ModelFileBuilder.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
// A quad of four vertices on bone 0, two triangles, collapse order 0, 0, 1, 2.
TestSurface quad(int32_t id)
{
    TestSurface surface;
    surface.id = id;
    surface.indices = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 4; ++i)
    {
        TestVertex vertex;
        vertex.u = static_cast<float>(i);
        vertex.weights = {{0, {static_cast<float>(i), 0.0f, 0.0f}, 1.0f}};
        surface.vertices.push_back(vertex);
    }
    surface.collapse = {0, 0, 1, 2};
    return surface;
}

std::unique_ptr<MeshResource> meshResourceRead(const std::string& bytes)
{
    return MeshResource::load("Models/test.mdm", bytes.data(), static_cast<int32_t>(bytes.size()));
}
}

// One table entry of 20 bytes reads as (id, triangles, vertices, triangles at, vertices at) in
// version 1 and as (id, vertices, triangles, vertices at, triangles at) from version 2; version 3
// adds the collapse order.
TEST(MeshResourceTest, SurfaceColumnsFollowTheVersion)
{
    // The same five numbers in both layouts: 7, 30, 12, then the two offsets.
    for (const int32_t version : {1, 2})
    {
        FileBytes file;
        for (int32_t field : {0, version, 1, 0, 0})
            file.int32(field);
        const size_t table = file.int32(0);
        file.int32(0);
        file.int32(0);
        const size_t weights = file.int32(0);
        file.patch(table, static_cast<int32_t>(file.size()));
        file.int32(7);
        file.int32(30);
        file.int32(12);
        const size_t first = file.int32(0);
        const size_t second = file.int32(0);
        // Room for 30 vertices (28 bytes) and 30 triangles (12 bytes) of zeros: indices 0, no weights.
        const int32_t data = static_cast<int32_t>(file.size());
        file.patch(first, data);
        file.patch(second, data + 30 * 28);
        file.bytes.append(30 * 28 + 30 * 12, '\0');
        file.patch(weights, static_cast<int32_t>(file.size()));
        const auto mesh = meshResourceRead(file.bytes);
        ASSERT_NE(mesh, nullptr) << "version " << version;
        const MeshSurface& surface = mesh->getSurface(0);
        EXPECT_EQ(surface.surfaceId, 7);
        EXPECT_EQ(surface.triangleCount, version == 1 ? 30 : 12);
        EXPECT_EQ(surface.vertexCount, version == 1 ? 12 : 30);
        EXPECT_TRUE(surface.collapse.empty());
    }

    const auto mesh = meshResourceRead(meshFile(3, {quad(4), quad(9)}));
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getSurfaceCount(), 2);
    const MeshSurface& second = mesh->getSurface(1);
    EXPECT_EQ(second.surfaceId, 9);
    EXPECT_EQ(second.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(second.collapse, (std::vector<int32_t>{0, 0, 1, 2}));
    ASSERT_EQ(second.vertices.size(), 4u);
    EXPECT_EQ(second.vertices[3].u, 3.0f);
    EXPECT_EQ(second.vertices[3].firstWeight, 7) << "weights of the whole mesh, in order";
    EXPECT_EQ(mesh->getWeights().size(), 8u);
    EXPECT_EQ(mesh->getWeights()[7].offset.x, 3.0f);
    EXPECT_EQ(mesh->getHighestBone(), 0);
}

// Every way a file can point outside itself or at what is not there is refused with the one
// message, and no resource is made.
TEST(MeshResourceTest, DamagedFilesAreRefused)
{
    const std::string good = meshFile(3, {quad(1)});
    struct Damage
    {
        const char* what;
        std::string bytes;
    };
    std::vector<Damage> damages;
    damages.push_back({"cut inside the header", good.substr(0, 30)});
    damages.push_back({"cut inside the collapse array", good.substr(0, good.size() - 4)});
    {
        TestSurface surface = quad(1);
        surface.indices[4] = 4;
        damages.push_back({"a triangle index past the vertices", meshFile(3, {surface})});
    }
    {
        TestSurface surface = quad(1);
        surface.collapse[2] = 2;
        damages.push_back({"a collapse target that is not earlier", meshFile(3, {surface})});
    }
    {
        std::string bytes = good;
        FileBytes header;
        header.bytes = bytes;
        header.patch(8, 1000000); // surfaces
        damages.push_back({"a surface count beyond the file", header.bytes});
    }
    {
        FileBytes header;
        header.bytes = good;
        header.patch(20, -8); // the surface table's offset
        damages.push_back({"a negative offset", header.bytes});
    }
    {
        // The vertex's first weight is the last field of its 28 bytes.
        FileBytes header;
        header.bytes = meshFile(2, {quad(1)});
        const int32_t vertices = static_cast<int32_t>(static_cast<unsigned char>(header.bytes[28])) |
                                 static_cast<int32_t>(static_cast<unsigned char>(header.bytes[29])) << 8;
        header.patch(static_cast<size_t>(vertices) + 3 * 28 + 24, 4);
        damages.push_back({"weights past the weight array", header.bytes});
    }
    for (const Damage& damage : damages)
    {
        CapturedLog log;
        EXPECT_EQ(meshResourceRead(damage.bytes), nullptr) << damage.what;
        EXPECT_EQ(log.text(), "Bad model file - Models/test.mdm\n") << damage.what;
    }
    EXPECT_NE(meshResourceRead(good), nullptr);
}
