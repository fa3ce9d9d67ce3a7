// The camera: the eye's offset from the local player in each view mode, the zoom and its limits,
// the projections the views load, and the camera's questions.
#include "graphics/render/GraphicsSystem.h"

#include "tests/graphics/render/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using testing_support::glCall;

namespace
{
using CameraTest = SceneFixture<>;

// normalise(dx, dy, -z) x -distance, in double precision.
Vector3 offsetOf(double dx, double dy, double z, double distance)
{
    const double length = std::sqrt(dx * dx + dy * dy + z * z);
    return {static_cast<float>(-dx / length * distance), static_cast<float>(-dy / length * distance),
            static_cast<float>(z / length * distance)};
}

void cameraExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& label)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << label;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << label;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << label;
}
}

// The eye's offset from the target, one row per view mode; the perspective and follow views move
// between their close and far offsets with the zoom fraction t = (1.15 - 0.3) / (2.0 - 0.3) = 0.5.
TEST_F(CameraTest, EyeOffsetOfEachViewMode)
{
    set("zoomMin", "0.3");
    set("zoomMax", "2.0");
    graphics->setZoom(1.15f);
    EXPECT_NEAR(graphics->getZoomFraction(), 0.5f, 1e-6f);
    placePlayer(40.0f, 60.0f);
    client.player.facing = 90.0f; // facing +y
    const double h = 0.70710678;
    const Vector3 defaultOffset = offsetOf(-h, h, 1.0, 1000.0);
    const Vector3 closePerspective = offsetOf(-h, h, 0.7, 400.0);
    const Vector3 farPerspective = offsetOf(-h, h, 1.4, 700.0);
    const Vector3 closeFollow = offsetOf(0.0, 1.0, 0.7, 400.0);
    const Vector3 farFollow = offsetOf(0.0, 1.0, 1.4, 700.0);
    const struct
    {
        const char* label;
        const char* follow;
        const char* overhead;
        const char* perspective;
        bool fixed;
        Vector3 offset;
    } rows[] = {
        {"default", "0", "0", "0", false, defaultOffset},
        {"overhead", "0", "1", "0", false, offsetOf(-h, h, 100.0, 1000.0)},
        {"perspective", "0", "0", "1", false, (closePerspective + farPerspective) * 0.5f},
        {"follow", "1", "1", "1", false, (closeFollow + farFollow) * 0.5f},
        {"fixed offset wins", "1", "1", "1", true, defaultOffset},
    };
    for (const auto& row : rows)
    {
        set("r_followView", row.follow);
        set("r_overheadView", row.overhead);
        set("r_perspectiveView", row.perspective);
        graphics->acquireGLContext();
        graphics->setProjection(1.0f, false, row.fixed);
        graphics->releaseGLContext();
        EXPECT_EQ(graphics->viewZone.zone, 0) << row.label;
        EXPECT_EQ(graphics->viewZone.x, 40.0f) << row.label;
        const Vector3 offset = graphics->cameraPosition - Vector3{40.0f, 60.0f, 0.0f};
        cameraExpectNear(offset, row.offset, 0.01f, row.label);
        // The camera looks from the eye at the target.
        Vector3 towards = row.offset * -1.0f;
        towards.normalize();
        cameraExpectNear(graphics->getCameraAxes().row(0), towards, 1e-4f, row.label);
    }
}

// Shake moves the target and the eye alike; outside a game the camera looks at the origin of no
// zone.
TEST_F(CameraTest, ShakeAndNoGame)
{
    graphics->shakeOffset = {1.0f, -2.0f, 3.0f};
    placePlayer(10.0f, 10.0f);
    graphics->acquireGLContext();
    graphics->setProjection(1.0f, true, false);
    EXPECT_EQ(graphics->viewZone.x, 11.0f);
    EXPECT_EQ(graphics->viewZone.y, 8.0f);
    const Vector3 offset = graphics->cameraPosition - Vector3{11.0f, 8.0f, 3.0f};
    const double h = 0.70710678;
    cameraExpectNear(offset, offsetOf(-h, h, 1.0, 1000.0) + Vector3{1.0f, -2.0f, 3.0f}, 0.01f, "shaken eye");
    EXPECT_GE(recorder.find(glCall("Clear", GLbitfield(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT))), 0);

    graphics->shakeOffset = {};
    client.hasPlayer = false;
    graphics->setProjection(1.0f, false, false);
    graphics->releaseGLContext();
    EXPECT_EQ(graphics->viewZone.zone, -1);
    EXPECT_EQ(graphics->viewZone.x, 0.0f);
    EXPECT_EQ(graphics->viewZone.y, 0.0f);
}

