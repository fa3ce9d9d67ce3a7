// Torches: flicker at every update with a flicker time of 0 and a steady light in a game open to
// remote players, rain and wind that put a torch out (rain at the threshold, halved in the first
// ninety days), a table of damage types that switch it, use, the saved lit flag, and breaking
// into a broken chest.
#include "server/objects/Torch.h"

#include "core/BitStream.h"
#include "server/objects/Chest.h"
#include "net/server/ServerSystem.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
using testing_support::EntityFixture;
using testing_support::TestEntity;

// The same rain and wind everywhere.
class SteadyWeather : public Weather
{
public:
    // The position is ignored, so a test steers the weather for its torch by writing the two
    // fields before the next update.
    void sampleAt(const WorldPosition&, float& intensity, Vector2& windOut) const override
    {
        intensity = rain;
        windOut = wind;
    }
    float rain = 0.0f;
    Vector2 wind;
};

// A server that other machines can join.
class OpenServer : public ServerSystem
{
public:
    OpenServer() { remoteAllowed = true; }
};

class TorchTest : public EntityFixture
{
protected:
    TorchTest()
    {
        // Entries with Base take over the torch's light keys and replace only what they list.
        // TorchWeather sets both flicker keys to 0, so that a lit torch has a falloff of exactly
        // 10 and can be compared without a range.
        define(R"(
ObjectBaseTorch { Type Object ModelName torch LightColor "1 0.3 0.1" LightFalloff 10 FlickerIntensity 0.2 FlickerMaxDistance 2 }
TorchWeather { Type Object Base ObjectBaseTorch FlickerIntensity 0 FlickerMaxDistance 0 MaxRain 0.5 MaxWind 3 WeatherTime 1 }
TorchMagic { Type Object Base ObjectBaseTorch EffectedByFire 1 EffectedByIce 1 }
ChestTorchRemains { Type Chest OpenTime 0 CanAttack 1 MinHealth 2 MaxHealth 2 }
TorchBreakable { Type Object Base ObjectBaseTorch Breakable 1 BreakLikeChest ChestTorchRemains }
TorchBreakableBare { Type Object Base ObjectBaseTorch Breakable 1 }
TorchSturdy { Type Object Base ObjectBaseTorch BreakLikeChest ChestTorchRemains }
TorchBadChest { Type Object Base ObjectBaseTorch Breakable 1 BreakLikeChest TorchMagic }
)");
        // The raw pointer is kept before the move because the game owns the weather afterwards. It
        // stays valid only as long as the game keeps this weather object.
        auto steady = std::make_unique<SteadyWeather>();
        weather = steady.get();
        game->weather = std::move(steady);
        // Day 120 lies past the first ninety days, so rain counts in full unless a test sets
        // another day.
        game->day = 120;
    }

    SteadyWeather* weather = nullptr;
};

TEST_F(TorchTest, FlickersAtEveryUpdateWithAFlickerTimeOfZeroButNotForRemotePlayers)
{
    Torch* torch = place<Torch>("ObjectBaseTorch", 2, 20.0f, 20.0f);
    std::set<float> falloffs;
    for (int i = 0; i < 5; ++i)
    {
        torch->update(0.05f);
        falloffs.insert(torch->lightFalloff);
        // FlickerIntensity 0.2 moves the falloff of 10 by at most 2 either way, which gives the
        // range 8 to 12. The offset is bounded by FlickerMaxDistance 2, with a little room for
        // rounding.
        EXPECT_GE(torch->lightFalloff, 8.0f);
        EXPECT_LE(torch->lightFalloff, 12.0f);
        EXPECT_LE(torch->lightOffset.length(), 2.0f + 1e-4f);
    }
    // Five different values from five updates show that each update draws a new flicker and none
    // is skipped while a timer runs.
    EXPECT_EQ(falloffs.size(), 5u);
    EXPECT_EQ(torch->lightColor.r, 1.0f);

    OpenServer open;
    // The global points at a local object here, so it has to be set back before the test returns.
    // The checks in between are EXPECT, which carry on after a failure and still reach that line.
    g_serverSystem = &open;
    // The flickering updates left an offset behind. It is cleared by hand so that a zero after the
    // next update means that this update added none, while the falloff has to return to 10 by
    // itself.
    torch->lightOffset = Vector2{};
    torch->update(0.05f);
    EXPECT_EQ(torch->lightFalloff, 10.0f);
    EXPECT_EQ(torch->lightOffset.length(), 0.0f);
    g_serverSystem = &server;
}

TEST_F(TorchTest, RainAtTheThresholdOrStrongWindPutsItOut)
{
    struct Case
    {
        float rain;
        float wind;
        int32_t day;
        bool lit;
    };
    // On day 30 a rain of 0.5 counts as 0.25, which is below MaxRain 0.5, so the torch stays lit.
    // Wind follows the same rule at its limit: 3.0 puts the torch out and 2.9 does not.
    const Case cases[] = {
        {0.5f, 0.0f, 120, false}, // rain exactly at MaxRain
        {0.49f, 0.0f, 120, true},
        {0.5f, 0.0f, 30, true},   // the first ninety days count rain half
        {0.0f, 3.0f, 120, false},
        {0.0f, 2.9f, 120, true},
    };
    for (const Case& c : cases)
    {
        // Each row gets a new torch, so one put out by an earlier row cannot affect the next.
        Torch* torch = place<Torch>("TorchWeather", 2, 20.0f, 20.0f);
        weather->rain = c.rain;
        weather->wind = Vector2{c.wind, 0.0f};
        game->day = c.day;
        // One short update is enough although WeatherTime is 1, because the first update already
        // looks at the weather.
        torch->update(0.05f);
        EXPECT_EQ(torch->isLit(), c.lit) << (&c - cases);
        EXPECT_EQ(torch->lightFalloff, c.lit ? 10.0f : 0.0f) << (&c - cases);
    }
}

