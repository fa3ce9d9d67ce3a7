#include "graphics/sound/OpenALDriver.h"

#include "core/UserVarSystem.h"
#include "core/WorldPosition3D.h"
#include "tests/core/CapturedLog.h"
#include "tests/graphics/sound/WaveOutput.h"
#include "tests/support/FileSystemFixture.h"
#include "tools/soundmaker/SoundRecipe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using sound_testing::asText;
using sound_testing::sleepSeconds;

namespace
{
constexpr float Pi = 3.14159265f;

// A tone of one frequency, interleaved over the channels.
std::vector<float> tone(float seconds, int channels, int rate, float frequency, float amplitude = 0.5f)
{
    const size_t frames = static_cast<size_t>(seconds * static_cast<float>(rate));
    std::vector<float> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                amplitude * std::sin(2.0f * Pi * frequency * static_cast<float>(i) / static_cast<float>(rate));
    return samples;
}

// The driver over the null output, with the variables it reads registered.
class OpenALDriverTest : public ::testing::Test
{
protected:
    OpenALDriverTest()
    {
        g_userVarSystem = &vars;
        vars.setSetUp(true);
    }
    ~OpenALDriverTest() override
    {
        driver.shutdown();
        OpenALDriver::waitForClose();
        g_userVarSystem = nullptr;
    }
    uint32_t loadWave(const std::string& name, const std::string& file)
    {
        const WaveDescription wave = SoundResource::readWave(file.data(), static_cast<int32_t>(file.size()));
        return driver.loadSoundFromMemory(name, wave);
    }
    // Updates the driver every 10 ms until the voice stops playing or the time is up; the seconds
    // it played.
    float playOut(int voice, float limit)
    {
        const auto begin = std::chrono::steady_clock::now();
        float elapsed = 0.0f;
        while (driver.isPlaying(voice) && elapsed < limit)
        {
            driver.update();
            sleepSeconds(0.01f);
            elapsed = std::chrono::duration<float>(std::chrono::steady_clock::now() - begin).count();
        }
        return elapsed;
    }

    UserVarSystem vars;
    OpenALDriver driver;
};
}

// The driver makes as many voices as s_maxChannels allows; music takes voices 0 and 1, every other
// kind the rest. An s_soundDevice outside 0 to 2 opens as 0 does.
TEST_F(OpenALDriverTest, VoicesFollowMaxChannels)
{
    vars.setString("s_maxChannels", "4");
    vars.setString("s_soundDevice", "7");
    CapturedLog log;
    ASSERT_TRUE(driver.init());
    EXPECT_EQ(driver.getNumChannels(), 4);
    EXPECT_NE(log.text().find("Using 4 sound sources\n"), std::string::npos) << log.text();
    struct Row
    {
        int kind, first, count;
        bool positional;
    };
    for (const Row& row : {Row{4, 0, 2, false}, Row{0, 2, 2, true}, Row{1, 2, 2, false}, Row{2, 2, 2, true},
                           Row{3, 2, 2, true}, Row{5, 0, 0, false}})
    {
        int first = -1;
        int count = -1;
        driver.getChannelRange(row.kind, first, count);
        EXPECT_EQ(first, row.first) << row.kind;
        EXPECT_EQ(count, row.count) << row.kind;
        EXPECT_EQ(driver.isPositional(row.kind), row.positional) << row.kind;
    }
}

// A shutdown leaves the driver closed at once while the device's close ends on a helper thread;
// the driver may go before that close ends, and a device opened meanwhile is independent of it.
TEST_F(OpenALDriverTest, ShutdownClosesTheDeviceApart)
{
    auto first = std::make_unique<OpenALDriver>();
    ASSERT_TRUE(first->init());
    first->shutdown();
    EXPECT_FALSE(first->isOpen());
    first.reset();
    ASSERT_TRUE(driver.init());
    EXPECT_TRUE(driver.isOpen());
    driver.shutdown();
    driver.shutdown(); // closed already: nothing begins
    OpenALDriver::waitForClose();
    ASSERT_TRUE(driver.init()) << "the device opens again once its close has ended";
}

// A whole sound plays from its buffer until stopped; a 24-bit wave is refused with the driver's
// line naming the file.
TEST_F(OpenALDriverTest, WholeSoundsPlayAndOddFormatsAreRefused)
{
    ASSERT_TRUE(driver.init());
    const uint32_t buffer = loadWave("Sounds/tone.wav", asText(writeWave(tone(0.5f, 1, 22050, 440.0f), 1, 22050)));
    ASSERT_NE(buffer, 0u);
    EXPECT_EQ(driver.playSoundStart(2, buffer), 2);
    driver.playSoundEnd(2, buffer);
    EXPECT_TRUE(driver.isPlaying(2));
    EXPECT_EQ(driver.countPlayingChannels(), 1);
    driver.stopSound(2);
    EXPECT_FALSE(driver.isPlaying(2));
    driver.freeSound(buffer);

    std::vector<uint8_t> deep = writeWave(std::vector<float>(6, 0.0f), 1, 22050);
    deep[34] = 24; // bits per sample
    CapturedLog log;
    EXPECT_EQ(loadWave("Sounds/deep.wav", asText(deep)), 0u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogError);
    EXPECT_EQ(log.lines()[0].text, "Invalid sound format in Sounds/deep.wav (channels - 1, bits - 24)\n");
}

