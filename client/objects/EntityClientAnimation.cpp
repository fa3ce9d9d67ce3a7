// The events a model animation carries at its frames (play a sound, start or stop an effect, a
// beam or a swipe at a tag) turned into the presentation of a mirrored entity. The event types are
// defined once at start-up and bound to the handlers below on the "EntityClient" listener type;
// each event the animation clock crosses is taken from the pool, carries its arguments as strings
// in its payload, goes to its handler and back to the pool. The local player's mirror leaves its
// loops and effects to the local player, which plays its own. Main thread only.
#include "client/objects/EntityClient.h"

#include "client/objects/EntityPresentation.h"
#include "core/DatabaseEntry.h"
#include "core/Event.h"
#include "core/EventSystem.h"
#include "core/FileSystem.h"
#include "core/ListenerType.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "graphics/sound/SoundServices.h"

#include <array>
#include <cstdlib>
#include <map>

namespace
{
using Handler = void (EntityClient::*)(Event&);

struct EventRow
{
    const char* name;
    Handler handler;
};

constexpr std::array<EventRow, 15> eventRows{{
    {"sound", &EntityClient::onSoundEvent},
    {"loopSound", &EntityClient::onLoopSoundEvent},
    {"stopLoopSound", &EntityClient::onStopLoopSoundEvent},
    {"startEffect", &EntityClient::onStartEffectEvent},
    {"stopEffect", &EntityClient::onStopEffectEvent},
    {"spawnEffect", &EntityClient::onSpawnEffectEvent},
    {"startBeam", &EntityClient::onStartBeamEvent},
    {"stopBeam", &EntityClient::onStopBeamEvent},
    {"startSwipe", &EntityClient::onStartSwipeEvent},
    {"stopSwipe", &EntityClient::onStopSwipeEvent},
    {"startClientModelSwipe", &EntityClient::onStartClientModelSwipeEvent},
    {"stopClientModelSwipe", &EntityClient::onStopClientModelSwipeEvent},
    {"startAttachedSwipe", &EntityClient::onStartAttachedSwipeEvent},
    {"stopAttachedSwipe", &EntityClient::onStopAttachedSwipeEvent},
    {"playDatabaseSound", &EntityClient::onPlayDatabaseSoundEvent},
}};

// The defined type records, in the order above (null until defined).
std::array<const Event*, eventRows.size()> eventTypes{};

// The key the loop sounds of an entity's animations play under, so that a stop finds them.
constexpr int32_t AnimationLoopKey = 26;

// The sounds the events named, kept loaded once requested.
const ResourceHandle& soundHandle(const std::string& name)
{
    static std::map<std::string, ResourceHandle> sounds;
    ResourceHandle& handle = sounds[name];
    if (!handle.isSet() && g_resourceSystem && !name.empty())
        g_resourceSystem->request(name, handle);
    return handle;
}

std::string soundPath(const std::string& name)
{
    return FileSystem::prependDirectory("Sounds/", name);
}

// The arguments of an event, read from its payload in order; missing ones are empty.
std::vector<std::string> readArguments(Event& event, size_t count)
{
    std::vector<std::string> arguments;
    for (size_t i = 0; i < count; ++i)
        arguments.push_back(event.payload.readString());
    return arguments;
}

float scaleArgument(const std::string& text)
{
    return text.empty() ? 1.0f : static_cast<float>(std::atof(text.c_str()));
}
}

void EntityClient::registerAnimationEvents()
{
    if (!g_eventSystem)
        return;
    for (size_t i = 0; i < eventRows.size(); ++i)
        eventTypes[i] = g_eventSystem->defineEvent(eventRows[i].name);
}

void EntityClient::bindAnimationEvents()
{
    for (size_t i = 0; i < eventRows.size(); ++i)
    {
        ListenerType* type = findListenerType("EntityClient");
        if (!type)
            return;
        if (eventTypes[i])
            type->addHandler(eventTypes[i], static_cast<EventHandler>(eventRows[i].handler));
    }
}

