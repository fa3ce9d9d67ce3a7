#include "graphics/sound/SoundResource.h"

#include "graphics/sound/SoundSystem.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
uint32_t readU32(const char* p)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(p[i]);
    return value;
}

uint16_t readU16(const char* p)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8));
}

// A chunk found by the walk: where its data starts and how long the chunk says it is.
struct Chunk
{
    int64_t data = -1;
    int64_t size = 0;
};

// Walks the chunks from start (id, size, data; the next chunk at the even offset after the data)
// and returns the first with the id. The walk ends when fewer than 8 bytes remain or a size is
// negative; the chunk found may claim more bytes than the file holds.
Chunk findChunk(const char* bytes, int64_t fileSize, int64_t start, const char (&id)[5])
{
    int64_t offset = start;
    while (offset >= 0 && fileSize - offset >= 8)
    {
        const int32_t size = static_cast<int32_t>(readU32(bytes + offset + 4));
        if (size < 0)
            break;
        if (std::memcmp(bytes + offset, id, 4) == 0)
            return {offset + 8, size};
        offset += 8 + size + (size & 1);
    }
    return {};
}

bool fits(const Chunk& chunk, int64_t bytesNeeded, int64_t fileSize)
{
    return chunk.data >= 0 && chunk.data + bytesNeeded <= fileSize;
}
}

SoundResource::~SoundResource()
{
    if (driverBuffer == 0 || !g_soundSystem)
        return;
    if (SoundDriver* driver = g_soundSystem->loadingDriver())
        driver->freeSound(driverBuffer);
}

WaveDescription SoundResource::readWave(const char* bytes, int32_t size)
{
    WaveDescription wave;
    const int64_t fileSize = bytes ? size : 0;
    const Chunk riff = findChunk(bytes, fileSize, 0, "RIFF");
    if (!fits(riff, 4, fileSize) || std::memcmp(bytes + riff.data, "WAVE", 4) != 0)
        return wave;
    const Chunk format = findChunk(bytes, fileSize, 12, "fmt ");
    if (format.size < 16 || !fits(format, 16, fileSize))
        return wave;
    // The data chunk is sought right after the 16 bytes of format data first, as most files have
    // it there, then from the start of the chunks.
    Chunk data = findChunk(bytes, fileSize, format.data + 16, "data");
    if (data.data < 0)
        data = findChunk(bytes, fileSize, 12, "data");
    if (!fits(data, data.size, fileSize))
        return wave;

    const char* fmt = bytes + format.data;
    wave.channels = readU16(fmt + 2);
    wave.sampleRate = static_cast<int32_t>(std::min<uint32_t>(readU32(fmt + 4), INT32_MAX));
    wave.bitsPerSample = readU16(fmt + 14);
    const int32_t bytesPerSample = wave.bitsPerSample / 8;
    if (bytesPerSample <= 0 || wave.channels <= 0)
        return wave;
    // A trailing part of a frame is not sound the driver can take.
    const int64_t frames = data.size / (static_cast<int64_t>(bytesPerSample) * wave.channels);
    wave.sampleCount = static_cast<int32_t>(frames * wave.channels);
    wave.samples = bytes + data.data;
    return wave;
}

std::unique_ptr<Resource> SoundResource::load(const std::string& name, const char* bytes, int32_t size, int32_t)
{
    auto sound = std::make_unique<SoundResource>();
    sound->keepsBuffer = false;
    WaveDescription wave = readWave(bytes, size);
    sound->sampleCount = wave.sampleCount;
    sound->bitsPerSample = wave.bitsPerSample;
    sound->sampleRate = wave.sampleRate;
    sound->stereo = wave.channels == 2;
    SoundDriver* driver = g_soundSystem ? g_soundSystem->loadingDriver() : nullptr;
    if (!driver)
        return sound;
    std::vector<char> swapped;
    if constexpr (std::endian::native == std::endian::big)
    {
        // Wave samples are little-endian: a big-endian host turns its 16-bit ones round.
        if (wave.bitsPerSample == 16 && wave.samples)
        {
            swapped.assign(wave.samples, wave.samples + static_cast<size_t>(wave.sampleCount) * 2);
            for (size_t i = 0; i + 1 < swapped.size(); i += 2)
                std::swap(swapped[i], swapped[i + 1]);
            wave.samples = swapped.data();
        }
    }
    sound->driverBuffer = driver->loadSoundFromMemory(name, wave);
    return sound;
}

std::unique_ptr<Resource> SoundResource::onMissing(const std::string&)
{
    auto sound = std::make_unique<SoundResource>();
    sound->keepsBuffer = false;
    sound->failed = true;
    return sound;
}