// A stream decodes from the compressed bytes in memory: played once it stops when its queue has
// drained; looping it rewinds and plays on, and the place heard comes round with it.
TEST_F(OpenALDriverTest, StreamsEndOrLoop)
{
    ASSERT_TRUE(driver.init());
    const std::vector<uint8_t> ogg = encodeVorbis(tone(0.3f, 1, 22050, 440.0f), 1, 22050, 0.0f, 1);
    const int32_t stream = driver.loadStreamFromMemory(reinterpret_cast<const char*>(ogg.data()),
                                                       static_cast<int32_t>(ogg.size()));
    ASSERT_NE(stream, 0);

    EXPECT_EQ(driver.playStreamStart(2, stream), 2);
    driver.setStreamLooping(2, stream, false);
    driver.playStreamEnd(2, stream, 0);
    EXPECT_TRUE(driver.isPlaying(2));
    const float played = playOut(2, 3.0f);
    EXPECT_FALSE(driver.isPlaying(2));
    EXPECT_GE(played, 0.25f);
    driver.closeStream(2, stream);

    driver.setStreamLooping(3, stream, true);
    driver.playStreamEnd(3, stream, 0);
    EXPECT_GE(playOut(3, 1.0f), 1.0f) << "a loop plays on past its end";
    EXPECT_TRUE(driver.isPlaying(3));
    // About a second has been heard of a track of 6,615 frames: the place heard has come round.
    const int32_t heard = driver.getStreamPosition(3);
    EXPECT_GE(heard, 0);
    EXPECT_LT(heard, 6615);
    driver.closeStream(3, stream);
    EXPECT_FALSE(driver.isPlaying(3));
    EXPECT_EQ(driver.getStreamPosition(3), 0) << "the decoder closed with the stream";

    // Played from a frame, the stream is heard from there; a frame beyond the end starts it over.
    driver.playStreamEnd(4, stream, 4000);
    EXPECT_GE(driver.getStreamPosition(4), 4000);
    EXPECT_LT(driver.getStreamPosition(4), 4000 + 2205);
    driver.closeStream(4, stream);
    driver.playStreamEnd(4, stream, 100000);
    EXPECT_LT(driver.getStreamPosition(4), 2205);
    driver.closeStream(4, stream);
    driver.freeStream(stream);

    // A damaged stream stays silent.
    const std::string junk = "OggS but nothing more";
    const int32_t broken = driver.loadStreamFromMemory(junk.data(), static_cast<int32_t>(junk.size()));
    driver.playStreamEnd(5, broken, 0);
    EXPECT_FALSE(driver.isPlaying(5));
    driver.freeStream(broken);
}

// The time of an external stream counts the bytes of the buffers it recycled: a mono stream at
// 22,050 Hz whose recycled buffers held 44,100 bytes reports 1 second plus the source's offset.
TEST_F(OpenALDriverTest, ExternalStreamTimeCountsRecycledBuffers)
{
    ASSERT_TRUE(driver.init());
    ASSERT_EQ(driver.openExternalStream(2, 1, 22050), 2);
    const std::vector<int16_t> half(11025, 1000); // 0.5 s, 22,050 bytes
    const int16_t one[1] = {0};
    EXPECT_EQ(driver.addExternalStreamData(2, half, 11025), 11025);
    EXPECT_EQ(driver.addExternalStreamData(2, half, 11025), 11025);
    for (int slot = 2; slot < 64; ++slot)
        ASSERT_EQ(driver.addExternalStreamData(2, one, 1), 1);
    EXPECT_EQ(driver.addExternalStreamData(2, one, 1), 0) << "every buffer queued and none played yet";
    EXPECT_LT(driver.getStreamTime(2), 1.0f);
    const auto begin = std::chrono::steady_clock::now();
    while (!driver.canAddExternalStreamData(2) ||
           std::chrono::steady_clock::now() - begin < std::chrono::milliseconds(1100))
        sleepSeconds(0.01f);
    ASSERT_TRUE(driver.isPlaying(2)) << "pushed data keeps the stream alive until closed";
    EXPECT_EQ(driver.addExternalStreamData(2, half, 11025), 11025);
    EXPECT_EQ(driver.addExternalStreamData(2, half, 11025), 11025);
    // The source ran dry and stands at its start until the driver's update plays it again.
    EXPECT_NEAR(driver.getStreamTime(2), 1.0f, 1e-6f);
    driver.closeExternalStream(2);
    EXPECT_FALSE(driver.canAddExternalStreamData(2));
}

