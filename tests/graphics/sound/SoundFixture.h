// Test support for the sound system and its resources: a driver that records what it is asked, a
// client whose pause, view, entities and local player the test sets, a clock that stands still
// until moved, and a fixture that runs the sound system over them with the resource manager
// loading by hand from a fresh asset folder.
#pragma once

#include "client/game/GameClient.h"
#include "client/objects/RenderedEntity.h"
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/SystemInfo.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "graphics/sound/SoundDriver.h"
#include "graphics/sound/SoundSystem.h"
#include "model/EntityBase.h"
#include "net/ClientSystem.h"
#include "tests/support/FileSystemFixture.h"
#include "tools/soundmaker/SoundRecipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace sound_testing
{
// Voices play from their start until stopped (or until a test says they ended); the recorded
// lines name each start, stop and stream call with its voice.
class RecordingDriver : public SoundDriver
{
public:
    bool init() override { return opens; }
    void shutdown() override { calls.push_back("shutdown"); }
    int getNumChannels() override { return voices; }
    void setSpeakerType(int type) override { speakerType = type; }
    float getCpuUsage() override { return 0.0f; }
    int countPlayingChannels() override
    {
        int count = 0;
        for (const auto& [voice, on] : playing)
            count += on ? 1 : 0;
        return count;
    }
    void update() override { ++updates; }
    void setMasterVolume(float volume) override { masterVolume = volume; }
    void setListenerPosition(const WorldPosition3D& position) override { listener = position; }
    void closeStream(int voice, int32_t) override { stop("closeStream", voice); }
    void stopSound(int voice) override { stop("stopSound", voice); }
    void setVolume(int voice, float volume) override { volumes[voice] = volume; }
    void setSoundPosition(int voice, const WorldPosition3D& position) override { positions[voice] = position; }
    void setMinMaxDistance(int voice, float minDistance, float) override { minDistances[voice] = minDistance; }
    void setPitch(int voice, int, float pitch) override { pitches[voice] = pitch; }
    bool isPlaying(int voice) override { return playing[voice]; }
    void setSoundLooping(int voice, bool loop) override { looping[voice] = loop; }
    void setStreamLooping(int voice, int32_t, bool loop) override { looping[voice] = loop; }
    uint32_t loadSoundFromMemory(const std::string&, const WaveDescription&) override { return nextBuffer++; }
    int32_t loadStreamFromMemory(const char*, int32_t) override { return nextStream++; }
    int playSoundStart(int voice, uint32_t) override { return voice; }
    void playSoundEnd(int voice, uint32_t buffer) override
    {
        playing[voice] = true;
        calls.push_back("playSound " + std::to_string(voice) + " " + std::to_string(buffer));
    }
    int playStreamStart(int voice, int32_t) override { return voice; }
    void playStreamEnd(int voice, int32_t stream, int32_t resumePosition) override
    {
        playing[voice] = true;
        calls.push_back("playStream " + std::to_string(voice) + " " + std::to_string(stream) + " " +
                        std::to_string(resumePosition));
    }
    void freeSound(uint32_t) override {}
    void freeStream(int32_t) override {}
    bool pauseChannel(int) override { return true; }
    bool resumeChannel(int) override { return true; }
    void getChannelRange(int kind, int& first, int& count) override
    {
        first = kind == 4 ? 0 : 2;
        count = kind == 4 ? std::min(2, voices) : kind >= 0 && kind <= 3 ? std::max(0, voices - 2) : 0;
    }
    bool supportsStreams() override { return true; }
    bool isPositional(int kind) override { return kind == 0 || kind == 2 || kind == 3; }
    int openExternalStream(int voice, int, int) override
    {
        calls.push_back("openExternal " + std::to_string(voice));
        return voice;
    }
    bool canAddExternalStreamData(int) override { return true; }
    int addExternalStreamData(int, std::span<const int16_t>, int frames) override { return frames; }
    float getStreamTime(int) override { return 0.0f; }
    void closeExternalStream(int voice) override { stop("closeExternal", voice); }
    int32_t getStreamPosition(int voice) override { return streamPositions[voice]; }

    // The lines recorded since the last look, which empties them.
    std::vector<std::string> takeCalls() { return std::exchange(calls, {}); }

    bool opens = true;
    int voices = 8;
    int speakerType = -1;
    int updates = 0;
    float masterVolume = -1.0f;
    WorldPosition3D listener;
    uint32_t nextBuffer = 1;
    int32_t nextStream = 1;
    std::vector<std::string> calls;
    std::map<int, bool> playing;
    std::map<int, float> volumes;
    std::map<int, float> pitches;
    std::map<int, float> minDistances;
    std::map<int, bool> looping;
    std::map<int, WorldPosition3D> positions;
    std::map<int, int32_t> streamPositions;

private:
    void stop(const char* what, int voice)
    {
        playing[voice] = false;
        calls.push_back(std::string(what) + " " + std::to_string(voice));
    }
};

// A client entity standing where the test puts it.
class PlacedEntity : public RenderedEntity
{
public:
    WorldPosition3D getModelPosition() const override { return position; }
    WorldPosition3D position;
};

class TestClient : public ClientSystem
{
public:
    bool isPaused() const override { return paused; }
    WorldPosition getViewPosition() const override { return view; }
    RenderedEntity* getEntity(int32_t id, bool) override
    {
        const auto found = entities.find(id);
        return found == entities.end() ? nullptr : &found->second;
    }
    EntityBase* getLocalPlayerEntity() override { return localPlayer.entityNumber >= 0 ? &localPlayer : nullptr; }

    bool paused = false;
    WorldPosition view;
    std::map<int32_t, PlacedEntity> entities;
    EntityBase localPlayer; // its entityNumber -1: no local player
};

class TestSystemInfo : public SystemInfo
{
public:
    void logReport() override {}
};

class StillTimer : public TimerSystem
{
public:
    uint32_t getMilliseconds() override { return now; }
    void advance(float seconds)
    {
        now += static_cast<uint32_t>(std::lround(seconds * 1000.0f));
        tick();
    }
    uint32_t now = 1000;
};

// The sound system over a recording driver and a fresh asset folder. The loader thread is not
// running: every request is loaded at once by load().
class SoundFixture : public ::testing::Test
{
protected:
    SoundFixture() : root("sound")
    {
        testing_support::installTestFileSystem(root);
        g_resourceSystem = new ResourceSystem();
        g_userVarSystem = &vars;
        vars.setSetUp(true);
        g_timerSystem = &timer;
        timer.tick();
        g_randomSystem = &random;
        g_clientSystem = &client;
        g_soundSystem = &sound;
        sound.registerLoaders();
        sound.registerMusicLoader();
    }
    ~SoundFixture() override
    {
        sound.shutdown();
        g_soundSystem = nullptr;
        g_clientSystem = nullptr;
        g_randomSystem = nullptr;
        g_timerSystem = nullptr;
        g_systemInfo = nullptr;
        g_gameClient = nullptr;
        kept.clear();
        delete g_resourceSystem;
        g_resourceSystem = nullptr;
        g_userVarSystem = nullptr;
        FileSystem::uninstall();
    }

    // Starts the sound system with the variables as set.
    void start()
    {
        ASSERT_TRUE(sound.init(&driver));
        driver.takeCalls();
    }
    void setVar(const std::string& name, const std::string& value) { vars.setString(name, value); }

    void writeAsset(const std::string& name, const std::string& bytes) { root.write("Game/Assets/" + name, bytes); }
    // A 16-bit wave of a quiet tone.
    void writeWave(const std::string& name, int channels = 1, int frames = 2205)
    {
        std::vector<float> samples(static_cast<size_t>(frames * channels));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.25f * std::sin(static_cast<float>(i) * 0.1f);
        const std::vector<uint8_t> bytes = ::writeWave(samples, channels, 22050);
        writeAsset(name, std::string(bytes.begin(), bytes.end()));
    }
    // Requests a resource and loads it (with what it requests itself); the fixture keeps a handle.
    const ResourceHandle& load(const std::string& name)
    {
        ResourceHandle& handle = kept.emplace_back();
        g_resourceSystem->request(name, handle);
        while (g_resourceSystem->loadNext())
        {
        }
        return handle;
    }
    // Plays a sound as the interface does: no owner, no place.
    void play(const ResourceHandle& sound, int32_t key = 0, bool loop = false)
    {
        this->sound.playSound(key, sound, -1, loop, WorldPosition3D(), 0.0f, 0.0f);
    }
    // One frame of upkeep after the clock moved on.
    void frame(float seconds = 0.0f)
    {
        if (seconds > 0.0f)
            timer.advance(seconds);
        sound.update();
    }
    int32_t activeSoundRecords() const
    {
        int32_t count = 0;
        for (int32_t i = 2; i < sound.getChannelCount(); ++i)
            count += sound.getChannel(i).active ? 1 : 0;
        return count;
    }

    testing_support::TempFolder root;
    UserVarSystem vars;
    StillTimer timer;
    RandomSystem random{7u};
    TestClient client;
    RecordingDriver driver;
    SoundSystem sound;
    std::deque<ResourceHandle> kept;
};
}
