// The camera: where the eye stands for the scene in each view mode, the view it gives, the zoom
// with its limits, and the small questions the scene asks of the camera.
#include "graphics/render/GraphicsSystem.h"

#include "core/StringUtil.h"
#include "core/VectorMath.h"
#include "model/EntityBase.h"
#include "net/ClientSystem.h"
#include "tools/EditorServices.h"
#include "ui/framework/UIServices.h"

#include <algorithm>
#include <array>

namespace
{
bool readFloat(const UserVarRef& variable, float& out)
{
    if (!variable.isReady(true))
        return false;
    out = variable.getFloat();
    return true;
}

// The follow view's fixed offsets: not the perspective view's user variables.
constexpr float followFarZ = 1.4f;
constexpr float followFarDistance = 700.0f;
constexpr float followCloseZ = 0.7f;
constexpr float followCloseDistance = 400.0f;
}

Vector3 GraphicsSystem::viewOffset(float dx, float dy, float z, float distance)
{
    Vector3 direction{dx, dy, -z};
    direction.normalize();
    return direction * -distance;
}

void GraphicsSystem::placeSceneCamera(bool useFixedOffset, WorldPosition3D& eye, WorldPosition3D& target,
                                      Vector3& offset) const
{
    // The target: where the local player is seen, else the origin of no zone.
    const WorldPosition view = g_clientSystem ? g_clientSystem->getViewPosition() : WorldPosition{};
    target = WorldPosition3D{};
    target.zone = view.zone;
    if (view.zone >= 0)
    {
        target.x = view.x;
        target.y = view.y;
    }
    target.x += shakeOffset.x;
    target.y += shakeOffset.y;
    target.z = shakeOffset.z;
    target.wrapToZone();

    const float t = getZoomFraction();
    const EntityBase* player = g_clientSystem && view.zone >= 0 ? g_clientSystem->getLocalPlayerEntity() : nullptr;
    offset = defaultOffset;
    if (useFixedOffset)
        offset = defaultOffset;
    else if (var(RenderVar::FollowView).getBool() && player)
    {
        Vector2 facing;
        player->getFacingVector(facing);
        const Vector3 far = viewOffset(facing.x, facing.y, followFarZ, followFarDistance);
        const Vector3 close = viewOffset(facing.x, facing.y, followCloseZ, followCloseDistance);
        offset = close + (far - close) * t;
    }
    else if (var(RenderVar::OverheadView).getBool())
        offset = overheadOffset;
    else if (var(RenderVar::PerspectiveView).getBool())
        offset = closeCameraOffset + (farCameraOffset - closeCameraOffset) * t;

    eye = WorldPosition3D::offsetCopy(WorldPosition3D::offsetCopy(target, offset), shakeOffset);
}

