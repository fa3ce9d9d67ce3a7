// The line-of-sight field: which cells around the local player lie in the shadow of the level's
// walls and of sight-blocking objects. The field is cast from the player's cell and rebuilt only
// when the player stands somewhere new or a blocker changed; the renderer, the lighting and the
// maps ask it, and the mirrors that hide out of sight fade by it. Main thread only.
#include "client/game/GameClient.h"

#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "core/VectorMath.h"
#include "definitions/GameSettings.h"
#include "graphics/render/GraphicsServices.h"
#include "net/ClientSystem.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int32_t Side = GameClient::VisibilitySide;
constexpr int32_t Centre = Side / 2;
constexpr int32_t Last = Side - 1;

// A sight blocker as the rays see it: its place in the centre's zone and its radius.
struct VisibilityBlocker
{
    Vector2 at;
    // The entity's own radius; the rounding margin is used only to file blockers under rays, not
    // in the final distance test.
    float radius;
};

bool lineOfSightShown()
{
    return g_gameSettings && g_gameSettings->showLineOfSight;
}

const PlayerClient* visibilityLocalPlayer()
{
    return g_clientSystem ? g_clientSystem->localPlayer : nullptr;
}

float gridSize()
{
    // A missing or non-positive setting gives 1, so isCellVisible can divide by the result.
    return g_gameSettings && g_gameSettings->getGridSize() > 0.0f ? g_gameSettings->getGridSize() : 1.0f;
}

bool samePlace(const WorldPosition& a, const WorldPosition& b)
{
    // The floats are compared exactly, so even the smallest move counts as a new place and causes
    // a rebuild.
    return a.zone == b.zone && a.x == b.x && a.y == b.y;
}

// The border cells in the order the rays are cast: the top row, the left column downward, the
// right column downward, the bottom row.
std::vector<std::pair<int32_t, int32_t>> borderCells()
{
    // The rows run their full length and the columns skip both ends, so each corner gets one ray.
    // A side of 5 would give 5 + 3 + 3 + 5 = 16 cells.
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t x = 0; x <= Last; ++x)
        cells.emplace_back(x, Last);
    for (int32_t y = Last - 1; y >= 1; --y)
        cells.emplace_back(0, y);
    for (int32_t y = Last - 1; y >= 1; --y)
        cells.emplace_back(Last, y);
    for (int32_t x = 0; x <= Last; ++x)
        cells.emplace_back(x, 0);
    return cells;
}
}

namespace
{
// The definition's "BlocksSight", or a model whose file marks it as blocking sight.
bool blocksSightByDefinitionOrModel(const EntityClient& entity)
{
    return entity.blocksSight || (entity.model.isSet() && graphicsServices().modelBlocksSight(entity.model.index()));
}
}

bool GameClient::isSightBlocker(const EntityClient* entity)
{
    return entity && entity->solid && entity->solidType == 0 && blocksSightByDefinitionOrModel(*entity);
}

void GameClient::markVisibilityDirty(const EntityClient* entity)
{
    // Solidity is deliberately not tested as in isSightBlocker: an entity that has just stopped
    // being solid must still cause a rebuild, or its old shadow would stay.
    if (entity && blocksSightByDefinitionOrModel(*entity))
        visibilityDirty = true;
}

