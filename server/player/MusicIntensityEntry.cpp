/*
 * Fills a music's tuning values from its database entry through a table of keys and member
 * pointers, and raises its intensity up to the loaded maximum.
 */
#include "server/player/MusicIntensityEntry.h"

#include "core/DatabaseEntry.h"

#include <algorithm>

namespace
{
// The keys in their reading order, each with the field it fills and whether the mult scales it.
struct MusicKey
{
    const char* key;
    float MusicIntensityEntry::*field;
    bool scaled;
};

constexpr MusicKey musicKeys[] = {
    {"MissedIntensity", &MusicIntensityEntry::missedAmount, true},
    {"PainIntensity", &MusicIntensityEntry::painAmount, true},
    {"MissIntensity", &MusicIntensityEntry::missAmount, true},
    {"HitIntensity", &MusicIntensityEntry::hitAmount, true},
    {"KillIntensity", &MusicIntensityEntry::killAmount, true},
    {"KilledIntensity", &MusicIntensityEntry::killedAmount, true},
    {"EnemySkillUseIntensity", &MusicIntensityEntry::enemySkillAmount, true},
    {"IntensityDecreasePerSecond", &MusicIntensityEntry::decreasePerSecond, false},
    {"IntensityDiffToChange", &MusicIntensityEntry::switchMargin, false},
    {"MaxIntensity", &MusicIntensityEntry::maximum, false},
    {"MinVolumeIntensity", &MusicIntensityEntry::volumeFloor, false},
    {"MaxVolumeIntensity", &MusicIntensityEntry::volumeCeiling, false},
};
}

void MusicIntensityEntry::load(const DatabaseEntry* entry)
{
    music = entry;
    intensity = 0.0f;
    // Read before the loop because the scaled keys need it: a mult of 2 turns a "HitIntensity" of
    // 3 into 6, while a "MaxIntensity" of 100 stays 100.
    mult = entry ? entry->getFloat("IntensityMult", 0.0f) : 0.0f;
    for (const MusicKey& key : musicKeys)
    {
        const float value = entry ? entry->getFloat(key.key, 0.0f) : 0.0f;
        this->*key.field = key.scaled ? value * mult : value;
    }
}

void MusicIntensityEntry::raise(float amount)
{
    // At 95 with a maximum of 100, adding 10 gives 100. A missing "MaxIntensity" leaves the
    // maximum at 0, so the intensity cannot rise above 0.
    intensity = std::min(intensity + amount, maximum);
}