void GraphicsSystem::setProjection(float scale, bool clear, bool useFixedOffset)
{
    WorldPosition3D eye;
    WorldPosition3D target;
    Vector3 offset;
    placeSceneCamera(useFixedOffset, eye, target, offset);
    setModelView(eye, target, scale, useFixedOffset);
    if (clear)
        g_gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

CameraFacts GraphicsSystem::getCameraFacts() const
{
    // The client asks for every corner of every entity it picks or labels, so the facts are kept
    // while what they follow from stays the same: the renderer, the view position and the
    // player's facing, the shake, the zoom and its limits, the view modes, the field of view, the
    // perspective offsets, the viewport and the screen.
    struct Kept
    {
        const GraphicsSystem* renderer = nullptr;
        std::array<float, 27> inputs{};
        CameraFacts facts;
    };
    static Kept kept;
    const WorldPosition view = g_clientSystem ? g_clientSystem->getViewPosition() : WorldPosition{};
    Vector2 facing;
    if (var(RenderVar::FollowView).getBool() && view.zone >= 0 && g_clientSystem)
        if (const EntityBase* player = g_clientSystem->getLocalPlayerEntity())
            player->getFacingVector(facing);
    const std::array<float, 27> inputs{static_cast<float>(view.zone),
                                       view.x,
                                       view.y,
                                       facing.x,
                                       facing.y,
                                       shakeOffset.x,
                                       shakeOffset.y,
                                       shakeOffset.z,
                                       zoom,
                                       var(RenderVar::ZoomMin).getFloat(),
                                       var(RenderVar::ZoomMax).getFloat(),
                                       var(RenderVar::PerspectiveView).getBool() ? 1.0f : 0.0f,
                                       var(RenderVar::FollowView).getBool() ? 1.0f : 0.0f,
                                       var(RenderVar::OverheadView).getBool() ? 1.0f : 0.0f,
                                       var(RenderVar::Fov).getFloat(),
                                       closeCameraOffset.x,
                                       closeCameraOffset.y,
                                       closeCameraOffset.z,
                                       farCameraOffset.x,
                                       farCameraOffset.y,
                                       farCameraOffset.z,
                                       viewportX,
                                       viewportY,
                                       viewportWidth,
                                       viewportHeight,
                                       static_cast<float>(getScreenWidth()),
                                       static_cast<float>(getScreenHeight())};
    if (kept.renderer == this && kept.inputs == inputs)
        return kept.facts;

    // The scene's camera as the next frame places it for the view position now, not whatever a
    // model preview or the world map last loaded: what is clicked on is what the scene draws.
    WorldPosition3D eye;
    WorldPosition3D target;
    Vector3 offset;
    placeSceneCamera(false, eye, target, offset);
    WorldPosition3D eyeHere = eye;
    eyeHere.convertToZone(target.zone);
    const EulerAngles angles = directionToAngles(WorldPosition3D::difference(eye, target));

    CameraFacts facts;
    facts.perspective = var(RenderVar::PerspectiveView).getBool();
    facts.zoom = zoom;
    facts.screenWidth = static_cast<float>(getScreenWidth());
    facts.screenHeight = static_cast<float>(getScreenHeight());
    facts.view = viewMatrixFor(Matrix3::fromEulerDegrees(angles.yaw, angles.pitch, 0.0f),
                               {eyeHere.x, eyeHere.y, eyeHere.z});
    buildPerspectiveMatrix(facts.projection, 1.0f);
    facts.viewportX = viewportX;
    facts.viewportY = viewportY;
    facts.viewportWidth = viewportWidth;
    facts.viewportHeight = viewportHeight;
    facts.eye = {target.zone, eyeHere.x, eyeHere.y, eyeHere.z, true};
    // The flat view shows a ground offset along the screen's vertical, and a height, both shrunk
    // by the sine of the camera's downward look (its height over its distance): the client divides
    // both by this factor, the distance over the height (sqrt 2 for the default view's 45 degrees).
    const float distance = offset.length();
    facts.tilt = offset.z > 0.0f && distance > 0.0f ? distance / offset.z : 1.0f;
    kept.renderer = this;
    kept.inputs = inputs;
    kept.facts = facts;
    return facts;
}

void GraphicsSystem::resetCamera()
{
    // The view of no game: the origin of no zone seen from the default offset, without a shake.
    // Nothing is loaded into the context here; the next frame's projection does that.
    shakeOffset = {};
    viewZone = WorldPosition{};
    viewZone.wraps = true;
    cameraPosition = defaultOffset;
    const Vector3 toTarget = defaultOffset * -1.0f;
    const EulerAngles angles = directionToAngles(toTarget);
    cameraRotation = Matrix3::fromEulerDegrees(angles.yaw, angles.pitch, 0.0f);
}

void GraphicsSystem::setModelView(const WorldPosition3D& eye, const WorldPosition3D& target, float scale,
                                  bool forceOrthographic)
{
    viewZone.zone = target.zone;
    viewZone.x = target.x;
    viewZone.y = target.y;
    viewZone.wraps = true;
    WorldPosition3D eyeHere = eye;
    eyeHere.convertToZone(target.zone);
    cameraPosition = {eyeHere.x, eyeHere.y, eyeHere.z};

    const EulerAngles angles = directionToAngles(WorldPosition3D::difference(eye, target));
    cameraRotation = Matrix3::fromEulerDegrees(angles.yaw, angles.pitch, 0.0f);
    buildViewMatrix();
    loadViewMatrix();

    orthographicView = forceOrthographic || !var(RenderVar::PerspectiveView).getBool();
    projectionScale = scale;
    if (orthographicView)
        setOverheadProjection(scale);
    else
        setPerspectiveProjection(scale);
    buildFrustumPlanes(orthographicView, scale);
    glState->setDepthWrite(true);
}

void GraphicsSystem::setZoom(float value)
{
    float zoomMin = 0.0f;
    readFloat(var(RenderVar::ZoomMin), zoomMin);
    zoomMin = std::clamp(zoomMin, 0.1f, 1.0f);
    var(RenderVar::ZoomMin).setString(formatString("%f", static_cast<double>(zoomMin)));

    float zoomMax = 1.0f;
    readFloat(var(RenderVar::ZoomMax), zoomMax);
    zoomMax = std::clamp(zoomMax, 1.0f, 3.0f);
    var(RenderVar::ZoomMax).setString(formatString("%f", static_cast<double>(zoomMax)));

    zoom = value < zoomMin ? zoomMin : (value > zoomMax ? zoomMax : value);
    var(RenderVar::Zoom).setString(formatString("%f", static_cast<double>(zoom)));
    // The frame takes the zoom from the variable when it changes; it is already in place.
    takeChange(RenderVar::Zoom);
}

float GraphicsSystem::getZoomFraction() const
{
    float zoomMin = 0.0f;
    float zoomMax = 0.0f;
    readFloat(var(RenderVar::ZoomMin), zoomMin);
    readFloat(var(RenderVar::ZoomMax), zoomMax);
    const float range = zoomMax - zoomMin;
    return range > 0.0f ? (zoom - zoomMin) / range : 1.0f;
}

bool GraphicsSystem::isBehindCamera(const WorldPosition3D& position) const
{
    WorldPosition3D eye;
    eye.zone = viewZone.zone;
    eye.x = cameraPosition.x;
    eye.y = cameraPosition.y;
    WorldPosition3D target;
    target.zone = viewZone.zone;
    target.x = viewZone.x;
    target.y = viewZone.y;
    const Vector3 toPoint = WorldPosition3D::difference(eye, position);
    const Vector3 toTarget = WorldPosition3D::difference(eye, target);
    return toPoint.x * toTarget.x + toPoint.y * toTarget.y < 0.0f;
}

Vector2 GraphicsSystem::projectPosition(const WorldPosition3D& position) const
{
    return projectToScreen(toRenderPosition(position));
}

Vector2 GraphicsSystem::projectToScreen(const Vector3& renderPosition) const
{
    // Eye coordinates through the view matrix (column-major).
    const auto& v = viewMatrix.m;
    const float p[4] = {renderPosition.x, renderPosition.y, renderPosition.z, 1.0f};
    float eye[4];
    for (int row = 0; row < 4; ++row)
        eye[row] = v[static_cast<size_t>(row)] * p[0] + v[static_cast<size_t>(4 + row)] * p[1] +
                   v[static_cast<size_t>(8 + row)] * p[2] + v[static_cast<size_t>(12 + row)] * p[3];
    float ndcX = 0.0f;
    float ndcY = 0.0f;
    if (orthographicView)
    {
        ndcX = eye[0] / (320.0f * projectionScale * aspectWidening());
        ndcY = eye[1] / (240.0f * projectionScale);
    }
    else
    {
        const auto& m = projectionMatrix.m;
        const float clipX = m[0] * eye[0] + m[4] * eye[1] + m[8] * eye[2] + m[12] * eye[3];
        const float clipY = m[1] * eye[0] + m[5] * eye[1] + m[9] * eye[2] + m[13] * eye[3];
        const float clipW = m[3] * eye[0] + m[7] * eye[1] + m[11] * eye[2] + m[15] * eye[3];
        if (clipW != 0.0f)
        {
            ndcX = clipX / clipW;
            ndcY = clipY / clipW;
        }
    }
    // The inverse of toScreen.
    float divisor = 320.0f;
    const int screenHeight = getScreenHeight();
    if (g_uiServices && g_uiServices->isWidescreenCentered() && screenHeight > 0)
        divisor = static_cast<float>(getScreenWidth()) / static_cast<float>(screenHeight) * 240.0f;
    return {320.0f + ndcX * divisor, 240.0f - ndcY * 240.0f};
}

void GraphicsSystem::resetStateFor2D()
{
    GLStateCache& state = *glState;
    state.setDepthTest(false);
    state.setDepthWrite(false);
    state.setCulling(false, 0);
    state.setAlphaTest(false, 0, 0.0f);
    if (!var(RenderVar::MeasureOverdraw).getBool())
        state.setStencilFunc(false, 0, 0);
    state.setColorWrite(true);
}
