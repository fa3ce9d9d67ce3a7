// The weather's fronts: how they start (the draws replayed from random stream 0), what a sample
// adds up, how they end, what storms do by the calendar, and the save record.
#include "core/BitStream.h"
#include "core/RandomSystem.h"
#include "server/objects/Weather.h"
#include "tests/server/game/RulesFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace testing_support;

namespace
{
// Levels 1 and 3 let weather in.
class WeatherWorld : public RulesWorld
{
public:
    // Levels 0 and 2 get 0, so a front that starts on its own has two levels to choose from. The
    // replay in AFrontStartsWhereWeatherIsLetIn relies on this when it maps one draw to level 1 or
    // 3.
    float getLevelWeatherIntensityMult(int32_t level) const override { return level == 1 || level == 3 ? 0.5f : 0.0f; }
};

class WeatherTest : public RulesFixture
{
protected:
    WeatherTest()
    {
        // The fixture's rules object gives way to weatherWorld here, so a test that changes a
        // world property the weather reads must set it on weatherWorld too, as
        // StormsKeepToTheCalendar does with lowestLevel.
        g_worldServices = &weatherWorld;
        weather = game->weather.get();
    }
    ~WeatherTest() override
    {
        // weatherWorld is a member and is destroyed before the base fixture. The game is therefore
        // reset while the pointer still leads to a living object, and only then does the pointer
        // go back to rules.
        game->reset();
        g_worldServices = &rules;
    }

    // The keys are pasted into the entry as they stand, so each needs its own leading tab and
    // closing newline. The settings are read again after the entry is defined; without that call
    // the new keys would not reach the weather.
    void defineWeather(const std::string& keys)
    {
        define("Weather\n{\n\tType Info\n" + keys + "}\n");
        weather->loadSettings();
    }

    // A front in full strength at the position: no fade, a long main time.
    static std::unique_ptr<WeatherFront> steadyFront(const WorldPosition& at, float intensity, Vector2 wind, float inner,
                                                     float outer)
    {
        // The caller owns the front until it moves it into addFront. The fade timers stay at their
        // defaults, so the main timer alone decides the strength, and 1000 seconds outlast the
        // short updates of these tests.
        auto front = std::make_unique<WeatherFront>();
        front->position = at;
        front->intensity = intensity;
        front->wind = wind;
        front->innerRadius = inner;
        front->outerRadius = outer;
        front->mainTime = 1000.0f;
        front->main.active = true;
        front->main.duration = front->main.remaining = 1000.0f;
        return front;
    }

    WeatherWorld weatherWorld;
    Weather* weather = nullptr;
};

const char* const stormKeys = "\tMaxFronts 4\n\tMaxFrontIntensity 10\n\tMaxTotalIntensity 3\n"
                              "\tMaxFrontWindSpeed 100\n\tMaxTotalWindSpeed -1\n";
}

TEST_F(WeatherTest, WithoutFrontSlotsNothingEverStartsAndEverySampleIsCalm)
{
    // No MaxFronts key is given, which leaves zero slots. The chance and intensity keys are set so
    // that the missing slots are what keeps fronts away.
    defineWeather("\tFrontChance 1\n\tMinFrontIntensity 1\n\tMaxFrontIntensity 1\n");
    ASSERT_EQ(weather->getSlotCount(), 0);
    for (int i = 0; i < 50; ++i)
        weather->update(1.0f);
    // The starting values are deliberately not calm: the sample has to overwrite both outputs with
    // zero even when no front contributes.
    float intensity = -1.0f;
    Vector2 wind{5.0f, 5.0f};
    weather->sampleAt(at(1, 10.0f, 10.0f), intensity, wind);
    EXPECT_EQ(weather->getFrontCount(), 0);
    EXPECT_EQ(intensity, 0.0f);
    EXPECT_EQ(wind, Vector2{});
}

