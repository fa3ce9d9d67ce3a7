// Reads arbitrary bytes as a level sound bank (Sounds/Levels/*.lsb) and runs its random sounds for
// a while, as the client game does every frame, whatever numbers the file holds.
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "fuzz/FuzzLog.h"
#include "graphics/sound/LevelSoundBankResource.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RandomSystem random(1u);
    static const bool ready = [] {
        setLogSink(quietLogSink);
        g_randomSystem = &random;
        return true;
    }();
    (void)ready;
    LevelSoundBankResource bank;
    bank.read(std::string_view(reinterpret_cast<const char*>(data), size));
    for (int step = 0; step < 40; ++step)
        bank.update(0.25f);
    bank.startBaseSound();
    LevelSoundBankResource::stopBaseSound();
    return 0;
}
