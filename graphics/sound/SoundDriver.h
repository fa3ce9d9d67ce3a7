// The interface between the sound system and a sound library: voices that play whole sounds from
// buffers, streams of compressed music held in memory, raw PCM pushed by the movie player
// (external streams), the listener and the voices' places. The sound system talks only to this;
// OpenALDriver is the program's driver, and the tests play a recording one. Made at start-up,
// handed to SoundSystem::init and shut down by SoundSystem::shutdown. Main thread, except the
// buffer and stream creation and freeing of the resource loaders, which run on the loader thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct WorldPosition3D;

// What a wave file describes: its samples in the file's bytes and their layout. A missing or
// damaged part leaves the fields 0, which the driver refuses.
struct WaveDescription
{
    int32_t channels = 0;
    int32_t sampleRate = 0;
    int32_t bitsPerSample = 0;
    int32_t sampleCount = 0;         // samples of all channels
    const char* samples = nullptr;   // inside the file's bytes; null when none
};

class SoundDriver
{
public:
    virtual ~SoundDriver() = default;

    // Start and end: the device, its voices and what they need; false when it can't start.
    virtual bool init() = 0;
    virtual void shutdown() = 0;

    // Facts and statistics.
    virtual int getNumChannels() = 0;
    virtual void setSpeakerType(int speakerType) = 0;
    virtual float getCpuUsage() = 0;
    virtual int countPlayingChannels() = 0;

    // Once per frame: refills the streams.
    virtual void update() = 0;

    // The listener.
    virtual void setMasterVolume(float volume) = 0;
    virtual void setListenerPosition(const WorldPosition3D& position) = 0;

    // A voice and what it plays.
    virtual void closeStream(int voice, int32_t stream) = 0;
    virtual void stopSound(int voice) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    virtual void setSoundPosition(int voice, const WorldPosition3D& position) = 0;
    virtual void setMinMaxDistance(int voice, float minDistance, float maxDistance) = 0;
    virtual void setPitch(int voice, int frequency, float pitch) = 0;
    virtual bool isPlaying(int voice) = 0;
    virtual void setSoundLooping(int voice, bool loop) = 0;
    virtual void setStreamLooping(int voice, int32_t stream, bool loop) = 0;

    // Sounds and streams: made from bytes (on the loader thread), started in two steps (the
    // start gives the id, the end plays), freed. A buffer or stream of 0 is none.
    virtual uint32_t loadSoundFromMemory(const std::string& name, const WaveDescription& wave) = 0;
    virtual int32_t loadStreamFromMemory(const char* bytes, int32_t size) = 0;
    virtual int playSoundStart(int voice, uint32_t buffer) = 0;
    virtual void playSoundEnd(int voice, uint32_t buffer) = 0;
    virtual int playStreamStart(int voice, int32_t stream) = 0;
    // Plays the stream from resumePosition (a frame getStreamPosition gave; 0 for the start).
    virtual void playStreamEnd(int voice, int32_t stream, int32_t resumePosition) = 0;
    virtual void freeSound(uint32_t buffer) = 0;
    virtual void freeStream(int32_t stream) = 0;
    virtual bool pauseChannel(int voice) = 0;
    virtual bool resumeChannel(int voice) = 0;

    // Which voices a SoundKind uses, whether the driver streams, and which kinds sound in place.
    virtual void getChannelRange(int kind, int& first, int& count) = 0;
    virtual bool supportsStreams() = 0;
    virtual bool isPositional(int kind) = 0;

    // External streams: 16-bit PCM of one or two channels pushed frame by frame.
    virtual int openExternalStream(int voice, int channels, int rate) = 0;
    virtual bool canAddExternalStreamData(int voice) = 0;
    // Frames taken from samples (interleaved); 0 when none could be, or when samples holds fewer
    // than frames of the stream's channels.
    virtual int addExternalStreamData(int voice, std::span<const int16_t> samples, int frames) = 0;
    // Seconds of audio played since the stream opened.
    virtual float getStreamTime(int voice) = 0;
    virtual void closeExternalStream(int voice) = 0;
    // The sample frame of a memory stream being heard, for a later playStreamEnd to continue
    // there.
    virtual int32_t getStreamPosition(int voice) = 0;
};
