// The timed changes of an entity: fades, scales and slides in 0.05-second steps, fading removal,
// spreading copies and trigger events, run through the Game's delayed events.
#include "core/EventSystem.h"
#include "core/RandomSystem.h"
#include "core/VectorMath.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using testing_support::EntityFixture;
using testing_support::TestEntity;

class EntityEventsTest : public EntityFixture
{
protected:
    EntityEventsTest() { define("ObjectPuddle\n{\n\tType Object\n}\n"); }

    bool pending(const Entity* entity, EntityEvent type)
    {
        return game->findDelayedEvent(Entity::eventType(type), entity) != nullptr;
    }

    // Steps until no event of the type is pending for the entity; the number of steps taken.
    int stepsUntilDone(const Entity* entity, EntityEvent type)
    {
        int steps = 0;
        while (pending(entity, type) && steps < 1000)
        {
            runSteps(1);
            ++steps;
        }
        return steps;
    }
};
}

// A second at 0.05 seconds a step is twenty steps, and the fade lands on its target exactly
// (in single precision the steps of -0.025 sum to 0.5000005 after twenty).
TEST_F(EntityEventsTest, AFadeOfOneSecondTakesTwentyStepsAndEndsOnItsTarget)
{
    Entity* object = place(nullptr, 0, 10.0f, 10.0f);
    object->fadeTo(0.5f, 1.0f);
    runSteps(19);
    EXPECT_GT(object->alpha, 0.5f);
    EXPECT_EQ(stepsUntilDone(object, EntityEvent::FadeTo), 1);
    EXPECT_EQ(object->alpha, 0.5f);

    object->fadeTo(0.2f, 0.0f);
    EXPECT_EQ(object->alpha, 0.2f) << "no time: at once";
    EXPECT_FALSE(pending(object, EntityEvent::FadeTo));
}

TEST_F(EntityEventsTest, AFadeToTheSameTargetKeepsRunningAnotherTargetRestarts)
{
    Entity* object = place(nullptr, 0, 10.0f, 10.0f);
    object->fadeTo(0.0f, 1.0f);
    runSteps(5);
    const Event* running = game->findDelayedEvent(Entity::eventType(EntityEvent::FadeTo), object);
    ASSERT_NE(running, nullptr);
    object->fadeTo(0.0f, 3.0f);
    EXPECT_EQ(game->findDelayedEvent(Entity::eventType(EntityEvent::FadeTo), object), running);

    const float from = object->alpha;
    object->fadeTo(1.0f, 1.0f);
    EXPECT_TRUE(running->cancelled);
    runSteps(1);
    EXPECT_FLOAT_EQ(object->alpha, from + (1.0f - from) * 0.05f);
    EXPECT_EQ(stepsUntilDone(object, EntityEvent::FadeTo), 19);
    EXPECT_EQ(object->alpha, 1.0f);
}

// A scale may grow past 1; alpha stays within 0..1 on its way.
TEST_F(EntityEventsTest, ScalesPassOneAndFadesStayInsideTheUnit)
{
    Entity* object = place(nullptr, 0, 10.0f, 10.0f);
    object->scaleTo(2.5f, 0.5f);
    EXPECT_EQ(stepsUntilDone(object, EntityEvent::ScaleTo), 10);
    EXPECT_EQ(object->scale, 2.5f);

    object->scaleIn(0.25f);
    EXPECT_EQ(object->scale, 0.0f);
    EXPECT_EQ(stepsUntilDone(object, EntityEvent::ScaleTo), 5);
    EXPECT_EQ(object->scale, 2.5f);

    object->alpha = 0.9f;
    object->fadeIn(0.3f);
    EXPECT_EQ(object->alpha, 0.0f);
    for (int i = 0; i < 10; ++i)
    {
        runSteps(1);
        EXPECT_GE(object->alpha, 0.0f);
        EXPECT_LE(object->alpha, 1.0f);
    }
    EXPECT_EQ(object->alpha, 1.0f);
}

// Nothing to fade: the "delete" goes at once. While a fading removal runs, another does nothing.
TEST_F(EntityEventsTest, FadingRemovalDeletesOnceTheFadeIsDone)
{
    Entity* clear = place(nullptr, 0, 10.0f, 10.0f);
    clear->alpha = 0.0f;
    clear->fadeRemove(2.0f);
    EXPECT_TRUE(clear->isBeingRemoved());
    EXPECT_FALSE(clear->solid);
    const int32_t clearNumber = clear->entityNumber;
    runSteps(1);
    EXPECT_EQ(game->getEntity(clearNumber), nullptr);

    Entity* object = place(nullptr, 0, 12.0f, 10.0f);
    object->fadeRemove(1.0f);
    EXPECT_TRUE(object->isBeingRemoved());
    const int32_t events = game->countDelayedEvents();
    object->fadeRemove(1.0f);
    object->fadeRemove(3.0f);
    EXPECT_EQ(game->countDelayedEvents(), events);
    const int32_t number = object->entityNumber;
    runSteps(19);
    EXPECT_GT(object->alpha, 0.0f);
    EXPECT_EQ(game->getEntity(number), object);
    runSteps(2);
    EXPECT_EQ(game->getEntity(number), nullptr) << "deleted when its second is up";

    // A delete due later without a fade is no removal under way yet.
    Entity* timed = place(nullptr, 0, 14.0f, 10.0f);
    timed->postEvent(EntityEvent::Delete, 10.0f);
    EXPECT_FALSE(timed->isBeingRemoved());
}

