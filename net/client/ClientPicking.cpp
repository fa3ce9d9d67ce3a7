// The mappings between the 640 x 480 virtual screen and the world, for the flat overhead view and
// the perspective camera; the choice of the entity under the pointer; and the small entity queries
// of the client that the UI, the renderer and the client objects use.
#include "net/ClientSystem.h"

#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/DatabaseEntry.h"
#include "core/DatabaseEntryType.h"
#include "core/UserVarSystem.h"
#include "core/input/InputSystem.h"
#include "definitions/GameSettings.h"
#include "tools/EditorServices.h"
#include "ui/framework/UIServices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace
{
constexpr float DegreesPerRadian = 180.0f / std::numbers::pi_v<float>;
constexpr float FourByThree = 1.3333334f;
// The sides of the empty rectangle, and of one that is never hit.
constexpr float NoRect = 10000.0f;

// The widening of a wide screen over 4:3 (A), and the flat view's aspect factor (F).
float wideningOf(const CameraFacts& camera)
{
    // A 1920 x 1080 screen gives 1.7778 / 1.3333 = 1.3333, and a 4:3 screen gives 1. A height of
    // zero also gives 1, which keeps the callers' divisions by this value valid.
    return camera.screenHeight > 0.0f ? camera.screenWidth / camera.screenHeight / FourByThree : 1.0f;
}

// Up to a ratio of 1.4 the factor stays at 1, so a 1280 x 1024 screen (1.25) is not narrowed to
// 0.94. A 16:10 screen gets 1.6 / 1.3333 = 1.2.
float flatAspectOf(const CameraFacts& camera)
{
    return camera.screenHeight > 0.0f && camera.screenWidth / camera.screenHeight > 1.4f ? wideningOf(camera) : 1.0f;
}

// The result is homogeneous and not yet divided: callers divide by element 3 themselves, after
// testing it.
std::array<float, 4> transform(const std::array<float, 4>& point, const Matrix4& matrix)
{
    return Matrix4::transformRow(point, matrix);
}

// An entity without any maximum health does not count as dead, even though its health is 0.
bool isDead(const EntityBase& entity)
{
    return entity.getMaxHealth() >= 1 && entity.health <= 0;
}

bool isEntryOfType(const EntityBase& entity, std::initializer_list<DatabaseEntryType> types)
{
    const DatabaseEntryType type = entity.getEntryType();
    return std::find(types.begin(), types.end(), type) != types.end();
}

bool isItemEntity(const EntityClient& entity)
{
    return entity.isItemEntity() ||
           isEntryOfType(entity, {DatabaseEntryType::Item, DatabaseEntryType::Money, DatabaseEntryType::QuestItem});
}

bool isMonster(const EntityBase& entity)
{
    return isEntryOfType(entity, {DatabaseEntryType::MonsterType});
}

// Zero marks a fully transparent entity, which pickEntityAt never returns. Items rank below
// everything else, so an entity standing on an item is picked before it.
float pickPriority(const EntityClient& entity)
{
    if (entity.getAlpha() <= 0.0f)
        return 0.0f;
    return isItemEntity(entity) ? 0.75f : 1.0f;
}

bool userFlag(const char* name)
{
    return g_userVarSystem && g_userVarSystem->getBool(name);
}
}

// The renderer does not supply widescreenCentered, so it is filled in here from the UI. Code that
// needs the camera should come through this method rather than ask the renderer directly.
CameraFacts ClientSystem::getCamera() const
{
    CameraFacts camera = g_rendererServices ? g_rendererServices->getCameraFacts() : CameraFacts();
    camera.widescreenCentered = g_uiServices && g_uiServices->isWidescreenCentered();
    return camera;
}

// Zone -1 means that there is no view position: outside a game, while the level editor is active
// or without a local player. The offsets of the mappings are then measured from the origin.
WorldPosition ClientSystem::getViewPosition() const
{
    const bool editing = g_levelEditorServices && g_levelEditorServices->isActive();
    if (!inGame || editing || !localPlayer)
        return WorldPosition{-1, 0.0f, 0.0f, true};
    WorldPosition position = localPlayer->getPosition();
    position.wraps = true;
    return position;
}

