/*
 * Checks the game's delayed events and its broadcasts. A test posts an event for a listener with a
 * delay, runs passes with updateDelayedEvents and looks at what the listener recorded, how many
 * events are still listed and how many returned to the pool. The recorder and the creatures
 * receive through handlers that the fixture's constructor binds to the ping and heard-sound
 * events. Without that binding a delivered event would leave no trace in these tests.
 */
#include "core/Listener.h"
#include "server/creatures/Actor.h"
#include "tests/server/game/GameFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using testing_support::GameFixture;
using testing_support::TestEntity;

// A listener of the test's own type that records the events it handles and may act on them.
class GameEventsRecorder : public Listener
{
public:
    ListenerType* getListenerType() const override { return findListenerType("Recorder"); }
    void onPing(Event& event)
    {
        // Reading moves the payload's position on, so a reaction that wants the number again has
        // to rewind first.
        received.push_back(event.payload.readInt(32));
        if (reaction)
            reaction(event);
    }

    std::vector<int32_t> received;        // the number each event carried
    std::function<void(Event&)> reaction; // run inside the handler
};

class GameEventsTest : public GameFixture
{
protected:
    GameEventsTest()
    {
        ping = events.defineEvent("ping");
        ListenerType* recorder = registerListenerType("Recorder", "Listener", nullptr, nullptr);
        recorder->addHandler(ping, static_cast<EventHandler>(&GameEventsRecorder::onPing));
        ListenerType* sentient = findListenerType("Sentient");
        // recordEvent belongs to TestEntity but is bound to the Sentient type: a creature of
        // another class that received either event would have the method run on the wrong kind of
        // object. Let only TestEntity creatures receive them here.
        sentient->addHandler(ping, static_cast<EventHandler>(&TestEntity::recordEvent));
        sentient->addHandler(Actor::heardSoundEvent(), static_cast<EventHandler>(&TestEntity::recordEvent));
    }

    std::unique_ptr<Event> pingCarrying(int32_t number)
    {
        std::unique_ptr<Event> event = events.createEvent(ping);
        event->payload.writeInt(32, number);
        return event;
    }

    const Event* ping = nullptr;
};

TEST_F(GameEventsTest, EventsArriveWhenDueAndGoBackToThePool)
{
    GameEventsRecorder recorder;
    game->postDelayedEvent(pingCarrying(1), &recorder, 1.0f);
    game->postDelayedEvent(pingCarrying(2), &recorder, 0.5f);
    game->postDelayedEvent(pingCarrying(3), &recorder, 0.0f);
    // Takes 0.25 off the delays: 0.0 is due, 0.5 becomes 0.25 and 1.0 becomes 0.75. Delivery thus
    // follows the due times and not the order of posting.
    game->updateDelayedEvents(0.25f);
    EXPECT_EQ(recorder.received, (std::vector<int32_t>{3}));
    game->updateDelayedEvents(0.25f);
    EXPECT_EQ(recorder.received, (std::vector<int32_t>{3, 2}));
    game->updateDelayedEvents(0.5f);
    EXPECT_EQ(recorder.received, (std::vector<int32_t>{3, 2, 1})) << "a delay of exactly 0 left is due";
    EXPECT_EQ(game->countDelayedEvents(), 0);
    EXPECT_EQ(events.poolSize(), 3u);
}

TEST_F(GameEventsTest, AnEventPostedDuringAPassArrivesInTheNextPass)
{
    GameEventsRecorder recorder;
    recorder.reaction = [&](Event& event) {
        EXPECT_EQ(game->findDelayedEvent(ping, &recorder), nullptr) << "the event being handled has left the list";
        event.payload.rewind();
        // Only the first event posts another. Its delay of 0 would make it due at once, yet it
        // must wait, or a handler that keeps posting could hold a pass forever.
        if (event.payload.readInt(32) == 1)
            game->postDelayedEvent(pingCarrying(2), &recorder, 0.0f);
    };
    game->postDelayedEvent(pingCarrying(1), &recorder, 0.0f);
    game->updateDelayedEvents(0.1f);
    EXPECT_EQ(recorder.received, (std::vector<int32_t>{1}));
    game->updateDelayedEvents(0.1f);
    EXPECT_EQ(recorder.received, (std::vector<int32_t>{1, 2}));
}

TEST_F(GameEventsTest, CancelledEventsAreNotFoundAtOnceAndLeaveAtTheNextPass)
{
    GameEventsRecorder recorder;
    GameEventsRecorder other;
    game->postDelayedEvent(pingCarrying(1), &recorder, 0.5f);
    game->postDelayedEvent(pingCarrying(2), &recorder, 0.5f);
    game->postDelayedEvent(pingCarrying(3), &other, 0.5f);
    Event* pending = game->findDelayedEvent(ping, &recorder);
    ASSERT_NE(pending, nullptr);
    pending->handlerResults[1] = 9;
    EXPECT_EQ(game->findDelayedEvent(ping, &recorder)->handlerResults[1], 0) << "results cleared by the look-up";

    // One call cancels both pending pings of this recorder but leaves the one for the other
    // listener; cancelled entries stay listed, and counted, until a pass drops them.
    EXPECT_TRUE(game->cancelDelayedEvent(ping, &recorder));
    EXPECT_EQ(game->findDelayedEvent(ping, &recorder), nullptr);
    EXPECT_FALSE(game->cancelDelayedEvent(ping, &recorder)) << "both are cancelled already";
    EXPECT_EQ(game->countDelayedEvents(), 3);
    game->updateDelayedEvents(1.0f);
    EXPECT_TRUE(recorder.received.empty());
    EXPECT_EQ(other.received, (std::vector<int32_t>{3}));
    EXPECT_EQ(game->countDelayedEvents(), 0);
}

