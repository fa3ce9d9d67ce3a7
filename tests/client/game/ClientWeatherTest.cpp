// The weather as the local player hears and sees it: the rain loop by band (a threshold itself is
// the weaker band) cross-faded under alternating keys, nothing before the storm season, the
// flicker of a flash by its letters, thunder after (1 - intensity) x MaxThunderTime, and the
// darkening of the light.
#include "client/game/ClientWeather.h"

#include "core/Database.h"
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/WorldPosition3D.h"
#include "graphics/sound/SoundServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Several tests repeat these numbers as literals: a fade of 3, a thunder time of 4, a lightning
// peak of 1.3, a lowest sunlight of 0.4 and a check period of 10. Change them together.
// BaseLightningChance 0 keeps flashes out of tests that don't raise the chance themselves, and the
// single LightningString makes the picked string certain.
const char* const weatherEntry = R"(
Weather
{
	Type			Info
	LowestSunlightMult	0.4
	SoundLightRain		"Sounds/rainLight.ogg"
	SoundMediumRain		"Sounds/rainMedium.ogg"
	SoundHardRain		"Sounds/rainHard.ogg"
	SoundThunder		"Sounds/thunder.ogg"
	LightRainMinIntensity	0.2
	MediumRainMinIntensity	0.5
	HardRainMinIntensity	0.8
	RainSoundFadeTime	3
	LightningCheckTime	10
	BaseLightningChance	0
	MaxLightningIntensity	1.3
	LightningString		"mz"
	MaxThunderTime		4
}
)";

// What the weather asks of the sound: (file, owner, key, fade) for a start, the key and fade of a
// fade-out (file empty), and thunder (fade -1).
struct SoundCall
{
    std::string file;
    int32_t owner;
    int32_t key;
    float seconds;
    // Whole call lists are compared with this, so the order of calls counts, and so does the exact
    // float of the fade.
    bool operator==(const SoundCall&) const = default;
};

// Puts all three kinds of call into one list, so a test sees their order across kinds, such as a
// fade-out coming before the next fade-in.
class SoundRecorder : public SoundServices
{
public:
    bool isSoundOn() const override { return true; }
    void playOwnedSoundFading(const ResourceHandle& sound, int32_t owner, int32_t key, bool loop, float fadeIn) override
    {
        // The record has no field for looping, so a rain sound started without it can only be
        // noticed here.
        EXPECT_TRUE(loop);
        calls.push_back({sound.getName(), owner, key, fadeIn});
    }
    // The key comes before the owner here, the reverse of the two play calls. The record puts them
    // back in the common order.
    void fadeOutOwnedSound(int32_t key, int32_t owner, float seconds) override
    {
        calls.push_back({"", owner, key, seconds});
    }
    void playOwnedSound(const ResourceHandle& sound, int32_t owner, int32_t key, bool, const WorldPosition3D&) override
    {
        // The loop flag and the position are dropped, so no test checks them for thunder.
        calls.push_back({sound.getName(), owner, key, -1.0f});
    }
    std::vector<SoundCall> calls;
};

constexpr int32_t ClientWeatherPlayer = 7;
// A day inside the storm season; the tests use days 40 and 89 for the time before it.
constexpr int32_t Summer = 150;

class ClientWeatherTest : public ::testing::Test
{
protected:
    // Puts the test's own systems behind the globals. The weather is built last because it takes
    // its entry from g_database on construction. Seed 11 is repeated by the test that replays the
    // random draws.
    ClientWeatherTest()
        : savedDatabase(g_database), savedResources(g_resourceSystem), savedSound(g_soundServices),
          savedRandom(g_randomSystem), random(11)
    {
        g_database = &database;
        // EXPECT, because gtest's ASSERT macros return from the function and can't be used in a
        // constructor.
        EXPECT_TRUE(database.loadSubDatabaseText("weather.gdb", weatherEntry, -1, DatabaseEntryType::None, -1));
        resources = std::make_unique<ResourceSystem>();
        g_resourceSystem = resources.get();
        g_soundServices = &sound;
        g_randomSystem = &random;
        weather = std::make_unique<ClientWeather>();
    }
    // The weather and the resources go first, while the globals still point at this fixture's
    // systems; only then do the earlier pointers come back.
    ~ClientWeatherTest() override
    {
        weather.reset();
        resources.reset();
        g_database = savedDatabase;
        g_resourceSystem = savedResources;
        g_soundServices = savedSound;
        g_randomSystem = savedRandom;
    }
    // One update with a local player present. Tests without a player call update directly.
    void step(float intensity, int32_t day = Summer, float seconds = 0.05f)
    {
        weather->update(seconds, intensity, day, true, ClientWeatherPlayer);
    }