// A push promising more frames than the caller's buffer holds is refused rather than read past;
// so is one to a stream of a channel count other than 1 or 2.
TEST_F(OpenALDriverTest, ExternalStreamPushesStayInsideTheirBuffer)
{
    ASSERT_TRUE(driver.init());
    const int16_t samples[6] = {1, 2, 3, 4, 5, 6};
    driver.openExternalStream(2, 2, 22050);
    EXPECT_EQ(driver.addExternalStreamData(2, samples, 4), 0);
    EXPECT_EQ(driver.addExternalStreamData(2, samples, 3), 3);
    EXPECT_EQ(driver.addExternalStreamData(2, samples, 0), 0);
    driver.openExternalStream(3, 1, 22050);
    EXPECT_EQ(driver.addExternalStreamData(3, std::span<const int16_t>(samples, 5), 6), 0);
    driver.openExternalStream(4, 3, 22050);
    EXPECT_FALSE(driver.canAddExternalStreamData(4));
    EXPECT_EQ(driver.addExternalStreamData(4, samples, 1), 0);
    driver.closeExternalStream(2);
    driver.closeExternalStream(3);
}

// OpenAL hears a world position from the view with height as its up axis and every sound at least
// 16 units in front: north and south alike.
TEST(OpenALDriverSpaceTest, PositionsAreSeenFromTheView)
{
    const WorldPosition3D view{0, 0.0f, 0.0f, 0.0f, true};
    struct Row
    {
        WorldPosition3D position;
        Vector3 heard;
    };
    const Row rows[] = {
        {{0, 10.0f, 5.0f, 0.0f, true}, {10.0f, 0.0f, -16.0f}},
        {{0, 10.0f, 20.0f, 5.0f, true}, {10.0f, 5.0f, -20.0f}},
        {{0, 3.0f, 30.0f, 0.0f, true}, {3.0f, 0.0f, -30.0f}},
        {{0, 3.0f, -30.0f, 0.0f, true}, {3.0f, 0.0f, -30.0f}},
        {{-1, 400.0f, 300.0f, 7.0f, true}, {0.0f, 0.0f, -16.0f}},
    };
    for (const Row& row : rows)
    {
        const Vector3 heard = OpenALDriver::listenerSpace(view, row.position);
        EXPECT_EQ(heard.x, row.heard.x);
        EXPECT_EQ(heard.y, row.heard.y);
        EXPECT_EQ(heard.z, row.heard.z);
    }
}

// A device that cannot open fails the start with the driver's line.
TEST(OpenALDriverDeathTest, DeviceThatWontOpenFailsTheStart)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "nosuchoutput", 1);
            OpenALDriver driver;
            std::_Exit(driver.init() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "Failed to open sound device!");
}

// Heard on the wave output: a looping sound sounds on past its end, a volume of 0 silences it,
// and a stop ends it.
TEST(OpenALDriverDeathTest, WaveOutputHearsLoopsSilenceAndStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            testing_support::TempFolder folder("wave");
            const std::string output = sound_testing::listenThroughWaveFile(folder.path());
            int failures = 0;
            {
                OpenALDriver driver;
                if (!driver.init())
                    std::_Exit(10);
                const std::vector<uint8_t> file = writeWave(tone(0.1f, 1, 22050, 1000.0f, 0.8f), 1, 22050);
                const WaveDescription wave = SoundResource::readWave(reinterpret_cast<const char*>(file.data()),
                                                                     static_cast<int32_t>(file.size()));
                const uint32_t buffer = driver.loadSoundFromMemory("Sounds/beep.wav", wave);
                sleepSeconds(0.2f);
                driver.setSoundLooping(2, true);
                driver.playSoundEnd(2, buffer);
                sleepSeconds(0.6f);
                driver.setVolume(2, 0.0f);
                sleepSeconds(0.5f);
                driver.setVolume(2, 1.0f);
                sleepSeconds(0.4f);
                driver.stopSound(2);
                sleepSeconds(0.4f);
                driver.freeSound(buffer);
                driver.shutdown();
                OpenALDriver::waitForClose();
            }
            const std::vector<sound_testing::Stretch> heard =
                sound_testing::stretches(sound_testing::readHeard(output), 0.02f);
            // quiet, loud (the loop, well past its 0.1 s), quiet (volume 0), loud, quiet (stopped)
            if (heard.size() != 5 || heard[0].loud || heard[1].end - heard[1].start < 0.4f ||
                heard[2].end - heard[2].start < 0.3f || heard[3].end - heard[3].start < 0.25f ||
                heard[4].end - heard[4].start < 0.25f)
            {
                for (const auto& stretch : heard)
                    fprintf(stderr, "%s %.2f-%.2f\n", stretch.loud ? "loud" : "quiet", stretch.start, stretch.end);
                failures = 1;
            }
            std::filesystem::remove_all(folder.path());
            std::_Exit(failures);
        },
        testing::ExitedWithCode(0), "");
}
