#include "graphics/sound/SoundSystem.h"

#include "core/CommandSystem.h"
#include "graphics/sound/MusicResource.h"
#include "graphics/sound/OpenALDriver.h"
#include "tests/graphics/sound/SoundFixture.h"
#include "tests/graphics/sound/WaveOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

using sound_testing::SoundFixture;

namespace
{
class SoundSystemTest : public SoundFixture
{
protected:
    // A record's voice and kind, as the driver and the table see them.
    const SoundChannel& record(int32_t index) const { return sound.getChannel(index); }
    float voiceVolume(int32_t index) { return driver.volumes[record(index).voice]; }
    void startLoop(const ResourceHandle& handle, int32_t owner, float fadeIn = 0.0f)
    {
        sound.playSound(0, handle, owner, true, WorldPosition3D(), 0.0f, fadeIn);
    }
};
}

// Each kind of sound takes the first free record from 2 and a voice of its range; mono sounds,
// streams and dialog are placed, stereo sounds are not; a stream started under the dialog key
// plays as dialog.
TEST_F(SoundSystemTest, KindsTakeTheirRecordsAndVoices)
{
    writeWave("Sounds/mono.wav", 1);
    writeWave("Sounds/stereo.wav", 2);
    writeAsset("Sounds/long.ogg", "OggS, not decoded by the recording driver");
    start();
    struct Row
    {
        const char* file;
        int32_t key;
        int32_t kind;
        const char* call; // the start the driver saw, up to the buffer or stream number
        bool placed;
    };
    const Row rows[] = {
        {"Sounds/mono.wav", 0, SoundKindMono, "playSound 2 ", true},
        {"Sounds/stereo.wav", 0, SoundKindStereo, "playSound 2 ", false},
        {"Sounds/long.ogg", 0, SoundKindStream, "playStream 2 1 0", true},
        {"Sounds/long.ogg", SoundKeyDialog, SoundKindDialog, "playStream 2 1 0", true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.file + std::string(" key ") + std::to_string(row.key));
        const ResourceHandle& handle = load(row.file);
        driver.positions.clear();
        driver.takeCalls();
        play(handle, row.key);
        const std::vector<std::string> calls = driver.takeCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].rfind(row.call, 0), 0u) << calls[0];
        EXPECT_TRUE(record(2).active);
        EXPECT_EQ(record(2).kind, row.kind);
        EXPECT_EQ(record(2).voice, 2);
        EXPECT_EQ(sound.getVoiceOwner(2), 2);
        EXPECT_EQ(driver.positions.count(2), row.placed ? 1u : 0u);
        sound.stopAllChannels();
        EXPECT_EQ(sound.getVoiceOwner(2), -1);
    }
}

// s_maxChannels 6 gives six records, and sounds get the four voices 2 to 5: a fifth sound at the
// same time plays nothing and cuts nothing off. With fewer voices than records, running out of
// voices drops the new sound the same way.
TEST_F(SoundSystemTest, ChannelsAndVoicesRunOutWithoutCuttingSoundsOff)
{
    writeWave("Sounds/beep.wav");
    setVar("s_maxChannels", "6");
    driver.voices = 6;
    start();
    ASSERT_EQ(sound.getChannelCount(), 6);
    const ResourceHandle& beep = load("Sounds/beep.wav");
    for (int i = 0; i < 5; ++i)
        play(beep);
    const std::vector<std::string> calls = driver.takeCalls();
    ASSERT_EQ(calls.size(), 4u);
    for (int32_t index = 2; index <= 5; ++index)
    {
        EXPECT_TRUE(record(index).active);
        EXPECT_EQ(record(index).voice, index);
    }
    frame();
    EXPECT_EQ(activeSoundRecords(), 4);
    EXPECT_TRUE(driver.takeCalls().empty()) << "nothing was stopped";

    sound.stopAllChannels();
    driver.voices = 3; // one voice for sounds, eight records
    SoundSystem fewVoices;
    g_soundSystem = &fewVoices;
    setVar("s_maxChannels", "8");
    ASSERT_TRUE(fewVoices.init(&driver));
    driver.takeCalls();
    fewVoices.playSound(0, beep, -1, false, WorldPosition3D(), 0.0f, 0.0f);
    fewVoices.playSound(0, beep, -1, false, WorldPosition3D(), 0.0f, 0.0f);
    EXPECT_EQ(driver.takeCalls().size(), 1u);
    EXPECT_TRUE(fewVoices.getChannel(2).active);
    EXPECT_FALSE(fewVoices.getChannel(3).active);
    fewVoices.stopAllChannels();
    g_soundSystem = &sound;
}

