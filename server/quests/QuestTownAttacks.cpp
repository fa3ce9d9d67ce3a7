// Where an attack on the town comes from: the edge of the town when the town is the first level,
// otherwise a point near the rim of the quest's level, in a random direction from its centre.
#include "server/quests/Quest.h"

#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "server/game/Game.h"

namespace
{
// How far from the level's centre towards its rim, in half widths.
constexpr float RimFraction = 0.95f;
}

WorldPosition Quest::getTownAttackPosition() const
{
    const GameSettings* s = g_gameSettings;
    Game* g = game();
    if (s && s->townIsFirstLevel && g)
        return g->getRandomBorderPosition();
    const float halfWidth = s ? s->levelWidth * 0.5f : 0.0f;
    const float halfHeight = s ? s->levelHeight * 0.5f : 0.0f;
    const Vector2 direction = g_randomSystem ? g_randomSystem->randomUnitVector2(0) : Vector2{1.0f, 0.0f};
    WorldPosition position;
    position.zone = getFirstTargetLevel();
    position.x = halfWidth + RimFraction * halfWidth * direction.x;
    position.y = halfHeight + RimFraction * halfWidth * direction.y;
    position.wraps = true;
    position.wrapToZone();
    return position;
}