// Returns the ground offset from the view position to the point under a screen position. The
// perspective camera casts a ray to height 0; the flat view turns and scales the pixel offset. The
// flat branch is the inverse of worldToScreen with zoom applied, so a change to one needs the
// matching change in the other.
Vector2 ClientSystem::getPickRay(float x, float y, bool flat) const
{
    const CameraFacts camera = getCamera();
    const float widening = wideningOf(camera);
    // Both offsets are measured from the screen's centre, with y turned to point up.
    float fx = x - 320.0f;
    const float fy = 240.0f - y;
    if (camera.perspective && !flat)
    {
        Matrix4 viewProjection;
        Matrix4::multiply(viewProjection, camera.projection, camera.view);
        Matrix4 inverse;
        Matrix4::inverse(viewProjection, inverse, 0.001f);
        // Takes out the widening that projectPosition applies about the centre. With a widening of
        // 1.3333, x = 640 becomes 320 / 1.3333 + 320 = 560.
        const float sx = camera.widescreenCentered ? fx / widening + 320.0f : x;
        const float px = sx / 640.0f * camera.viewportWidth;
        // Screen y grows downwards and viewport y upwards, so y = 0 maps to the full viewport
        // height.
        const float py = camera.viewportHeight - camera.viewportHeight * y / 480.0f;
        const float nx = (px - camera.viewportX) / camera.viewportWidth * 2.0f - 1.0f;
        const float ny = (py - camera.viewportY) / camera.viewportHeight * 2.0f - 1.0f;
        // The same pixel at depths -1 and 1 gives two world points, and the line through them is
        // the pick ray.
        const std::array<float, 4> nearPoint = transform({nx, ny, -1.0f, 1.0f}, inverse);
        const std::array<float, 4> farPoint = transform({nx, ny, 1.0f, 1.0f}, inverse);
        if (nearPoint[3] == 0.0f || farPoint[3] == 0.0f)
            return {0.0f, 0.0f};
        float d[3];
        float length = 0.0f;
        for (int i = 0; i < 3; ++i)
        {
            d[i] = farPoint[static_cast<size_t>(i)] / farPoint[3] - nearPoint[static_cast<size_t>(i)] / nearPoint[3];
            length += d[i] * d[i];
        }
        length = std::sqrt(length);
        // A ray level with the ground never meets it, and a ray without length has no direction;
        // both would divide by zero below.
        if (length == 0.0f || d[2] == 0.0f)
            return {0.0f, 0.0f};
        for (float& component : d)
            component /= length;
        // The distance along the ray at which its height reaches 0: an eye at height 10 and a d[2]
        // of -0.5 give t = 20.
        const float t = camera.eye.z / -d[2];
        const WorldPosition view = getViewPosition();
        // The view position is subtracted because screenToWorld adds it again.
        return {camera.eye.x + d[0] * t - view.x, camera.eye.y + d[1] * t - view.y};
    }
    if (camera.widescreenCentered)
        fx /= widening;
    // The division by tilt cancels against the multiplication in scale, so tilt ends up affecting
    // only the vertical offset. It has to come before the angle is taken, since it changes the
    // direction.
    fx = fx / camera.tilt * flatAspectOf(camera);
    const float length = std::sqrt(fx * fx + fy * fy);
    // The flat view is turned by 45 degrees against the world axes. With tilt, zoom and aspect at
    // 1, a point 100 pixels right of the centre gives about (70.7, 70.7).
    const float angle = (std::atan2(fy, fx) * DegreesPerRadian + 45.0f) / DegreesPerRadian;
    const float scale = length * camera.tilt * camera.zoom;
    return {std::cos(angle) * scale, std::sin(angle) * scale};
}

WorldPosition ClientSystem::screenToWorld(float x, float y, bool flat) const
{
    return WorldPosition::offsetCopy(getViewPosition(), getPickRay(x, y, flat));
}

// Uses the flat mapping even under a perspective camera, because the perspective ray depends on
// where the eye stands and not on the given origin.
WorldPosition ClientSystem::screenToWorldFrom(const WorldPosition& origin, float x, float y) const
{
    return WorldPosition::offsetCopy(origin, getPickRay(x, y, true));
}