    Database* savedDatabase;
    ResourceSystem* savedResources;
    SoundServices* savedSound;
    RandomSystem* savedRandom;
    Database database;
    RandomSystem random;
    std::unique_ptr<ResourceSystem> resources;
    SoundRecorder sound;
    std::unique_ptr<ClientWeather> weather;
};

TEST_F(ClientWeatherTest, EachIntensityPlaysTheLoopOfItsBandAThresholdCountsAsTheWeakerBand)
{
    struct Case
    {
        float intensity;
        const char* file; // "" when no loop plays
    };
    // Each threshold appears twice, once exactly and once 0.01 above, so a comparison that turned
    // from "above" to "at least" would fail.
    const Case cases[] = {
        {0.0f, ""},
        {0.2f, ""},
        {0.21f, "Sounds/rainLight.ogg"},
        {0.5f, "Sounds/rainLight.ogg"},
        {0.51f, "Sounds/rainMedium.ogg"},
        {0.8f, "Sounds/rainMedium.ogg"},
        {0.81f, "Sounds/rainHard.ogg"},
        {1.0f, "Sounds/rainHard.ogg"},
    };
    for (const Case& c : cases)
    {
        // A new weather per case starts with no loop and with the first key. Reusing the old one
        // would add fade-outs and alternate the key.
        weather = std::make_unique<ClientWeather>();
        sound.calls.clear();
        step(c.intensity);
        // The first character of an empty string is the terminator, so "" expects no call at all.
        const std::vector<SoundCall> expected =
            *c.file ? std::vector<SoundCall>{{c.file, ClientWeatherPlayer, ClientWeather::FirstRainKey, 3.0f}} : std::vector<SoundCall>{};
        EXPECT_EQ(sound.calls, expected) << c.intensity;
    }
}

TEST_F(ClientWeatherTest, ALoopFadesOutUnderItsKeyWhileTheNextFadesInUnderTheOther)
{
    step(0.5f);
    step(0.5f);
    step(0.9f);
    step(0.5f);
    // The light loop starts on 132, the hard one takes 133 after 132 fades, and the return to
    // light rain goes back to 132. Each fade-out comes before its fade-in.
    const std::vector<SoundCall> expected = {
        {"Sounds/rainLight.ogg", ClientWeatherPlayer, 132, 3.0f},
        // the same band again changes nothing
        {"", ClientWeatherPlayer, 132, 3.0f},
        {"Sounds/rainHard.ogg", ClientWeatherPlayer, 133, 3.0f},
        {"", ClientWeatherPlayer, 133, 3.0f},
        {"Sounds/rainLight.ogg", ClientWeatherPlayer, 132, 3.0f},
    };
    EXPECT_EQ(sound.calls, expected);

    // Before the storm season the loop stops and none starts; a light rain ends it too.
    sound.calls.clear();
    // Intensity 0.9 would be hard rain in season; on day 40 it only fades the light loop on key
    // 132. The second step has no loop left to fade, so a single call is expected.
    step(0.9f, 40);
    step(0.5f, 40);
    EXPECT_EQ(sound.calls, (std::vector<SoundCall>{{"", ClientWeatherPlayer, 132, 3.0f}}));
    EXPECT_FALSE(weather->currentRainSound.isSet());
}

TEST_F(ClientWeatherTest, WithoutALocalPlayerOnlyTheLightningCountdownRuns)
{
    weather->lightningTimerActive = true;
    weather->lightningCheckRemaining = 1.0f;
    // Intensity 0.9 on a summer day would start the hard loop if there were a player. The
    // countdown still falls from 1 to 0.75.
    weather->update(0.25f, 0.9f, Summer, false, -1);
    EXPECT_TRUE(sound.calls.empty());
    EXPECT_FLOAT_EQ(weather->lightningCheckRemaining, 0.75f);
}