TEST_F(WeatherTest, SamplesAddFrontsByDistanceAndStopAtTheCaps)
{
    defineWeather(stormKeys);
    ASSERT_TRUE(weather->addFront(steadyFront(at(1, 20.0f, 20.0f), 2.0f, {4.0f, 0.0f}, 4.0f, 12.0f)));
    struct Case
    {
        float x;
        float intensity;
        float windX;
    };
    // Inside the inner radius all of it; halfway between inner and outer radius half; beyond none.
    const Case cases[] = {{20.0f, 2.0f, 4.0f}, {23.0f, 2.0f, 4.0f}, {28.0f, 1.0f, 2.0f}, {32.0f, 0.0f, 0.0f}};
    // At x = 28 the distance is 8, so the share is (12 - 8) / (12 - 4) = 0.5, which gives
    // intensity 1 and wind 2. At x = 23 the distance 3 lies inside the inner radius 4, and at x =
    // 32 the distance equals the outer radius, where the share has already reached 0.
    for (const Case& c : cases)
    {
        float intensity = 0.0f;
        Vector2 wind;
        weather->sampleAt(at(1, c.x, 20.0f), intensity, wind);
        EXPECT_FLOAT_EQ(intensity, c.intensity) << c.x;
        EXPECT_FLOAT_EQ(wind.x, c.windX) << c.x;
    }
    // A second front on top: the sum stops at MaxTotalIntensity, the wind at MaxFrontWindSpeed
    // (MaxTotalWindSpeed is negative).
    ASSERT_TRUE(weather->addFront(steadyFront(at(1, 20.0f, 20.0f), 2.0f, {0.0f, 200.0f}, 4.0f, 12.0f)));
    float intensity = 0.0f;
    Vector2 wind;
    weather->sampleAt(at(1, 20.0f, 20.0f), intensity, wind);
    // Uncapped, the intensities would add up to 2 + 2 = 4 and the winds to (4, 200), a length of
    // about 200. The wind check looks at the length, since the cap applies to the vector as a
    // whole and not to each axis.
    EXPECT_FLOAT_EQ(intensity, 3.0f);
    EXPECT_NEAR(wind.length(), 100.0f, 1e-3f);
    // The viewer's weather goes out as three plain floats; without a viewer, level 0 at 0, 0.
    BitStream stream;
    weather->writeViewerState(stream, nullptr);
    stream.rewind();
    EXPECT_EQ(stream.readFloat(), 0.0f);
    EXPECT_EQ(stream.size(), 12);
}

TEST_F(WeatherTest, FrontsFadeUpAndDownAroundTheirMainTime)
{
    // The timers are set by hand and no update runs, so each check shows what phase() derives from
    // the timers alone. The last value of each RandomTimer is the time remaining.
    WeatherFront front;
    front.fadeUpTime = 4.0f;
    front.fadeUp = RandomTimer{true, 4.0f, 4.0f, 4.0f, 1.0f};
    front.fadeDownTime = 2.0f;
    front.main = RandomTimer{true, 9.0f, 9.0f, 9.0f, 5.0f};
    front.intensity = 1.0f;
    // Three of the four fade-up seconds have passed: (4 - 1) / 4 = 0.75. The main timer is already
    // running, but the fade-up still limits the strength.
    EXPECT_FLOAT_EQ(front.phase(), 0.75f);
    front.fadeUp.remaining = 0.0f;
    EXPECT_FLOAT_EQ(front.phase(), 1.0f);
    front.main.remaining = 0.0f;
    EXPECT_FLOAT_EQ(front.phase(), 0.0f) << "main time over, fade-down not yet started";
    front.fadeDown = RandomTimer{true, 2.0f, 2.0f, 2.0f, 0.5f};
    // The fade-down counts the other way, by what is left: 0.5 / 2 = 0.25. The front is over only
    // when this timer has run out, not when the main time ends.
    EXPECT_FLOAT_EQ(front.phase(), 0.25f);
    EXPECT_FALSE(front.isOver());
    front.fadeDown.remaining = 0.0f;
    EXPECT_TRUE(front.isOver());
}