// In perspective the point is projected as lying at height 0. Otherwise this undoes the flat
// branch of getPickRay step by step: turn back by 45 degrees, then divide out zoom, aspect and
// tilt.
Vector2 ClientSystem::worldToScreen(const WorldPosition& position, bool applyZoom, bool flat) const
{
    const CameraFacts camera = getCamera();
    if (camera.perspective && !flat)
        return projectPosition({position.zone, position.x, position.y, 0.0f, position.wraps}, applyZoom);
    // The position as seen from the view's zone: view - position, turned round.
    const Vector2 back = WorldPosition::difference(position, getViewPosition());
    const float dx = -back.x;
    const float dy = -back.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float angle = (std::atan2(dy, dx) * DegreesPerRadian - 45.0f) / DegreesPerRadian;
    float vx = std::cos(angle) * length;
    float vy = std::sin(angle) * length;
    // Without applyZoom the result is what a zoom of 1 would show. A zoom of 0 is skipped to avoid
    // dividing by it.
    if (applyZoom && camera.zoom != 0.0f)
    {
        vx /= camera.zoom;
        vy /= camera.zoom;
    }
    vx /= flatAspectOf(camera);
    if (camera.widescreenCentered)
        vx *= wideningOf(camera);
    return {vx + 320.0f, 240.0f - vy / camera.tilt};
}

// This method and worldToScreen call each other, but for opposite camera kinds, so the calls end
// after one step. applyZoom matters only without perspective.
Vector2 ClientSystem::projectPosition(const WorldPosition3D& position, bool applyZoom) const
{
    const CameraFacts camera = getCamera();
    if (!camera.perspective)
    {
        Vector2 point = worldToScreen({position.zone, position.x, position.y, position.wraps}, applyZoom, false);
        // The height is scaled by the zoom as the ground offset is: the orthographic volume
        // shrinks and grows in all its directions alike.
        const float height = applyZoom && camera.zoom != 0.0f ? position.z / camera.zoom : position.z;
        // Greater height means further up the screen, hence a smaller y. Tilt divides the height
        // just as it divides the vertical ground offset.
        point.y -= height / camera.tilt;
        return point;
    }
    WorldPosition flat{position.zone, position.x, position.y, position.wraps};
    const WorldPosition view = getViewPosition();
    // The view matrix is applied to coordinates of the view's zone, so the position is converted
    // first. Zone -1 on either side names no zone to convert between.
    if (view.zone != -1 && flat.zone != -1)
        flat.convertToZone(view.zone);
    const std::array<float, 4> eye = transform({flat.x, flat.y, position.z, 1.0f}, camera.view);
    const std::array<float, 4> clip = transform(eye, camera.projection);
    if (clip[3] <= 0.0f)
        return {NoRect, NoRect}; // behind the camera
    // Halving brings the range -1 to 1 down to -0.5 to 0.5. The widening must come before 0.5 is
    // added, so that it stretches about the screen's centre and not its left edge.
    float sx = clip[0] * 0.5f / clip[3];
    if (camera.widescreenCentered)
        sx *= wideningOf(camera);
    sx += 0.5f;
    const float sy = 0.5f - clip[1] * 0.5f / clip[3];
    return {sx * 640.0f, sy * 480.0f};
}

// Projects the eight corners of the entity's box and returns the rectangle that encloses them,
// enlarged to the minimum selection size. An entity without pick bounds keeps the inverted
// rectangle set first, which fails pickEntityAt's test for any pointer on the screen.
void ClientSystem::getEntityScreenRect(const EntityClient& entity, Vector2& topLeft, Vector2& bottomRight) const
{
    topLeft = {NoRect, -NoRect};
    bottomRight = {-NoRect, NoRect};
    float width = 0.0f;
    float length = 0.0f;
    float lowest = 0.0f;
    float highest = 0.0f;
    if (!entity.getPickBounds(width, length, lowest, highest))
        return;
    const CameraFacts camera = getCamera();
    const WorldPosition3D at = entity.getModelPosition();
    float left = NoRect;
    float right = -NoRect;
    float top = NoRect;
    float bottom = -NoRect;
    for (int corner = 0; corner < 8; ++corner)
    {
        // The three bits of corner choose the sides: corner 5 has bits 1 and 4 set, so it takes
        // +width / 2, -length / 2 and highest. The heights are offsets from the model's position
        // and are not halved.
        const WorldPosition3D point{at.zone, at.x + ((corner & 1) ? width : -width) * 0.5f,
                                    at.y + ((corner & 2) ? length : -length) * 0.5f,
                                    at.z + ((corner & 4) ? highest : lowest), at.wraps};
        const Vector2 screen = projectPosition(point, true);
        // Only the perspective projection returns this marker. One such corner discards the whole
        // entity, since the marker would otherwise stretch the rectangle across the screen.
        if (camera.perspective && screen.x == NoRect && screen.y == NoRect)
        {
            topLeft = {NoRect, NoRect};
            bottomRight = {NoRect, NoRect};
            return; // reaches behind the camera: never hit
        }
        left = std::min(left, screen.x);
        right = std::max(right, screen.x);
        top = std::min(top, screen.y);
        bottom = std::max(bottom, screen.y);
    }
    // A side that is too short grows equally both ways, which keeps the centre where it was: 10
    // wide with a minimum of 30 gains 10 on each side. Without game settings nothing grows.
    const float minimum = g_gameSettings ? g_gameSettings->minSelectionSize : 0.0f;
    if (right - left < minimum)
    {
        const float grow = (minimum - (right - left)) * 0.5f;
        left -= grow;
        right += grow;
    }
    if (bottom - top < minimum)
    {
        const float grow = (minimum - (bottom - top)) * 0.5f;
        top -= grow;
        bottom += grow;
    }
    topLeft = {left, top};
    bottomRight = {right, bottom};
}