TEST_F(ClientWeatherTest, AFlickerStringRunsALetterATwentiethOfASecondThenEnds)
{
    // "m" is 12/26 and "z" 25/26 of MaxLightningIntensity; at a tenth of a second the string is done.
    weather->lightningTimerActive = true;
    // A long countdown keeps the lightning check from running during the test and replacing the
    // string set by hand.
    weather->lightningCheckRemaining = 100.0f;
    weather->currentLightningString = "mz";
    weather->lightningTime = 0.0f;
    // The time adds up over the steps: 0.02 is within the first letter, 0.06 within the second,
    // and 0.11 is past both. "m" gives 12/26 x 1.3 = 0.6 and "z" gives 1.25.
    step(0.5f, Summer, 0.02f);
    EXPECT_FLOAT_EQ(weather->lightningIntensity, 12.0f / 26.0f * 1.3f);
    step(0.5f, Summer, 0.04f);
    EXPECT_FLOAT_EQ(weather->lightningIntensity, 25.0f / 26.0f * 1.3f);
    step(0.5f, Summer, 0.05f);
    EXPECT_FLOAT_EQ(weather->lightningIntensity, 0.0f);
    EXPECT_TRUE(weather->currentLightningString.empty());

    weather->currentLightningString = "az";
    weather->lightningTime = 0.0f;
    step(0.5f, Summer, 0.01f);
    EXPECT_FLOAT_EQ(weather->lightningIntensity, 0.0f) << "\"a\" is dark";
}

TEST_F(ClientWeatherTest, ThunderFollowsTheFlashByTheWeaknessOfTheStorm)
{
    weather->baseLightningChance = 2.0f; // any draw is below the chance at 0.5 or above
    struct Case
    {
        float intensity;
        float beforeThunder; // seconds after the flash at which nothing has sounded yet
    };
    for (const Case c : {Case{0.5f, 1.9f}, Case{1.0f, 0.0f}})
    {
        weather = std::make_unique<ClientWeather>();
        // The chance is multiplied by the intensity: 2 x 0.5 = 1, and a draw below 1 is under it.
        weather->baseLightningChance = 2.0f;
        weather->lightningTimerActive = true;
        weather->lightningCheckRemaining = 0.0f;
        // The countdown is already at 0, so a step of no time runs the check without using up any
        // of the thunder's delay.
        step(c.intensity, Summer, 0.0f);
        EXPECT_EQ(weather->currentLightningString, "mz") << "the flash started";
        ASSERT_EQ(weather->thunderDelays.size(), 1u);
        // At 0.5 the delay is 0.5 x 4 = 2 seconds: 1.9 leaves 0.1, and the next 0.2 takes it below
        // 0 and sounds the thunder. At 1.0 the delay is 0, so no waiting step is made.
        EXPECT_FLOAT_EQ(weather->thunderDelays[0], (1.0f - c.intensity) * 4.0f);
        // Removes the start of the rain loop, so that only thunder can show up below.
        sound.calls.clear();
        if (c.beforeThunder > 0.0f)
            step(c.intensity, Summer, c.beforeThunder);
        EXPECT_TRUE(sound.calls.empty()) << c.intensity;
        step(c.intensity, Summer, 0.2f);
        EXPECT_EQ(sound.calls, (std::vector<SoundCall>{{"Sounds/thunder.ogg", ClientWeatherPlayer, 0, -1.0f}})) << c.intensity;
        // A negative delay marks a free slot; the entry itself stays in the list.
        EXPECT_LT(weather->thunderDelays[0], 0.0f) << "the slot is free again";
    }
}