void EntityClient::onAnimationEvent(int32_t animationIndex, int32_t kind, int32_t frame)
{
    if (!g_entityPresentation || !g_eventSystem)
        return;
    std::vector<ModelAnimationEvent> events;
    g_entityPresentation->collectAnimationEvents(*this, animationIndex, kind, frame, events);
    for (const ModelAnimationEvent& fired : events)
    {
        std::unique_ptr<Event> event = g_eventSystem->takeFromPool();
        event->reset();
        // An unknown name is logged by findEvent; the event then has no type and no handler.
        const Event* type = g_eventSystem->findEvent(fired.name);
        event->typeId = type ? type->typeId : -1;
        event->typeName = type ? type->typeName : fired.name;
        event->inUse = true;
        for (const std::string& argument : fired.arguments)
            event->payload.writeString(argument);
        deliverEvent(*event);
        if (!event->kept)
            g_eventSystem->returnToPool(std::move(event));
        else
            event.release();
    }
}

void EntityClient::onSoundEvent(Event& event)
{
    const std::string name = soundPath(event.payload.readString());
    if (g_soundServices)
        g_soundServices->playOwnedSound(soundHandle(name), entityNumber, 0, false, getModelPosition());
}

void EntityClient::onLoopSoundEvent(Event& event)
{
    const std::string name = soundPath(event.payload.readString());
    if (isLocalPlayerMirror() || !g_soundServices)
        return;
    g_soundServices->playOwnedSound(soundHandle(name), entityNumber, AnimationLoopKey, true, getModelPosition());
}

void EntityClient::onStopLoopSoundEvent(Event&)
{
    if (isLocalPlayerMirror() || !g_soundServices)
        return;
    g_soundServices->stopOwnedSound(AnimationLoopKey, entityNumber);
}

void EntityClient::onStartEffectEvent(Event& event)
{
    const std::vector<std::string> arguments = readArguments(event, 3);
    if (isLocalPlayerMirror() || !g_entityPresentation)
        return;
    g_entityPresentation->startEffect(*this, arguments[0], g_entityPresentation->findModelTag(*this, arguments[1]),
                                      scaleArgument(arguments[2]));
}

void EntityClient::onStopEffectEvent(Event& event)
{
    const std::vector<std::string> arguments = readArguments(event, 2);
    if (g_entityPresentation)
        g_entityPresentation->stopEffect(*this, arguments[0], g_entityPresentation->findModelTag(*this, arguments[1]));
}

void EntityClient::onSpawnEffectEvent(Event& event)
{
    const std::vector<std::string> arguments = readArguments(event, 3);
    if (g_entityPresentation)
        g_entityPresentation->spawnEffect(*this, arguments[0], g_entityPresentation->findModelTag(*this, arguments[1]),
                                          scaleArgument(arguments[2]));
}

namespace
{
void beamEvent(EntityClient& entity, Event& event, bool start)
{
    const std::vector<std::string> arguments = readArguments(event, 2);
    if (g_entityPresentation)
        g_entityPresentation->beam(entity, start, arguments[0], g_entityPresentation->findModelTag(entity, arguments[1]));
}

void swipeEvent(EntityClient& entity, Event& event, bool start, bool attached, size_t count)
{
    std::vector<std::string> arguments = readArguments(event, count);
    // An attached swipe passes its strings on as swipe, third, fourth, second.
    if (attached)
        arguments = {arguments[0], arguments[2], arguments[3], arguments[1]};
    if (g_entityPresentation)
        g_entityPresentation->swipe(entity, start, attached, arguments);
}
}

void EntityClient::onStartBeamEvent(Event& event)
{
    beamEvent(*this, event, true);
}

void EntityClient::onStopBeamEvent(Event& event)
{
    beamEvent(*this, event, false);
}

void EntityClient::onStartSwipeEvent(Event& event)
{
    swipeEvent(*this, event, true, false, 3);
}

void EntityClient::onStopSwipeEvent(Event& event)
{
    swipeEvent(*this, event, false, false, 3);
}

void EntityClient::onStartClientModelSwipeEvent(Event& event)
{
    swipeEvent(*this, event, true, false, 4);
}

void EntityClient::onStopClientModelSwipeEvent(Event& event)
{
    swipeEvent(*this, event, false, false, 4);
}

void EntityClient::onStartAttachedSwipeEvent(Event& event)
{
    swipeEvent(*this, event, true, true, 4);
}

void EntityClient::onStopAttachedSwipeEvent(Event& event)
{
    swipeEvent(*this, event, false, true, 4);
}

void EntityClient::onPlayDatabaseSoundEvent(Event& event)
{
    const std::string key = event.payload.readString();
    if (!isItem || !entry || !g_soundServices)
        return;
    const std::string name = entry->getString(key);
    if (name.empty())
        return;
    g_soundServices->playOwnedSound(soundHandle(soundPath(name)), entityNumber, 0, false, getModelPosition());
}