bool ClientSystem::isPickCandidate(const EntityClient& entity, const EntityBase* excluded, bool allowDead) const
{
    if (&entity == excluded)
        return false;
    if (entity.isPet() && !userFlag("ui_canClickOnPets"))
        return false;
    // allowDead lets through dead monsters only; other dead entities are refused either way.
    if (isDead(entity) && (!allowDead || !isMonster(entity)))
        return false;
    if (entity.getInteractionType(true, false) == 0)
        return false;
    if (userFlag("ui_pickupItemsOnlyByText") && isItemEntity(entity))
        return false;
    return entity.isVisibleToPlayer();
}

// Among the candidates whose rectangle holds the point, edges included, the highest priority wins,
// and then the nearest rectangle centre. At equal distance the lower entity number stays, because
// the comparison is strict.
EntityClient* ClientSystem::pickEntityAt(float x, float y, const EntityBase* excluded, bool allowDead) const
{
    if (!inGame || !g_gameClient)
        return nullptr;
    // The caller's wish is not enough: the dead can be picked only while the local player has a
    // skill that uses them.
    allowDead = allowDead && localPlayer && localPlayer->hasDeadBodySkill();
    // Excluding the local player excludes its own table entry too.
    const EntityBase* own = const_cast<ClientSystem*>(this)->getLocalPlayerEntity();
    // own is non-null only when localPlayer is, so the access to localPlayer needs no test of its
    // own as long as own is checked first.
    const bool excludeOwn = excluded && own && (excluded == own || excluded == localPlayer->getSharedEntity());
    EntityClient* best = nullptr;
    float bestPriority = 0.0f;
    float bestDistance = 0.0f;
    for (int32_t number = 0; number < EntityTableSize; ++number)
    {
        EntityClient* entity = g_gameClient->getEntityClient(number);
        if (!entity || (excludeOwn && entity == own) || !isPickCandidate(*entity, excluded, allowDead))
            continue;
        Vector2 topLeft;
        Vector2 bottomRight;
        getEntityScreenRect(*entity, topLeft, bottomRight);
        if (x < topLeft.x || x > bottomRight.x || y < topLeft.y || y > bottomRight.y)
            continue;
        const float priority = pickPriority(*entity);
        const float cx = (topLeft.x + bottomRight.x) * 0.5f - x;
        const float cy = (topLeft.y + bottomRight.y) * 0.5f - y;
        // The square of the distance is enough, as it is only compared with other squares.
        const float distance = cx * cx + cy * cy;
        if (!best)
        {
            best = entity;
            bestPriority = priority;
            bestDistance = distance;
            continue;
        }
        // Planets and items on them compete by distance.
        float compared = priority;
        // An item normally has 0.75 against a planet's 1.0. Giving the newcomer the usual priority
        // of the present best makes them equal, so distance decides, whichever of the two comes
        // first in the table.
        if (isItemEntity(*entity) && best->isPlanet())
            compared = 1.0f;
        else if (entity->isPlanet() && isItemEntity(*best))
            compared = 0.75f;
        if (compared > bestPriority || (compared == bestPriority && distance < bestDistance))
        {
            best = entity;
            // The entity's own priority is stored, not the compared one, so an item that beat a
            // planet still loses to a later entity of priority 1.0.
            bestPriority = priority;
            bestDistance = distance;
        }
    }
    // A transparent entity can become best when nothing else lies under the point; it is dropped
    // here.
    return best && bestPriority > 0.0f ? best : nullptr;
}

