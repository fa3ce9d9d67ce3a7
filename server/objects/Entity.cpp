#include "server/objects/Entity.h"

#include "core/EventSystem.h"
#include "definitions/GameSettings.h"
#include "server/game/Game.h"

namespace
{
// Event types of the running event system; defined again at every start-up.
const Event* deleteType = nullptr;
}

void Entity::defineEvents()
{
    deleteType = g_eventSystem ? g_eventSystem->defineEvent("delete") : nullptr;
}

void Entity::registerHandlers()
{
    if (ListenerType* type = findListenerType("Entity"))
        type->addHandler(deleteType, static_cast<EventHandler>(&Entity::onDeleteEvent));
}

const Event* Entity::deleteEvent()
{
    return deleteType;
}

ListenerType* Entity::getListenerType() const
{
    return findListenerType("Entity");
}

void Entity::setPosition(const WorldPosition& newPosition)
{
    if (g_game)
        g_game->moveEntityInQuadtree(this, position, newPosition);
    position = newPosition;
}

Covenant* Entity::getCovenant() const
{
    return g_game ? g_game->getCovenant(covenantIndex) : nullptr;
}

bool Entity::hasLineOfSight(const Entity* a, const Entity* b)
{
    if (!a)
        return false;
    if (a == b)
        return true;
    const float gridSize = g_gameSettings ? g_gameSettings->gridSize : 0.0f;
    if (EntityBase::distanceTo(a, b, true) < 2.0f * gridSize)
        return true;
    if (!b)
        return false;
    if (g_gameSettings && g_gameSettings->canAlwaysSeeInSameLevel && a->position.zone == b->position.zone)
        return true;
    if (!g_game)
        return true;
    // Walls and sight-blocking entities between them; the two ends never block themselves.
    return !g_game->isLineBlocked(b->destination, a->destination, CollisionMask::Sight, const_cast<Entity*>(b),
                                  const_cast<Entity*>(a), nullptr);
}

void Entity::onDeleteEvent(Event&)
{
    if (g_game)
        g_game->removeEntity(this);
    delete this;
}
