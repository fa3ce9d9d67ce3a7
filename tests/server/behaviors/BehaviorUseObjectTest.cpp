// The UseObject behaviour among fake objects on the small item world: the first set flag decides
// what is looked for while every set flag's effect is tried at the object, money on the ground is
// taken and sent away, a torch is put out, and a held use starts once and is let go at the stop.
#include "server/behaviors/BehaviorUseObject.h"

#include "server/creatures/Actor.h"
#include "server/objects/Torch.h"
#include "tests/server/behaviors/SpawnFixture.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::SpawnFixture;

namespace
{
const char* const deviceEntries = R"(
Console { Type Object }
Brand { Type Object ObjectType Torch }
)";

// An object that counts how it is used.
class Device : public Entity
{
public:
    void use(Entity* /*user*/) override { ++uses; }
    void toggleUse(Entity* /*user*/) override { ++releases; }
    int32_t uses = 0;
    int32_t releases = 0;
};

class BehaviorUseObjectTest : public SpawnFixture
{
protected:
    void SetUp() override
    {
        startGame(std::string(testing_support::spawnFixtureEntries) + deviceEntries,
                  testing_support::spawnFixtureSettings);
        g_spawnSystem = &spawner;
        spawner.load();
        user = new Actor();
        user->setPosition(at(2, 20.0f, 20.0f));
        user->setDestination(user->position);
        user->maxHealth = user->health = 10;
        ASSERT_GE(game->addEntity(user, 0, false), 0);
    }
    template <class T>
    T* place(const char* name, float x)
    {
        auto* made = new T();
        made->setEntry(entry(name));
        made->setPosition(at(2, x, 20.0f));
        made->setDestination(made->position);
        EXPECT_GE(game->addEntity(made, 0, false), 0);
        return made;
    }
    // The behaviour arrives at its object and uses it once.
    void arriveAndUse(BehaviorUseObject& behavior, int32_t updates)
    {
        behavior.owner = user;
        behavior.start();
        behavior.onEvent(SimpleEvent::PathFindingSuccess, 0);
        for (int32_t i = 0; i < updates; ++i)
            behavior.update(0.05f);
    }

    Actor* user = nullptr;
};

TEST_F(BehaviorUseObjectTest, TheFirstFlagChoosesTheObjectAndEveryFlagIsTriedAtIt)
{
    auto* torch = place<Torch>("Brand", 22.0f);
    ItemGround* money = spawner.dropMoneyAmount(35, at(2, 26.0f, 20.0f));
    ASSERT_NE(money, nullptr);
    BehaviorUseObject behavior;
    behavior.maxRange = 20.0f;
    behavior.pickupGold = true;
    behavior.turnTorchesOff = true;
    behavior.owner = user;
    EXPECT_EQ(behavior.find(), money) << "the money, though the torch is nearer";

    arriveAndUse(behavior, 2);
    EXPECT_EQ(user->getStat(CharacterStat::Money), 35);
    EXPECT_TRUE(behavior.finished);
    EXPECT_TRUE(torch->isLit()) << "the money is no torch";
    game->updateDelayedEvents(0.05f);
    EXPECT_EQ(behavior.find(), nullptr) << "the money went at the next pass; only money is looked for";

    BehaviorUseObject snuffer;
    snuffer.maxRange = 20.0f;
    snuffer.turnTorchesOff = true;
    arriveAndUse(snuffer, 2);
    EXPECT_FALSE(torch->isLit());
    EXPECT_EQ(snuffer.find(), nullptr) << "no lit torch is left";

    BehaviorUseObject idle;
    idle.maxRange = 20.0f;
    idle.owner = user;
    EXPECT_EQ(idle.find(), nullptr) << "nothing is looked for without a flag or a source";
}

TEST_F(BehaviorUseObjectTest, AHeldUseStartsOnceAndIsLetGoAtTheStop)
{
    auto* device = place<Device>("Console", 24.0f);
    BehaviorUseObject behavior;
    behavior.maxRange = 10.0f;
    behavior.useObject = entry("Console");
    behavior.holdUse = true;
    arriveAndUse(behavior, 5);
    EXPECT_EQ(device->uses, 1);
    EXPECT_FALSE(behavior.finished) << "a held use goes on";
    EXPECT_TRUE(behavior.wantsToContinue());
    EXPECT_TRUE(behavior.isUsingObject(device));
    behavior.stop();
    EXPECT_EQ(device->releases, 1);
    behavior.stop();
    EXPECT_EQ(device->releases, 1) << "let go once";
}
}
