// View matrices and culling: the projections, the view matrix with its fixed axis change, object
// and shadow matrices, the frustum planes and the culling tests. Matrices are kept column-major,
// as GL loads them; Matrix4::multiply(out, a, b) then gives the product a x b.
#include "graphics/render/GraphicsSystem.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float degreesToRadians = std::numbers::pi_v<float> / 180.0f;
// Screens wider than this widen the horizontal field instead of cutting the vertical one.
constexpr float wideAspect = 1.4f;
// Dividing by this compares a screen with a 4:3 one: 1920 x 1080 has aspect 1.778, and 1.778 /
// 1.333 widens by 1.333.
constexpr float fourByThree = 1.3333334f;

float& entry(Matrix4& matrix, int column, int row)
{
    // Four entries a column, so column 3, row 2 is m[14]; the translation fills m[12] to m[14].
    return matrix.m[static_cast<size_t>(column * 4 + row)];
}

// The camera's forward, left and up axes become GL's -z, -x and +y.
Matrix4 makeAxisChange()
{
    Matrix4 change;
    // Read the list in fours, one column each: the first sends camera x (forward) to (0, 0, -1).
    change.m = {0, 0, -1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    return change;
}

const Matrix4 axisChange = makeAxisChange();

// A column-major 4 x 4 with the object's axes (the rows of its rotation) as its first three
// columns and its position as the translation.
Matrix4 objectTransform(const Matrix3& rotation, const Vector3& position)
{
    // Rows become columns, so the object's local point (1, 0, 0) lands at position +
    // rotation.row(0). viewMatrixFor lays the rows out the other way, since it needs the inverse.
    Matrix4 object;
    for (int axis = 0; axis < 3; ++axis)
    {
        const Vector3 row = rotation.row(axis);
        entry(object, axis, 0) = row.x;
        entry(object, axis, 1) = row.y;
        entry(object, axis, 2) = row.z;
        entry(object, axis, 3) = 0.0f;
    }
    entry(object, 3, 0) = position.x;
    entry(object, 3, 1) = position.y;
    entry(object, 3, 2) = position.z;
    entry(object, 3, 3) = 1.0f;
    return object;
}
}

float GraphicsSystem::aspectWidening() const
{
    const float screenWidth = static_cast<float>(getScreenWidth());
    const float screenHeight = static_cast<float>(getScreenHeight());
    // A window without height would divide by zero below; it counts as not widened.
    if (screenHeight <= 0.0f)
        return 1.0f;
    const float aspect = screenWidth / screenHeight;
    // The factor steps rather than grows from 1: aspect 1.4 still gives 1, while just above it the
    // result is about 1.05.
    return aspect > wideAspect ? aspect / fourByThree : 1.0f;
}

// Sets the unit view directions and camera offsets for the close and far views. The Z arguments
// are slopes against a horizontal part of length 1, which is why the diagonal is normalized first.
// With farZ 1 and farDist 100 the direction is (-0.5, 0.5, -0.707) and the offset (50, -50, 70.7):
// back along the line of sight, above the target.
void GraphicsSystem::computeCameraOffsets(float closeDist, float closeZ, float farDist, float farZ)
{
    Vector3 diagonal{-1.0f, 1.0f, 0.0f};
    diagonal.normalize();
    farDirection = {diagonal.x, diagonal.y, -farZ};
    farDirection.normalize();
    farCameraOffset = farDirection * -farDist;
    closeDirection = {diagonal.x, diagonal.y, -closeZ};
    closeDirection.normalize();
    closeCameraOffset = closeDirection * -closeDist;
}

// The widening multiplies the angle, not its tangent. With a field of 90 and widening 1, the first
// two diagonal entries are 1 and 1.333; with widening 1.333 the horizontal field becomes 120
// degrees and the vertical entry stays. The widened field has to stay below 180 degrees, where the
// tangent of its half breaks down.
void GraphicsSystem::buildPerspectiveMatrix(Matrix4& out, float zoomValue) const
{
    const float fieldOfView = var(RenderVar::Fov).getFloat() * zoomValue;
    const float widening = aspectWidening();
    // Five entries are set below; the others must be zero whatever out held before.
    out.m.fill(0.0f);
    // Near 2 and far 2048; the vertical extent is three quarters of the unwidened horizontal one.
    entry(out, 0, 0) = 1.0f / std::tan(widening * fieldOfView / 2.0f * degreesToRadians);
    entry(out, 1, 1) = 1.0f / (0.75f * std::tan(fieldOfView / 2.0f * degreesToRadians));
    // Depth terms for near 2 and far 2048: -(2048 + 2) / (2048 - 2) here and -2 x 2048 x 2 / (2048
    // - 2) in the next line. A change of either distance changes both numbers, and the Ortho call
    // in setOverheadProjection repeats the distances.
    entry(out, 2, 2) = -1.001955f;
    entry(out, 3, 2) = -4.00391f;
    // Copies -z into w, so that GL's division by w shrinks things with distance.
    entry(out, 2, 3) = -1.0f;
}

