#include "graphics/sound/MusicResource.h"

#include "graphics/sound/SoundSystem.h"

MusicResource::~MusicResource()
{
    if (driverStream == 0 || !g_soundSystem)
        return;
    if (SoundDriver* driver = g_soundSystem->loadingDriver())
        driver->freeStream(driverStream);
}

std::unique_ptr<Resource> MusicResource::load(const std::string&, const char* bytes, int32_t size, int32_t)
{
    auto music = std::make_unique<MusicResource>();
    // The manager hands the read buffer over as the music's data (keepsBuffer), so the stream
    // record names bytes that live as long as the resource.
    if (SoundDriver* driver = g_soundSystem ? g_soundSystem->loadingDriver() : nullptr)
        music->driverStream = driver->loadStreamFromMemory(bytes, size);
    return music;
}

std::unique_ptr<Resource> MusicResource::onMissing(const std::string&)
{
    auto music = std::make_unique<MusicResource>();
    music->failed = true;
    return music;
}