TEST_F(EntityEventsTest, SlidesMoveInStepsToTheirTarget)
{
    Entity* object = place(nullptr, 0, 10.0f, 10.0f);
    object->moveTo(at(0, 10.0f, 10.0f), 1.0f);
    EXPECT_EQ(game->countDelayedEvents(), 0) << "already there";
    object->moveTo(at(1, 3.0f, 4.0f), 0.0f);
    EXPECT_EQ(object->position.zone, 1) << "no time: at once";
    EXPECT_EQ(object->position.x, 3.0f);

    object->moveTo(at(1, 6.0f, 8.0f), 1.0f); // 5 units away
    runSteps(10);
    EXPECT_NEAR(object->position.x, 4.5f, 1e-4f);
    EXPECT_NEAR(object->position.y, 6.0f, 1e-4f);
    EXPECT_EQ(stepsUntilDone(object, EntityEvent::MoveTo), 10);
    EXPECT_EQ(object->position.x, 6.0f);
    EXPECT_EQ(object->position.y, 8.0f);

    // Across the border: from the east edge of level 0 into level 1.
    object->moveTo(at(0, 63.0f, 8.0f), 0.0f);
    object->moveTo(at(1, 1.0f, 8.0f), 0.2f);
    runSteps(1);
    EXPECT_EQ(object->position.zone, 0);
    EXPECT_EQ(object->position.x, 63.5f);
    EXPECT_EQ(stepsUntilDone(object, EntityEvent::MoveTo), 3);
    EXPECT_EQ(object->position.zone, 1);
    EXPECT_NEAR(object->position.x, 1.0f, 1e-4f);
}

// With no player the trigger event calls onTrigger with no triggerer; else the nearest player.
TEST_F(EntityEventsTest, TriggerEventsNameTheNearestPlayer)
{
    TestEntity* trigger = spawn(0, 10.0f, 10.0f);
    trigger->postEvent(EntityEvent::Trigger, 0.0f);
    runSteps(1);
    Player* near = connectPlayer("near", 0, 12.0f, 10.0f);
    connectPlayer("far", 0, 40.0f, 10.0f);
    trigger->postEvent(EntityEvent::Trigger, 0.0f);
    runSteps(1);
    ASSERT_EQ(trigger->triggers.size(), 2u);
    EXPECT_EQ(trigger->triggers[0], (std::pair<Entity*, std::string>{nullptr, "TriggeredByEvent"}));
    EXPECT_EQ(trigger->triggers[1], (std::pair<Entity*, std::string>{near, "TriggeredByEvent"}));
}

// A spread copy of the same entry stands one grid cell away in a direction drawn from stream 0,
// takes the source's facing and fades, scales and slides in from the source.
TEST_F(EntityEventsTest, ASpreadCopySlidesOutOfItsSource)
{
    Entity* puddle = place("ObjectPuddle", 0, 10.0f, 10.0f);
    puddle->facing = 190.0f;
    std::unique_ptr<Event> spread = events.createEvent(Entity::eventType(EntityEvent::Spread));
    spread->payload.writeFloat(0.5f);
    spread->payload.writeFloat(0.25f);
    spread->payload.writeFloat(1.0f);
    puddle->postEvent(std::move(spread), 0.0f);

    RandomSystem replay(7);
    const Vector2 direction = replay.randomUnitVector2(0);
    runSteps(1);
    ASSERT_EQ(spawner.spawned, std::vector<std::string>{"ObjectPuddle"});
    Entity* copy = game->getEntity(puddle->entityNumber + 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->facing, -170.0f);
    EXPECT_EQ(copy->alpha, 0.0f);
    EXPECT_EQ(copy->scale, 0.0f);
    EXPECT_EQ(copy->position.x, 10.0f) << "it starts at its source";
    runSteps(20);
    EXPECT_NEAR(copy->position.x, 10.0f + direction.x, 1e-4f);
    EXPECT_NEAR(copy->position.y, 10.0f + direction.y, 1e-4f);
    EXPECT_EQ(copy->alpha, 1.0f);
    EXPECT_EQ(copy->scale, 1.0f);
}
