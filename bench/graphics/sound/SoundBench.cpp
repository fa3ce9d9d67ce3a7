// The sound system's per-frame upkeep over many playing channels, and the streaming decode of the
// bundled music against libvorbisfile's ov_read alone. The sound plays on OpenAL Soft's null
// output (bench/ratios.sh and scripts/bench.sh set ALSOFT_DRIVERS=null).
#include "bench/core/PairedTiming.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/ResourceSystem.h"
#include "core/UserVarSystem.h"
#include "graphics/sound/OpenALDriver.h"
#include "graphics/sound/SoundSystem.h"
#include "graphics/sound/VorbisDecoder.h"
#include "platform/win/WinFileSystem.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
void quiet(int, const char*) {}

// The sound system over the repository's Assets/ and the OpenAL driver; the resource loader's
// steps run by hand.
class SoundBenchSystems
{
public:
    SoundBenchSystems()
    {
        WinFileSystem::Folders folders;
        folders.base = TE_SOURCE_DIR;
        FileSystem::install(std::make_unique<WinFileSystem>(folders), "Assets");
        setLogSink(&quiet);
        userVars.setSetUp(true);
        g_userVarSystem = &userVars;
        resources = std::make_unique<ResourceSystem>();
        g_resourceSystem = resources.get();
        g_soundSystem = &sound;
        sound.registerLoaders();
        ready = sound.init(&driver);
    }
    ~SoundBenchSystems()
    {
        handles.clear();
        sound.shutdown();
        OpenALDriver::waitForClose();
        g_soundSystem = nullptr;
        resources.reset();
        g_resourceSystem = nullptr;
        g_userVarSystem = nullptr;
        FileSystem::uninstall();
        setLogSink(nullptr);
    }
    const ResourceHandle& load(const std::string& name)
    {
        ResourceHandle& handle = handles.emplace_back();
        resources->request(name, handle);
        while (resources->loadNext())
        {
        }
        return handle;
    }

    UserVarSystem userVars;
    std::unique_ptr<ResourceSystem> resources;
    OpenALDriver driver;
    SoundSystem sound;
    std::vector<ResourceHandle> handles;
    bool ready = false;
};

std::string readAsset(const std::string& name)
{
    std::ifstream file(std::string(TE_SOURCE_DIR) + "/Assets/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The whole file through the streaming voices' decoder, in the driver's chunks.
std::string decodeStreaming(const std::string& file, std::vector<char>& chunk)
{
    std::string out;
    VorbisDecoder decoder;
    decoder.open(file.data(), static_cast<int32_t>(file.size()));
    for (int32_t got; (got = decoder.decode(chunk.data(), static_cast<int32_t>(chunk.size()))) > 0;)
        out.append(chunk.data(), static_cast<size_t>(got));
    return out;
}

// The baseline: libvorbisfile over the plainest memory reader, ov_read into a small buffer.
struct PlainMemory
{
    const std::string* bytes;
    size_t position;
};

size_t plainRead(void* destination, size_t size, size_t count, void* source)
{
    auto* memory = static_cast<PlainMemory*>(source);
    const size_t taken = std::min(size * count, memory->bytes->size() - memory->position);
    std::memcpy(destination, memory->bytes->data() + memory->position, taken);
    memory->position += taken;
    return taken;
}

int plainSeek(void* source, ogg_int64_t offset, int whence)
{
    auto* memory = static_cast<PlainMemory*>(source);
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(memory->position)
                                                                      : static_cast<int64_t>(memory->bytes->size());
    if (base + offset < 0)
        return -1;
    memory->position = std::min(static_cast<size_t>(base + offset), memory->bytes->size());
    return 0;
}

long plainTell(void* source)
{
    return static_cast<long>(static_cast<PlainMemory*>(source)->position);
}

std::string decodePlain(const std::string& file)
{
    std::string out;
    PlainMemory memory{&file, 0};
    OggVorbis_File vorbis;
    if (ov_open_callbacks(&memory, &vorbis, nullptr, 0, {plainRead, plainSeek, nullptr, plainTell}) != 0)
        return out;
    char buffer[4096];
    int bitstream = 0;
    for (long got; (got = ov_read(&vorbis, buffer, sizeof buffer, 0, 2, 1, &bitstream)) > 0;)
        out.append(buffer, static_cast<size_t>(got));
    ov_clear(&vorbis);
    return out;
}
}

// One frame of upkeep with this many looping sounds playing at places in the world: their fades,
// places and ends are checked, the listener set and the driver's streams refilled. 250 channels
// should cost at most 2.2 times what 125 do.
static void BM_SoundUpdate(benchmark::State& state)
{
    SoundBenchSystems systems;
    if (!systems.ready)
    {
        state.SkipWithError("no sound device");
        return;
    }
    const ResourceHandle& hum = systems.load("Sounds/Levels/windGust.wav");
    const int64_t count = state.range(0);
    for (int64_t i = 0; i < count; ++i)
    {
        const float x = static_cast<float>(i % 16) * 40.0f;
        const float y = static_cast<float>(i / 16) * 40.0f;
        const WorldPosition3D place{0, x, y, 0.0f, true};
        systems.sound.playSound(0, hum, -1, true, place, 0.0f, 0.0f);
    }
    int64_t active = 0;
    for (int32_t i = 0; i < systems.sound.getChannelCount(); ++i)
        active += systems.sound.getChannel(i).active ? 1 : 0;
    if (active != count)
    {
        state.SkipWithError("not every sound got a voice");
        return;
    }
    for (auto _ : state)
        systems.sound.update();
    state.counters["channels"] = static_cast<double>(count);
    state.counters["ns_per_channel"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_SoundUpdate)->Arg(125)->Arg(250)->Unit(benchmark::kMicrosecond);

// The whole bundled menu music decoded as a streaming voice decodes it (44,100-byte chunks through
// the decoder's memory file), against ov_read alone over a plain memory reader; both give the same
// samples. The goal is a ratio of at most 1.2.
static void BM_StreamingDecodeBesideOvRead(benchmark::State& state)
{
    const std::string file = readAsset("Music/menuAmbient.ogg");
    std::vector<char> chunk(OpenALDriver::DecodeBufferSize);
    if (file.empty() || decodeStreaming(file, chunk) != decodePlain(file))
    {
        state.SkipWithError("the two decodes differ");
        return;
    }
    bench::runPaired(
        state, [&] { benchmark::DoNotOptimize(decodeStreaming(file, chunk)); },
        [&] { benchmark::DoNotOptimize(decodePlain(file)); });
}
BENCHMARK(BM_StreamingDecodeBesideOvRead)->Unit(benchmark::kMillisecond);
