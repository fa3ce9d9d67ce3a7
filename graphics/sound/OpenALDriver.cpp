/*
 * Plays whole sounds and streams on OpenAL sources, each addressed by a voice number. init opens a
 * device, counts the sources it gives and makes the voices; while closed, voiceCount is 0 and
 * findVoice refuses every number. A whole sound is one buffer attached by playSoundEnd. A memory
 * stream gets its first chunks in playStreamEnd and the rest in update; an external stream gets
 * its data from addExternalStreamData, and update only restarts it after a gap. Both kinds end in
 * stopStream, which hands their buffers to the pool that takeBuffer draws from.
 */
#include "graphics/sound/OpenALDriver.h"

#include "core/Log.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "core/WorldPosition3D.h"
#include "graphics/sound/SoundSystem.h"
#include "graphics/sound/VorbisDecoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>

OpenALDriver* g_openALDriver = nullptr;

// One voice: its source, the buffers its stream owns and the stream's decoder and place.
struct OpenALDriver::Voice
{
    ALuint source = 0;
    std::array<ALuint, 64> buffers{}; // stream buffers of this voice, 0 for an empty slot
    VorbisDecoder decoder;            // of the memory stream, open while it plays
    ALenum format = 0;                // of the stream, 0 for none
    int32_t rate = 0;                 // of the stream
    bool streamActive = false;        // streaming memory or pushed PCM
    bool streamLooping = false;
    // External stream: the bytes already played.
    int64_t position = 0;
    // Where in the track the stream started (a sample frame) and the frames of the buffers it
    // has played and taken back since: with the source's offset, the frame being heard.
    int64_t startFrame = 0;
    int64_t framesPlayed = 0;
};

namespace
{
// Caps the probing in init and is also the limit used when s_maxChannels is missing or below 1.
constexpr int MaxVoices = 256;

// The devices tried in turn for each s_soundDevice value; null is the default device. The named
// ones are the outputs a Windows machine offers; elsewhere they fail and the default remains.
struct DeviceChain
{
    // The count ends a row, not a null entry, because null is itself a device to try.
    int count;
    const char* names[4];
};
const DeviceChain deviceChains[] = {
    {4, {nullptr, "DirectSound", "MMSYSTEM", nullptr}},
    {3, {"DirectSound", "MMSYSTEM", nullptr}},
    {2, {"MMSYSTEM", nullptr}},
};

struct ErrorText
{
    ALenum code;
    const char* format;
};
const ErrorText errorTexts[] = {
    {AL_INVALID_NAME, "AL_INVALID_NAME - %s\n"},
    {AL_INVALID_ENUM, "AL_INVALID_ENUM - %s\n"},
    {AL_INVALID_VALUE, "AL_INVALID_VALUE - %s\n"},
    {AL_INVALID_OPERATION, "AL_INVALID_OPERATION - %s\n"},
    {AL_OUT_OF_MEMORY, "AL_OUT_OF_MEMORY - %s\n"},
};

// Reads and reports the OpenAL error of the call just made; true when there was one.
bool checkError(const char* label)
{
    // alGetError also clears the error, and OpenAL keeps only the first one until it is read. An
    // unchecked call would therefore have its error reported under the label of a later one.
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR)
        return false;
    // A code that is not in the table is not logged but still counts as an error for the caller.
    for (const ErrorText& row : errorTexts)
        if (row.code == error)
            logPrint(LogDeveloper, row.format, label);
    return true;
}

int readIntVar(const char* name, int fallback)
{
    const UserVar* variable = g_userVarSystem ? g_userVarSystem->find(name) : nullptr;
    return variable ? variable->getInt() : fallback;
}

// The decoded and pushed samples are 16 bits wide. Any channel count other than 1 or 2 gives 0,
// which the callers take as "no stream".
ALenum streamFormat(int channels)
{
    return channels == 1 ? AL_FORMAT_MONO16 : channels == 2 ? AL_FORMAT_STEREO16 : 0;
}

