#include "graphics/render/GraphicsSystem.h"

#include "tests/graphics/render/RendererFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
float entry(const Matrix4& matrix, int column, int row)
{
    return matrix.m[static_cast<size_t>(column * 4 + row)];
}

// The column-major matrix times the point (x, y, z, 1), divided by w.
Vector3 transformPoint(const Matrix4& matrix, const Vector3& point)
{
    float out[4];
    for (int row = 0; row < 4; ++row)
        out[row] = entry(matrix, 0, row) * point.x + entry(matrix, 1, row) * point.y + entry(matrix, 2, row) * point.z +
                   entry(matrix, 3, row);
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

constexpr float degrees = 3.14159265f / 180.0f;
}

// With r_fov 60 and zoom 1: m00 = 1 / tan(k x 30 degrees), m11 = 1 / (0.75 tan 30 degrees), the fixed
// near 2 / far 2048 entries, and k = aspect / (4/3) only for screens wider than 1.4.
TEST_F(RendererFixture, PerspectiveMatrix)
{
    const struct
    {
        float width;
        float height;
        float widening;
    } screens[] = {{800, 600, 1.0f}, {1280, 1024, 1.0f}, {1920, 1080, (1920.0f / 1080.0f) / (4.0f / 3.0f)},
                   {1280, 800, 1.6f / (4.0f / 3.0f)}};
    for (const auto& screen : screens)
    {
        graphics->setViewport(0, 0, screen.width, screen.height, true);
        Matrix4 matrix;
        graphics->buildPerspectiveMatrix(matrix, 1.0f);
        EXPECT_NEAR(entry(matrix, 0, 0), 1.0f / std::tan(screen.widening * 30.0f * degrees), 1e-4f) << screen.width;
        EXPECT_NEAR(entry(matrix, 1, 1), 1.0f / (0.75f * std::tan(30.0f * degrees)), 1e-4f);
        EXPECT_FLOAT_EQ(entry(matrix, 2, 2), -1.001955f);
        EXPECT_FLOAT_EQ(entry(matrix, 3, 2), -4.00391f);
        EXPECT_FLOAT_EQ(entry(matrix, 2, 3), -1.0f);
        EXPECT_FLOAT_EQ(entry(matrix, 3, 3), 0.0f);
    }
    graphics->setViewport(0, 0, 800, 600, true);
    Matrix4 matrix;
    graphics->buildPerspectiveMatrix(matrix, 1.0f);
    EXPECT_NEAR(entry(matrix, 0, 0), 1.732f, 1e-3f);
    EXPECT_NEAR(entry(matrix, 1, 1), 2.309f, 1e-3f);
}

// The camera's forward, left and up axes become GL's -z, -x and +y, around the camera position.
TEST_F(RendererFixture, ViewMatrixTurnsTheCameraAxesIntoEyeAxes)
{
    graphics->cameraPosition = {10.0f, 20.0f, 30.0f};
    graphics->cameraRotation = Matrix3(); // forward +x, left +y, up +z
    graphics->buildViewMatrix();
    const struct
    {
        Vector3 point;
        Vector3 eye;
    } cases[] = {{{11, 20, 30}, {0, 0, -1}}, {{10, 21, 30}, {-1, 0, 0}}, {{10, 20, 31}, {0, 1, 0}}, {{10, 20, 30}, {0, 0, 0}}};
    for (const auto& c : cases)
    {
        const Vector3 eye = transformPoint(graphics->getViewMatrix(), c.point);
        EXPECT_NEAR(eye.x, c.eye.x, 1e-5f);
        EXPECT_NEAR(eye.y, c.eye.y, 1e-5f);
        EXPECT_NEAR(eye.z, c.eye.z, 1e-5f);
    }
}