// Unlike pickEntityAt this needs no rectangle to hold the point: the entity of interaction type 2
// with the nearest rectangle centre wins, however far away it is.
EntityClient* ClientSystem::findNearestAttackableAt(float x, float y, bool skipProjectiles) const
{
    if (!inGame || !g_gameClient)
        return nullptr;
    EntityClient* best = nullptr;
    float bestDistance = 0.0f;
    for (int32_t number = 0; number < EntityTableSize; ++number)
    {
        EntityClient* entity = g_gameClient->getEntityClient(number);
        if (!entity || entity->getInteractionType(true, false) != 2 || !entity->isVisibleToPlayer())
            continue;
        if (skipProjectiles && isEntryOfType(*entity, {DatabaseEntryType::Projectile}))
            continue;
        Vector2 topLeft;
        Vector2 bottomRight;
        getEntityScreenRect(*entity, topLeft, bottomRight);
        const float cx = (topLeft.x + bottomRight.x) * 0.5f - x;
        const float cy = (topLeft.y + bottomRight.y) * 0.5f - y;
        const float distance = cx * cx + cy * cy;
        if (!best || distance < bestDistance)
        {
            best = entity;
            bestDistance = distance;
        }
    }
    return best;
}

// Stores the pick in the client and in the local player together, so both agree; picking nothing
// clears both. The local player is normally excluded, but can be hovered while the current target
// is friendly.
void ClientSystem::updateHoveredEntity()
{
    const EntityBase* excluded = const_cast<ClientSystem*>(this)->getLocalPlayerEntity();
    if (localPlayer)
        if (const EntityClient* target = localPlayer->getTarget(); target && target->isFriendly())
            excluded = nullptr;
    const float x = g_inputSystem ? static_cast<float>(g_inputSystem->getMouseX()) : 0.0f;
    const float y = g_inputSystem ? static_cast<float>(g_inputSystem->getMouseY()) : 0.0f;
    EntityClient* hovered = pickEntityAt(x, y, excluded, true);
    hoveredEntity = hovered ? static_cast<EntityBase*>(hovered) : nullptr;
    if (localPlayer)
        localPlayer->hoverEntity = static_cast<EntityBase*>(hovered);
}

EntityBase* ClientSystem::getHoveredEntity() const
{
    return static_cast<EntityBase*>(hoveredEntity.get());
}

// Picks afresh instead of reading hoveredEntity, and with stricter rules than the hover: the dead
// and the player's own entity are left out in every case.
EntityBase* ClientSystem::pickEntityAtPointer()
{
    const float x = g_inputSystem ? static_cast<float>(g_inputSystem->getMouseX()) : 0.0f;
    const float y = g_inputSystem ? static_cast<float>(g_inputSystem->getMouseY()) : 0.0f;
    return pickEntityAt(x, y, getLocalPlayerEntity(), false);
}

// Returns the player's mirror entity and not localPlayer itself, so comparing the result with
// localPlayer is not a test for the player.
EntityBase* ClientSystem::getLocalPlayerEntity()
{
    if (!localPlayer || !g_gameClient)
        return nullptr;
    return localPlayer->getEntityMirror();
}

// The chosen target goes first; the hovered entity only fills in when there is none and the caller
// allows it.
EntityBase* ClientSystem::getTargetEntity(bool orHovered)
{
    if (!localPlayer || !g_gameClient)
        return nullptr;
    if (EntityBase* target = localPlayer->getTarget())
        return target;
    return orHovered ? localPlayer->getHoverEntity() : nullptr;
}

EntityBase* ClientSystem::getPartyMemberEntity(int32_t index)
{
    if (!localPlayer || !g_gameClient || index < 0)
        return nullptr;
    return g_gameClient->getEntityClient(localPlayer->getPartyMemberNumber(index));
}

CovenantBase* ClientSystem::getPlayerCovenant()
{
    return playerCovenant.get();
}

// Without a covenant the index is -1.
int32_t ClientSystem::getPlayerCovenantIndex() const
{
    return playerCovenant ? playerCovenant->covenantIndex : -1;
}

RenderedEntity* ClientSystem::getEntity(int32_t number, bool preferLocal)
{
    // The test against -1 keeps an unset number from matching a player whose own number is still
    // -1. With preferLocal the caller gets the player object itself, otherwise the entry from the
    // entity table.
    if (preferLocal && localPlayer && number == localPlayer->entityNumber && number != -1)
        return localPlayer;
    return g_gameClient ? g_gameClient->getEntityClient(number) : nullptr;
}