TEST_F(TorchTest, FireAndColdSwitchItWhenItsDefinitionSaysSoAndHealingDoesNot)
{
    struct Case
    {
        const char* entry;
        bool litBefore;
        int32_t amount;
        int32_t type;
        bool litAfter;
    };
    // Fire lights and cold puts out only where the entry has the matching EffectedBy key. An
    // amount of 0 still switches the torch, a negative amount is healing and changes nothing, and
    // lightning has no effect on the flame.
    const Case cases[] = {
        {"TorchMagic", false, 5, DamageType::Fire, true},
        {"TorchMagic", true, 5, DamageType::Cold, false},
        {"TorchMagic", true, -5, DamageType::Cold, true},
        {"TorchMagic", false, 0, DamageType::Fire, true},
        {"ObjectBaseTorch", false, 5, DamageType::Fire, false},
        {"ObjectBaseTorch", true, 5, DamageType::Cold, true},
        {"TorchMagic", true, 5, DamageType::Lightning, true},
    };
    for (const Case& c : cases)
    {
        Torch* torch = place<Torch>(c.entry, 2, 20.0f, 20.0f);
        torch->setLit(c.litBefore);
        torch->onDamage(nullptr, c.amount, c.type);
        EXPECT_EQ(torch->isLit(), c.litAfter) << (&c - cases);
        // None of these entries is Breakable, so the torch takes no harm from damage that
        // nevertheless switches it.
        EXPECT_FALSE(torch->canBeHurt());
    }
}

TEST_F(TorchTest, UseSwitchesItAndTheSaveKeepsTheLitFlag)
{
    Torch* torch = place<Torch>("ObjectBaseTorch", 2, 20.0f, 20.0f);
    torch->activate(nullptr);
    EXPECT_FALSE(torch->isLit());
    EXPECT_EQ(torch->lightFalloff, 0.0f);

    BitStream stream;
    torch->writeSave(stream);
    stream.rewind();
    // The copy starts out lit like any newly placed torch, so finding it out after the read proves
    // that the flag came from the stream.
    Torch* copy = place<Torch>("ObjectBaseTorch", 2, 30.0f, 20.0f);
    copy->readSave(150, stream);
    EXPECT_FALSE(copy->isLit());
    EXPECT_EQ(copy->lightFalloff, 0.0f) << "reading refreshes the light";
    EXPECT_EQ(copy->getKind(), NetObjectKind::Torch);
}

TEST_F(TorchTest, ABrokenTorchLeavesItsChestBrokenInItsPlaceOnce)
{
    struct Case
    {
        const char* entry;
        bool removed;
        bool chest;
    };
    // Breakable decides whether blows count at all, and BreakLikeChest whether the torch goes when
    // its health is used up. TorchSturdy has only the second key and is untouched,
    // TorchBreakableBare only the first and stays.
    const Case cases[] = {
        {"TorchBreakable", true, true},
        {"TorchBreakableBare", false, false}, // keeps standing at no health
        {"TorchSturdy", false, false},        // never hurt
        {"TorchBadChest", true, false},       // the name is no chest: gone without one
    };
    for (const Case& c : cases)
    {
        // Rows stand 10 apart, at x 10, 20, 30 and 40, so the search with radius 0.5 cannot find a
        // chest left by an earlier row.
        const float x = 10.0f + 10.0f * static_cast<float>(&c - cases);
        Torch* torch = place<Torch>(c.entry, 2, x, 20.0f);
        TestEntity* attacker = place<TestEntity>(nullptr, 2, x + 3.0f, 20.0f);
        // Counted with the torch and the attacker already placed. A broken torch is only marked
        // for removal and still counts, so a chest shows up as exactly one more.
        const int32_t before = game->countEntities();
        // The second blow lands on a torch that may already be broken and must not leave a second
        // chest.
        for (int blow = 0; blow < 2; ++blow)
            torch->applyDamage(5, attacker, false, false, false, false, false, false, false, false);
        EXPECT_EQ(torch->isBeingRemoved(), c.removed) << (&c - cases);
        EXPECT_EQ(game->countEntities(), before + (c.chest ? 1 : 0)) << (&c - cases);

        std::vector<Entity*> near;
        game->findEntitiesInRadius(torch->position, 0.5f, false, near);
        Chest* chest = nullptr;
        for (Entity* entity : near)
            if (auto* found = dynamic_cast<Chest*>(entity))
                chest = found;
        // This has to end the test on a mismatch, because the lines below use the pointer. Rows
        // that expect no chest go on to the next row.
        ASSERT_EQ(chest != nullptr, c.chest) << (&c - cases);
        if (!chest)
            continue;
        EXPECT_TRUE(chest->broken);
        EXPECT_FALSE(chest->closed) << "broken open: its loot is out";
        // The remains are defined with 2 health, so 0 comes from the breaking and not from the
        // definition.
        EXPECT_EQ(chest->getHealth(), 0);
        EXPECT_EQ(chest->position.x, x);
        EXPECT_EQ(chest->destination.y, 20.0f);
    }
}
}