// Whatever the object's rotation and place, its flattened geometry lies on the ground plane
// z = 0.1, on the line through the point and the light point (Lx, Ly, -Lz).
TEST_F(RendererFixture, ShadowMatrixFlattensOntoTheGround)
{
    graphics->buildViewMatrix(); // camera at the origin with the identity frame
    Matrix3 rotation;
    rotation.setRow(0, {0, 1, 0});
    rotation.setRow(1, {-1, 0, 0});
    const Vector3 position{3.0f, -2.0f, 1.0f};
    const Vector3 light{5.0f, 4.0f, 20.0f};
    Matrix4 shadow;
    Vector3 direction;
    graphics->buildShadowMatrix(rotation, position, direction, light, shadow);
    const Vector3 lightPoint{5.0f, 4.0f, -20.0f};
    for (const Vector3& local : {Vector3{0, 0, 0}, Vector3{1, 2, 3}, Vector3{-2, 0.5f, 4}})
    {
        // The view is identity up to the axis change; undo it: eye (x, y, z) = world (-y, z, -x).
        const Vector3 eye = transformPoint(shadow, local);
        const Vector3 world{-eye.z, -eye.x, eye.y};
        EXPECT_NEAR(world.z, 0.1f, 1e-4f);
        const Vector3 point = position + rotation.row(0) * local.x + rotation.row(1) * local.y + rotation.row(2) * local.z;
        const Vector3 toPoint = point - lightPoint;
        const Vector3 toShadow = world - lightPoint;
        const Vector3 across = toPoint.cross(toShadow);
        EXPECT_NEAR(across.length(), 0.0f, 1e-2f);
    }
    EXPECT_NEAR(direction.length(), 1.0f, 1e-5f);
}

TEST(PlaneTest, PlanesAndBoxes)
{
    const Plane ground = planeFromPoints({0, 1, 0.1f}, {1, 0, 0.1f}, {0, 0, 0.1f});
    EXPECT_FLOAT_EQ(ground.normal.x, 0.0f);
    EXPECT_FLOAT_EQ(ground.normal.y, 0.0f);
    EXPECT_FLOAT_EQ(ground.normal.z, 1.0f);
    EXPECT_FLOAT_EQ(ground.d, 0.1f);
    EXPECT_TRUE(isPointInFront(ground, {5, 5, 0.2f}));
    EXPECT_FALSE(isPointInFront(ground, {5, 5, 0.1f})); // on the plane is not in front
    EXPECT_TRUE(isBoxInFront(ground, {0, 0, 1}, {1, 1, 2}));
    EXPECT_FALSE(isBoxInFront(ground, {0, 0, -1}, {1, 1, 2})); // straddles
    const Plane side = planeFromVectors({1, 0, 0}, {0, 0, 1}, {0, 3, 0});
    EXPECT_FLOAT_EQ(side.normal.y, -1.0f);
    EXPECT_FLOAT_EQ(side.d, -3.0f);
}

// A camera at the origin looking along +x: what lies ahead is kept, what lies behind or beyond a
// side is culled; tile culling follows r_CullTiles (0 never, 1 the sphere, else the box).
TEST_F(RendererFixture, FrustumCulling)
{
    graphics->setViewport(0, 0, 800, 600, true);
    graphics->buildFrustumPlanes(false, 1.0f);
    ASSERT_EQ(graphics->getFrustumPlanes().size(), 4u);
    EXPECT_FALSE(graphics->isSphereOutside({100, 0, 0}, 1));
    EXPECT_TRUE(graphics->isSphereOutside({-100, 0, 0}, 1));
    EXPECT_TRUE(graphics->isSphereOutside({10, 100, 0}, 1)); // far to the left of a 30-degree half angle
    EXPECT_FALSE(graphics->isSphereOutside({10, 100, 0}, 100));
    // A box reaching across the left side plane is not outside it.
    EXPECT_FALSE(graphics->isBoxOutside({10, 0, -1}, {20, 100, 1}));
    EXPECT_TRUE(graphics->isBoxOutside({10, 50, -1}, {20, 100, 1}));

    // Overhead: a box of 640 x 480 across at zoom 1, around the camera's line of sight.
    graphics->buildFrustumPlanes(true, 1.0f);
    EXPECT_FALSE(graphics->isSphereOutside({0, 310, 230}, 1));
    EXPECT_TRUE(graphics->isSphereOutside({0, 330, 0}, 1));
    EXPECT_TRUE(graphics->isSphereOutside({0, 0, -250}, 1));

    graphics->buildFrustumPlanes(false, 1.0f);
    const Vector3 behindMin{-20, -1, -1};
    const Vector3 behindMax{-10, 1, 1};
    set("r_CullTiles", "0");
    EXPECT_FALSE(graphics->isTileBlockCulled(behindMin, behindMax));
    set("r_CullTiles", "1");
    EXPECT_TRUE(graphics->isTileBlockCulled(behindMin, behindMax));
    set("r_CullTiles", "2");
    EXPECT_TRUE(graphics->isTileBlockCulled(behindMin, behindMax));
    EXPECT_FALSE(graphics->isTileBlockCulled({10, -1, -1}, {20, 1, 1}));
}
