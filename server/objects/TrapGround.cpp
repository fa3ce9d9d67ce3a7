// A trap lying on the ground: its keys, its trap, its removal, creeping and looks for victims, its
// trigger name and its save record.
#include "server/objects/TrapGround.h"

#include "core/BitStream.h"
#include "core/DatabaseCache.h"
#include "core/StringUtil.h"
#include "definitions/KeyTable.h"
#include "server/game/Game.h"
#include "server/objects/Trap.h"
#include "server/player/Player.h"

namespace
{
// The keys of a ground trap's definition, read once per definition.
struct GroundTrapValues
{
    float maxTouchTime = 0.0f;
    float triggerDistance = 0.0f;
    std::string triggerName;
    bool hitEverything = false;
    bool multipleTriggers = false;
    float moveSpeed = 0.0f;
    float moveDistance = 0.0f;
    float thinkTime = 0.0f;
    float alpha = 0.0f;
};

const MixedKeyRow<GroundTrapValues> groundTrapKeys[] = {
    {"MaxTouchTime", &GroundTrapValues::maxTouchTime},   {"TriggerDistance", &GroundTrapValues::triggerDistance},
    {"TriggerName", &GroundTrapValues::triggerName},     {"HitEverything", &GroundTrapValues::hitEverything},
    {"MultipleTriggers", &GroundTrapValues::multipleTriggers}, {"MoveSpeed", &GroundTrapValues::moveSpeed},
    {"MoveDistance", &GroundTrapValues::moveDistance},   {"ThinkTime", &GroundTrapValues::thinkTime},
    {"Alpha", &GroundTrapValues::alpha},
};

DatabaseCache<GroundTrapValues> groundTrapDefinitions;

// The share of ThinkTime the look's timer draws between.
constexpr float ThinkMinFactor = 0.9f;
constexpr float ThinkMaxFactor = 1.1f;
// Who a ground trap that hits everything arms against.
constexpr uint32_t VictimFlags = EntityQueryFlags::Any | EntityQueryFlags::Alive;

bool isIgnored(const Entity* player)
{
    return (player->flags & TrapGround::IgnoredPlayerFlag) != 0;
}
}

TrapGround::TrapGround()
{
    solid = false;
    level = 1;
    timers.push_back(&thinkTimer);
}

TrapGround::~TrapGround() = default;

void TrapGround::createTrap()
{
    if (trap)
        return;
    trap = std::make_unique<Trap>();
    trap->setOwner(this);
    trap->groundTrap = true;
    trap->setEntry(entry);
}

void TrapGround::trigger(Entity* victim)
{
    if (trap)
        trap->tryTrigger(maxTouchTime, victim);
    if (!multipleTriggers)
        fired = true;
}

void TrapGround::loadFromEntry(DatabaseEntry* definition)
{
    Entity::loadFromEntry(definition);
    if (!definition)
        return;
    const std::shared_ptr<const GroundTrapValues> read =
        groundTrapDefinitions.get(*definition, [](const DatabaseEntry& entry, GroundTrapValues& values) {
            KeyTable::readRows(entry, values, groundTrapKeys);
        });
    const GroundTrapValues& values = *read;
    maxTouchTime = values.maxTouchTime;
    triggerDistance = values.triggerDistance;
    triggerName = values.triggerName;
    hitEverything = values.hitEverything;
    multipleTriggers = values.multipleTriggers;
    moveSpeed = values.moveSpeed;
    moveDistance = values.moveDistance;
    thinkTimer.minTime = ThinkMinFactor * values.thinkTime;
    thinkTimer.maxTime = ThinkMaxFactor * values.thinkTime;
    alpha = values.alpha;
}

void TrapGround::update(float seconds)
{
    Entity::update(seconds);
    if (!g_game)
        return;
    if (!multipleTriggers)
    {
        const bool finished = !trap || (!trap->multipleTriggers && (trap->spent || (trap->projectileOut &&
                                                                                    !trap->launchedProjectile)));
        if (finished)
        {
            if (!isBeingRemoved())
            {
                if (questTrap)
                    g_game->notifyQuestsOfTrapDisarmed(this);
                postEvent(EntityEvent::Delete, 0.0f);
            }
            return;
        }
    }
    if (fired)
        return;

    if (moveSpeed > 0.0f)
    {
        Player* prey = g_game->findNearestPlayer(position, true);
        if (prey && !isIgnored(prey) && EntityBase::distanceTo(this, prey, false) <= moveDistance)
        {
            Vector2 direction = WorldPosition::difference(position, prey->position);
            direction.normalize();
            setPosition(WorldPosition::offsetCopy(position, direction * (seconds * moveSpeed)));
        }
    }

    if (thinkTimer.active && thinkTimer.remaining > 0.0f)
        return;
    thinkTimer.start();

    if (hitEverything)
    {
        g_game->findEntities(this, triggerDistance, VictimFlags, position, false, victims);
        if (victims.empty())
            return;
        if (!multipleTriggers)
        {
            trigger(victims.front());
            return;
        }
        for (size_t i = 0; i < victims.size() && trap; ++i)
            trap->tryTrigger(maxTouchTime, victims[i]);
        return;
    }
    Player* nearest = g_game->findNearestPlayer(position, false);
    if (nearest && !isIgnored(nearest) &&
        WorldPosition::difference(position, nearest->position).length() < triggerDistance)
        trigger(nearest);
}

int32_t TrapGround::getStat(int32_t stat) const
{
    return stat == CharacterStat::Skill1 || stat == CharacterStat::Level ? level : 0;
}

void TrapGround::onTrigger(Entity* source, const std::string& name)
{
    if (!equalsNoCase(name, triggerName))
        return;
    if (trap)
        trap->tryTrigger(maxTouchTime, source);
    if (!multipleTriggers)
        fired = true;
}

bool TrapGround::isSaved() const
{
    return Entity::isSaved() && !fired;
}

void TrapGround::writeSave(BitStream& stream) const
{
    stream.writeString(triggerName);
}

void TrapGround::readSave(int32_t /*version*/, BitStream& stream)
{
    std::string name = stream.readString();
    if (!stream.hasFailed())
        triggerName = std::move(name);
}
