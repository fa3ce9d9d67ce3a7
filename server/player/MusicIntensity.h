// A player's model of how intense its fight is, one entry per combat music the creatures around it
// brought: the player's combat hooks raise the entry of the other party, the Player's update lets
// every entry decay and picks the music that leads, and the volume of the current one goes to the
// client in PlayerServerData. Owned by its Player; main thread only.
#pragma once

#include "server/player/MusicIntensityEntry.h"

#include <cstdint>
#include <memory>
#include <vector>

class DatabaseEntry;
class Entity;

// The combat music an entity brings: an Actor's from its monster type, else from its own entry;
// none for other entities.
const DatabaseEntry* getMusicEntry(const Entity* entity);

class MusicIntensity
{
public:
    // The entry of the entity's music, made on the first meeting; none when the entity has no
    // music or its music entry is not of type Music.
    MusicIntensityEntry* findOrAdd(const Entity* entity);
    MusicIntensityEntry* findOrAddMusic(const DatabaseEntry* music);
    // Appends an entry as it is, after every earlier one.
    MusicIntensityEntry* add(std::unique_ptr<MusicIntensityEntry> entry);
    // Every intensity decays by the seconds; the music that leads becomes current when it beats
    // the current one by its margin, or the current one fell below its volume floor.
    void update(float seconds);
    // The current music's volume 0..1; 0 when none plays.
    float getVolume() const;
    // The current entry; null when none plays.
    const MusicIntensityEntry* getCurrent() const;
    // The database id of the current music; -1 when none plays.
    int32_t getCurrentMusicId() const;
    int32_t getCurrentIndex() const { return current; }
    const std::vector<std::unique_ptr<MusicIntensityEntry>>& getEntries() const { return entries; }

private:
    std::vector<std::unique_ptr<MusicIntensityEntry>> entries; // in order of meeting
    int32_t current = -1;                                      // the playing entry; -1 for none
};