// Two bytes per sample: 4 for a stereo frame, 2 for mono. Format 0 also gives 2, so the divisions
// that use this never divide by zero.
int bytesPerFrame(ALenum format)
{
    return format == AL_FORMAT_STEREO16 ? 4 : 2;
}

// The close begun by OpenALDriver::beginClose, while it runs; the program does not end before it.
struct Closing
{
    std::thread thread;
    ~Closing()
    {
        // Destroying a std::thread that is still joinable ends the program with std::terminate, so
        // the join has to come first.
        if (thread.joinable())
            thread.join();
    }
} closing;

// OpenAL Soft picks its back end once, on the first device call, and a back end whose library
// loads (ALSA always does) is kept even when it has no device to open. A machine with neither
// a sound card nor a sound server would then fail to open any device, so there we ask for
// OpenAL Soft's null output up front. A choice the user made through ALSOFT_DRIVERS stands.
bool hasSoundOutput()
{
    // The filesystem calls below take this error code so that they do not throw. When /dev/snd
    // does not exist the iterator starts at its end and the loop is skipped.
    std::error_code error;
    if (std::getenv("PULSE_SERVER"))
        return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
    {
        const std::string folder = runtime;
        if (std::filesystem::exists(folder + "/pulse/native", error) ||
            std::filesystem::exists(folder + "/pipewire-0", error))
            return true;
    }
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error))
    {
        // For example pcmC0D0p is accepted, while pcmC0D0c, a capture device, is passed over. The
        // prefix test runs first, so back() is never called on an empty name.
        const std::string name = entry.path().filename().string();
        // Playback devices are named pcmC<card>D<device>p.
        if (name.rfind("pcmC", 0) == 0 && name.back() == 'p')
            return true;
    }
    return false;
}

// Has to run before the first alcOpenDevice, since the variable is of no use once the back end is
// picked. The decision is made once per process, so a second init keeps it.
void chooseNullOutputWithoutDevice()
{
    static bool decided = false;
    if (decided)
        return;
    decided = true;
    if (std::getenv("ALSOFT_DRIVERS") || hasSoundOutput())
        return;
    setenv("ALSOFT_DRIVERS", "null", 0);
    logPrint(LogDeveloper, "No sound device found, sound plays to the null output\n");
}
}

// Defined here and not in the header because the vector of voices needs the complete Voice type,
// which exists only in this file.
OpenALDriver::OpenALDriver() = default;

// After shutdown both pointers are already null, so this does nothing and does not wait for a
// close still running on the helper thread.
OpenALDriver::~OpenALDriver()
{
    close();
}

// ---------------------------------------------------------------------------------------------
// Start and end

