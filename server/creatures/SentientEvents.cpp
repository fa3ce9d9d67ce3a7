// The creature's events: the seventeen types every creature raises or handles, defined at start-up
// in their fixed order, the handlers of the "Sentient" listener type, and the dispatch of an event
// to the creature's status effects and equipment.
#include "server/creatures/Sentient.h"

#include "core/EventSystem.h"
#include "core/ListenerType.h"
#include "server/creatures/CombatSystem.h"
#include "server/creatures/StatusEffect.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"

#include <array>

namespace
{
constexpr size_t EventCount = static_cast<size_t>(CreatureEvent::Count);

// The names, in the order the types are defined.
const char* const creatureEventNames[EventCount] = {
    "SuccessfulHit", "WhenHit",   "WhenMissed",             "WhenKilled", "EnemyKilled", "SuccessfulKill",
    "IdentifyItem",  "UseSkill",  "UseSkillUninteruptible", "UseEntity",  "Attack",      "CreateGate",
    "Resurrect",     "Rumor",     "Sabotage",               "Propaganda", "Espionage",
};

// The handlers, in the order they are registered.
struct HandlerRow
{
    CreatureEvent event;
    void (Sentient::*handler)(Event&);
};
const HandlerRow creatureHandlers[] = {
    {CreatureEvent::IdentifyItem, &Sentient::onIdentifyItemEvent},
    {CreatureEvent::UseSkill, &Sentient::onUseSkillEvent},
    {CreatureEvent::UseSkillUninteruptible, &Sentient::onUseSkillEvent},
    {CreatureEvent::UseEntity, &Sentient::onUseEntityEvent},
    {CreatureEvent::Attack, &Sentient::onAttackEvent},
    {CreatureEvent::Rumor, &Sentient::onCovertOperation},
    {CreatureEvent::Sabotage, &Sentient::onCovertOperation},
    {CreatureEvent::Propaganda, &Sentient::onCovertOperation},
    {CreatureEvent::Espionage, &Sentient::onCovertOperation},
};

// The covert operations' events by CovertOperation.
constexpr CreatureEvent covertEvents[CovertOperation::Count] = {
    CreatureEvent::Rumor, CreatureEvent::Propaganda, CreatureEvent::Espionage, CreatureEvent::Sabotage};

// Event types of the running event system; defined again at every start-up.
std::array<const Event*, EventCount> creatureEventTypes{};
}

void Sentient::defineEvents()
{
    for (size_t i = 0; i < EventCount; ++i)
        creatureEventTypes[i] = g_eventSystem ? g_eventSystem->defineEvent(creatureEventNames[i]) : nullptr;
}

void Sentient::registerHandlers()
{
    ListenerType* type = findListenerType("Sentient");
    if (!type)
        return;
    for (const HandlerRow& row : creatureHandlers)
        type->addHandler(eventType(row.event), static_cast<EventHandler>(row.handler));
}

const Event* Sentient::eventType(CreatureEvent event)
{
    const auto index = static_cast<size_t>(event);
    return index < EventCount ? creatureEventTypes[index] : nullptr;
}

const Event* Sentient::covertEvent(int32_t operation)
{
    return operation >= 0 && operation < CovertOperation::Count ? eventType(covertEvents[operation]) : nullptr;
}

void Sentient::dispatchEvent(Event& event)
{
    // By index: an effect's reaction may add effects to this creature.
    for (size_t i = 0; i < statusEffects.size(); ++i)
    {
        event.payload.rewind();
        statusEffects[i]->onEvent(event);
    }
    for (int32_t place = 0; place < EquipedLocation::Count; ++place)
        if (Item* item = inventory->getItemAt(InventoryGroupIndex::Equipment, place))
            item->onHolderEvent(event, this);
}

void Sentient::recycleEvent(std::unique_ptr<Event> event)
{
    if (!event || event->kept)
    {
        event.release();
        return;
    }
    if (g_eventSystem)
        g_eventSystem->returnToPool(std::move(event));
}

// ---------------------------------------------------------------------------------------------
// Handlers

void Sentient::onIdentifyItemEvent(Event& event)
{
    if (Item* item = dynamic_cast<Item*>(event.readEntity()))
    {
        item->identified = true;
        onItemFound(item);
    }
}

void Sentient::onUseEntityEvent(Event& /*event*/)
{
    // The entity set by startUsingEntity, else the one the creature deals with.
    Entity* used = usedEntity.getAs<Entity>();
    if (!used)
        used = getNpcPartner();
    usedEntity = nullptr;
    if (used)
        used->activate(this);
}

void Sentient::onAttackEvent(Event& event)
{
    auto* target = dynamic_cast<Entity*>(event.readEntity());
    if (target && g_combatSystem)
        onAttackResolved(g_combatSystem->attackWithBonuses(this, target, nullptr, false, 1.0f));
}
