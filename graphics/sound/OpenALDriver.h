// The sound driver over OpenAL, with Ogg Vorbis decoded by libvorbisfile. It owns the device and
// context, a fixed set of sources (the voices), one streaming record per voice, a pool of reusable
// stream buffers and the decode buffer. Whole sounds play from buffers; music streams from the
// compressed bytes in memory through four queued buffers refilled once per frame; the movie player
// pushes raw PCM into external streams. Made at start-up (g_openALDriver), started by
// SoundSystem::init, shut down by SoundSystem::shutdown and deleted with the other systems.
// Main thread; the buffer and stream creation and freeing of the sound loaders run on the loader
// thread (OpenAL is thread-safe, the stream records are locked). A close begun by beginClose ends
// on a helper thread.
#pragma once

#include "core/Vector3.h"
#include "graphics/sound/SoundDriver.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

struct WorldPosition3D;

class OpenALDriver : public SoundDriver
{
public:
    OpenALDriver();
    ~OpenALDriver() override;

    // SoundDriver.
    bool init() override;
    void shutdown() override;
    int getNumChannels() override { return voiceCount; }
    void setSpeakerType(int) override {}
    float getCpuUsage() override { return 0.0f; }
    int countPlayingChannels() override;
    void update() override;
    void setMasterVolume(float volume) override;
    void setListenerPosition(const WorldPosition3D& position) override;
    void closeStream(int voice, int32_t stream) override;
    void stopSound(int voice) override;
    void setVolume(int voice, float volume) override;
    void setSoundPosition(int voice, const WorldPosition3D& position) override;
    void setMinMaxDistance(int voice, float minDistance, float maxDistance) override;
    void setPitch(int voice, int frequency, float pitch) override;
    bool isPlaying(int voice) override;
    void setSoundLooping(int voice, bool loop) override;
    void setStreamLooping(int voice, int32_t stream, bool loop) override;
    uint32_t loadSoundFromMemory(const std::string& name, const WaveDescription& wave) override;
    int32_t loadStreamFromMemory(const char* bytes, int32_t size) override;
    int playSoundStart(int voice, uint32_t buffer) override;
    void playSoundEnd(int voice, uint32_t buffer) override;
    int playStreamStart(int voice, int32_t stream) override;
    void playStreamEnd(int voice, int32_t stream, int32_t resumePosition) override;
    void freeSound(uint32_t buffer) override;
    void freeStream(int32_t stream) override;
    bool pauseChannel(int voice) override;
    bool resumeChannel(int voice) override;
    void getChannelRange(int kind, int& first, int& count) override;
    bool supportsStreams() override { return true; }
    bool isPositional(int kind) override;
    int openExternalStream(int voice, int channels, int rate) override;
    bool canAddExternalStreamData(int voice) override;
    int addExternalStreamData(int voice, std::span<const int16_t> samples, int frames) override;
    float getStreamTime(int voice) override;
    void closeExternalStream(int voice) override;
    int32_t getStreamPosition(int voice) override;

    // Where OpenAL hears a world position, seen from the reference (the client's view): height is
    // the up axis and every sound lies at least 16 units in front, north or south alike. A
    // position without a zone counts as the reference itself.
    static Vector3 listenerSpace(const WorldPosition3D& reference, const WorldPosition3D& position);

    // Closes the device at once (init's failures, the destructor).
    void close();
    // Closes as close() does, but the device's close, which waits until its mixer thread next
    // wakes (up to half a mixing period), goes on on a helper thread: a shutdown tears the rest
    // down meanwhile. The driver can be deleted before that close has ended.
    void beginClose();
    // Waits until every close begun by beginClose has ended (at once when none runs).
    static void waitForClose();
    bool isOpen() const { return context != nullptr; }

    // Bytes decoded per stream chunk, and how many chunks a stream queues when it starts.
    static constexpr int32_t DecodeBufferSize = 44100;
    static constexpr int StartChunks = 4;

private:
    struct Voice;
    // A compressed file in memory, as loadStreamFromMemory made it; the bytes stay with the caller.
    struct MemoryStream
    {
        const char* bytes = nullptr;
        int32_t size = 0;
        bool used = false;
    };

    Voice* findVoice(int voice);
    ALuint takeBuffer();
    // Stops a streaming voice, returns its buffers to the pool and forgets the stream.
    void stopStream(Voice& voice);

    ALCdevice* device = nullptr;                // the output device, null while closed
    ALCcontext* context = nullptr;              // its context, current while open
    int voiceCount = 0;
    std::vector<Voice> voices;                  // voiceCount records, never moved while open
    std::vector<char> decodeBuffer;             // DecodeBufferSize bytes
    std::deque<ALuint> bufferPool;              // stream buffers free for reuse
    std::mutex streamLock;                      // guards streams (the loader thread makes them)
    std::vector<MemoryStream> streams;          // by stream id - 1
};

extern OpenALDriver* g_openALDriver;