// A reset camera (a new character, a new world) forgets the last game's view and its shake: it is
// the camera of no game, before any frame places it.
TEST_F(CameraTest, AResetCameraIsTheViewOfNoGame)
{
    client.hasPlayer = false;
    graphics->acquireGLContext();
    graphics->setProjection(1.0f, false, false);
    const WorldPosition noGameZone = graphics->viewZone;
    const Vector3 noGameEye = graphics->cameraPosition;
    const Matrix3 noGameAxes = graphics->getCameraAxes();

    client.hasPlayer = true;
    placePlayer(30.0f, 50.0f);
    graphics->setShakeOffsets(1.0f, -2.0f, 3.0f);
    graphics->setProjection(1.0f, false, false);
    graphics->releaseGLContext();
    ASSERT_EQ(graphics->viewZone.x, 31.0f);

    graphics->resetCamera();
    EXPECT_EQ(graphics->shakeOffset, Vector3{});
    EXPECT_EQ(graphics->viewZone.zone, noGameZone.zone);
    EXPECT_EQ(graphics->viewZone.x, noGameZone.x);
    EXPECT_EQ(graphics->viewZone.y, noGameZone.y);
    cameraExpectNear(graphics->cameraPosition, noGameEye, 0.01f, "eye");
    for (int row = 0; row < 3; ++row)
        cameraExpectNear(graphics->getCameraAxes().row(row), noGameAxes.row(row), 1e-4f, "axis " + std::to_string(row));
}

// The limits are clamped and written back; the zoom stays inside them.
TEST_F(CameraTest, ZoomLimits)
{
    const struct
    {
        const char* minimum;
        const char* maximum;
        float request;
        float zoomMin;
        float zoomMax;
        float zoom;
    } rows[] = {
        {"0.3", "2.0", 0.2f, 0.3f, 2.0f, 0.3f},
        {"0.3", "2.0", 2.5f, 0.3f, 2.0f, 2.0f},
        {"0.05", "5", 4.0f, 0.1f, 3.0f, 3.0f},
        {"1.5", "0.5", 0.7f, 1.0f, 1.0f, 1.0f},
    };
    for (const auto& row : rows)
    {
        set("zoomMin", row.minimum);
        set("zoomMax", row.maximum);
        graphics->setZoom(row.request);
        EXPECT_FLOAT_EQ(g_userVarSystem->getFloat("zoomMin"), row.zoomMin) << row.minimum;
        EXPECT_FLOAT_EQ(g_userVarSystem->getFloat("zoomMax"), row.zoomMax) << row.maximum;
        EXPECT_FLOAT_EQ(g_userVarSystem->getFloat("zoom"), row.zoom) << row.request;
        EXPECT_FLOAT_EQ(graphics->getZoom(), row.zoom) << row.request;
    }
    EXPECT_EQ(g_userVarSystem->getString("zoom"), "1.000000");
    // Equal limits make the far view.
    EXPECT_EQ(graphics->getZoomFraction(), 1.0f);
}

// The orthographic volume and the perspective field widen on a screen wider than 1.4.
TEST_F(CameraTest, ProjectionsWidenOnWideScreens)
{
    placePlayer(0.0f, 0.0f);
    const struct
    {
        float width;
        float height;
        double halfWidth;
    } rows[] = {{1920.0f, 1080.0f, 320.0 * 1.7777778 / 1.3333334}, {1280.0f, 1024.0f, 320.0}};
    for (const auto& row : rows)
    {
        graphics->setViewport(0.0f, 0.0f, row.width, row.height, true);
        recorder.clear();
        graphics->acquireGLContext();
        graphics->setProjection(1.0f, false, false);
        graphics->releaseGLContext();
        const auto calls = recorder.calls();
        const auto ortho = std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("Ortho(", 0) == 0; });
        ASSERT_NE(ortho, calls.end());
        double left = 0.0;
        ASSERT_EQ(std::sscanf(ortho->c_str(), "Ortho(%lf", &left), 1);
        EXPECT_NEAR(-left, row.halfWidth, 0.01) << row.width;
    }
}