// Keeps two fields, one for the current centre and one for the centre before it, which
// getVisibilityFactor blends. While there is no player or the setting is off, the dirty mark stays
// set and the work waits.
void GameClient::refreshVisibility()
{
    const PlayerClient* player = visibilityLocalPlayer();
    if (!lineOfSightShown() || !player)
        return;
    const WorldPosition here = player->position;
    if (samePlace(here, visibilityCentre))
    {
        if (!visibilityDirty)
            return;
        // A changed blocker alters the view from both centres, so the previous field is recast too
        // before the current one.
        updateVisibility(previousVisibilityCentre, previousHiddenCells, previousHiddenCellsSoft);
    }
    else
    {
        // The old centre must be saved before it is overwritten below. With no blocker changed,
        // its finished field is simply copied along with its built flag; otherwise it is recast
        // from the old centre.
        previousVisibilityCentre = visibilityCentre;
        if (visibilityDirty)
            updateVisibility(previousVisibilityCentre, previousHiddenCells, previousHiddenCellsSoft);
        else
        {
            previousHiddenCells = hiddenCells;
            previousHiddenCellsSoft = hiddenCellsSoft;
            previousVisibilityBuilt = visibilityBuilt;
        }
        visibilityCentre = here;
    }
    updateVisibility(visibilityCentre, hiddenCells, hiddenCellsSoft);
    visibilityDirty = false;
}