// A bank varies each start's volume and pitch uniformly around its values, picking a member each
// time; the draws come from stream 0 in the order volume, pitch, member.
TEST_F(SoundSystemTest, BanksVaryVolumeAndPitchAndPickEveryMember)
{
    writeWave("Sounds/a.wav");
    writeWave("Sounds/b.wav");
    writeWave("Sounds/c.wav");
    writeAsset("Sounds/hit.snd", "Sound Sounds/a.wav\nSound Sounds/b.wav\nSound Sounds/c.wav\n"
                                 "Volume 0.8\nVolumeVariation 0.1\nPitch 1.0\nPitchVariation 0.05\n");
    start();
    const ResourceHandle& bank = load("Sounds/hit.snd");
    const int32_t a = load("Sounds/a.wav").index();
    const int32_t c = load("Sounds/c.wav").index();
    RandomSystem replay(7u);
    bool pickedFirst = false;
    bool pickedLast = false;
    for (int start = 0; start < 200; ++start)
    {
        play(bank);
        const float volume = 0.8f - 0.1f + replay.nextFloat(0) * 2.0f * 0.1f;
        const float pitch = 1.0f - 0.05f + replay.nextFloat(0) * 2.0f * 0.05f;
        replay.nextFloat(0);
        EXPECT_EQ(driver.volumes[2], volume);
        EXPECT_EQ(driver.pitches[2], pitch);
        EXPECT_GE(driver.volumes[2], 0.7f);
        EXPECT_LT(driver.volumes[2], 0.9f);
        pickedFirst = pickedFirst || record(2).resource.index() == a;
        pickedLast = pickedLast || record(2).resource.index() == c;
        EXPECT_EQ(record(2).startHandle, bank.index());
        sound.stopAllChannels();
    }
    EXPECT_TRUE(pickedFirst && pickedLast);
}

// The data names its sound banks without their extension ("Sounds/dropSmall"): such a name played
// at the local player starts its bank, and a name with its extension stays as it is.
TEST_F(SoundSystemTest, ABankNamedWithoutItsExtensionPlaysAtThePlayer)
{
    writeWave("Sounds/a.wav");
    writeAsset("Sounds/drop.snd", "Sound Sounds/a.wav\n");
    start();
    const int32_t bank = load("Sounds/drop.snd").index();
    const int32_t wave = load("Sounds/a.wav").index();
    for (const auto& [name, handle] : {std::pair{"Sounds/drop", bank}, {"Sounds/drop.snd", bank}, {"Sounds/a.wav", wave}})
    {
        SCOPED_TRACE(name);
        sound.playAtLocalPlayer(name);
        EXPECT_EQ(activeSoundRecords(), 1);
        EXPECT_EQ(record(2).startHandle, handle);
        sound.stopAllChannels();
    }
}

// The file a name of the data stands for: a name without an extension in its last part is a bank.
TEST(SoundFileNameTest, ANameWithoutAnExtensionIsItsBank)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Sounds/dropSmall", "Sounds/dropSmall.snd"}, {"Sounds/declaredWar.snd", "Sounds/declaredWar.snd"},
        {"Sounds/alarm.ogg", "Sounds/alarm.ogg"},     {"Sounds/Old.set/drop", "Sounds/Old.set/drop.snd"},
        {"drop", "drop.snd"},                         {"", ""},
        {"Sounds/", "Sounds/"},
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ(soundFileName(name), file) << name;
}