TEST_F(WeatherTest, AFrontStartsWhereWeatherIsLetIn)
{
    defineWeather("\tMaxFronts 2\n\tFrontChance 2\n\tMinFrontStartTime 0\n\tMaxFrontStartTime 0\n"
                  "\tMinFrontIntensity 1\n\tMaxFrontIntensity 3\n\tMaxFrontWindSpeed 8\n"
                  "\tMinFrontSpeed 2\n\tMaxFrontSpeed 4\n\tMinFrontMinDistance 0.1\n\tMaxFrontMinDistance 0.2\n"
                  "\tMinFrontMaxDistance 0.3\n\tMaxFrontMaxDistance 0.5\n\tMinFrontFadeUpTime 10\n"
                  "\tMaxFrontFadeUpTime 20\n\tMinFrontTime 100\n\tMaxFrontTime 200\n\tMinFrontFadeDownTime 5\n"
                  "\tMaxFrontFadeDownTime 6\n\tRandomChangeTime 10\n\tTornadoTryTime 30\n");
    // The replay copies the state of stream 0 before the update and then makes the same draws in
    // the same order. A draw added, removed or moved in the front's start shifts each value after
    // it, so this list has to change along with that code.
    RandomSystem replay(0);
    replay.setState(0, random.getState(0));
    auto next = [&replay] { return replay.nextFloat(0); };
    // The start time ranges from 0 to 0, yet a draw is still used up. Leaving it out here would
    // put the rest of the replay one step off.
    next(); // the start timer's time
    // The draw picks an index among the two levels with weather: 0.3 * 2 = 0.6 gives the first,
    // level 1, and 0.7 * 2 = 1.4 gives the second, level 3.
    const int32_t zone = next() * 2.0f >= 1.0f ? 3 : 1;
    const float x = next() * 64.0f;
    const float y = next() * 64.0f;
    next(); // the front's chance
    const float intensity = 1.0f + next() * 2.0f;
    const float windSpeed = next() * 8.0f;
    Vector2 windDirection;
    windDirection.x = 2.0f * next() - 1.0f;
    windDirection.y = 2.0f * next() - 1.0f;
    windDirection.normalize();
    const float driftSpeed = 2.0f + next() * 2.0f;
    Vector2 driftDirection;
    driftDirection.x = 2.0f * next() - 1.0f;
    driftDirection.y = 2.0f * next() - 1.0f;
    driftDirection.normalize();
    // The distance keys are fractions of the level's 64 units, so the inner radius falls between
    // 6.4 and 12.8 and the outer one between 19.2 and 32.
    const float inner = (0.1f + next() * 0.1f) * 64.0f;
    const float outer = (0.3f + next() * 0.2f) * 64.0f;
    const float fadeUp = 10.0f + next() * 10.0f;
    const float mainTime = 100.0f + next() * 100.0f;
    const float fadeDown = 5.0f + next() * 1.0f;
    // RandomChangeTime 10 is spread by a tenth either way, from 9 to 11 seconds.
    const float changeTime = 9.0f + next() * 2.0f;

    // The start time of 0 makes a front due at once, and an update of zero seconds takes nothing
    // off its new timers. That is why main.remaining can be compared with the full drawn time
    // below.
    weather->update(0.0f);
    ASSERT_EQ(weather->getFrontCount(), 1);
    const WeatherFront* front = weather->getFront(0);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->position.zone, zone);
    EXPECT_FLOAT_EQ(front->position.x, x);
    EXPECT_FLOAT_EQ(front->position.y, y);
    EXPECT_FLOAT_EQ(front->intensity, intensity);
    EXPECT_FLOAT_EQ(front->wind.x, windDirection.x * windSpeed);
    EXPECT_FLOAT_EQ(front->wind.y, windDirection.y * windSpeed);
    EXPECT_FLOAT_EQ(front->velocity.x, driftDirection.x * driftSpeed);
    EXPECT_FLOAT_EQ(front->innerRadius, inner);
    EXPECT_FLOAT_EQ(front->outerRadius, outer);
    EXPECT_FLOAT_EQ(front->fadeUpTime, fadeUp);
    EXPECT_FLOAT_EQ(front->main.remaining, mainTime);
    EXPECT_FLOAT_EQ(front->fadeDownTime, fadeDown);
    EXPECT_FALSE(front->fadeDown.active);
    EXPECT_FLOAT_EQ(front->change.duration, changeTime);
    // Both fade-up and main time run from the start.
    EXPECT_TRUE(front->fadeUp.active);
    EXPECT_TRUE(front->main.active);
}