bool OpenALDriver::init()
{
    if (isOpen())
        return true;
    int choice = readIntVar("s_soundDevice", 0);
    // Keeps the index inside deviceChains; any other value falls back to the chain that starts
    // with the default device.
    if (choice < 0 || choice > 2)
        choice = 0;
    chooseNullOutputWithoutDevice();
    const DeviceChain& chain = deviceChains[choice];
    // Stops at the first device that opens. With choice 1 the order is DirectSound, MMSYSTEM, then
    // the default device.
    for (int i = 0; i < chain.count && !device; ++i)
        device = alcOpenDevice(chain.names[i]);
    if (!device)
    {
        logPrint(LogError, "Failed to open sound device!\n");
        return false;
    }
    const ALCchar* deviceName = alcGetString(device, ALC_DEVICE_SPECIFIER);
    logPrint(LogNormal, "Opened %s Device\n", deviceName ? deviceName : "");

    context = alcCreateContext(device, nullptr);
    if (!context)
    {
        logPrint(LogError, "Failed to create sound context!\n");
        close();
        return false;
    }
    if (!alcMakeContextCurrent(context))
    {
        logPrint(LogError, "Failed to make sound context current!\n");
        close();
        return false;
    }

    // How many sources the device gives: made one at a time until one fails, then deleted.
    alGetError();
    std::vector<ALuint> probe;
    while (static_cast<int>(probe.size()) < MaxVoices)
    {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR)
            break;
        probe.push_back(source);
    }
    if (!probe.empty())
    {
        alDeleteSources(static_cast<ALsizei>(probe.size()), probe.data());
        // alDeleteSources deletes nothing when one name in the list is bad, so after an error the
        // sources are deleted one by one.
        if (checkError("getMaxNumSources"))
            for (ALuint source : probe)
                alDeleteSources(1, &source);
    }
    if (probe.empty())
    {
        logPrint(LogError, "No sound sources available!\n");
        close();
        return false;
    }
    // A limit below 1 means no limit of its own. A device giving 256 sources with s_maxChannels at
    // 64 makes 64 voices; with 0 it makes 256.
    int limit = readIntVar("s_maxChannels", MaxVoices);
    if (limit < 1)
        limit = MaxVoices;
    voiceCount = std::min(static_cast<int>(probe.size()), limit);

    voices = std::vector<Voice>(static_cast<size_t>(voiceCount));
    for (int i = 0; i < voiceCount; ++i)
    {
        // If voice 3 fails, the sources of voices 0 to 2 are deleted while the context is still
        // current; close only drops the records and would not delete them.
        alGenSources(1, &voices[static_cast<size_t>(i)].source);
        if (alGetError() != AL_NO_ERROR)
        {
            logPrint(LogError, "Failed to make sound sources!\n");
            for (int made = 0; made < i; ++made)
                alDeleteSources(1, &voices[static_cast<size_t>(made)].source);
            voices.clear();
            voiceCount = 0;
            close();
            return false;
        }
    }
    logPrint(LogNormal, "Using %d sound sources\n", voiceCount);
    // Music is never given a place: its voices sound at the listener, a mono track included.
    int first = 0;
    int count = 0;
    getChannelRange(4, first, count);
    for (int i = first; i < first + count; ++i)
    {
        alSourcei(voices[static_cast<size_t>(i)].source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(voices[static_cast<size_t>(i)].source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
    // One buffer serves all memory streams: each chunk is decoded and copied into OpenAL by
    // alBufferData before the next is decoded, all on the main thread.
    decodeBuffer.assign(static_cast<size_t>(DecodeBufferSize), 0);
    return true;
}

// The order matters: stopping the streams moves their buffers into the pool, deleting the sources
// releases the buffers, and only then can the pool be deleted. All of it needs the context, which
// beginClose gives up last.
void OpenALDriver::shutdown()
{
    if (!isOpen())
        return;
    for (Voice& voice : voices)
    {
        if (voice.streamActive)
            stopStream(voice);
        voice.decoder.close();
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);
        alDeleteSources(1, &voice.source);
    }
    for (ALuint buffer : bufferPool)
        alDeleteBuffers(1, &buffer);
    bufferPool.clear();
    voices.clear();
    voiceCount = 0;
    {
        // The loader thread may be adding or freeing a stream record at this moment.
        std::lock_guard<std::mutex> hold(streamLock);
        streams.clear();
    }
    beginClose();
}

// Each part is tested on its own, so this also cleans up after an init that stopped halfway. The
// context goes before the device it belongs to.
void OpenALDriver::close()
{
    voices.clear();
    voiceCount = 0;
    bufferPool.clear();
    if (context)
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        context = nullptr;
    }
    if (device)
    {
        alcCloseDevice(device);
        device = nullptr;
    }
}

void OpenALDriver::beginClose()
{
    if (!context && !device)
        return;
    // The context stops being current here, at once; what waits for the mixer goes on apart.
    alcMakeContextCurrent(nullptr);
    // Assigning to a std::thread that is still joinable would end the program, so an earlier close
    // has to be joined before the new one starts.
    waitForClose();
    // The thread captures copies of the two pointers and not the driver, so the members can be
    // cleared at once and the driver deleted while it runs.
    closing.thread = std::thread([context = context, device = device] {
        if (context)
            alcDestroyContext(context);
        if (device)
            alcCloseDevice(device);
    });
    context = nullptr;
    device = nullptr;
}

void OpenALDriver::waitForClose()
{
    if (closing.thread.joinable())
        closing.thread.join();
}

// ---------------------------------------------------------------------------------------------
// Voices

