/*
 * Keeps one entry per combat music and chooses which of them plays. A creature is resolved to its
 * Music entry, then to a MusicIntensityEntry that is loaded on first use and kept; callers raise
 * that entry's intensity. Each update lets the intensities decay and moves the current index, from
 * which the volume and music id are then read. No method here removes an entry, so an index or
 * entry pointer stays good while the object lives.
 */
#include "server/player/MusicIntensity.h"

#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "definitions/MonsterType.h"
#include "server/creatures/Actor.h"

const DatabaseEntry* getMusicEntry(const Entity* entity)
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    if (!actor)
        return nullptr;
    // The monster type decides alone: when its music is null, the actor's own "Music" key is not
    // tried.
    if (actor->monsterType)
        return actor->monsterType->music;
    const DatabaseEntry* own = actor->getEntry();
    const std::string name = own ? own->getString("Music") : std::string();
    return name.empty() || !g_database ? nullptr : g_database->findEntry(name, "", DatabaseEntryType::Music);
}

MusicIntensityEntry* MusicIntensity::findOrAdd(const Entity* entity)
{
    return entity ? findOrAddMusic(getMusicEntry(entity)) : nullptr;
}

MusicIntensityEntry* MusicIntensity::findOrAddMusic(const DatabaseEntry* music)
{
    if (!music || music->getType() != DatabaseEntryType::Music)
        return nullptr;
    for (const std::unique_ptr<MusicIntensityEntry>& entry : entries)
        if (entry->music == music)
            return entry.get();
    auto entry = std::make_unique<MusicIntensityEntry>();
    // Loaded before it joins the list; it starts at intensity 0, so update passes over it until
    // someone raises it.
    entry->load(music);
    return add(std::move(entry));
}

MusicIntensityEntry* MusicIntensity::add(std::unique_ptr<MusicIntensityEntry> entry)
{
    entries.push_back(std::move(entry));
    return entries.back().get();
}

void MusicIntensity::update(float seconds)
{
    int32_t best = -1;
    float bestValue = 0.0f;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        MusicIntensityEntry& entry = *entries[i];
        if (entry.intensity <= 0.0f)
            continue;
        entry.intensity -= seconds * entry.decreasePerSecond;
        // An entry that runs out in this step is set to 0 and cannot lead in the same update.
        if (entry.intensity < 0.0f)
        {
            entry.intensity = 0.0f;
            continue;
        }
        // Strictly greater: on a tie the earlier entry keeps the lead.
        if (best == -1 || entry.intensity > bestValue)
        {
            best = static_cast<int32_t>(i);
            bestValue = entry.intensity;
        }
    }
    if (current == -1)
    {
        current = best;
        return;
    }
    // With no rival left the current music stays chosen even at intensity 0; getVolume then fades
    // it out.
    if (best == current || best == -1)
        return;
    const MusicIntensityEntry& playing = *entries[static_cast<size_t>(current)];
    // The margin keeps two close musics from alternating: with 10 playing and a margin of 5, a
    // rival needs more than 15.
    if (playing.intensity + playing.switchMargin < bestValue || playing.intensity < playing.volumeFloor)
        current = best;
}

const MusicIntensityEntry* MusicIntensity::getCurrent() const
{
    return current >= 0 && current < static_cast<int32_t>(entries.size()) ? entries[static_cast<size_t>(current)].get()
                                                                            : nullptr;
}

float MusicIntensity::getVolume() const
{
    const MusicIntensityEntry* entry = getCurrent();
    if (!entry)
        return 0.0f;
    const float lo = entry->volumeFloor;
    const float hi = entry->volumeCeiling;
    // Unlike normaliseBetween, an empty or reversed range plays at full volume above its floor.
    if (entry->intensity <= lo)
        return 0.0f;
    if (entry->intensity >= hi)
        return 1.0f;
    return hi - lo > 0.0f ? (entry->intensity - lo) / (hi - lo) : 1.0f;
}

int32_t MusicIntensity::getCurrentMusicId() const
{
    const MusicIntensityEntry* entry = getCurrent();
    return entry && entry->music ? entry->music->id() : -1;
}