// Also refreshes the camera offsets from their render variables, so a change to those takes effect
// here. It keeps the matrix in projectionMatrix and leaves GL in modelview mode.
void GraphicsSystem::setPerspectiveProjection(float zoomValue)
{
    computeCameraOffsets(var(RenderVar::ViewCloseDist).getFloat(), var(RenderVar::ViewCloseZ).getFloat(),
                         var(RenderVar::ViewFarDist).getFloat(), var(RenderVar::ViewFarZ).getFloat());
    buildPerspectiveMatrix(projectionMatrix, zoomValue);
    g_gl.MatrixMode(GL_PROJECTION);
    g_gl.LoadMatrixf(projectionMatrix.m.data());
    g_gl.MatrixMode(GL_MODELVIEW);
}

// At zoom 1 the view covers 640 x 480 world units, more in width on a wide screen. The matrix goes
// straight to GL; projectionMatrix keeps the last perspective one.
void GraphicsSystem::setOverheadProjection(float zoomValue)
{
    const double halfWidth = 320.0 * zoomValue * aspectWidening();
    const double halfHeight = 240.0 * zoomValue;
    g_gl.MatrixMode(GL_PROJECTION);
    g_gl.LoadIdentity();
    g_gl.Ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, 2.0, 2048.0);
    g_gl.MatrixMode(GL_MODELVIEW);
}

// Builds the inverse of the camera's placement: each camera coordinate is an axis row dotted with
// (point - eye). With an identity rotation and the eye at (10, 0, 0), the point (15, 0, 0) becomes
// (5, 0, 0), and (0, 0, -5) after the axis change.
Matrix4 GraphicsSystem::viewMatrixFor(const Matrix3& rotation, const Vector3& eye)
{
    Matrix4 camera;
    for (int axis = 0; axis < 3; ++axis)
    {
        const Vector3 row = rotation.row(axis);
        entry(camera, 0, axis) = row.x;
        entry(camera, 1, axis) = row.y;
        entry(camera, 2, axis) = row.z;
        entry(camera, 3, axis) = -row.dot(eye);
    }
    entry(camera, 0, 3) = 0.0f;
    entry(camera, 1, 3) = 0.0f;
    entry(camera, 2, 3) = 0.0f;
    entry(camera, 3, 3) = 1.0f;
    Matrix4 view;
    // The axis change is the left factor so that it acts last, on camera coordinates.
    Matrix4::multiply(view, axisChange, camera);
    return view;
}

void GraphicsSystem::buildViewMatrix()
{
    viewMatrix = viewMatrixFor(cameraRotation, cameraPosition);
}

// Uses the stored viewMatrix, so buildViewMatrix must have run for the current camera first.
void GraphicsSystem::buildObjectMatrix(const Matrix3& rotation, Matrix4& out, const Vector3& position) const
{
    Matrix4::multiply(out, viewMatrix, objectTransform(rotation, position));
}

// The planar projection (P . L) I - L (x) P flattens world points onto the ground plane z = 0.1
// along the line from the light; it acts between the object's transform and the view.
void GraphicsSystem::buildShadowMatrix(const Matrix3& rotation, const Vector3& position, Vector3& lightDirection,
                                       const Vector3& light, Matrix4& out) const
{
    const Plane ground = planeFromPoints({0.0f, 1.0f, 0.1f}, {1.0f, 0.0f, 0.1f}, {0.0f, 0.0f, 0.1f});
    const float plane[4] = {ground.normal.x, ground.normal.y, -ground.normal.z, ground.d};
    const float lightPoint[4] = {light.x, light.y, -light.z, 1.0f};
    float dot = 0.0f;
    for (int i = 0; i < 4; ++i)
        dot += plane[i] * lightPoint[i];
    Matrix4 flatten;
    // The bottom row varies with the point, so the flattened w is not 1; the projection is
    // complete after the division by w.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            entry(flatten, column, row) = (row == column ? dot : 0.0f) - lightPoint[row] * plane[column];
    // An output for the caller: the unit vector from the object towards the light. The matrix does
    // not use it.
    lightDirection = light - position;
    lightDirection.normalize();
    Matrix4 flattened;
    Matrix4::multiply(flattened, flatten, objectTransform(rotation, position));
    Matrix4::multiply(out, viewMatrix, flattened);
}