OpenALDriver::Voice* OpenALDriver::findVoice(int voice)
{
    // voiceCount is 0 while the driver is closed, so the methods that go through here need no
    // isOpen test of their own.
    if (voice < 0 || voice >= voiceCount)
        return nullptr;
    return &voices[static_cast<size_t>(voice)];
}

int OpenALDriver::countPlayingChannels()
{
    int playing = 0;
    for (int i = 0; i < voiceCount; ++i)
        if (isPlaying(i))
            ++playing;
    return playing;
}

void OpenALDriver::setMasterVolume(float volume)
{
    if (!isOpen())
        return;
    // OpenAL rejects a negative gain, so it becomes 0. The listener's gain scales all voices on
    // top of their own volume.
    alListenerf(AL_GAIN, std::max(volume, 0.0f));
    checkError("setMasterVolume");
}

void OpenALDriver::setListenerPosition(const WorldPosition3D& position)
{
    if (!isOpen())
        return;
    // The listener is placed relative to the client's view, the same reference setSoundPosition
    // uses, so both lie in one coordinate space. It faces down negative z, where listenerSpace
    // puts the sounds.
    const Vector3 at = listenerSpace(SoundSystem::viewPosition(), position);
    alListener3f(AL_POSITION, at.x, at.y, at.z);
    checkError("setListenerPosition1");
    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);
    checkError("setListenerPosition2");
}

Vector3 OpenALDriver::listenerSpace(const WorldPosition3D& reference, const WorldPosition3D& position)
{
    const Vector3 d = position.zone == -1 ? Vector3{} : WorldPosition3D::difference(reference, position);
    // A difference of (30, -5, 2) becomes (30, 2, -16): x stays, z turns into height, and the
    // depth is the size of y but at least 16. With y at -40 the depth would be -40.
    return {d.x, d.z, -std::max(16.0f, std::fabs(d.y))};
}

void OpenALDriver::stopSound(int voice)
{
    Voice* v = findVoice(voice);
    if (!v)
        return;
    alSourceStop(v->source);
    checkError("stopSound1");
    // Detaching the buffer matters as much as stopping: OpenAL refuses to delete a buffer that is
    // still attached to a source, so freeSound would fail.
    alSourcei(v->source, AL_BUFFER, 0);
    checkError("stopSound2");
}

void OpenALDriver::setVolume(int voice, float volume)
{
    if (Voice* v = findVoice(voice))
    {
        alSourcef(v->source, AL_GAIN, std::max(volume, 0.0f));
        checkError("setVolume");
    }
}

void OpenALDriver::setSoundPosition(int voice, const WorldPosition3D& position)
{
    if (Voice* v = findVoice(voice))
    {
        const Vector3 at = listenerSpace(SoundSystem::viewPosition(), position);
        alSource3f(v->source, AL_POSITION, at.x, at.y, at.z);
        checkError("setSoundPosition");
    }
}

void OpenALDriver::setMinMaxDistance(int voice, float minDistance, float)
{
    if (Voice* v = findVoice(voice))
    {
        // Under OpenAL's default distance model a sound keeps full gain up to the reference
        // distance and then falls off as reference / distance. A minDistance of 100 gives 200, so
        // at 400 units the gain is one half. The maximum distance is not used.
        alSourcef(v->source, AL_REFERENCE_DISTANCE, 2.0f * minDistance);
        checkError("setMinMaxDistance");
    }
}

void OpenALDriver::setPitch(int voice, int, float pitch)
{
    if (Voice* v = findVoice(voice))
    {
        alSourcef(v->source, AL_PITCH, pitch);
        checkError("setPitch");
    }
}

bool OpenALDriver::isPlaying(int voice)
{
    Voice* v = findVoice(voice);
    if (!v)
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    checkError("isPlaying1");
    if (state == AL_PLAYING)
        return true;
    // A stream's source can stop for a moment when its queue runs dry, so for streams the source
    // state alone does not decide.
    if (!v->streamActive)
        return false;
    if (v->streamLooping)
        return true;
    // A stream that does not loop counts as playing until update has taken back its last buffer
    // and found nothing more to decode.
    ALint queued = 0;
    alGetSourcei(v->source, AL_BUFFERS_QUEUED, &queued);
    checkError("isPlaying2");
    return queued > 0;
}