// The limits count the records started with the bank's own handle, whichever member they play:
// MaxCountStartedAtOnce 2 lets two of three starts in one frame play and a third once 0.1 s has
// passed; MaxCount 2 holds while two play, however long ago they started.
TEST_F(SoundSystemTest, BankLimitsCountTheBanksStarts)
{
    writeWave("Sounds/a.wav");
    writeWave("Sounds/b.wav");
    writeAsset("Sounds/burst.snd", "Sound Sounds/a.wav\nSound Sounds/b.wav\nMaxCountStartedAtOnce 2\n");
    writeAsset("Sounds/pain.snd", "Sound Sounds/a.wav\nSound Sounds/b.wav\nmaxcount 2\n");
    start();
    const ResourceHandle& burst = load("Sounds/burst.snd");
    for (int i = 0; i < 3; ++i)
        play(burst);
    EXPECT_EQ(activeSoundRecords(), 2);
    frame(0.1f);
    play(burst);
    EXPECT_EQ(activeSoundRecords(), 2) << "0.1 s later still counts as at once";
    frame(0.05f);
    play(burst);
    EXPECT_EQ(activeSoundRecords(), 3);

    sound.stopAllChannels();
    const ResourceHandle& pain = load("Sounds/pain.snd");
    play(pain);
    play(pain);
    frame(5.0f);
    play(pain);
    EXPECT_EQ(activeSoundRecords(), 2);
}

// Fades follow the clock: a fade in rises at 1 / seconds to its target, fadeMusicTo(2, 0.5) from
// 1 reaches 0.5 after one second and stays there, and the same target again changes nothing.
TEST_F(SoundSystemTest, FadesFollowTheClock)
{
    writeWave("Sounds/hum.wav");
    writeAsset("Music/theme.ogg", "OggS");
    start();
    sound.playSound(0, load("Sounds/hum.wav"), -1, true, WorldPosition3D(), 0.0f, 2.0f);
    EXPECT_EQ(voiceVolume(2), 0.0f);
    frame(1.0f);
    EXPECT_FLOAT_EQ(voiceVolume(2), 0.5f);
    frame(1.5f);
    EXPECT_FLOAT_EQ(voiceVolume(2), 1.0f);
    EXPECT_FALSE(record(2).isFading());

    sound.playMusic(load("Music/theme.ogg"), 0.0f, 1.0f, 0.0f);
    ASSERT_EQ(sound.getCurrentMusicChannel(), 0);
    sound.fadeMusicTo(2.0f, 0.5f);
    frame(1.0f);
    EXPECT_FLOAT_EQ(voiceVolume(0), 0.5f);
    frame(2.0f);
    EXPECT_FLOAT_EQ(voiceVolume(0), 0.5f);
    sound.fadeMusicTo(2.0f, 0.5f);
    EXPECT_FALSE(record(0).isFading());
    sound.fadeMusicTo(0.0f, 0.8f);
    EXPECT_FLOAT_EQ(voiceVolume(0), 0.8f);
}