// A point whose horizontal direction from the eye points away from the target's is behind.
TEST_F(CameraTest, BehindTheCamera)
{
    placePlayer(100.0f, 100.0f);
    graphics->acquireGLContext();
    graphics->setProjection(1.0f, false, false);
    graphics->releaseGLContext();
    // The eye stands 500 units towards +x, -y of the target.
    EXPECT_FALSE(graphics->isBehindCamera({0, 100.0f, 100.0f, 0.0f, true}));
    EXPECT_FALSE(graphics->isBehindCamera({0, 0.0f, 200.0f, 0.0f, true}));
    EXPECT_TRUE(graphics->isBehindCamera({0, 700.0f, -500.0f, 0.0f, true}));
    // The target projects to the middle of the virtual screen.
    const Vector2 middle = graphics->projectToScreen({100.0f, 100.0f, 0.0f});
    EXPECT_NEAR(middle.x, 320.0f, 1e-3f);
    EXPECT_NEAR(middle.y, 240.0f, 1e-3f);
}

// The client's projection and its click on the ground land where the renderer draws, in the flat
// and the perspective view, zoomed in, at 1 and at the farthest zoom, on a 4:3 and a wide screen:
// what the client labels and picks is the drawn thing, and a click in space goes to the ground
// point under the pointer.
TEST_F(CameraTest, TheClientProjectsWhereTheSceneIsDrawn)
{
    set("zoomMin", "0.1");
    set("zoomMax", "3");
    placePlayer(200.0f, -150.0f);
    const struct
    {
        float width;
        float height;
    } screens[] = {{640.0f, 480.0f}, {1280.0f, 720.0f}};
    const float zooms[] = {0.4f, 1.0f, 3.0f};
    // Offsets from the ship, on the ground and above it.
    const Vector3 offsets[] = {{0.0f, 0.0f, 0.0f},   {60.0f, -25.0f, 0.0f}, {-40.0f, -70.0f, 0.0f},
                               {90.0f, 80.0f, 0.0f}, {30.0f, 45.0f, 25.0f}, {-15.0f, 20.0f, 60.0f}};
    for (const auto& screen : screens)
        for (const bool perspective : {false, true})
            for (const float zoom : zooms)
            {
                graphics->setViewport(0.0f, 0.0f, screen.width, screen.height, true);
                set("r_perspectiveView", perspective ? "1" : "0");
                graphics->setZoom(zoom);
                graphics->acquireGLContext();
                graphics->setProjection(perspective ? 1.0f : zoom, false, false);
                graphics->releaseGLContext();
                for (const Vector3& offset : offsets)
                {
                    const WorldPosition3D point{0, 200.0f + offset.x, -150.0f + offset.y, offset.z, true};
                    const std::string label = std::to_string(screen.width) + (perspective ? " perspective" : " flat") +
                                              " zoom " + std::to_string(zoom) + " offset " +
                                              std::to_string(offset.x) + "," + std::to_string(offset.y) + "," +
                                              std::to_string(offset.z);
                    const Vector2 drawn = graphics->projectPosition(point);
                    const Vector2 projected = client.projectPosition(point, true);
                    EXPECT_NEAR(projected.x, drawn.x, 0.02f) << label;
                    EXPECT_NEAR(projected.y, drawn.y, 0.02f) << label;
                    if (offset.z != 0.0f)
                        continue;
                    const WorldPosition clicked = client.screenToWorld(drawn.x, drawn.y, false);
                    EXPECT_NEAR(clicked.x, point.x, 0.05f) << label;
                    EXPECT_NEAR(clicked.y, point.y, 0.05f) << label;
                }
            }
}

// The default flat view looks down at 45 degrees: at zoom 1 on a 4:3 screen a ground offset along
// the screen's x axis keeps its length, one along its vertical and a height show at sqrt(1/2) of
// theirs. (100, 0) from the ship lies 100 sqrt(1/2) right and 50 below the centre; 100 up, 70.71
// above it.
TEST_F(CameraTest, TheFlatViewShrinksTheVerticalBySqrtHalf)
{
    placePlayer(0.0f, 0.0f);
    const struct
    {
        Vector3 point;
        float x;
        float y;
    } rows[] = {
        {{100.0f, 0.0f, 0.0f}, 390.7107f, 290.0f},
        {{-50.0f, 50.0f, 0.0f}, 320.0f, 240.0f - 50.0f},
        {{0.0f, 0.0f, 100.0f}, 320.0f, 169.2893f},
    };
    for (const auto& row : rows)
    {
        const Vector2 screen = client.projectPosition({0, row.point.x, row.point.y, row.point.z, true}, true);
        EXPECT_NEAR(screen.x, row.x, 0.01f) << row.point.x << "," << row.point.y << "," << row.point.z;
        EXPECT_NEAR(screen.y, row.y, 0.01f) << row.point.x << "," << row.point.y << "," << row.point.z;
    }
}