void OpenALDriver::setSoundLooping(int voice, bool loop)
{
    if (Voice* v = findVoice(voice))
    {
        alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        checkError("setSoundLooping");
    }
}

void OpenALDriver::setStreamLooping(int voice, int32_t, bool loop)
{
    if (Voice* v = findVoice(voice))
    {
        // A queue of buffers cannot loop in OpenAL: the decoder rewinds instead.
        alSourcei(v->source, AL_LOOPING, AL_FALSE);
        checkError("setStreamLooping");
        // Read by update when the decoder reaches the end of the track. stopStream clears it, so
        // it has to be set again for each stream.
        v->streamLooping = loop;
    }
}

bool OpenALDriver::pauseChannel(int voice)
{
    if (Voice* v = findVoice(voice))
        alSourcePause(v->source);
    return true;
}

bool OpenALDriver::resumeChannel(int voice)
{
    if (Voice* v = findVoice(voice))
        alSourcePlay(v->source);
    return true;
}

void OpenALDriver::getChannelRange(int kind, int& first, int& count)
{
    first = 0;
    count = 0;
    // Kind 4 owns voices 0 and 1, and kinds 0 to 3 share the rest: with 64 voices that is 2 to 63.
    // With a single voice kind 4 gets it and the others get a count of 0, as does an unknown kind.
    if (kind == 4)
        count = std::min(2, voiceCount);
    else if (kind >= 0 && kind <= 3)
    {
        first = 2;
        count = std::max(0, voiceCount - 2);
    }
}

bool OpenALDriver::isPositional(int kind)
{
    return kind == 0 || kind == 2 || kind == 3;
}

// ---------------------------------------------------------------------------------------------
// Whole sounds

