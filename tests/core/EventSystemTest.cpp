/*
 * Follows events from the definition of a type, through creation from the pool and return to it,
 * to the reading of entities from the payload. A defined type is itself an Event, the type record,
 * and created events take their id and name from it. Events are owned by unique_ptr and moved back
 * into the pool, where they must lose all they carried before they are handed out again.
 */
#include "core/EventSystem.h"

#include "core/SafeClass.h"
#include "tests/core/CapturedLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
TEST(EventSystemTest, TypesGetConsecutiveIdsAndAreFoundInAnyCase)
{
    EventSystem events;
    const Event* hit = events.defineEvent("Hit");
    const Event* die = events.defineEvent("Die");
    // Defining a name again in another case is not merged with the first: it takes the next id, 2,
    // and findEvent still returns the earlier record.
    const Event* again = events.defineEvent("hit");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->typeId, 0);
    EXPECT_EQ(die->typeId, 1);
    EXPECT_EQ(again->typeId, 2);
    EXPECT_TRUE(hit->isTypeRecord);
    EXPECT_EQ(die->typeName, "Die");
    EXPECT_EQ(events.findEvent("HIT"), hit);
    EXPECT_EQ(events.findEvent("dIE"), die);

    CapturedLog log;
    EXPECT_EQ(events.findEvent("Explode"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogError);
    EXPECT_EQ(log.lines()[0].text, "Couldn't find event Explode");
}

TEST(EventSystemTest, CreatedEventsCarryTheirTypeAndStartEmpty)
{
    EventSystem events;
    events.fillPool();
    const Event* hit = events.defineEvent("Hit");
    SafeClass entity;

    std::unique_ptr<Event> event = events.createEvent(hit);
    EXPECT_EQ(event->typeId, 0);
    EXPECT_EQ(event->typeName, "Hit");
    EXPECT_FALSE(event->isTypeRecord);
    EXPECT_TRUE(event->inUse);
    EXPECT_TRUE(Event::hasSameType(event.get(), hit));
    EXPECT_FALSE(Event::hasSameType(event.get(), nullptr));
    // Dirty the payload, the entity list and the cancelled flag, so that the checks on the reused
    // event show each was reset.
    event->payload.writeInt(32, 5);
    event->writeEntity(&entity);
    event->cancelled = true;
    events.returnToPool(std::move(event));

    // The pool is first in first out: the returned event comes back after the other 99.
    std::vector<std::unique_ptr<Event>> held;
    // The pool holds 99 untouched events with the returned one behind them, so the hundredth
    // creation, held.back(), gets it.
    for (int i = 0; i < EventSystem::kPoolFill; ++i)
        held.push_back(events.createEvent(hit));
    Event& reused = *held.back();
    EXPECT_TRUE(reused.payload.empty());
    EXPECT_FALSE(reused.payload.isBitPacked());
    EXPECT_TRUE(reused.entities.empty());
    EXPECT_FALSE(reused.cancelled);
    EXPECT_EQ(entity.safeReferenceCount(), 0u) << "the reset cell left the entity's list";

    // An undefined type gives an event nothing handles rather than a crash.
    EXPECT_EQ(events.createEvent(nullptr)->typeId, -1);
}

TEST(EventSystemTest, ThePoolGrowsPastItsFirstHundred)
{
    EventSystem events;
    events.fillPool();
    const Event* hit = events.defineEvent("Hit");
    std::vector<std::unique_ptr<Event>> held;
    // One more than the pool was filled with: the last event has to be made anew, and once
    // returned it stays, which leaves 101.
    for (int i = 0; i < 101; ++i)
        held.push_back(events.createEvent(hit));
    EXPECT_EQ(events.poolSize(), 0u);
    for (std::unique_ptr<Event>& event : held)
    {
        ASSERT_NE(event, nullptr);
        events.returnToPool(std::move(event));
    }
    EXPECT_EQ(events.poolSize(), 101u);
}

TEST(EventSystemTest, EntitiesAreReadBackByIndexAndDeadOnesAreNull)
{
    Event event;
    auto alive = std::make_unique<SafeClass>();
    auto doomed = std::make_unique<SafeClass>();
    event.writeEntity(alive.get());
    event.writeEntity(doomed.get());
    event.writeEntity(nullptr);
    // Indexes no writeEntity produced: negative and past the end.
    event.payload.writeInt(32, -1);
    // Three entities were written, at indexes 0 to 2, so 3 is the first one past the end.
    event.payload.writeInt(32, 3);
    // Destroyed after its index went into the payload: the event's reference must turn null rather
    // than dangle.
    doomed.reset();

    // The second pass shows that reading uses up only the payload position, not the entities, so
    // one event can be read repeatedly after a rewind.
    for (int pass = 0; pass < 2; ++pass)
    {
        event.payload.rewind();
        EXPECT_EQ(event.readEntity(), alive.get());
        EXPECT_EQ(event.readEntity(), nullptr) << "died before delivery";
        EXPECT_EQ(event.readEntity(), nullptr);
        EXPECT_EQ(event.readEntity(), nullptr);
        EXPECT_EQ(event.readEntity(), nullptr);
    }
}
} // namespace
