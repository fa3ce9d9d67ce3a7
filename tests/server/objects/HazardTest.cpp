// Hazards an object carries: the spread that copies fire over grass, the damage responses (two for
// one type, lists of different lengths), health given to a carrier that answers damage, the spawns
// on death and delete, and the source strength and flammability the carrier answers.
#include "server/objects/Hazard.h"

#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
using testing_support::EntityFixture;

class HazardTest : public EntityFixture
{
protected:
    HazardTest()
    {
        define(R"(
HazardFire { Type Info Flammable 1 SpreadChance 1 SpreadTime 5 SourceType Fire SourceStrength 3 }
HazardCrack { Type Info SourceType Physical SourceStrength 2.4 OnDeleteSpawn Debris OnDeathSpawn Rubble }
HazardWeakCrack { Type Info SourceStrength 0.4 }
HazardStrongCrack { Type Info SourceStrength 3 }
HazardTank { Type Info DamageResponseType Fire DamageResponseType Fire DamageResponseType Cold
  DamageResponseDestroy 0 DamageResponseDestroy 1
  DamageResponseSpawn Smoke DamageResponseSpawn Flames FadeTime 2 TriggerSpawn 1 SpawnInvisible 1 }
Grass { Type Object Hazard HazardFire }
Rock { Type Object Hazard HazardFire Hazard HazardCrack }
WeakRock { Type Object Hazard HazardWeakCrack Hazard HazardStrongCrack }
Tank { Type Object Hazard HazardTank Hazard HazardMissing }
Debris { Type Object }
Rubble { Type Object }
Smoke { Type Object }
Flames { Type Object }
)");
    }

    int64_t countSpawned(const std::string& name) const
    {
        return std::count(spawner.spawned.begin(), spawner.spawned.end(), name);
    }
};

TEST_F(HazardTest, ACarrierSpreadsOnceAfterTheSpreadTimeAndEachCopySpreadsAgain)
{
    place("Grass", 2, 20.0f, 20.0f);
    game->updateDelayedEvents(4.9f);
    EXPECT_EQ(countSpawned("Grass"), 0);
    game->updateDelayedEvents(0.2f);
    EXPECT_EQ(countSpawned("Grass"), 1);
    game->updateDelayedEvents(5.0f);
    EXPECT_EQ(countSpawned("Grass"), 2) << "the copy rolls its own spread, the original never again";

    // A secondary spawn (spawned by a hazard's chance, a projectile or a quest) never spreads.
    spawner.spawnObject("Grass", at(2, 40.0f, 40.0f), true);
    const int64_t before = countSpawned("Grass");
    game->updateDelayedEvents(5.1f);
    EXPECT_EQ(countSpawned("Grass"), before + 1) << "only the last ordinary copy spread";
}

TEST_F(HazardTest, DamageResponsesRunInOrderAndNothingReadsPastAShorterList)
{
    Entity* tank = place("Tank", 2, 20.0f, 20.0f);
    // An object answering damage needs health; the unknown hazard name made no hazard.
    EXPECT_EQ(tank->getMaxHealth(), 1);
    EXPECT_EQ(tank->getHealth(), 1);
    ASSERT_EQ(tank->hazards.size(), 1u);

    // Cold is listed third, past the ends of the destroy and spawn lists: no destroy, no spawn.
    tank->onDamageType(nullptr, 0, DamageType::Cold);
    EXPECT_TRUE(spawner.spawned.empty());
    EXPECT_FALSE(tank->isBeingRemoved());

    tank->onDamageType(nullptr, 0, DamageType::Fire);
    EXPECT_EQ(spawner.spawned, (std::vector<std::string>{"Smoke", "Flames"})) << "both Fire responses run";
    EXPECT_TRUE(tank->isBeingRemoved()) << "the second response destroys";
    // The spawns start invisible; plain objects cannot be triggered, so they are only spawned.
    Entity* smoke = game->findEntityByDefinition(entry("Smoke"), 2);
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->getAlpha(), 0.0f);
}

TEST_F(HazardTest, DeathAndDeleteSpawnTheirObjects)
{
    Entity* rock = place("Rock", 2, 20.0f, 20.0f);
    rock->maxHealth = 5;
    rock->health = 5;
    Entity* attacker = place(nullptr, 2, 22.0f, 20.0f);
    rock->applyDamage(10, attacker, false, false, false, false, false, false, false, true);
    EXPECT_EQ(countSpawned("Rubble"), 1);
    Entity* rubble = game->findEntityByDefinition(entry("Rubble"), 2);
    ASSERT_NE(rubble, nullptr);
    EXPECT_EQ(rubble->creator.get(), attacker) << "the killer is credited";

    rock->postEvent(EntityEvent::Delete, 0.0f);
    game->updateDelayedEvents(0.0f);
    EXPECT_EQ(countSpawned("Debris"), 1);
}

TEST_F(HazardTest, SourceStrengthIsTheFirstRoundedPositiveOfTheTypeAndAnyFlammableHazardBurns)
{
    const Entity* rock = place("Rock", 2, 20.0f, 20.0f);
    EXPECT_EQ(rock->getHazardSourceStrength(), 2) << "2.4 rounds to 2; the Fire hazard before it is skipped";
    EXPECT_EQ(rock->getHazardSourceStrengthOfType(DamageType::Fire), 3);
    EXPECT_TRUE(rock->isFlammable());
    const Entity* weakRock = place("WeakRock", 2, 30.0f, 20.0f);
    EXPECT_EQ(weakRock->getHazardSourceStrength(), 3) << "0.4 rounds to 0 and does not count";
    EXPECT_FALSE(weakRock->isFlammable());
    EXPECT_EQ(place("Debris", 2, 40.0f, 20.0f)->getHazardSourceStrength(), 0);
}
}