TEST_F(WeatherTest, AFrontWhoseChangesTakeItsIntensityAwayEndsInThatUpdate)
{
    // Equal minimum and maximum fix the change at -3, whatever is drawn. The start time of 1000
    // seconds keeps a new front from taking the freed slot during the test.
    defineWeather("\tMaxFronts 1\n\tMaxFrontIntensity 5\n\tMaxFrontWindSpeed 10\n\tMinIntensityChange -3\n"
                  "\tMaxIntensityChange -3\n\tRandomChangeTime 1\n\tMinFrontStartTime 1000\n"
                  "\tMaxFrontStartTime 1000\n");
    auto front = steadyFront(at(1, 32.0f, 32.0f), 2.0f, {}, 4.0f, 8.0f);
    front->change = RandomTimer{true, 1.0f, 1.0f, 1.0f, 1.0f};
    ASSERT_TRUE(weather->addFront(std::move(front)));
    // Read after addFront, so that adding the front is not counted and the later difference of one
    // belongs to its end.
    const uint32_t changes = weather->getFrontChanges();
    weather->update(0.5f);
    EXPECT_EQ(weather->getFrontCount(), 1);
    // The two halves complete the one-second change timer. The intensity would go from 2 to -1,
    // and the front leaves its slot in this same update instead of fading down.
    weather->update(0.5f);
    EXPECT_EQ(weather->getFrontCount(), 0);
    EXPECT_EQ(weather->getFront(0), nullptr);
    EXPECT_EQ(weather->getFrontChanges(), changes + 1);
}

TEST_F(WeatherTest, StormsKeepToTheCalendar)
{
    defineWeather("\tMaxFronts 1\n\tMaxFrontIntensity 5\n\tBasePuddleChance 2\n\tBaseRealLightningChance 2\n"
                  "\tLightningDamageMinPerLevel 5\n\tLightningDamageMaxPerLevel 5\n");
    // A front in the south-west corner of level 1 with no inner radius: every strike point is
    // pushed into one of the level's four corners.
    const WeatherFront front = *steadyFront(at(1, 0.0f, 0.0f), 1.0f, {}, 0.0f, 8.0f);
    rules.lowestLevel = 2;
    weatherWorld.lowestLevel = 2;

    game->day = 89;
    weather->tryPuddle(front);
    // Counted after the first puddle, so the ice trap is already included; the water trap of day
    // 90 is the one entity added before the strike without a player.
    const int32_t before = game->countEntities();
    weather->tryLightning(front);
    EXPECT_EQ(game->countEntities(), before) << "no lightning before day 90";
    game->day = 90;
    weather->tryPuddle(front);
    ASSERT_EQ(rulesSpawner.spawned.size(), 2u);
    EXPECT_EQ(rulesSpawner.spawned[0], "TrapIce");
    EXPECT_EQ(rulesSpawner.spawned[1], "TrapWater");

    weather->tryLightning(front);
    EXPECT_EQ(game->countEntities(), before + 1) << "no player: no strike (only the puddle stands)";

    connectPlayer("Anna", 1, 32.0f, 32.0f);
    // The strike's damage goes through combat whole: all of it to the structure, all at once.
    settings.damageAgainstStructure.fill(1.0f);
    settings.directDamagePercent.fill(1.0f);
    std::vector<TestEntity*> corners;
    // The corners are 63 apart, farther than the strike's reach of 32, so one strike can hurt only
    // one target, whichever corner it lands in.
    for (const Vector2 corner : {Vector2{0.0f, 0.0f}, Vector2{63.0f, 0.0f}, Vector2{0.0f, 63.0f}, Vector2{63.0f, 63.0f}})
    {
        TestEntity* target = spawn(1, corner.x, corner.y);
        target->maxHealth = target->health = 100;
        corners.push_back(target);
    }
    const int32_t beforeStrike = game->countEntities();
    weather->tryLightning(front);
    // The source, the destination with its light, and the explosion shown for five seconds.
    EXPECT_EQ(game->countEntities(), beforeStrike + 3);
    int struck = 0;
    // The expected damage is 5 per level times level 2, or 10, which leaves 90 of 100. Any other
    // loss fails, as the remaining targets must still be at 100.
    for (const TestEntity* target : corners)
        if (target->health == 90)
            ++struck;
        else
            EXPECT_EQ(target->health, 100);
    EXPECT_EQ(struck, 1) << "five per level at the lowest monster level 2, within 32 of the strike";
}

