// How intense a player's fight is for one combat music: the amounts each combat event adds, the
// decay, switch margin, maximum and volume range, all read from the Music entry, and the current
// intensity. Owned by the player's MusicIntensity; main thread only.
#pragma once

class DatabaseEntry;

class MusicIntensityEntry
{
public:
    // Reads the keys of the Music entry: "IntensityMult" first, the seven event amounts (each times
    // the mult), then the five settings; every missing key is 0. The intensity starts at 0.
    void load(const DatabaseEntry* entry);
    // Adds the amount, never beyond the maximum.
    void raise(float amount);

    float missedAmount = 0.0f;     // the player was missed
    float painAmount = 0.0f;       // the player was hurt
    float missAmount = 0.0f;       // the player missed
    float hitAmount = 0.0f;        // the player hit
    float killAmount = 0.0f;       // the player killed
    float killedAmount = 0.0f;     // the player was killed
    float enemySkillAmount = 0.0f; // an enemy used a skill on the player
    float mult = 0.0f;
    float decreasePerSecond = 0.0f;
    float switchMargin = 0.0f;     // how far a rival must lead before the music changes
    float maximum = 0.0f;
    float volumeFloor = 0.0f;      // intensity of volume 0
    float volumeCeiling = 0.0f;    // intensity of volume 1
    const DatabaseEntry* music = nullptr; // the Music entry; not owned
    float intensity = 0.0f;
};
