// Earthquakes shake the screens of the players near them and, in dungeon levels, weaken the ground
// along a random path, leaving cracks and holes that grow with repeated quakes.
#include "server/game/Game.h"

#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <algorithm>

namespace
{
// How long an object whose ground weakness grew takes to fade before its stronger successor stays.
constexpr float WeakenedFadeSeconds = 0.5f;

Vector2 drawDirection()
{
    return g_randomSystem ? g_randomSystem->randomUnitVector2(0) : Vector2{};
}

float drawFloat()
{
    return g_randomSystem ? g_randomSystem->nextFloat(0) : 1.0f;
}
}

void Game::earthquake(const WorldPosition& epicentre, float magnitude)
{
    const GameSettings* s = g_gameSettings;
    if (!s)
        return;
    const float most = s->screenShakeEarthquakeMax;
    if (most > 0.0f)
    {
        for (Player* player : players)
        {
            if (!player)
                continue;
            const float distance = WorldPosition::difference(epicentre, player->position).length();
            const float strengthTerm = std::min(magnitude - distance * s->earthquakeScreenShakeStrengthDistMult, most);
            const float timeTerm = std::min(magnitude - distance * s->earthquakeScreenShakeTimeDistMult, most);
            const float strength = strengthTerm / most * s->earthquakeScreenShakeStrength;
            const float time = timeTerm / most * s->earthquakeScreenShakeTime;
            if (strength > 0.0f && time > 0.0f)
                sendToClientOf(player, formatString("shake %.1f %.1f", static_cast<double>(strength),
                                                    static_cast<double>(time)));
        }
    }

    const int32_t level = epicentre.zone;
    if (!g_worldServices || level < 0 || level >= g_worldServices->getLevelCount() ||
        !g_worldServices->isDungeonLevel(level))
        return;
    {
        auto found = entityLists.lease();
        findEntitiesInRadius(epicentre, magnitude, false, found.list());
        // Weakening replaces objects; each is looked up again by number before it is touched.
        std::vector<int32_t> weak;
        for (Entity* entity : found.list())
            if (entity->getHazardSourceStrength() >= 1)
                weak.push_back(entity->entityNumber);
        for (const int32_t number : weak)
            if (Entity* entity = getEntity(number))
                weakenGround(entity, entity->position, epicentre, magnitude);
    }

    // A path that never advances would never end: without a positive step the quake leaves only
    // the objects it weakened.
    const float step = s->earthquakeStepDistance;
    if (!(step > 0.0f))
        return;
    const Vector2 startDirection = drawDirection();
    const float startDistance = drawFloat() * magnitude / 2.0f;
    const WorldPosition start = WorldPosition::offsetCopy(epicentre, startDirection * startDistance);
    float along = 0.0f;
    for (float remaining = magnitude; remaining > 0.0f; remaining -= step)
    {
        WorldPosition point = WorldPosition::offsetCopy(start, drawDirection() * along);
        if (s->useCollision)
            point.wrapToZone();
        weakenGround(nullptr, point, start, magnitude);
        along += step;
    }
}

void Game::weakenGround(Entity* object, const WorldPosition& point, const WorldPosition& epicentre, float magnitude)
{
    const GameSettings* s = g_gameSettings;
    if (!s)
        return;
    if (!object)
    {
        auto near = entityLists.lease();
        findEntitiesInRadius(point, s->gridSize / 2.0f, false, near.list());
        for (const Entity* entity : near.list())
            if (entity->getHazardSourceStrength() >= 1)
                return;
    }
    float strength = magnitude - WorldPosition::difference(epicentre, point).length();
    if (strength < 0.0f)
        return;
    strength = std::min(strength, s->earthquakeMaxStrength);
    const int32_t most = s->earthquakeMaxGroundWeakness;
    const int32_t weakness = object ? object->getHazardSourceStrength() : 0;
    if (weakness >= most)
        return;
    int32_t grown = weakness;
    for (;;)
    {
        const float chance =
            (grown == 0 ? s->earthquakeInitialWeakenChance : s->earthquakeFurtherWeakenChance) * strength / 100.0f;
        if (chance <= 0.0f || !(drawFloat() < chance))
            break;
        if (++grown >= most)
            break;
    }
    if (grown == weakness)
        return;
    if (object)
        object->fadeRemove(WeakenedFadeSeconds);

    // The hazard object of the new weakness, by the weights of the table's rows of that level.
    const std::vector<std::string>& names = s->earthquakeWeaknessHazardName;
    const std::vector<int32_t>& levels = s->earthquakeWeaknessHazardLevel;
    const std::vector<float>& chances = s->earthquakeWeaknessHazardChance;
    const size_t rows = std::min({names.size(), levels.size(), chances.size()});
    float total = 0.0f;
    for (size_t i = 0; i < rows; ++i)
        if (levels[i] == grown)
            total += chances[i];
    if (!(total > 0.0f))
        return;
    const float drawn = drawFloat() * total;
    float running = 0.0f;
    size_t picked = rows;
    for (size_t i = 0; i < rows; ++i)
    {
        if (levels[i] != grown)
            continue;
        picked = i;
        running += chances[i];
        // A draw of exactly 1 exceeds no running sum: the last row of the level takes it.
        if (running > drawn)
            break;
    }
    Entity* made = g_spawnSystem ? g_spawnSystem->spawnObject(names[picked], point, false) : nullptr;
    if (Actor* actor = dynamic_cast<Actor*>(made))
        actor->respawns = false;
}