TEST_F(ClientWeatherTest, TheLightningCheckDrawsItsPeriodChanceAndStringFromStreamZeroInThatOrder)
{
    weather->baseLightningChance = 0.8f;
    weather->lightningStrings = {"ab", "cd", "ef"};
    // The same seed gives the same draws, so this generator has to be asked in the same order as
    // the weather. One extra or swapped draw in the weather breaks the later comparisons.
    RandomSystem replay(11);
    // The timer isn't running yet, so this step only draws the first period and starts the
    // countdown.
    step(0.5f);
    const float period = replay.varyByFraction(10.0f, 0.1f);
    EXPECT_FLOAT_EQ(weather->lightningCheckPeriod, period);
    EXPECT_FLOAT_EQ(weather->lightningCheckRemaining, period);

    // The period runs out: the chance 0.4 is drawn, then (for a flash) the string, then a new period.
    step(0.5f, Summer, period);
    // 0.8 x intensity 0.5 = 0.4. The string is drawn only after a hit, so a miss uses one draw
    // fewer before the next period.
    const bool flash = replay.nextFloat(0) < 0.4f;
    std::string expected;
    if (flash)
        expected = weather->lightningStrings[static_cast<size_t>(replay.nextFloat(0) * 3.0f)];
    EXPECT_EQ(weather->currentLightningString, expected);
    EXPECT_FLOAT_EQ(weather->lightningCheckPeriod, replay.varyByFraction(10.0f, 0.1f));
}

TEST_F(ClientWeatherTest, TheStormSeasonGatesFlashesAndThunderButNotTheDarkening)
{
    weather->baseLightningChance = 2.0f;
    weather->lightningTimerActive = true;
    weather->lightningCheckRemaining = 0.0f;
    // In season this would be a certain flash, with a chance of 2 x 1, and hard rain. Day 89 must
    // suppress both.
    step(1.0f, 89, 0.0f);
    EXPECT_TRUE(weather->currentLightningString.empty());
    EXPECT_TRUE(weather->thunderDelays.empty());
    EXPECT_TRUE(sound.calls.empty());

    float red = 1.0f, green = 0.5f, blue = 0.2f;
    weather->darken(0.5f, red, green, blue);
    // The factor is 1 - 0.5 x (1 - 0.4) = 0.7, applied to each colour alike.
    EXPECT_FLOAT_EQ(red, 0.7f);
    EXPECT_FLOAT_EQ(green, 0.35f);
    EXPECT_FLOAT_EQ(blue, 0.14f);
}

TEST_F(ClientWeatherTest, TheDarkeningFallsToTheLowestSunlightAndAFlashAddsOnTop)
{
    struct Case
    {
        float intensity;
        float flash;
        float factor;
    };
    // With no rain, or a negative intensity, the factor stays 1 and even a flash adds nothing.
    // Full rain gives 0.4, a flash of 0.5 raises that to 0.9, and 0.25 gives 1 - 0.25 x 0.6 =
    // 0.85.
    const Case cases[] = {{0.0f, 0.5f, 1.0f}, {-0.3f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.4f}, {1.0f, 0.5f, 0.9f},
                          {0.25f, 0.0f, 0.85f}};
    for (const Case& c : cases)
    {
        weather->lightningIntensity = c.flash;
        float red = 0.8f, green = 0.6f, blue = 1.0f;
        weather->darken(c.intensity, red, green, blue);
        EXPECT_FLOAT_EQ(red, 0.8f * c.factor) << c.intensity << " " << c.flash;
        EXPECT_FLOAT_EQ(green, 0.6f * c.factor);
        EXPECT_FLOAT_EQ(blue, c.factor);
    }
}

TEST_F(ClientWeatherTest, WithoutAWeatherEntryAnyRainIsTheHardBandWithNothingToPlay)
{
    Database empty;
    g_database = &empty;
    // Built again after the switch, since the fixture's weather has already read the full entry.
    weather = std::make_unique<ClientWeather>();
    weather->lightningTimerActive = true;
    step(0.3f);
    // Twenty seconds outlast a countdown, yet with no strings and no chance configured there is no
    // flash.
    step(0.3f, Summer, 20.0f);
    EXPECT_TRUE(sound.calls.empty());
    EXPECT_TRUE(weather->currentLightningString.empty());
    float red = 1.0f, green = 1.0f, blue = 1.0f;
    weather->darken(0.5f, red, green, blue);
    EXPECT_FLOAT_EQ(red, 0.5f) << "a lowest sunlight of 0";
}
}
