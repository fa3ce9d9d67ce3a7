/*
 * Tests the registry that links listener types by name and finds the handler for an event. A
 * three-level class chain stands in for game objects; its handlers append to the shared list of
 * calls, which the tests compare to see what ran and in which order. Delivery starts at the type
 * an object reports and climbs through the parents until a handler is found. The registry outlives
 * a single test, so the fixture empties it afterwards and empties the list beforehand.
 */
#include "core/Listener.h"
#include "core/ListenerType.h"

#include "core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A small class chain as the game builds it: Listener <- Entity <- Sentient <- Player.
std::vector<std::string> calls;

struct ListenerTypeEntity : Listener
{
    // Looked up by name on each call, so the answer follows the registry's current content and no
    // pointer is kept across a clear.
    ListenerType* getListenerType() const override { return findListenerType("Entity"); }
    void onHit(Event& event) { calls.push_back("Entity hit " + std::to_string(event.payload.readInt(32))); }
    void onDie(Event&) { calls.push_back("Entity die"); }
};

struct ListenerTypeSentient : ListenerTypeEntity
{
    // Has no handlers of its own; it puts an empty link between Player and Entity that the search
    // must pass through.
    ListenerType* getListenerType() const override { return findListenerType("Sentient"); }
};

struct ListenerTypePlayer : ListenerTypeSentient
{
    ListenerType* getListenerType() const override { return findListenerType("Player"); }
    void onDie(Event&) { calls.push_back("Player die"); }
};

constexpr int32_t HitId = 0;
constexpr int32_t DieId = 1;

class ListenerTypeTest : public ::testing::Test
{
protected:
    ListenerTypeTest() { calls.clear(); }
    // Records left behind would make the next test's registrations return old entries, as the
    // first record of a name wins.
    ~ListenerTypeTest() override { clearListenerTypes(); }

    void registerChain()
    {
        // Parents come before children, because an unknown parent name leaves the new record
        // without a parent.
        registerListenerType("Listener", "", nullptr, nullptr);
        registerListenerType("Entity", "Listener", nullptr, [] {
            // The cast turns a pointer to a derived member into one of the base handler type. It
            // may be called only on objects that really are of the derived class, which the type
            // chain has to guarantee.
            findListenerType("Entity")->addHandler(HitId, static_cast<EventHandler>(&ListenerTypeEntity::onHit));
            findListenerType("Entity")->addHandler(DieId, static_cast<EventHandler>(&ListenerTypeEntity::onDie));
        });
        registerListenerType("Sentient", "Entity", nullptr, nullptr);
        registerListenerType("Player", "Sentient", nullptr, [] {
            findListenerType("Player")->addHandler(DieId, static_cast<EventHandler>(&ListenerTypePlayer::onDie));
        });
        registerAllListenerHandlers();
    }

    static Event eventOf(int32_t id, int32_t value = 0)
    {
        Event event;
        event.typeId = id;
        event.payload.writeInt(32, value);
        return event;
    }
};

TEST_F(ListenerTypeTest, HandlersAreInheritedAndOverridden)
{
    registerChain();
    ListenerTypePlayer player;
    ListenerTypeEntity entity;
    Event hit = eventOf(HitId, 7);
    Event die = eventOf(DieId);

    // Neither Player nor Sentient handles a hit: the Entity handler runs, payload from the start.
    EXPECT_TRUE(player.deliverEvent(hit));
    // Delivering the same event again must read 7 again, so the payload has to be rewound for each
    // delivery.
    EXPECT_TRUE(player.deliverEvent(hit));
    EXPECT_TRUE(player.deliverEvent(die));
    EXPECT_TRUE(entity.deliverEvent(die));
    EXPECT_EQ(calls, (std::vector<std::string>{"Entity hit 7", "Entity hit 7", "Player die", "Entity die"}));
}

TEST_F(ListenerTypeTest, UnhandledEventsFindNothing)
{
    Listener plain;
    Event hit = eventOf(HitId);
    EXPECT_EQ(plain.getListenerType(), nullptr) << "before registration";
    EXPECT_FALSE(plain.deliverEvent(hit));

    registerChain();
    EXPECT_EQ(plain.getListenerType(), findListenerType("Listener"));
    EXPECT_FALSE(plain.deliverEvent(hit));
    Event unknown = eventOf(99);
    ListenerTypePlayer player;
    // Id 99 has no handler in any type, so the search climbs from Player to the root and reports
    // false.
    EXPECT_FALSE(player.deliverEvent(unknown));
    EXPECT_TRUE(calls.empty());
}

TEST_F(ListenerTypeTest, RegistrationKeepsTheFirstRecord)
{
    ListenerType::Callback define = [] { calls.push_back("define"); };
    ListenerType* listener = registerListenerType("Listener", "", nullptr, nullptr);
    ListenerType* entity = registerListenerType("Entity", "Listener", define, nullptr);
    // Again, with another parent and callbacks: the first record, unchanged.
    EXPECT_EQ(registerListenerType("Entity", "", nullptr, [] { calls.push_back("other"); }), entity);
    EXPECT_EQ(entity->parent, listener);
    EXPECT_EQ(entity->defineEvents, define);
    EXPECT_EQ(entity->registerHandlers, nullptr);
    // Names compare exactly; an unknown parent gives none.
    ListenerType* lower = registerListenerType("entity", "Nobody", nullptr, nullptr);
    EXPECT_NE(lower, entity);
    EXPECT_EQ(lower->parent, nullptr);
    // Three records: Listener, Entity and entity. The repeated Entity registration added none.
    ASSERT_EQ(listenerTypes().size(), 3u);

    // Just one record has a define callback, so the null ones must be skipped, and "other" is
    // absent because its registration was discarded.
    registerAllListenerEvents();
    EXPECT_EQ(calls, (std::vector<std::string>{"define"}));
}

TEST_F(ListenerTypeTest, TheFirstHandlerOfAnIdStays)
{
    ListenerType* type = registerListenerType("Entity", "", nullptr, nullptr);
    type->addHandler(HitId, static_cast<EventHandler>(&ListenerTypeEntity::onHit));
    type->addHandler(HitId, static_cast<EventHandler>(&ListenerTypeEntity::onDie));
    type->addHandler(nullptr, static_cast<EventHandler>(&ListenerTypeEntity::onDie));
    // The second handler for HitId and the one given a null event are both dropped, leaving the
    // first.
    EXPECT_EQ(type->handlers.size(), 1u);
    EXPECT_EQ(type->findHandler(HitId), static_cast<EventHandler>(&ListenerTypeEntity::onHit));
}

// Callbacks run in registration order, every definition before any handler registration.
TEST_F(ListenerTypeTest, CallbacksRunInRegistryOrder)
{
    registerListenerType("Listener", "", [] { calls.push_back("events Listener"); },
                         [] { calls.push_back("handlers Listener"); });
    registerListenerType("Trap", "Listener", [] { calls.push_back("events Trap"); },
                         [] { calls.push_back("handlers Trap"); });
    registerAllListenerEvents();
    registerAllListenerHandlers();
    EXPECT_EQ(calls, (std::vector<std::string>{"events Listener", "events Trap", "handlers Listener",
                                               "handlers Trap"}));
}
} // namespace
