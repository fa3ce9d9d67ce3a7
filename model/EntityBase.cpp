/*
 * Answers what world objects share: life, facing, distance, reach and equipment sums. Life, stats,
 * items and class are asked through virtual methods, so a derived class changes these results by
 * overriding them, while position, facing, radius and light are used straight from the fields.
 * Attack reach without a skill definition builds on distanceTo, and faceEntity adds its conditions
 * before handing over to faceTowards.
 */
#include "model/EntityBase.h"

#include "core/IntArray.h"
#include "core/Vector3.h"
#include "core/VectorMath.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/RuleFormulas.h"
#include "model/ItemBase.h"
#include "model/SkillBase.h"

#include <algorithm>
#include <limits>

namespace
{
// What a missing entity is away from anything, so that it is never in range.
constexpr float missingDistance = 1e10f;
}

bool EntityBase::isDead() const
{
    return getMaxHealth() >= 1 && getHealth() <= 0;
}

bool EntityBase::isAlive() const
{
    return getMaxHealth() > 0 && getHealth() > 0;
}

bool EntityBase::isDeadBody() const
{
    return getMaxHealth() > 0 && getHealth() < 1 && !isInanimate() && !isPet();
}

void EntityBase::addHealthCapped(int32_t amount)
{
    if (health >= maxHealth)
        return;
    // In 64 bits: a large heal or hit must not wrap around.
    const int64_t sum = static_cast<int64_t>(health) + amount;
    // Works on the fields, not the virtual getters. Health 90 of 100 plus 25 gives 100; a loss has
    // no floor at zero, so 10 minus 25 leaves -15.
    health = static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), maxHealth));
}

void EntityBase::setLight(const Color& color, float falloff)
{
    lightColor = color;
    lightFalloff = falloff;
}

void EntityBase::getLight(Color& color, float& falloff) const
{
    color = lightColor;
    falloff = lightFalloff;
}

void EntityBase::faceTowards(const WorldPosition& target, bool away)
{
    const Vector2 d = WorldPosition::difference(position, target);
    // Only the planar direction counts; height plays no part.
    float yaw = directionToAngles(Vector3{d.x, d.y, 0.0f}).yaw;
    if (away)
        yaw += 180.0f;
    // Turning away can leave the range: 120 + 180 = 300 is brought back to -60.
    facing = normalizeAngle180(yaw);
}

void EntityBase::faceEntity(const EntityBase* target, EntityBase* turner, bool away)
{
    if (!target || !turner || target == turner)
        return;
    // This setting is checked only here; a direct call to faceTowards turns the entity regardless.
    if (!g_gameSettings || !g_gameSettings->canEverChangeDirectionInstantly)
        return;
    turner->faceTowards(target->position, away);
}

float EntityBase::distanceTo(const EntityBase* from, const EntityBase* to, bool lessRadii)
{
    if (!from || !to)
        return missingDistance;
    float distance = WorldPosition::difference(from->position, to->position).length();
    if (lessRadii)
    {
        // Centres 5 apart with radii 2 and 4 give -1, which still compares as in range.
        distance -= to->radius;
        distance -= from->radius;
    }
    return distance;
}

bool EntityBase::isTargetInReach(const EntityBase* attacker, const SkillBase* skill, const EntityBase* target)
{
    if (!target)
        return false;
    if (skill && skill->definition)
        return skill->definition->isInRange(attacker, nullptr, target);
    // Without settings the limit is 0, so only overlapping entities are in reach; a missing
    // attacker is too far away in either case.
    const float gridSize = g_gameSettings ? g_gameSettings->getGridSize() : 0.0f;
    return distanceTo(target, attacker, true) < 2.0f * gridSize;
}

float EntityBase::getDamagePerSecond() const
{
    const IntArray* stats = getStats();
    return stats ? damagePerSecond(*stats) : 0.0f;
}

int32_t EntityBase::sumEquippedDurability() const
{
    int64_t total = 0;
    // Empty places are skipped, and an entity that keeps the default getInventoryItem sums to 0.
    for (int32_t place = 0; place < EquipedLocation::Count; ++place)
        if (const ItemBase* item = getInventoryItem(InventoryGroupIndex::Equipment, place))
            total += item->getEffectiveMaxDurability();
    return static_cast<int32_t>(
        std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool EntityBase::hasRaceSpecificEquipSlot(int32_t group, int32_t place) const
{
    if (group != InventoryGroupIndex::Equipment)
        return false;
    // The group was checked first because the class table is looked up by place alone.
    const CharacterClass* characterClass = getCharacterClass();
    return characterClass && characterClass->raceSlotType(place) != nullptr;
}
