// What the Game shows of objects for a while: temporary models for effects and deaths, and the
// release of the objects partnered with one that goes.
#include "server/game/Game.h"

#include "core/EventSystem.h"
#include "core/RandomSystem.h"
#include "server/objects/Entity.h"

namespace
{
// Nobody sees an effect farther than this from every player.
constexpr float TemporaryModelRange = 1000.0f;
// How long a death effect shows.
constexpr float DeathEffectSeconds = 5.0f;
}

// The model is an ordinary entity with a timed delete event, so it holds a table slot until that
// event runs. The result is null when the nearest player is out of range or no slot can be had.
Entity* Game::spawnTemporaryModel(const std::string& modelName, const WorldPosition& position, float lifetime,
                                  const Entity* faceTowards)
{
    if (distanceToNearestPlayer(position) > TemporaryModelRange)
        return nullptr;
    Entity* shown = new Entity();
    shown->setModel(modelName);
    // The position is set before the add, because addEntity files the entity in the quadtree of
    // position.zone at these coordinates.
    shown->setPosition(position);
    shown->setDestination(position);
    if (faceTowards)
        shown->faceTowards(faceTowards->position, false);
    // A failed add leaves the entity in no slot, so nothing else would ever free it.
    if (addEntity(shown, 0, true) < 0)
    {
        delete shown;
        return nullptr;
    }
    shown->flags |= EntityFlags::HideModel;
    shown->postEvent(EntityEvent::Delete, lifetime);
    shown->solid = false;
    shown->playIdleAnimation(0);
    return shown;
}

// One model is drawn from the entry's list; without a random system the first is taken.
void Game::playDeathEffect(const Entity* entity, bool fancy)
{
    const DatabaseEntry* definition = entity ? entity->getEntry() : nullptr;
    if (!definition)
        return;
    std::vector<std::string> models;
    definition->getStringList(fancy ? "FancyDeathEffect" : "DeathEffect", models, true, false);
    if (models.empty())
        return;
    const int32_t count = static_cast<int32_t>(models.size());
    const int32_t pick = g_randomSystem ? g_randomSystem->randomInt(count, 0) : 0;
    spawnTemporaryModel(models[static_cast<size_t>(pick)], entity->position, DeathEffectSeconds, nullptr);
}

bool Game::hasDeathEffect(const Entity* entity) const
{
    const DatabaseEntry* definition = entity ? entity->getEntry() : nullptr;
    return definition && !definition->getString("DeathEffect").empty();
}

void Game::onEntityRemoved(Entity* entity)
{
    if (!entity)
        return;
    auto numbers = numberLists.lease();
    collectLevelEntities(entity->position.zone, numbers.list());
    // The numbers are gathered first and each is looked up again, so an entity that leaves the
    // table during toggleUse is met as null. Just the level of the removed entity is searched.
    for (const int32_t number : numbers.list())
    {
        Entity* partner = getEntity(number);
        if (partner && partner != entity && partner->isNpcPartner(entity))
            entity->toggleUse(partner);
    }
}
