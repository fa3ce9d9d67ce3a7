// Reads arbitrary bytes as a sound bank (Sounds/*.snd) and picks from it as a start does: every
// pick must be one of the bank's sounds or none.
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "fuzz/FuzzLog.h"
#include "graphics/sound/SoundBankResource.h"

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
    SoundBankResource bank;
    bank.read(std::string_view(reinterpret_cast<const char*>(data), size));
    for (int i = 0; i < 4; ++i)
    {
        const ResourceHandle* pick = &bank.pickSound();
        const bool inside = pick >= bank.sounds.data() && pick < bank.sounds.data() + bank.sounds.size();
        if (bank.sounds.empty() ? pick->isSet() : !inside)
            __builtin_trap();
        bank.pickVolume();
        bank.pickPitch();
    }
    return 0;
}
