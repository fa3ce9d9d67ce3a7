#include "graphics/sound/LevelSoundBankResource.h"

#include "tests/graphics/sound/SoundFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using sound_testing::SoundFixture;

namespace
{
class LevelSoundBankResourceTest : public SoundFixture
{
protected:
    LevelSoundBankResource& bank(const std::string& name, const std::string& text)
    {
        writeAsset(name, text);
        auto* level = dynamic_cast<LevelSoundBankResource*>(g_resourceSystem->getResource(load(name)));
        EXPECT_NE(level, nullptr);
        return *level;
    }
    // The times at which random sounds started over the updates of a span, dt apart.
    std::vector<float> run(LevelSoundBankResource& level, float seconds, float dt)
    {
        std::vector<float> starts;
        for (int step = 0; static_cast<float>(step) * dt <= seconds; ++step)
        {
            level.update(dt);
            for (const std::string& call : driver.takeCalls())
                if (call.rfind("playSound", 0) == 0)
                    starts.push_back(static_cast<float>(step) * dt);
            sound.stopAllChannels();
            driver.takeCalls();
        }
        return starts;
    }
};
}

// The keys in any case: random sounds in file order with numbers left out reading 0, the base
// sound's name, other words skipped.
TEST_F(LevelSoundBankResourceTest, ReadsItsKeys)
{
    LevelSoundBankResource& level = bank("Sounds/Levels/cave.lsb", "// a cave\n"
                                                                   "randomSound Sounds/drip.wav 4 2 0.5 50 250\n"
                                                                   "BASESOUND Sounds/hum.ogg extra\n"
                                                                   "RandomSound Sounds/crack.wav 15 6\n");
    ASSERT_EQ(level.randomSounds.size(), 2u);
    const RandomSound& drip = level.randomSounds[0];
    EXPECT_EQ(drip.sound.getName(), "Sounds/drip.wav");
    EXPECT_EQ(drip.delay, 4.0f);
    EXPECT_EQ(drip.interval, 2.0f);
    EXPECT_EQ(drip.chance, 0.5f);
    EXPECT_EQ(drip.minDistance, 50.0f);
    EXPECT_EQ(drip.maxDistance, 250.0f);
    const RandomSound& crack = level.randomSounds[1];
    EXPECT_EQ(crack.sound.getName(), "Sounds/crack.wav");
    EXPECT_EQ(crack.interval, 6.0f);
    EXPECT_EQ(crack.chance, 0.0f);
    EXPECT_EQ(crack.maxDistance, 0.0f);
    EXPECT_EQ(level.baseSoundName, "Sounds/hum.ogg");
    EXPECT_EQ(level.baseSound.getName(), "Sounds/hum.ogg");
}

// A sound with delay 7, interval 3 and a sure chance plays at 0, 7 and 14 seconds over 15 seconds
// of updates, each somewhere between its distances from the view, placed by draws of stream 0
// taken as chance, distance, direction x, direction y.
TEST_F(LevelSoundBankResourceTest, RandomSoundsWaitTheirDelay)
{
    writeWave("Sounds/click.wav");
    start();
    client.view = {2, 500.0f, 400.0f, true};
    LevelSoundBankResource& level = bank("Sounds/Levels/a.lsb", "randomSound Sounds/click.wav 7 3 1 50 60\n");
    RandomSystem replay(7u);
    std::vector<WorldPosition3D> places;
    for (int step = 0; step <= 30; ++step) // 0 to 15 seconds
    {
        level.update(0.5f);
        if (sound.getChannel(2).active)
        {
            places.push_back(sound.getChannel(2).position);
            EXPECT_TRUE(step == 0 || step == 14 || step == 28) << step * 0.5f;
            sound.stopAllChannels();
        }
    }
    ASSERT_EQ(places.size(), 3u);
    for (const WorldPosition3D& place : places)
    {
        replay.nextFloat(0); // the chance
        const float distance = 50.0f + replay.nextFloat(0) * 10.0f;
        Vector2 direction{2.0f * replay.nextFloat(0) - 1.0f, 2.0f * replay.nextFloat(0) - 1.0f};
        direction.normalize();
        EXPECT_EQ(place.zone, 2);
        EXPECT_FLOAT_EQ(place.x, 500.0f + direction.x * distance);
        EXPECT_FLOAT_EQ(place.y, 400.0f + direction.y * distance);
        EXPECT_EQ(place.z, 0.0f);
    }
}

// With delay 10, interval 2 and chance 0.5 the sound is rolled for every 2 seconds and, after it
// played, stays silent for 10: the play times follow the stream's draws.
TEST_F(LevelSoundBankResourceTest, RandomSoundsRollEveryInterval)
{
    writeWave("Sounds/drip.wav");
    start();
    LevelSoundBankResource& level = bank("Sounds/Levels/b.lsb", "randomSound Sounds/drip.wav 10 2 0.5 10 20\n");
    std::vector<float> expected;
    RandomSystem replay(7u);
    for (float t = 0.0f; t <= 60.0f;)
    {
        if (replay.nextFloat(0) < 0.5f)
        {
            expected.push_back(t);
            for (int draw = 0; draw < 3; ++draw)
                replay.nextFloat(0);
            t += 10.0f;
        }
        else
            t += 2.0f;
    }
    const std::vector<float> starts = run(level, 60.0f, 0.5f);
    EXPECT_EQ(starts, expected);
    EXPECT_GE(starts.size(), 3u);
}

// The base sound starts at the listener under the background key of the local player, looping and
// fading in over 5 seconds; stopping fades it out over 5 seconds. A bank without one starts none.
TEST_F(LevelSoundBankResourceTest, BaseSoundFadesInAndOut)
{
    writeWave("Sounds/hum.wav");
    client.localPlayer.entityNumber = 4;
    client.entities[4];
    start();
    LevelSoundBankResource& level = bank("Sounds/Levels/c.lsb", "baseSound Sounds/hum.wav\n");
    level.startBaseSound();
    const SoundChannel& base = sound.getChannel(2);
    ASSERT_TRUE(base.active);
    EXPECT_EQ(base.key, SoundKeyBackground);
    EXPECT_EQ(base.owner, 4);
    EXPECT_TRUE(base.looping);
    EXPECT_EQ(base.position.zone, -1);
    frame(2.5f);
    EXPECT_FLOAT_EQ(driver.volumes[2], 0.5f);
    frame(2.5f);
    EXPECT_FLOAT_EQ(driver.volumes[2], 1.0f);
    LevelSoundBankResource::stopBaseSound();
    frame(2.5f);
    EXPECT_FLOAT_EQ(driver.volumes[2], 0.5f);
    frame(2.5f);
    EXPECT_FALSE(base.active);

    bank("Sounds/Levels/quiet.lsb", "randomSound Sounds/hum.wav 1 1 0 1 2\n").startBaseSound();
    EXPECT_EQ(activeSoundRecords(), 0);
}