TEST_F(WeatherTest, TheSaveRecordKeepsWhatTheSlotsHold)
{
    defineWeather("\tMaxFronts 2\n\tMaxFrontIntensity 5\n");
    for (int i = 0; i < 2; ++i)
    {
        // Level, x and intensity depend on i, so the checks on the second front after loading
        // would notice swapped or repeated slots.
        auto front = steadyFront(at(i, 1.0f + i, 2.0f), 1.5f + i, {0.25f, -0.5f}, 3.0f, 9.0f);
        front->change = RandomTimer{true, 9.0f, 11.0f, 10.0f, 4.0f};
        front->velocity = {1.0f, 2.0f};
        ASSERT_TRUE(weather->addFront(std::move(front)));
    }
    BitStream two;
    weather->writeFronts(two);
    // Count, then 33 words a front.
    constexpr int32_t frontBytes = 33 * 4;
    // Each front takes 132 bytes, so two of them and the four-byte count make 268.
    ASSERT_EQ(two.size(), 4 + 2 * frontBytes);
    // A world saved with three fronts: the first one again behind the two.
    BitStream saved;
    std::vector<uint8_t> bytes(two.data(), two.data() + two.size());
    // The count's low byte comes first in the stream, so changing this byte alone turns 2 into 3.
    // The copied 132 bytes start behind the count, at offset 4.
    bytes[0] = 3;
    bytes.insert(bytes.end(), two.data() + 4, two.data() + 4 + frontBytes);
    saved.assignBytes(bytes.data(), bytes.size());

    // The slots are emptied first, so the two fronts found afterwards can only come from the
    // record.
    weather->clear();
    ASSERT_TRUE(weather->readFronts(saved));
    EXPECT_EQ(weather->getFrontCount(), 2);
    EXPECT_EQ(saved.getCursor(), saved.size()) << "the third front is read and dropped";
    const WeatherFront* second = weather->getFront(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->position.zone, 1);
    EXPECT_FLOAT_EQ(second->intensity, 2.5f);
    EXPECT_FLOAT_EQ(second->change.remaining, 4.0f);
    EXPECT_FALSE(second->tornado.active) << "the tornado interval starts anew";

    // A short or lying record changes nothing.
    BitStream shortRecord;
    // Five bytes less cut into the last front, although the count still promises three.
    shortRecord.assignBytes(saved.data(), static_cast<size_t>(saved.size() - 5));
    EXPECT_FALSE(weather->readFronts(shortRecord));
    BitStream huge;
    // The record holds a count of 2^30 and not one front behind it, so the count has to be refused
    // against the data really present.
    huge.writeInt(32, 1 << 30);
    huge.rewind();
    EXPECT_FALSE(weather->readFronts(huge));
    EXPECT_EQ(weather->getFrontCount(), 2);
}
