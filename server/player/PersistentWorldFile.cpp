// The persistent world's file, chars/<name>.pwl: a word-form stream of the fallen heroes, the race
// records (from version 137; their unlock fields from 150) and the quest records (from 137).
// Every count is bounded by the bytes left and a ceiling, so a damaged file is refused whole.
#include "server/player/PersistentWorld.h"

#include "core/BitStream.h"
#include "core/Database.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestEntries.h"
#include "server/game/Game.h"
#include "server/objects/Inventory.h"

#include <string_view>

namespace
{
// The least a record of each kind takes in the word form, for the bound on a stored count: a
// character's empty name, three words, an inventory's group count and an empty killer name; a
// race's five words; a quest's empty name and two words.
constexpr int64_t MinCharacterBits = (1 + 3 * 4 + 4 + 1) * 8;
constexpr int64_t MinRaceBits = 5 * 4 * 8;
constexpr int64_t MinQuestBits = (1 + 2 * 4) * 8;

// A stored count within 0..ceiling that records of minBits each can still follow.
bool readCount(BitStream& stream, int32_t ceiling, int64_t minBits, int32_t& count)
{
    count = stream.readInt(32);
    if (stream.hasFailed() || count < 0 || count > ceiling || !stream.fitsRemaining(count, minBits))
    {
        stream.markFailed();
        return false;
    }
    return true;
}

bool worldFileInAdventureMode()
{
    return g_game && g_game->isAdventureMode();
}
}

void PersistentWorld::write(BitStream& stream) const
{
    stream.writeInt(32, FileVersion);
    stream.writeInt(32, static_cast<int32_t>(characters.size()));
    for (const std::unique_ptr<PersistentCharacter>& character : characters)
    {
        stream.writeString(character->name);
        stream.writeInt(32, character->money);
        stream.writeInt(32, character->level);
        stream.writeInt(32, character->areaLevel);
        character->inventory->writeAll(stream, true);
        stream.writeEntryName(character->killerType ? character->killerType->getEntry() : nullptr);
    }
    stream.writeInt(32, static_cast<int32_t>(races.size()));
    for (const PersistentRace& race : races)
    {
        stream.writeInt(32, static_cast<int32_t>(race.relations.size()));
        for (const float relation : race.relations)
            stream.writeFloat(relation);
        stream.writeInt(32, race.appearances);
        stream.writeFloat(race.winPoints);
        stream.writeInt(32, race.eliminations);
        stream.writeInt(32, race.unrest);
        stream.writeFloat(race.unlockPoints);
        stream.writeBool(race.undecided);
        stream.writeBool(race.unlocked);
    }
    stream.writeInt(32, static_cast<int32_t>(quests.size()));
    for (const PersistentQuestRecord& record : quests)
    {
        stream.writeEntryName(record.entry);
        stream.writeInt(32, record.timesCreated);
        stream.writeInt(32, record.timesEscalated);
    }
}

bool PersistentWorld::read(BitStream& stream)
{
    readNewer = false;
    clear();
    const int32_t version = stream.readInt(32);
    if (stream.hasFailed())
        return false;
    if (version > FileVersion)
    {
        readNewer = true;
        return false;
    }
    int32_t count = 0;
    bool sound = readCount(stream, MaxCharacters, MinCharacterBits, count);
    for (int32_t i = 0; sound && i < count; ++i)
    {
        auto character = std::make_unique<PersistentCharacter>();
        character->name = stream.readString();
        character->money = stream.readInt(32);
        character->level = stream.readInt(32);
        character->areaLevel = stream.readInt(32);
        sound = !stream.hasFailed() && character->inventory->readAll(stream, true, true, version);
        const std::string killer = stream.readString();
        sound = sound && !stream.hasFailed();
        if (!killer.empty() && g_gameSettings)
            character->killerType = g_gameSettings->findMonsterType(killer);
        // Read as stored: the cap applies to what deaths add, not to a file written elsewhere.
        characters.push_back(std::move(character));
    }
    if (sound && version >= RaceSectionVersion)
    {
        sound = readCount(stream, MaxRaces, MinRaceBits, count);
        if (sound)
            races.assign(static_cast<size_t>(count), PersistentRace());
        for (PersistentRace& race : races)
        {
            int32_t relations = 0;
            if (!(sound = readCount(stream, MaxRelations, 32, relations)))
                break;
            race.relations.resize(static_cast<size_t>(relations));
            for (float& relation : race.relations)
                relation = stream.readFloat();
            race.appearances = stream.readInt(32);
            race.winPoints = stream.readFloat();
            race.eliminations = stream.readInt(32);
            race.unrest = stream.readInt(32);
            if (version >= UnlockFieldsVersion)
            {
                race.unlockPoints = stream.readFloat();
                race.undecided = stream.readBool();
                race.unlocked = stream.readBool();
            }
            sound = !stream.hasFailed();
        }
        if (sound)
            sound = readCount(stream, MaxQuests, MinQuestBits, count);
        for (int32_t i = 0; sound && i < count; ++i)
        {
            const std::string name = stream.readString();
            const int32_t created = stream.readInt(32);
            const int32_t escalated = stream.readInt(32);
            sound = !stream.hasFailed();
            const DatabaseEntry* entry = findQuestEntry(name);
            if (!entry)
                continue;
            if (PersistentQuestRecord* record = findQuestRecord(entry))
            {
                record->timesCreated = created;
                record->timesEscalated = escalated;
            }
        }
    }
    if (sound && !stream.hasFailed())
        return true;
    clear();
    return false;
}

void PersistentWorld::load()
{
    clear();
    refusedFile.clear();
    if (worldFileInAdventureMode() || !g_fileSystem || (persistentWorldActive() && worldName.empty()))
        return;
    const std::string name = getFileName();
    std::string bytes;
    bool fromBackup = false;
    if (!g_fileSystem->readWholeFileOrBackup(name, bytes, fromBackup))
        return;
    if (fromBackup)
        logPrint(LogWarning, "%s was missing: read %s.bak instead\n", name.c_str(), name.c_str());
    BitStream stream;
    stream.assignBytes(bytes.data(), bytes.size());
    if (!read(stream))
    {
        // A newer file stays as it is: this session's registry starts empty and is never written
        // over it. A damaged one is replaced at the next save (the safe replace keeps it as .bak).
        if (readNewer)
            refusedFile = name;
        logPrint(LogError, readNewer ? "Save game is either corrupt or from a newer version than the game: %s\n"
                                     : "Save game is corrupt: %s\n",
                 name.c_str());
        return;
    }
    applyQuestEscalation();
}

void PersistentWorld::save()
{
    if (worldFileInAdventureMode() || worldName.empty() || !g_fileSystem)
        return;
    const std::string name = getFileName();
    if (name == refusedFile)
        return;
    BitStream stream;
    write(stream);
    const std::string_view bytes(reinterpret_cast<const char*>(stream.data()), static_cast<size_t>(stream.size()));
    if (!g_fileSystem->saveFileSafely(name, bytes))
        logPrint(LogError, "Failed to save the persistent world %s\n", name.c_str());
}