TEST_F(GameEventsTest, AnEventCancelledByAHandlerWaitsForTheNextPassToLeave)
{
    GameEventsRecorder first;
    GameEventsRecorder second;
    // Runs during the delivery of the first event, while the second is due in the same pass: the
    // second must not be delivered any more, but its entry stays for one pass longer.
    first.reaction = [&](Event&) { game->cancelEventsFor(&second); };
    game->postDelayedEvent(pingCarrying(1), &first, 0.0f);
    game->postDelayedEvent(pingCarrying(2), &second, 0.0f);
    game->updateDelayedEvents(0.1f);
    EXPECT_EQ(first.received, (std::vector<int32_t>{1}));
    EXPECT_TRUE(second.received.empty());
    EXPECT_EQ(game->countDelayedEvents(), 1);
    game->updateDelayedEvents(0.1f);
    EXPECT_EQ(game->countDelayedEvents(), 0);
}

TEST_F(GameEventsTest, KeptEventsAreDeliveredButNeverPooled)
{
    GameEventsRecorder recorder;
    // A local object owned by the test. If the pool took it in, the pool would hold memory that
    // ends with this function.
    Event kept;
    kept.typeId = ping->typeId;
    kept.payload.writeInt(32, 7);
    game->postKeptEvent(kept, &recorder, 0.0f);
    game->updateDelayedEvents(0.1f);
    EXPECT_EQ(recorder.received, (std::vector<int32_t>{7}));
    EXPECT_EQ(events.poolSize(), 0u);

    game->postKeptEvent(kept, &recorder, 5.0f);
    game->clearDelayedEvents();
    EXPECT_EQ(events.poolSize(), 0u);
    // The first delivery has already read the number out of the payload, so a second 7 also shows
    // that delivery starts reading from the beginning.
    game->deliverEventToList(kept, {&recorder});
    game->broadcastEventInRange(kept, nullptr, 10.0f, EntityQueryFlags::Any);
    EXPECT_EQ(recorder.received, (std::vector<int32_t>{7, 7}));
    EXPECT_EQ(events.poolSize(), 0u);
}

TEST_F(GameEventsTest, EventsOfAVanishedTargetAreDroppedQuietly)
{
    auto recorder = std::make_unique<GameEventsRecorder>();
    game->postDelayedEvent(pingCarrying(1), recorder.get(), 0.2f);
    recorder.reset();
    game->updateDelayedEvents(0.5f);
    EXPECT_EQ(game->countDelayedEvents(), 0);
    EXPECT_EQ(events.poolSize(), 1u);
}

TEST_F(GameEventsTest, BroadcastsReachTheEntitiesFoundAroundTheSource)
{
    TestEntity* source = spawn(0, 10.0f, 10.0f);
    source->maxHealth = source->health = 5;
    TestEntity* near = spawn(0, 12.0f, 10.0f);
    near->maxHealth = near->health = 5;
    TestEntity* dead = spawn(0, 11.0f, 10.0f);
    dead->maxHealth = 5;
    TestEntity* far = spawn(0, 40.0f, 10.0f);
    far->maxHealth = far->health = 5;

    // The second argument is what the sound is about and ends up in the payload; it can lie
    // outside the radius, as far does at 30 units.
    game->broadcastHeardSound(source, far, 5.0f);
    EXPECT_EQ(near->heard, (std::vector<std::string>{"HeardSound"}));
    EXPECT_EQ(near->about, (std::vector<SafeClass*>{far}));
    EXPECT_TRUE(source->heard.empty()) << "not the source";
    EXPECT_TRUE(dead->heard.empty()) << "only the living";
    EXPECT_TRUE(far->heard.empty()) << "beyond the radius";

    game->broadcastEventInRange(pingCarrying(4), source, 5.0f, EntityQueryFlags::Any);
    EXPECT_EQ(source->heard.size(), 1u);
    EXPECT_EQ(dead->heard.size(), 1u);
    game->broadcastEventInRange(pingCarrying(5), nullptr, 5.0f, EntityQueryFlags::Any);
    EXPECT_EQ(source->heard.size(), 1u) << "without a source nobody hears it";

    GameEventsRecorder recorder;
    game->deliverEventToList(pingCarrying(6), {&recorder, near, nullptr});
    EXPECT_EQ(recorder.received, (std::vector<int32_t>{6}));
    // The sound, ping 4 and ping 6; ping 5 had no source, and the null in the list is skipped.
    EXPECT_EQ(near->heard.size(), 3u);
    EXPECT_EQ(events.poolSize(), 1u) << "each broadcast event went back and served the next";
}
} // namespace