// Builds four side planes whose normals point out of the view, the sign the culling tests expect.
// There is no near or far plane. The list is rebuilt from the current camera, so call this after
// the camera or zoom changes and before culling.
void GraphicsSystem::buildFrustumPlanes(bool overhead, float zoomValue)
{
    const Vector3 forward = cameraRotation.row(0);
    const Vector3 right = cameraRotation.row(1) * -1.0f;
    const Vector3 up = cameraRotation.row(2);
    const float widening = aspectWidening();
    frustumPlanes.clear();
    if (overhead)
    {
        // The same half extents as in setOverheadProjection; the two must change together or
        // visible objects get culled.
        const float halfWidth = zoomValue * 320.0f * widening;
        const float halfHeight = zoomValue * 240.0f;
        // Opposite sides take the two vectors in swapped order, which turns the normal round so
        // that both face outwards.
        frustumPlanes.push_back(planeFromVectors(forward, up, cameraPosition + right * halfWidth));
        frustumPlanes.push_back(planeFromVectors(up, forward, cameraPosition - right * halfWidth));
        frustumPlanes.push_back(planeFromVectors(right, forward, cameraPosition + up * halfHeight));
        frustumPlanes.push_back(planeFromVectors(forward, right, cameraPosition - up * halfHeight));
        return;
    }
    const float fieldOfView = var(RenderVar::Fov).getFloat() * zoomValue;
    const float h = fieldOfView * widening / 2.0f * degreesToRadians;
    const float v = fieldOfView / 2.0f * degreesToRadians;
    // Each normal is perpendicular to its edge of the view: the right edge runs along forward cos
    // h + right sin h, whose dot product with the first normal is 0. The -forward part also puts a
    // point straight behind the camera outside.
    const Vector3 normals[4] = {
        right * std::cos(h) - forward * std::sin(h),
        (right * std::cos(h) + forward * std::sin(h)) * -1.0f,
        up * std::cos(v) - forward * std::sin(v),
        (up * std::cos(v) + forward * std::sin(v)) * -1.0f,
    };
    for (Vector3 normal : normals)
    {
        normal.normalize();
        // All four planes pass through the eye, so it gives each its d.
        frustumPlanes.push_back({normal, normal.dot(cameraPosition)});
    }
}

Vector3 GraphicsSystem::toRenderPosition(const WorldPosition3D& position) const
{
    WorldPosition3D converted = position;
    // A negative zone means there is no view zone to convert to, and the coordinates pass through
    // unchanged.
    if (viewZone.zone >= 0)
        converted.convertToZone(viewZone.zone);
    return {converted.x, converted.y, converted.z};
}

// True when the whole sphere lies beyond one plane: a centre 12 outside with radius 10 is culled,
// one 10 outside just touches and stays. False does not prove it visible, as a sphere near a
// corner may pass all four tests. An empty plane list culls nothing.
bool GraphicsSystem::isSphereOutside(const Vector3& centre, float radius) const
{
    for (const Plane& plane : frustumPlanes)
        if (plane.normal.dot(centre) - plane.d - radius > 0.0f)
            return true;
    return false;
}

bool GraphicsSystem::isBoxOutside(const Vector3& minimum, const Vector3& maximum) const
{
    for (const Plane& plane : frustumPlanes)
        if (isBoxInFront(plane, minimum, maximum))
            return true;
    return false;
}

// Mode 0 culls nothing, mode 1 tests a sphere of fixed radius around the block's centre, and other
// values test the box. The sphere has to reach the block's corners, or blocks at the screen edge
// vanish while still partly in view.
bool GraphicsSystem::isTileBlockCulled(const Vector3& minimum, const Vector3& maximum) const
{
    const int mode = var(RenderVar::CullTiles).getInt();
    if (mode == 0)
        return false;
    if (mode == 1)
        return isSphereOutside((minimum + maximum) * 0.5f, tileCullRadius);
    return isBoxOutside(minimum, maximum);
}