// A second track fades in on the other music record while the first fades out and stops; the
// first keeps where its decoder stood and starts there when it is played again.
TEST_F(SoundSystemTest, MusicCrossFadesAndResumes)
{
    writeAsset("Music/first.ogg", "OggS first");
    writeAsset("Music/second.ogg", "OggS second");
    start();
    const ResourceHandle& first = load("Music/first.ogg");
    const ResourceHandle& second = load("Music/second.ogg");
    sound.playMusic(first, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(driver.takeCalls(), std::vector<std::string>{"playStream 0 1 0"});
    EXPECT_TRUE(driver.looping[0]);
    driver.streamPositions[0] = 4321;

    sound.playMusic(second, 1.0f, 1.0f, 2.0f);
    EXPECT_EQ(driver.takeCalls(), std::vector<std::string>{"playStream 1 2 0"});
    EXPECT_EQ(sound.getCurrentMusicChannel(), 1);
    EXPECT_EQ(dynamic_cast<MusicResource*>(g_resourceSystem->getResource(first))->resumePosition, 4321);
    frame(1.0f);
    EXPECT_FLOAT_EQ(driver.volumes[0], 0.5f);
    EXPECT_FLOAT_EQ(driver.volumes[1], 1.0f);
    frame(1.0f);
    EXPECT_EQ(driver.takeCalls(), std::vector<std::string>{"closeStream 0"});
    EXPECT_FALSE(record(0).active);

    sound.playMusic(first, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(driver.takeCalls(), std::vector<std::string>{"playStream 0 1 4321"});
    EXPECT_EQ(sound.getCurrentMusicChannel(), 0);
    EXPECT_TRUE(record(1).fadingOutToStop);
}

// While the game stands still a looping sound falls silent, unless its bank plays during pause; a
// sound played once keeps its volume. Resuming gives the loop its volume back.
TEST_F(SoundSystemTest, PauseSilencesLoops)
{
    writeWave("Sounds/engine.wav");
    writeWave("Sounds/shot.wav");
    writeAsset("Sounds/menuLoop.snd", "Sound Sounds/engine.wav\nPlayDuringPause 1\n");
    start();
    startLoop(load("Sounds/engine.wav"), -1);
    play(load("Sounds/shot.wav"));
    startLoop(load("Sounds/menuLoop.snd"), -1);
    client.paused = true;
    frame();
    EXPECT_EQ(voiceVolume(2), 0.0f);
    EXPECT_EQ(voiceVolume(3), 1.0f);
    EXPECT_EQ(voiceVolume(4), 1.0f);
    client.paused = false;
    frame();
    EXPECT_EQ(voiceVolume(2), 1.0f);
}

// Losing the window's focus silences everything through the master gain; getting it back gives
// the gain of s_volumeMaster again.
TEST_F(SoundSystemTest, FocusMutesTheMasterGain)
{
    sound_testing::TestSystemInfo info;
    g_systemInfo = &info;
    setVar("s_volumeMaster", "0.7");
    start();
    info.setWindowActive(true);
    frame();
    EXPECT_FLOAT_EQ(driver.masterVolume, 0.7f);
    info.setWindowActive(false);
    frame();
    EXPECT_EQ(driver.masterVolume, 0.0f);
    info.setWindowActive(true);
    frame();
    EXPECT_FLOAT_EQ(driver.masterVolume, 0.7f);
}

// A volume variable changed takes effect in the next frame on the records of its kind only: the
// music on the music factor, the background key on the background factor, effects on theirs.
TEST_F(SoundSystemTest, VolumeFactorsApplyToTheirKinds)
{
    writeWave("Sounds/shot.wav");
    writeWave("Sounds/wind.wav");
    writeAsset("Music/theme.ogg", "OggS");
    start();
    frame();
    play(load("Sounds/shot.wav"));
    sound.playSound(SoundKeyBackground, load("Sounds/wind.wav"), -1, true, WorldPosition3D(), 0.0f, 0.0f);
    sound.playMusic(load("Music/theme.ogg"), 0.0f, 0.8f, 0.0f);
    setVar("s_volumeMusic", "0.25");
    frame();
    EXPECT_FLOAT_EQ(driver.volumes[0], 0.2f);
    EXPECT_FLOAT_EQ(voiceVolume(2), 1.0f);
    EXPECT_FLOAT_EQ(voiceVolume(3), 1.0f);
    setVar("s_volumeBackground", "0.5");
    setVar("s_volumeSfx", "0.75");
    frame();
    EXPECT_FLOAT_EQ(voiceVolume(2), 0.75f);
    EXPECT_FLOAT_EQ(voiceVolume(3), 0.5f);
    EXPECT_FLOAT_EQ(driver.volumes[0], 0.2f);
}

// A loop lasts while its owner exists among the client's entities; a sound that finished playing
// frees its record; a positive key replaces what its owner played under it.
TEST_F(SoundSystemTest, RecordsEndWithTheirOwnerOrTheirSound)
{
    writeWave("Sounds/engine.wav");
    writeWave("Sounds/shot.wav");
    start();
    client.entities[5].position = {0, 10.0f, 10.0f, 0.0f, true};
    const ResourceHandle& engine = load("Sounds/engine.wav");
    startLoop(engine, 5);
    startLoop(engine, -1);
    play(load("Sounds/shot.wav"));
    frame();
    EXPECT_EQ(activeSoundRecords(), 3);
    client.entities.erase(5);
    driver.playing[4] = false; // the shot ended
    frame();
    EXPECT_FALSE(record(2).active);
    EXPECT_TRUE(record(3).active);
    EXPECT_FALSE(record(4).active);
    EXPECT_EQ(sound.getVoiceOwner(2), -1);

    sound.playSound(7, engine, 9, false, WorldPosition3D(), 0.0f, 0.0f);
    sound.playSound(7, engine, 9, false, WorldPosition3D(), 0.0f, 0.0f);
    EXPECT_EQ(activeSoundRecords(), 2);
}

// A sound of an entity sounds where the entity's model stands; with s_moveOffListener set, a sound
// less than 2 units from the listener along an axis steps out to 2, and one right on the listener
// steps 2 units along x to a side drawn once.
TEST_F(SoundSystemTest, OwnedSoundsFollowTheirOwnerAndStepOffTheListener)
{
    writeWave("Sounds/engine.wav");
    start();
    client.view = {0, 100.0f, 100.0f, true};
    frame();
    client.entities[5].position = {0, 130.0f, 140.0f, 0.0f, true};
    const ResourceHandle& engine = load("Sounds/engine.wav");
    startLoop(engine, 5);
    client.entities[5].position = {0, 135.0f, 140.0f, 0.0f, true};
    frame();
    EXPECT_EQ(driver.positions[2].x, 135.0f);
    EXPECT_EQ(driver.positions[2].y, 140.0f);

    setVar("s_moveOffListener", "1");
    client.entities[5].position = {0, 100.5f, 97.0f, 0.0f, true};
    frame();
    EXPECT_EQ(driver.positions[2].x, 102.0f);
    EXPECT_EQ(driver.positions[2].y, 97.0f);

    RandomSystem replay(7u);
    const float side = replay.nextFloat(0) < 0.5f ? -2.0f : 2.0f;
    client.entities[5].position = {0, 100.0f, 100.0f, 0.0f, true};
    frame();
    EXPECT_EQ(driver.positions[2].x, 100.0f + side);
    frame();
    EXPECT_EQ(driver.positions[2].x, 100.0f + side) << "the side is drawn once";
}

// The local player's looping movement sounds play at s_volumePlayerMovement; other loops of the
// player and the same sound played once do not.
TEST_F(SoundSystemTest, PlayerMovementLoopsTakeTheirVolume)
{
    writeWave("Sounds/Ship/thrusters.wav");
    writeWave("Sounds/engine.wav");
    GameClient game;
    g_gameClient = &game;
    client.localPlayer.entityNumber = 3;
    client.entities[3];
    setVar("s_volumePlayerMovement", "0.5");
    start();
    const ResourceHandle& thrusters = load("Sounds/Ship/thrusters.wav");
    game.playerMovementSounds[1] = thrusters;
    startLoop(thrusters, 3);
    startLoop(load("Sounds/engine.wav"), 3);
    sound.playSound(0, thrusters, 3, false, WorldPosition3D(), 0.0f, 0.0f);
    startLoop(thrusters, -1);
    EXPECT_FLOAT_EQ(voiceVolume(2), 0.5f);
    EXPECT_FLOAT_EQ(voiceVolume(3), 1.0f);
    EXPECT_FLOAT_EQ(voiceVolume(4), 1.0f);
    EXPECT_FLOAT_EQ(voiceVolume(5), 1.0f);
    sound.stopAllChannels();
    game.playerMovementSounds[1].release();
}

// stopSound stops every record playing a sound, and a bank by its own handle too: a menu's looping
// bank ends when the menu hides.
TEST_F(SoundSystemTest, StopSoundStopsWhatAHandleStarted)
{
    writeWave("Sounds/a.wav");
    writeAsset("Sounds/loop.snd", "Sound Sounds/a.wav\n");
    start();
    const ResourceHandle& bank = load("Sounds/loop.snd");
    const ResourceHandle& wave = load("Sounds/a.wav");
    startLoop(bank, -1);
    startLoop(wave, -1);
    startLoop(bank, -1);
    sound.stopSound(bank);
    EXPECT_EQ(activeSoundRecords(), 1) << "the wave started by itself plays on";
    sound.stopSound(wave);
    EXPECT_EQ(activeSoundRecords(), 0);
}

// The movie player's external stream takes a dialog voice at the listener; closing it frees the
// voice; without a free voice, or for a record outside the table, nothing opens.
TEST_F(SoundSystemTest, ExternalStreamsTakeADialogVoice)
{
    driver.voices = 3;
    start();
    ASSERT_TRUE(sound.openExternalStream(5, 2, 22050));
    EXPECT_EQ(driver.takeCalls(), std::vector<std::string>{"openExternal 2"});
    EXPECT_EQ(record(5).kind, SoundKindDialog);
    EXPECT_EQ(driver.positions[2].zone, -1);
    const int16_t samples[8] = {};
    EXPECT_EQ(sound.addExternalStreamData(5, samples, 4), 4);
    EXPECT_FALSE(sound.openExternalStream(6, 1, 22050)) << "no voice left";
    EXPECT_FALSE(record(6).active);
    frame();
    EXPECT_TRUE(record(5).active) << "movie audio is left to the movie player";
    sound.closeExternalStream(5);
    EXPECT_EQ(driver.takeCalls(), std::vector<std::string>{"closeExternal 2"});
    EXPECT_EQ(sound.getVoiceOwner(2), -1);
    EXPECT_FALSE(sound.openExternalStream(256, 1, 22050));
    EXPECT_FALSE(sound.openExternalStream(-1, 1, 22050));
}

// The option lists give the speaker-type table's names in order with their index as the value, and
// the three output devices of s_soundDevice.
TEST_F(SoundSystemTest, OptionListsOfSpeakersAndDevices)
{
    CommandSystem commands;
    g_commandSystem = &commands;
    sound.registerLoaders();
    // Each row: the name shown and the variable's value.
    const auto pairs = [&commands](std::string_view name) {
        std::vector<InfoRow> rows;
        commands.fillList(rows, name);
        std::vector<std::string> flat;
        for (const InfoRow& row : rows)
        {
            flat.push_back(row.text);
            flat.push_back(row.value);
        }
        return flat;
    };
    EXPECT_EQ(pairs("getSpeakerTypes"),
              (std::vector<std::string>{"Dolby", "0", "HeadPhones", "1", "Mono", "2", "Quad", "3", "Stereo", "4",
                                        "Surround", "5", "Dts", "6", "Prologic2", "7", "Prologic2Interior", "8"}));
    EXPECT_EQ(pairs("getSoundDevices"),
              (std::vector<std::string>{"DirectSound3D", "0", "DirectSound", "1", "MMSYSTEM", "2"}));
    g_commandSystem = nullptr;
}

// With s_initSound 0 the start succeeds without sound, and every operation does nothing.
TEST_F(SoundSystemTest, SoundSwitchedOffDoesNothing)
{
    writeWave("Sounds/a.wav");
    writeAsset("Music/theme.ogg", "OggS");
    setVar("s_initSound", "0");
    ASSERT_TRUE(sound.init(&driver));
    EXPECT_FALSE(sound.isStarted());
    EXPECT_EQ(sound.findFreeChannel(), nullptr);
    play(load("Sounds/a.wav"));
    sound.playMusic(load("Music/theme.ogg"), 0.0f, 1.0f, 0.0f);
    EXPECT_FALSE(sound.openExternalStream(2, 1, 22050));
    frame();
    EXPECT_TRUE(driver.calls.empty());
    EXPECT_EQ(driver.updates, 0);
}

namespace
{
using SoundSystemDeathTest = SoundSystemTest;

// A stereo tone rising 100 Hz a second from 400 Hz: its pitch tells which moment of it is heard.
std::vector<float> sweep(float seconds)
{
    const size_t frames = static_cast<size_t>(seconds * 44100.0f);
    std::vector<float> samples(frames * 2);
    for (size_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / 44100.0;
        const double cycles = 400.0 * t + 50.0 * t * t;
        samples[2 * i] = samples[2 * i + 1] = static_cast<float>(0.5 * std::sin(2.0 * 3.141592653589793 * cycles));
    }
    return samples;
}
}

// Heard on the wave output: a second track takes over while the first fades out, and the first,
// played again, continues within a second of where it was when its fade began.
TEST_F(SoundSystemDeathTest, MusicContinuesNearWhereItFadedOut)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    writeAsset("Music/sweep.ogg", sound_testing::asText(encodeVorbis(sweep(10.0f), 2, 44100, 0.3f, 1)));
    const std::vector<float> silence(4 * 44100, 0.0f);
    writeAsset("Music/quiet.ogg", sound_testing::asText(encodeVorbis(silence, 2, 44100, 0.0f, 2)));
    EXPECT_EXIT(
        {
            testing_support::TempFolder folder("music");
            const std::string output = sound_testing::listenThroughWaveFile(folder.path());
            OpenALDriver openal;
            if (!sound.init(&openal))
                std::_Exit(10);
            const ResourceHandle& track = load("Music/sweep.ogg");
            const ResourceHandle& quiet = load("Music/quiet.ogg");
            // Frames every 10 ms, the clock following the real one.
            const auto run = [&](float seconds) {
                const auto begin = std::chrono::steady_clock::now();
                float passed = 0.0f;
                while (passed < seconds)
                {
                    sound_testing::sleepSeconds(0.01f);
                    const float now = std::chrono::duration<float>(std::chrono::steady_clock::now() - begin).count();
                    frame(now - passed);
                    passed = now;
                }
            };
            run(0.3f);
            sound.playMusic(track, 0.0f, 1.0f, 0.0f);
            run(2.0f);
            sound.playMusic(quiet, 0.0f, 1.0f, 0.3f);
            run(1.2f);
            sound.playMusic(track, 0.0f, 1.0f, 0.3f);
            run(1.0f);
            sound.shutdown();
            OpenALDriver::waitForClose();

            const sound_testing::HeardSound heard = sound_testing::readHeard(output);
            const std::vector<sound_testing::Stretch> parts = sound_testing::stretches(heard, 0.02f);
            int failures = 0;
            if (parts.size() < 4 || parts[0].loud || !parts[1].loud || parts[2].loud || !parts[3].loud)
                failures = 1;
            else
            {
                // The fade of 0.3 s falls below the threshold about 0.28 s after it began.
                const float fadeBegan = parts[1].end - 0.28f;
                const float before = heard.frequency(fadeBegan - 0.25f, fadeBegan - 0.05f);
                const float after = heard.frequency(parts[3].start + 0.05f, parts[3].start + 0.25f);
                // Moments of the track: the pitch of a window is that of its middle.
                const float fadeMoment = (before - 400.0f) / 100.0f + 0.15f;
                const float resumedMoment = (after - 400.0f) / 100.0f - 0.15f;
                std::fprintf(stderr, "faded at %.2f s of the track, continued at %.2f s\n", fadeMoment, resumedMoment);
                if (resumedMoment < fadeMoment - 0.25f || resumedMoment > fadeMoment + 1.0f)
                    failures = 2;
            }
            for (const auto& part : parts)
                std::fprintf(stderr, "%s %.2f-%.2f\n", part.loud ? "loud" : "quiet", part.start, part.end);
            std::filesystem::remove_all(folder.path());
            std::_Exit(failures);
        },
        testing::ExitedWithCode(0), "");
}
