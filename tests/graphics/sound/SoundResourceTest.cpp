#include "graphics/sound/SoundResource.h"

#include "graphics/sound/LevelSoundBankResource.h"
#include "graphics/sound/MusicResource.h"
#include "graphics/sound/SoundBankResource.h"
#include "tests/core/CapturedLog.h"
#include "tests/graphics/sound/SoundFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using sound_testing::SoundFixture;

namespace
{
std::string le16(uint32_t value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

std::string le32(uint32_t value)
{
    return le16(value & 0xFFFF) + le16(value >> 16);
}

// A chunk as written: id, size, data and the pad byte of an odd size.
std::string chunk(const char* id, const std::string& data, uint32_t claimedSize = UINT32_MAX)
{
    const uint32_t size = claimedSize == UINT32_MAX ? static_cast<uint32_t>(data.size()) : claimedSize;
    return std::string(id, 4) + le32(size) + data + (data.size() % 2 ? std::string(1, '\0') : std::string());
}

std::string format(int channels, int rate, int bits, const std::string& extra = "")
{
    const int block = channels * bits / 8;
    return le16(1) + le16(static_cast<uint32_t>(channels)) + le32(static_cast<uint32_t>(rate)) +
           le32(static_cast<uint32_t>(rate * block)) + le16(static_cast<uint32_t>(block)) +
           le16(static_cast<uint32_t>(bits)) + extra;
}

std::string riff(const std::string& body, const char* form = "WAVE")
{
    return "RIFF" + le32(static_cast<uint32_t>(4 + body.size())) + std::string(form, 4) + body;
}

std::string bytes(size_t count)
{
    std::string data(count, '\0');
    for (size_t i = 0; i < count; ++i)
        data[i] = static_cast<char>(i * 37 + 1);
    return data;
}
}

// The wave reader walks the chunks with their even padding and takes the first fmt and data
// chunks wherever they stand; a missing, short or damaged chunk leaves the description empty, and
// only whole frames count.
TEST(WaveReaderTest, ReadsWhatTheChunksHold)
{
    struct Row
    {
        const char* name;
        std::string file;
        int32_t channels, rate, bits, samples;
    };
    const Row rows[] = {
        {"mono 16-bit", riff(chunk("fmt ", format(1, 22050, 16)) + chunk("data", bytes(16))), 1, 22050, 16, 8},
        {"stereo 8-bit", riff(chunk("fmt ", format(2, 11025, 8)) + chunk("data", bytes(6))), 2, 11025, 8, 6},
        {"odd chunk before fmt",
         riff(chunk("LIST", "abc") + chunk("fmt ", format(1, 22050, 16)) + chunk("data", bytes(4))), 1, 22050, 16, 2},
        {"fmt of 18 bytes", riff(chunk("fmt ", format(1, 8000, 16, le16(0))) + chunk("data", bytes(8))), 1, 8000, 16,
         4},
        {"data before fmt", riff(chunk("data", bytes(8)) + chunk("fmt ", format(1, 22050, 16))), 1, 22050, 16, 4},
        {"part of a frame at the end", riff(chunk("fmt ", format(2, 22050, 16)) + chunk("data", bytes(10))), 2, 22050,
         16, 4},
        {"24-bit", riff(chunk("fmt ", format(1, 22050, 24)) + chunk("data", bytes(6))), 1, 22050, 24, 2},
        {"no bits", riff(chunk("fmt ", format(1, 22050, 0)) + chunk("data", bytes(6))), 1, 22050, 0, 0},
        {"data beyond the file", riff(chunk("fmt ", format(1, 22050, 16)) + chunk("data", bytes(8), 4000)), 0, 0, 0, 0},
        {"file ends in fmt", riff(chunk("fmt ", format(1, 22050, 16))).substr(0, 30), 0, 0, 0, 0},
        {"no data", riff(chunk("fmt ", format(1, 22050, 16))), 0, 0, 0, 0},
        {"negative size", riff(chunk("junk", "", 0x80000000u) + chunk("fmt ", format(1, 22050, 16))), 0, 0, 0, 0},
        {"not WAVE", riff(chunk("fmt ", format(1, 22050, 16)) + chunk("data", bytes(4)), "AVI "), 0, 0, 0, 0},
        {"not RIFF", "RIFX" + riff(chunk("data", bytes(4))).substr(4), 0, 0, 0, 0},
        {"empty", "", 0, 0, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const WaveDescription wave =
            SoundResource::readWave(row.file.data(), static_cast<int32_t>(row.file.size()));
        EXPECT_EQ(wave.channels, row.channels);
        EXPECT_EQ(wave.sampleRate, row.rate);
        EXPECT_EQ(wave.bitsPerSample, row.bits);
        EXPECT_EQ(wave.sampleCount, row.samples);
        if (row.samples > 0)
        {
            // The samples are the data chunk's own bytes, inside the file.
            ASSERT_NE(wave.samples, nullptr);
            EXPECT_EQ(wave.samples[0], bytes(1)[0]);
            EXPECT_LE(wave.samples + wave.sampleCount * (wave.bitsPerSample / 8), row.file.data() + row.file.size());
        }
    }
}

// The sound maker's waves read back as written.
TEST(WaveReaderTest, ReadsTheSoundMakersWaves)
{
    const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f};
    const std::vector<uint8_t> file = writeWave(samples, 2, 44100);
    const WaveDescription wave =
        SoundResource::readWave(reinterpret_cast<const char*>(file.data()), static_cast<int32_t>(file.size()));
    EXPECT_EQ(wave.channels, 2);
    EXPECT_EQ(wave.sampleRate, 44100);
    ASSERT_EQ(wave.sampleCount, 6);
    const int16_t expected[6] = {0, 16384, -16384, 32767, -32767, 8192};
    for (int i = 0; i < 6; ++i)
    {
        int16_t value = 0;
        std::memcpy(&value, wave.samples + 2 * i, 2);
        EXPECT_EQ(value, expected[i]) << i;
    }
}

namespace
{
class SoundResourceTest : public SoundFixture
{
};
}

// A bank reads its keys in any case across lines, each with its value on the key's line; a key
// left without its number reads 0, other words are skipped, and its sounds keep the file's order.
TEST_F(SoundResourceTest, BankReadsItsKeys)
{
    writeAsset("Sounds/hit.snd", "// a bank\n"
                                 "SOUND Sounds/a.wav\n"
                                 "volume 0.5 Pitch\n"
                                 "1.5\n"
                                 "MinDist 10 MaxDist 200 words to skip\n"
                                 "PlayDuringPause 1\n"
                                 "MaxCount 3 MaxCountStartedAtOnce\n"
                                 "Sound Sounds/b.wav\n"
                                 "VolumeVariation\n");
    const auto* bank = dynamic_cast<SoundBankResource*>(g_resourceSystem->getResource(load("Sounds/hit.snd")));
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(bank->sounds.size(), 2u);
    EXPECT_EQ(bank->sounds[0].getName(), "Sounds/a.wav");
    EXPECT_EQ(bank->sounds[1].getName(), "Sounds/b.wav");
    EXPECT_EQ(bank->volume, 0.5f);
    EXPECT_EQ(bank->pitch, 0.0f);
    EXPECT_EQ(bank->minDist, 10.0f);
    EXPECT_EQ(bank->maxDist, 200.0f);
    EXPECT_TRUE(bank->playDuringPause);
    EXPECT_EQ(bank->maxCount, 3);
    EXPECT_EQ(bank->maxCountStartedAtOnce, 0);
    EXPECT_EQ(bank->volumeVariation, 0.0f);
    EXPECT_EQ(bank->pitchVariation, 0.0f);
    EXPECT_FALSE(bank->failed);
}

// One sound is always the one picked; an empty bank picks none. Without a variation no draw is
// taken.
TEST_F(SoundResourceTest, BankPicksAmongItsSounds)
{
    writeAsset("Sounds/one.snd", "Sound Sounds/a.wav\nVolume 0.6\n");
    writeAsset("Sounds/none.snd", "Volume 0.6\n");
    const auto* one = dynamic_cast<SoundBankResource*>(g_resourceSystem->getResource(load("Sounds/one.snd")));
    const auto* none = dynamic_cast<SoundBankResource*>(g_resourceSystem->getResource(load("Sounds/none.snd")));
    ASSERT_TRUE(one && none);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(one->pickSound().index(), one->sounds[0].index());
    EXPECT_FALSE(none->pickSound().isSet());
    RandomSystem replay(7u);
    for (int i = 0; i < 20; ++i)
        replay.nextFloat(0); // the picks above
    EXPECT_EQ(one->pickVolume(), 0.6f);
    EXPECT_EQ(random.nextFloat(0), replay.nextFloat(0)) << "the variation-free pick drew nothing";
}

// A missing sound, music or bank file gives a failed stand-in that plays nothing; a missing level
// bank gives no resource at all.
TEST_F(SoundResourceTest, MissingFilesGiveFailedStandIns)
{
    start();
    CapturedLog log;
    const ResourceHandle& wave = load("Sounds/none.wav");
    const ResourceHandle& music = load("Music/none.ogg");
    const ResourceHandle& bank = load("Sounds/none.snd");
    const ResourceHandle& level = load("Sounds/Levels/none.lsb");
    EXPECT_TRUE(dynamic_cast<SoundResource*>(g_resourceSystem->getResource(wave))->failed);
    EXPECT_TRUE(dynamic_cast<MusicResource*>(g_resourceSystem->getResource(music))->failed);
    EXPECT_TRUE(dynamic_cast<SoundBankResource*>(g_resourceSystem->getResource(bank))->failed);
    EXPECT_EQ(g_resourceSystem->getResource(level), nullptr);
    EXPECT_NE(log.text().find("Couldn't find Sounds/Levels/none.lsb\n"), std::string::npos);
    for (const ResourceHandle* handle : {&wave, &music, &bank})
        play(*handle);
    EXPECT_TRUE(driver.takeCalls().empty());
    EXPECT_EQ(activeSoundRecords(), 0);
}

// Loaded while sound is on, a wave becomes a driver buffer without keeping its bytes, and an ogg
// keeps its whole file for the driver's stream.
TEST_F(SoundResourceTest, LoadsMakeTheDriversBuffersAndStreams)
{
    writeWave("Sounds/a.wav", 2, 100);
    writeAsset("Music/theme.ogg", "OggS and the rest");
    start();
    const auto* wave = dynamic_cast<SoundResource*>(g_resourceSystem->getResource(load("Sounds/a.wav")));
    const auto* music = dynamic_cast<MusicResource*>(g_resourceSystem->getResource(load("Music/theme.ogg")));
    ASSERT_TRUE(wave && music);
    EXPECT_EQ(wave->driverBuffer, 1u);
    EXPECT_TRUE(wave->stereo);
    EXPECT_EQ(wave->sampleCount, 200);
    EXPECT_EQ(wave->data, nullptr);
    EXPECT_EQ(music->driverStream, 1);
    EXPECT_EQ(music->size, 17);
}