// Casts one ray from the centre to each border cell and marks the cells behind the first obstacle.
// Bits are only set during the cast, so a cell crossed by several rays is hidden as soon as one of
// them finds it in shadow. The built flag is chosen by the address of "hidden", so callers must
// pass the member fields themselves, not copies.
void GameClient::updateVisibility(const WorldPosition& centre, VisibilityBits& hidden, VisibilityBits& soft)
{
    ++visibilityRebuilds;
    hidden.reset();
    soft.reset();
    (&hidden == &previousHiddenCells ? previousVisibilityBuilt : visibilityBuilt) = true;

    const float grid = gridSize();
    const Vector2 origin{centre.x, centre.y};
    static const std::vector<std::pair<int32_t, int32_t>> border = borderCells();
    // The rays by direction, to find the few rays a blocker can reach.
    static const std::vector<std::pair<float, int32_t>> rayAngles = [] {
        std::vector<std::pair<float, int32_t>> angles;
        for (size_t i = 0; i < border.size(); ++i)
            angles.emplace_back(std::atan2(static_cast<float>(border[i].second - Centre),
                                           static_cast<float>(border[i].first - Centre)),
                                static_cast<int32_t>(i));
        // Sorted by angle for the binary search below; the second value leads back to the ray's
        // place in "border".
        std::sort(angles.begin(), angles.end());
        return angles;
    }();

    // The blockers that can reach into the field, in the centre's zone, filed under every ray
    // that can pass within their radius (a margin for rounding): a blocker off a ray's direction
    // by more than its apparent half-width stays clear of every segment of that ray.
    const float reach = static_cast<float>(Centre) * grid * 1.5f;
    const float margin = grid * 0.01f;
    constexpr float Pi = 3.14159265f;
    // Kept between rebuilds so that their storage is reused (main thread only).
    static std::vector<VisibilityBlocker> blockers;
    static std::vector<std::vector<int32_t>> rayBlockers;
    // The inner lists are emptied one by one rather than dropped, which keeps their storage. Stale
    // entries would index into the new blocker list.
    blockers.clear();
    for (auto& list : rayBlockers)
        list.clear();
    rayBlockers.resize(border.size());
    std::vector<int32_t> everywhere;
    for (int32_t number = 0; number < mirroredEntityCount && number < static_cast<int32_t>(entities.size()); ++number)
    {
        const EntityClient* entity = entities[static_cast<size_t>(number)].get();
        if (!isSightBlocker(entity))
            continue;
        WorldPosition at = entity->position;
        // Works on a copy, so the entity keeps its own zone while the distances here are all taken
        // in the centre's zone.
        at.convertToZone(centre.zone);
        const Vector2 offset{at.x - origin.x, at.y - origin.y};
        const float distance = offset.length();
        const float radius = entity->radius + margin;
        // A corner of the field lies about 1.414 * Centre cells out, within the factor 1.5 of
        // "reach", so a blocker dropped here cannot touch a ray.
        if (distance > reach + radius)
            continue;
        const int32_t index = static_cast<int32_t>(blockers.size());
        blockers.push_back({Vector2{at.x, at.y}, entity->radius});
        // The centre lies inside the blocker, where no angular width exists (the ratio for asin
        // would reach 1 or more), so it is tested against every ray.
        if (distance <= radius)
        {
            everywhere.push_back(index);
            continue;
        }
        const float angle = std::atan2(offset.y, offset.x);
        // Half the angle the blocker covers as seen from the centre: radius 1 at distance 2 gives
        // asin(0.5), about 0.524 radians. The min keeps asin in its domain and the small addition
        // absorbs rounding.
        const float halfWidth = std::asin(std::min(1.0f, radius / distance)) + 0.001f;
        // The ray directions within [angle - halfWidth, angle + halfWidth], wrapped around.
        for (const float shift : {-2.0f * Pi, 0.0f, 2.0f * Pi})
        {
            const float low = angle - halfWidth + shift;
            const float high = angle + halfWidth + shift;
            // INT32_MIN sorts before any ray number, so a ray exactly at "low" is included.
            auto it = std::lower_bound(rayAngles.begin(), rayAngles.end(), std::make_pair(low, INT32_MIN));
            for (; it != rayAngles.end() && it->first <= high; ++it)
                rayBlockers[static_cast<size_t>(it->second)].push_back(index);
        }
    }

    for (size_t ray = 0; ray < border.size(); ++ray)
    {
        const auto [borderX, borderY] = border[ray];
        const int32_t dx = borderX - Centre;
        const int32_t dy = borderY - Centre;
        // The longer axis advances one whole cell per step and the other a fraction, so the ray
        // skips no ring of cells: dx 4 and dy 2 give 4 steps of 1 and 0.5.
        const int32_t steps = std::max(std::abs(dx), std::abs(dy));
        const float stepX = static_cast<float>(dx) / static_cast<float>(steps);
        const float stepY = static_cast<float>(dy) / static_cast<float>(steps);
        std::vector<int32_t>& nearRay = rayBlockers[ray];
        nearRay.insert(nearRay.end(), everywhere.begin(), everywhere.end());

        float fx = static_cast<float>(Centre);
        float fy = static_cast<float>(Centre);
        bool blocked = false;
        int32_t shadowed = 0;
        for (int32_t step = 0; step < steps; ++step)
        {
            fx += stepX;
            fy += stepY;
            // The cell where the ray was stopped is not marked, so the wall or blocker itself
            // stays in view. If step 3 is blocked, step 4 is the first hidden cell and step 5 the
            // first that is also soft.
            if (blocked)
            {
                const int32_t cellX = static_cast<int32_t>(std::floor(fx + 0.5f));
                const int32_t cellY = static_cast<int32_t>(std::floor(fy + 0.5f));
                if (cellX < 0 || cellX > Last || cellY < 0 || cellY > Last)
                    continue;
                const size_t index = static_cast<size_t>(cellY * Side + cellX);
                hidden.set(index);
                // The soft field leaves out the first shadowed cell of each ray, so its shadow
                // starts one cell later than the hard one.
                if (++shadowed >= 2)
                    soft.set(index);
                continue;
            }
            const Vector2 offset{(fx - static_cast<float>(Centre)) * grid, (fy - static_cast<float>(Centre)) * grid};
            WorldPosition point{centre.zone, centre.x + offset.x, centre.y + offset.y, true};
            point.wrapToZone();
            // Walls are sampled only at this step's point, while the blockers below are tested
            // against the whole line from the centre.
            if (g_worldServices && g_worldServices->blocksSightAt(point))
            {
                blocked = true;
                continue;
            }
            // Uses the unwrapped point, because the blockers' places are in the centre's zone.
            // Earlier steps found the line clear up to the previous point, so a hit now comes from
            // the newest stretch.
            const Vector2 end = origin + offset;
            for (const int32_t index : nearRay)
                if (const VisibilityBlocker& blocker = blockers[static_cast<size_t>(index)];
                    distancePointToSegment(origin, end, blocker.at) < blocker.radius)
                {
                    blocked = true;
                    break;
                }
        }
    }
    hidden.reset(static_cast<size_t>(Centre * Side + Centre));
    soft.reset(static_cast<size_t>(Centre * Side + Centre));
}

