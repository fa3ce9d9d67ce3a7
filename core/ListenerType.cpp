/*
 * Holds the registry of listener types and resolves events to handlers along parent links. Types
 * are registered first, parents before children; then registerAllListenerEvents lets them define
 * their events, and registerAllListenerHandlers fills the handler maps, which need the ids of
 * those events. After that findHandler only reads.
 */
#include "core/ListenerType.h"

#include "core/Event.h"

#include <utility>

namespace
{
std::vector<std::unique_ptr<ListenerType>>& registry()
{
    // Built on the first call, so registration works even during static initialisation.
    static std::vector<std::unique_ptr<ListenerType>> types;
    return types;
}
}

ListenerType::ListenerType(std::string className, ListenerType* parent, Callback defineEvents,
                           Callback registerHandlers)
    : defineEvents(defineEvents), registerHandlers(registerHandlers),
      className(std::move(className)), parent(parent)
{
}

void ListenerType::addHandler(int32_t typeId, EventHandler handler)
{
    handlers.emplace(typeId, handler);
}

void ListenerType::addHandler(const Event* eventType, EventHandler handler)
{
    if (eventType)
        addHandler(eventType->typeId, handler);
}

EventHandler ListenerType::findHandler(const Event& event) const
{
    return findHandler(event.typeId);
}

EventHandler ListenerType::findHandler(int32_t typeId) const
{
    for (const ListenerType* type = this; type; type = type->parent)
    {
        const auto found = type->handlers.find(typeId);
        // A null handler stored for an id does not end the search; the parent's handler is used
        // instead.
        if (found != type->handlers.end() && found->second)
            return found->second;
    }
    return nullptr;
}

ListenerType* registerListenerType(std::string_view className, std::string_view parentName,
                                   ListenerType::Callback defineEvents,
                                   ListenerType::Callback registerHandlers)
{
    if (ListenerType* existing = findListenerType(className))
        return existing;
    // The parent is looked up only here, so one registered later is never linked in.
    ListenerType* parent = parentName.empty() ? nullptr : findListenerType(parentName);
    registry().push_back(std::make_unique<ListenerType>(std::string(className), parent,
                                                        defineEvents, registerHandlers));
    // The record lives on the heap, so this pointer stays valid when the vector grows.
    return registry().back().get();
}

ListenerType* findListenerType(std::string_view className)
{
    for (const std::unique_ptr<ListenerType>& type : registry())
        if (type->className == className)
            return type.get();
    return nullptr;
}

// By index: a callback that registers a further type must not invalidate the walk.
void registerAllListenerEvents()
{
    // The size is read again on each pass, so a type added by a callback gets its turn too.
    for (size_t i = 0; i < registry().size(); ++i)
        if (ListenerType::Callback define = registry()[i]->defineEvents)
            define();
}

void registerAllListenerHandlers()
{
    for (size_t i = 0; i < registry().size(); ++i)
        if (ListenerType::Callback registerHandlers = registry()[i]->registerHandlers)
            registerHandlers();
}

const std::vector<std::unique_ptr<ListenerType>>& listenerTypes()
{
    return registry();
}

void clearListenerTypes()
{
    // Pointers handed out earlier, parent links included, dangle from here on.
    registry().clear();
}
