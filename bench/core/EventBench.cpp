// Speed of the event path the game takes for every hit and state change: taking an event from the
// pool, writing a small payload with an entity, delivering it to a listener whose handler sits
// four classes up its chain (or on the listener's own class), and returning it to the pool.
#include "core/Event.h"
#include "core/EventSystem.h"
#include "core/Listener.h"
#include "core/ListenerType.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
struct Entity : Listener
{
    ListenerType* getListenerType() const override { return type; }
    void onHit(Event& event)
    {
        total += event.payload.readInt(32);
        total += event.readEntity() ? 1 : 0;
        total += static_cast<int64_t>(event.payload.readFloat());
    }
    static inline ListenerType* type = nullptr;
    int64_t total = 0;
};
// The game's depth: Entity <- Sentient <- Actor <- Boss, the handler on Entity.
struct Sentient : Entity
{
    ListenerType* getListenerType() const override { return type; }
    static inline ListenerType* type = nullptr;
};
struct Actor : Sentient
{
    ListenerType* getListenerType() const override { return type; }
    static inline ListenerType* type = nullptr;
};
struct Boss : Actor
{
    ListenerType* getListenerType() const override { return type; }
    void onHitHere(Event& event) { onHit(event); }
    static inline ListenerType* type = nullptr;
};

// Builds the chain with one event type; handlerOnLeaf puts the handler on Boss itself.
struct Setup
{
    explicit Setup(bool handlerOnLeaf)
    {
        clearListenerTypes();
        registerListenerType("Listener", "", nullptr, nullptr);
        Entity::type = registerListenerType("Entity", "Listener", nullptr, nullptr);
        Sentient::type = registerListenerType("Sentient", "Entity", nullptr, nullptr);
        Actor::type = registerListenerType("Actor", "Sentient", nullptr, nullptr);
        Boss::type = registerListenerType("Boss", "Actor", nullptr, nullptr);
        for (int i = 0; i < 40; ++i)
            events.defineEvent("Filler");
        hit = events.defineEvent("Hit");
        // Other events on every class, so that each lookup searches a real map.
        for (int i = 0; i < 40; i += 4)
        {
            Entity::type->addHandler(i, static_cast<EventHandler>(&Entity::onHit));
            Sentient::type->addHandler(i + 1, static_cast<EventHandler>(&Entity::onHit));
            Actor::type->addHandler(i + 2, static_cast<EventHandler>(&Entity::onHit));
            Boss::type->addHandler(i + 3, static_cast<EventHandler>(&Entity::onHit));
        }
        if (handlerOnLeaf)
            Boss::type->addHandler(hit, static_cast<EventHandler>(&Boss::onHitHere));
        else
            Entity::type->addHandler(hit, static_cast<EventHandler>(&Entity::onHit));
        events.fillPool();
    }
    ~Setup() { clearListenerTypes(); }

    EventSystem events;
    const Event* hit = nullptr;
};

void deliver(benchmark::State& state, bool handlerOnLeaf)
{
    Setup setup(handlerOnLeaf);
    Boss receiver;
    Boss attacker;
    for (auto _ : state)
    {
        std::unique_ptr<Event> event = setup.events.createEvent(setup.hit);
        event->payload.writeInt(32, 12);
        event->writeEntity(&attacker);
        event->payload.writeFloat(2.0f);
        receiver.deliverEvent(*event);
        setup.events.returnToPool(std::move(event));
    }
    benchmark::DoNotOptimize(receiver.total);
    state.SetItemsProcessed(state.iterations());
}

void BM_EventDeliverInherited(benchmark::State& state)
{
    deliver(state, false);
}
BENCHMARK(BM_EventDeliverInherited);

void BM_EventDeliverOwnHandler(benchmark::State& state)
{
    deliver(state, true);
}
BENCHMARK(BM_EventDeliverOwnHandler);

// One event to many listeners in range, as an explosion or a shout reaches them.
void BM_EventDeliverToCrowd(benchmark::State& state)
{
    Setup setup(false);
    std::unique_ptr<Boss[]> crowd(new Boss[64]);
    for (auto _ : state)
    {
        std::unique_ptr<Event> event = setup.events.createEvent(setup.hit);
        event->payload.writeInt(32, 3);
        event->writeEntity(&crowd[0]);
        event->payload.writeFloat(1.0f);
        for (int i = 0; i < 64; ++i)
            crowd[i].deliverEvent(*event);
        setup.events.returnToPool(std::move(event));
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_EventDeliverToCrowd);
} // namespace