uint32_t OpenALDriver::loadSoundFromMemory(const std::string& name, const WaveDescription& wave)
{
    ALenum format = 0;
    if (wave.channels == 1 && wave.bitsPerSample == 8)
        format = AL_FORMAT_MONO8;
    else if (wave.channels == 1 && wave.bitsPerSample == 16)
        format = AL_FORMAT_MONO16;
    else if (wave.channels == 2 && wave.bitsPerSample == 8)
        format = AL_FORMAT_STEREO8;
    else if (wave.channels == 2 && wave.bitsPerSample == 16)
        format = AL_FORMAT_STEREO16;
    if (format == 0)
    {
        logPrint(LogError, "Invalid sound format in %s (channels - %d, bits - %d)\n", name.c_str(), wave.channels,
                 wave.bitsPerSample);
        return 0;
    }
    if (!isOpen())
        return 0;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (checkError("loadSoundFromMemory1"))
        return 0;
    const int64_t bytes = static_cast<int64_t>(wave.bitsPerSample / 8) * wave.sampleCount;
    // alBufferData copies the samples, so the buffer does not depend on the wave's memory after
    // this call.
    alBufferData(buffer, format, wave.samples, static_cast<ALsizei>(bytes), wave.sampleRate);
    if (checkError("loadSoundFromMemory2"))
    {
        // The buffer already exists at this point, and returning 0 without deleting it would leak
        // it.
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

// Only checks the voice and hands it back, or -1 when there is none; the sound starts in
// playSoundEnd.
int OpenALDriver::playSoundStart(int voice, uint32_t)
{
    return findVoice(voice) ? voice : -1;
}

void OpenALDriver::playSoundEnd(int voice, uint32_t buffer)
{
    Voice* v = findVoice(voice);
    if (!v)
        return;
    // Without this, update would go on treating the voice as a stream.
    v->streamActive = false;
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
    checkError("playSoundEnd1");
    alSourcePlay(v->source);
    checkError("playSoundEnd2");
}

void OpenALDriver::freeSound(uint32_t buffer)
{
    if (buffer == 0 || !isOpen())
        return;
    alDeleteBuffers(1, &buffer);
    checkError("freeSound");
}

// ---------------------------------------------------------------------------------------------
// Memory streams

int32_t OpenALDriver::loadStreamFromMemory(const char* bytes, int32_t size)
{
    if (!bytes || size <= 0)
        return 0;
    std::lock_guard<std::mutex> hold(streamLock);
    auto free = std::find_if(streams.begin(), streams.end(), [](const MemoryStream& s) { return !s.used; });
    if (free == streams.end())
        free = streams.insert(streams.end(), MemoryStream());
    *free = MemoryStream{bytes, size, true};
    // Ids are the index plus 1, so 0 can mean no stream. A freed slot is reused: if stream 1 is
    // freed, the next file loaded becomes stream 1 again.
    return static_cast<int32_t>(free - streams.begin()) + 1;
}

void OpenALDriver::freeStream(int32_t stream)
{
    std::lock_guard<std::mutex> hold(streamLock);
    // The slot is emptied and not erased, because erasing it would shift the ids of all streams
    // behind it.
    if (stream >= 1 && stream <= static_cast<int32_t>(streams.size()))
        streams[static_cast<size_t>(stream - 1)] = MemoryStream();
}

int OpenALDriver::playStreamStart(int voice, int32_t)
{
    return findVoice(voice) ? voice : -1;
}

ALuint OpenALDriver::takeBuffer()
{
    // Buffers are reused before new ones are made, so their number grows only to the most ever
    // needed at once.
    if (!bufferPool.empty())
    {
        const ALuint buffer = bufferPool.front();
        bufferPool.pop_front();
        return buffer;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    checkError("getFreeStreamBuffer");
    return buffer;
}

void OpenALDriver::playStreamEnd(int voice, int32_t stream, int32_t resumePosition)
{
    Voice* v = findVoice(voice);
    if (!v)
        return;
    // A voice handed over without its stream closed gives that stream up first; the looping
    // the caller just asked for stays.
    const bool loop = v->streamLooping;
    if (v->streamActive)
        stopStream(*v);
    v->decoder.close();
    v->streamLooping = loop;
    v->format = 0;
    v->position = 0;
    // The record is copied under the lock, because the loader thread may grow the vector and move
    // its records while the decoder opens the file. On the early returns below, streamActive stays
    // false and update leaves the voice alone.
    MemoryStream record;
    {
        std::lock_guard<std::mutex> hold(streamLock);
        if (stream < 1 || stream > static_cast<int32_t>(streams.size()))
            return;
        record = streams[static_cast<size_t>(stream - 1)];
    }
    // A source that still holds the buffer of a whole sound cannot queue stream buffers, so it is
    // detached first.
    alSourcei(v->source, AL_BUFFER, 0);
    checkError("playStreamEnd1");
    if (!record.used || !v->decoder.open(record.bytes, record.size))
        return;
    v->format = streamFormat(v->decoder.channels());
    if (v->format == 0)
    {
        v->decoder.close();
        return;
    }
    v->rate = v->decoder.rate();
    // The decoder continues at the frame that was heard when the track was left; a place it
    // cannot reach (beyond this file's end) starts the track over.
    v->startFrame = 0;
    v->framesPlayed = 0;
    if (resumePosition > 0 && v->decoder.seekFrame(resumePosition))
        v->startFrame = resumePosition;
    // A chunk of 44100 bytes is at most 11025 stereo frames, a quarter of a second at 44100 Hz, so
    // the four chunks hold up to one second.
    for (int slot = 0; slot < StartChunks; ++slot)
    {
        const ALuint buffer = takeBuffer();
        v->buffers[static_cast<size_t>(slot)] = buffer;
        const int32_t bytes = v->decoder.decode(decodeBuffer.data(), DecodeBufferSize);
        // A track shorter than the four chunks leaves this buffer in its slot but not queued;
        // stopStream returns it to the pool.
        if (bytes <= 0)
            continue;
        alBufferData(buffer, v->format, decodeBuffer.data(), bytes, v->rate);
        checkError("playStreamEnd2");
        alSourceQueueBuffers(v->source, 1, &buffer);
        checkError("playStreamEnd3");
    }
    alSourcePlay(v->source);
    checkError("playStreamEnd4");
    v->streamActive = true;
}

// Stopping the source marks all its queued buffers as processed, so the loop can take back the
// whole queue. The decoder is left to the caller.
void OpenALDriver::stopStream(Voice& voice)
{
    alSourceStop(voice.source);
    checkError("stopGenericStream1");
    ALint processed = 0;
    alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(voice.source, 1, &buffer);
    }
    checkError("stopGenericStream2");
    ALint queued = 0;
    alGetSourcei(voice.source, AL_BUFFERS_QUEUED, &queued);
    checkError("stopGenericStream3");
    if (queued > 0)
        logPrint(LogWarning, "Sound buffer still queued even after stopped\n");
    alSourcei(voice.source, AL_BUFFER, 0);
    checkError("stopGenericStream6");
    // The slots list the voice's buffers whether or not they were queued, so they, and not the
    // unqueued names, decide what goes back to the pool.
    for (ALuint& buffer : voice.buffers)
    {
        if (buffer != 0)
            bufferPool.push_back(buffer);
        buffer = 0;
    }
    voice.streamActive = false;
    voice.streamLooping = false;
}

void OpenALDriver::closeStream(int voice, int32_t)
{
    if (Voice* v = findVoice(voice))
    {
        stopStream(*v);
        v->decoder.close();
    }
}

int32_t OpenALDriver::getStreamPosition(int voice)
{
    // Ask before closeStream: once the decoder is closed the answer is 0, and the place in the
    // track is lost.
    Voice* v = findVoice(voice);
    if (!v || !v->decoder.isOpen())
        return 0;
    // The frame being heard, not the decoder's, which runs up to four buffers ahead of it.
    ALint offset = 0;
    alGetSourcei(v->source, AL_SAMPLE_OFFSET, &offset);
    // OpenAL counts the offset from the start of the queue, and framesPlayed covers only buffers
    // already taken out of it, so nothing counts twice. Start 90000, played 22050 and offset 500
    // give 112550; in a looping track of 100000 frames that is frame 12550.
    int64_t frame = v->startFrame + v->framesPlayed + offset;
    const int64_t total = v->decoder.totalFrames();
    if (total > 0)
        frame %= total;
    return frame <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(frame) : 0;
}

void OpenALDriver::update()
{
    for (Voice& voice : voices)
    {
        if (!voice.streamActive)
            continue;
        // External streams have no open decoder: their used buffers stay queued until
        // addExternalStreamData takes them back.
        if (voice.decoder.isOpen())
        {
            ALint processed = 0;
            alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
            checkError("update1");
            for (; processed > 0; --processed)
            {
                ALuint buffer = 0;
                alSourceUnqueueBuffers(voice.source, 1, &buffer);
                checkError("update2");
                ALint played = 0;
                // The size has to be read before alBufferData refills the buffer. A full stereo
                // chunk adds 44100 / 4 = 11025 frames.
                alGetBufferi(buffer, AL_SIZE, &played);
                voice.framesPlayed += played / bytesPerFrame(voice.format);
                int32_t bytes = voice.decoder.decode(decodeBuffer.data(), DecodeBufferSize);
                // Zero bytes mean the end of the track. A looping stream rewinds and fills the
                // same buffer from the start, so the queue continues without a gap; one that does
                // not loop lets its queue drain.
                if (bytes == 0 && voice.streamLooping && voice.decoder.seekFrame(0))
                    bytes = voice.decoder.decode(decodeBuffer.data(), DecodeBufferSize);
                if (bytes <= 0)
                    continue; // stays in its slot, unqueued, until the stream stops
                alBufferData(buffer, voice.format, decodeBuffer.data(), bytes, voice.rate);
                checkError("update3");
                alSourceQueueBuffers(voice.source, 1, &buffer);
                checkError("update4");
            }
        }
        // A stream that ran dry before its next buffer came plays on once it has one.
        ALint state = AL_STOPPED;
        ALint queued = 0;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        checkError("update5");
        alGetSourcei(voice.source, AL_BUFFERS_QUEUED, &queued);
        checkError("update6");
        if (state != AL_PLAYING && queued > 0)
        {
            alSourcePlay(voice.source);
            checkError("update7");
        }
    }
}

// ---------------------------------------------------------------------------------------------
// External streams

int OpenALDriver::openExternalStream(int voice, int channels, int rate)
{
    Voice* v = findVoice(voice);
    if (!v)
        return -1;
    if (v->streamActive)
        stopStream(*v);
    v->decoder.close();
    // A channel count other than 1 or 2 leaves the format 0, and the voice then accepts no data.
    // The source starts only with the first data pushed.
    v->format = streamFormat(channels);
    v->rate = rate;
    v->position = 0;
    return voice;
}

bool OpenALDriver::canAddExternalStreamData(int voice)
{
    Voice* v = findVoice(voice);
    if (!v || v->format == 0)
        return false;
    // Room means a slot never used so far or a queued buffer that has finished playing. The queue
    // can thus grow to 64 buffers before the caller has to wait.
    if (std::find(v->buffers.begin(), v->buffers.end(), 0u) != v->buffers.end())
        return true;
    ALint processed = 0;
    alGetSourcei(v->source, AL_BUFFERS_PROCESSED, &processed);
    checkError("canAddExternalStreamData");
    return processed > 0;
}

// Takes all the frames or none: the result is either frames or 0.
int OpenALDriver::addExternalStreamData(int voice, std::span<const int16_t> samples, int frames)
{
    Voice* v = findVoice(voice);
    if (!v || frames <= 0 || v->format == 0)
        return 0;
    // Samples per frame: 1024 stereo frames need 2048 values in the span. The product below is
    // formed in 64 bits so that it cannot wrap.
    const int channels = bytesPerFrame(v->format) / 2;
    // The caller's buffer must hold what it promises; a larger count is refused, not read past.
    if (static_cast<uint64_t>(frames) * static_cast<uint64_t>(channels) > samples.size())
        return 0;
    ALuint buffer = 0;
    const auto empty = std::find(v->buffers.begin(), v->buffers.end(), 0u);
    if (empty != v->buffers.end())
    {
        *empty = takeBuffer();
        buffer = *empty;
    }
    else
    {
        ALint processed = 0;
        alGetSourcei(v->source, AL_BUFFERS_PROCESSED, &processed);
        checkError("addExternalStreamData1");
        if (processed <= 0)
            return 0;
        alSourceUnqueueBuffers(v->source, 1, &buffer);
        checkError("addExternalStreamData2");
        // Reads the size of the data just played, before it is overwritten below, so that
        // getStreamTime still counts it after it has left the queue.
        ALint size = 0;
        alGetBufferi(buffer, AL_SIZE, &size);
        v->position += size;
    }
    alBufferData(buffer, v->format, samples.data(), frames * bytesPerFrame(v->format), v->rate);
    checkError("addExternalStreamData3");
    alSourceQueueBuffers(v->source, 1, &buffer);
    checkError("addExternalStreamData4");
    // Only the first data starts the source here; when the queue runs dry later, update starts it
    // again.
    if (!v->streamActive)
    {
        alSourcePlay(v->source);
        checkError("addExternalStreamData5");
        v->streamActive = true;
    }
    return frames;
}

float OpenALDriver::getStreamTime(int voice)
{
    Voice* v = findVoice(voice);
    if (!v)
        return 0.0f;
    ALfloat offset = 0.0f;
    alGetSourcef(v->source, AL_SEC_OFFSET, &offset);
    if (v->rate <= 0)
        return offset;
    // The source's offset covers only what is still queued, so the bytes taken out are added as
    // seconds. Stereo at 44100 Hz is 176400 bytes a second: 352800 bytes and an offset of 0.25
    // give 2.25 seconds.
    return offset + static_cast<float>(static_cast<double>(v->position) /
                                       (static_cast<double>(bytesPerFrame(v->format)) * v->rate));
}

void OpenALDriver::closeExternalStream(int voice)
{
    if (Voice* v = findVoice(voice))
    {
        stopStream(*v);
        // With no format the voice refuses further data until openExternalStream sets it up again.
        v->format = 0;
    }
}