// Answers for the cell and its eight neighbours: one unhidden cell among them is enough. The built
// flag is again chosen by the field's address, and a field never built shows nothing.
bool GameClient::isCellVisible(const WorldPosition& position, const VisibilityBits& field,
                               const WorldPosition& centre) const
{
    if (!lineOfSightShown())
        return true;
    const bool built = &field == &previousHiddenCells || &field == &previousHiddenCellsSoft ? previousVisibilityBuilt
                                                                                            : visibilityBuilt;
    if (!built)
        return false;
    const Vector2 d = WorldPosition::difference(centre, position);
    const float grid = gridSize();
    // Rounds to the nearest cell: with a grid of 1, an offset of 1.3 gives Centre + 1 and -0.6
    // gives Centre - 1.
    const float columnAt = std::floor(d.x / grid + static_cast<float>(Centre) + 0.5f);
    const float rowAt = std::floor(d.y / grid + static_cast<float>(Centre) + 0.5f);
    // Far outside the field (or no common frame at all) nothing is lit.
    if (!(std::fabs(columnAt - Centre) <= Side && std::fabs(rowAt - Centre) <= Side))
        return false;
    // The range test above is negated so that NaN fails it too; only values within Side cells of
    // the centre reach these casts.
    const int32_t column = static_cast<int32_t>(columnAt);
    const int32_t row = static_cast<int32_t>(rowAt);
    // A position one cell outside the field is still judged by the edge cells. Further out the
    // range is empty (column Last + 2 gives first Last + 1, last Last) and the answer is false.
    const int32_t firstColumn = std::max(column - 1, 0), lastColumn = std::min(column + 1, Last);
    const int32_t firstRow = std::max(row - 1, 0), lastRow = std::min(row + 1, Last);
    for (int32_t y = firstRow; y <= lastRow; ++y)
        for (int32_t x = firstColumn; x <= lastColumn; ++x)
            if (!field.test(static_cast<size_t>(y * Side + x)))
                return true;
    return false;
}

bool GameClient::isPositionVisible(const WorldPosition& position) const
{
    return isCellVisible(position, hiddenCells, visibilityCentre);
}

bool GameClient::isCellVisible(const WorldPosition& position) const
{
    return isPositionVisible(position);
}

float GameClient::getVisibilityFactor(const WorldPosition& position, bool soft) const
{
    const PlayerClient* player = visibilityLocalPlayer();
    if (!lineOfSightShown() || !player || position.zone == -1)
        return 1.0f;
    const float v = isCellVisible(position, soft ? hiddenCellsSoft : hiddenCells, visibilityCentre) ? 1.0f : 0.0f;
    // No blend is needed when the player stands on the current centre or when both centres
    // coincide.
    if (samePlace(player->position, visibilityCentre) || samePlace(previousVisibilityCentre, visibilityCentre))
        return v;
    const float w =
        isCellVisible(position, soft ? previousHiddenCellsSoft : previousHiddenCells, previousVisibilityCentre) ? 1.0f
                                                                                                             : 0.0f;
    if (w == v)
        return v;
    const float span = WorldPosition::difference(previousVisibilityCentre, visibilityCentre).length();
    if (span <= 0.0f)
        return v;
    // The blend is 0 at the current centre and 1 at the previous one. With the centres 4 apart and
    // the player 3 from the current one, t is 0.75, so a cell lit only in the current field gets
    // 0.25.
    const float t = std::clamp(WorldPosition::difference(player->position, visibilityCentre).length() / span, 0.0f, 1.0f);
    return (1.0f - t) * v + t * w;
}

float GameClient::getVisibility(const WorldPosition& position) const
{
    return getVisibilityFactor(position, true);
}
