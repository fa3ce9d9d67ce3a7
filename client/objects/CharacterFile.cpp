/*
 * Turns the local player, and a covenant when one is passed, into one stream of words and back.
 * Saving builds the whole stream in memory before the file system replaces the file; loading
 * fetches the bytes, takes off the version word and hands the rest to the reader. Apart from that
 * version nothing labels the fields, so writer and reader must visit them in the same order, and a
 * field that joins the file needs a version test in the reader. Classes, skill trees, hulls and
 * monsters go by name and are looked up again on loading, because their indices and ids belong to
 * the running game's definitions.
 */
#include "client/objects/CharacterFile.h"

#include "client/objects/EntityClient.h"
#include "client/objects/InventoryClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/BitStream.h"
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/Hull.h"
#include "definitions/SkillTree.h"
#include "graphics/render/RendererServices.h"
#include "model/RecruitBase.h"
#include "ui/framework/UIServices.h"

#include <cmath>

namespace
{
// The list number the filter helpers take is the index into this array, and write stores the two
// lists in the same order, so exchanging the strings would exchange the filters of existing files.
constexpr const char* raceFilterVariables[] = {"ui_textImportantRace%d", "ui_textIgnoreRace%d"};

// A damaged zone marks the stream failed, and the file is refused as damaged.
WorldPosition readPosition(BitStream& stream)
{
    WorldPosition position;
    position.read(stream);
    return position;
}

// A stored count: false, the stream failed, when it is negative, above the limit or more than the
// rest of the file could hold at minBytes each.
bool readCount(BitStream& stream, int32_t limit, int32_t minBytes, int32_t& count)
{
    count = stream.readInt(32);
    // The room test is in bits, hence the factor 8: 100 waypoints of at least 12 bytes need 9600
    // bits still unread. It runs before a caller sizes a container by the count, so a damaged word
    // cannot ask for a huge allocation.
    if (stream.hasFailed() || count < 0 || count > limit || !stream.fitsRemaining(count, 8 * minBytes))
    {
        stream.markFailed();
        return false;
    }
    return true;
}

// An id the database does not know gives an empty name, which readBestiary later drops.
std::string entryNameOf(int32_t entryId)
{
    const DatabaseEntry* entry = g_database ? g_database->getEntryById(entryId) : nullptr;
    return entry ? entry->name() : std::string();
}

// Each pair is written, even one whose name comes out empty, so the count in front always matches
// the pairs behind it.
void writeBestiary(BitStream& stream, const std::vector<std::pair<int32_t, int32_t>>& entries)
{
    stream.writeInt(32, static_cast<int32_t>(entries.size()));
    for (const auto& [entryId, count] : entries)
    {
        stream.writeString(entryNameOf(entryId));
        stream.writeInt(32, count);
    }
}

// Monsters removed from the database since the save drop out.
bool readBestiary(BitStream& stream, std::vector<std::pair<int32_t, int32_t>>& entries)
{
    int32_t count = 0;
    // The minimum of 5 bytes is the four of the kill count and at least one for the name.
    if (!readCount(stream, CharacterFile::MaxBestiaryEntries, 5, count))
        return false;
    entries.clear();
    for (int32_t i = 0; i < count && !stream.hasFailed(); ++i)
    {
        const std::string entryName = stream.readString();
        // Read before the name is looked up, so that a dropped monster still uses up its count and
        // the next pair starts in the right place.
        const int32_t kills = stream.readInt(32);
        const DatabaseEntry* entry = g_database && !entryName.empty() ? g_database->findEntry(entryName) : nullptr;
        // The found entry's own name is compared once more, ignoring case, so a lookup that
        // answers with some other entry adds no kills to the wrong monster.
        if (entry && equalsNoCase(entry->name(), entryName))
            entries.emplace_back(entry->id(), kills);
    }
    return !stream.hasFailed();
}

// Sets a filter variable that must already exist; a missing one is logged and not created.
void setRaceFilter(int32_t list, int32_t race, bool on)
{
    if (!g_userVarSystem)
        return;
    UserVar* variable = g_userVarSystem->find(formatString(raceFilterVariables[list], race));
    if (!variable)
    {
        logPrint(LogWarning, "Trying to reference a userVar before it has been set up!\n");
        return;
    }
    variable->setInt(on ? 1 : 0);
}

// Looks for each variable before setting it, because setRaceFilter warns about a missing one and a
// reset without the variables would log 64 warnings, 2 lists of 32 races.
void resetRaceFilters()
{
    for (int32_t list = 0; list < 2; ++list)
        for (int32_t race = 0; race < CharacterFile::RaceCount; ++race)
            if (g_userVarSystem && g_userVarSystem->find(formatString(raceFilterVariables[list], race)))
                setRaceFilter(list, race, false);
}

// The name of the definition a stat names through a registry; "" for none.
template <class Registry>
std::string registryName(const Registry& registry, int32_t index)
{
    const auto* record = registry.get(index);
    return record ? record->getName() : std::string();
}

void writeCovenantBlock(BitStream& stream, const PlayerCovenantClient& covenant)
{
    // Empty places in the crew are left out first, so the count written is the number of recruits
    // that really follow.
    std::vector<const RecruitBase*> kept;
    for (const auto& recruit : covenant.recruits)
        if (recruit)
            kept.push_back(recruit.get());
    stream.writeInt(32, static_cast<int32_t>(kept.size()));
    for (const RecruitBase* recruit : kept)
        recruit->write(stream);
    stream.writeInt(32, covenant.getLifestoneHealth());
    stream.writeInt(32, covenant.getLifestoneMaxHealth());
    // Money is stored here and once more inside the stats array below; readCovenantBlock lets this
    // separate word win.
    stream.writeInt(32, covenant.stats.get(CovenantStat::Money));
    // A covenant without a name of its own is stored under its definition's name, and after
    // loading that text is its name.
    stream.writeString(covenant.name.empty() ? covenant.getDefinitionName() : covenant.name);
    stream.writeInt(32, covenant.announcedLeader);
    stream.writeInt(32, covenant.announcedKnownLeader);
    covenant.funStats.write(stream);
    covenant.stats.write(stream);
    stream.writeInt(32, static_cast<int32_t>(covenant.statementTexts.size()));
    for (const std::string& text : covenant.statementTexts)
        stream.writeString(text);
    stream.writeInt(32, static_cast<int32_t>(covenant.statementLocks.size()));
    for (bool locked : covenant.statementLocks)
        stream.writeBool(locked);
}

// Reads what writeCovenantBlock wrote, straight into the covenant. A false return can therefore
// leave it partly filled, and only a block read to its end sets characterLoaded.
bool readCovenantBlock(BitStream& stream, int32_t version, PlayerCovenantClient& covenant)
{
    const int32_t room = g_gameSettings ? std::max(0, g_gameSettings->maxRecruits) : 0;
    int32_t count = 0;
    // The limit is at least 1024 even when the game allows fewer recruits, so a file saved under a
    // larger crew setting is trimmed and not refused as damaged.
    if (!readCount(stream, std::max(room, 1024), 4, count))
        return false;
    covenant.recruits.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        // Each stored recruit is read in full, also one that will not be kept: with room for 20
        // and 25 stored, the last 5 are parsed and discarded so that the stream stands at the
        // lifestone's health afterwards.
        auto recruit = std::make_unique<RecruitClient>();
        if (!recruit->read(version, stream))
            return false;
        // A crew larger than the covenant may keep loses its last members.
        if (i < room)
            covenant.recruits.push_back(std::move(recruit));
    }
    covenant.recruitCount = static_cast<int32_t>(covenant.recruits.size());
    const int32_t health = stream.readInt(32);
    const int32_t maxHealth = stream.readInt(32);
    const int32_t money = stream.readInt(32);
    covenant.name = stream.readString();
    covenant.announcedLeader = stream.readInt(32);
    covenant.announcedKnownLeader = stream.readInt(32);
    // The file holds health before its maximum. Both are read into locals first, which lets the
    // maximum be set before the health.
    covenant.setLifestoneMaxHealth(maxHealth);
    covenant.setLifestoneHealth(health);
    covenant.funStats.read(stream);
    covenant.stats.read(stream);
    // Has to follow the read of the stats array, which would otherwise put its own money value
    // over this one.
    covenant.stats.set(CovenantStat::Money, money);
    // Older files have no such words here. Reading them anyway would take the next fields for a
    // count and shift everything after it.
    if (version >= CharacterFile::StatementsSince)
    {
        if (!readCount(stream, CovenantBase::MaxCovenants, 1, count))
            return false;
        covenant.statementTexts.assign(static_cast<size_t>(count), std::string());
        for (std::string& text : covenant.statementTexts)
            text = stream.readString();
    }
    if (version >= CharacterFile::StatementLocksSince)
    {
        // A bool fills a whole word in this file, hence 4 bytes for each lock.
        if (!readCount(stream, CovenantBase::MaxCovenants, 4, count))
            return false;
        covenant.statementLocks.assign(static_cast<size_t>(count), false);
        // Filled by index because the elements of a vector of bool are packed bits and cannot be
        // bound to a bool reference.
        for (size_t i = 0; i < covenant.statementLocks.size(); ++i)
            covenant.statementLocks[i] = stream.readBool();
    }
    if (stream.hasFailed())
        return false;
    covenant.characterLoaded = true;
    return true;
}
}

std::string CharacterFile::fileName(const std::string& characterName)
{
    const std::string path = FileSystem::buildSafeFileName("chars", characterName, "chr");
    // A name that cleans to nothing leaves only folder and extension. Turning that into an empty
    // string gives save and load one test for having no file, and keeps such names from sharing
    // one.
    return path == "chars/.chr" ? std::string() : path;
}

// The player is not const because the party's recruit indices are rebuilt on the way. Any change
// to the order or width of a field here needs the same change in read, with a test on the version
// for older files.
void CharacterFile::write(BitStream& stream, PlayerClient& player, PlayerCovenantClient* covenant)
{
    // The mirror's health figures are preferred when the player has one; the player's own fields
    // serve only without it.
    const EntityClient* mirror = player.getEntityMirror();
    stream.writeInt(32, Version);
    stream.writeString(player.getName());
    stream.writeInt(32, mirror ? mirror->getMaxHealth() : player.maxHealth);
    stream.writeInt(32, mirror ? mirror->getHealth() : player.health);
    stream.writeInt(32, player.worldIdentity[0]);
    // The casts keep the bit pattern: a value of -1 is stored as 4294967295 and becomes -1 again
    // when read casts it back.
    stream.writeUInt(32, static_cast<uint32_t>(player.worldIdentity[1]));
    stream.writeUInt(32, static_cast<uint32_t>(player.worldIdentity[2]));
    // Two positions are always written. Without a raid the second is a default one, which keeps
    // the fields behind it in place.
    player.storedPositions[0].write(stream);
    // The raid gate stands only while the covenant raids.
    (covenant && covenant->raidTarget != -1 ? player.storedPositions[1] : WorldPosition()).write(stream);
    player.stats.write(stream);
    player.funStats.write(stream);
    const GameSettings* settings = g_gameSettings;
    // The stats array just written already holds the indices of class, trees and hull, but these
    // may shift when definitions are added or removed. The names that follow are what read trusts,
    // and it puts the indices they resolve to over the stored ones.
    const CharacterClass* characterClass = settings ? settings->getCharacterClass(player.stats.get(CharacterStat::Class)) : nullptr;
    stream.writeEntryName(characterClass ? characterClass->getEntry() : nullptr);
    stream.writeString(settings ? registryName(settings->skillTrees(), player.stats.get(CharacterStat::SkillTree1)) : "");
    stream.writeString(settings ? registryName(settings->skillTrees(), player.stats.get(CharacterStat::SkillTree2)) : "");
    const Hull* hull = settings ? settings->getHull(player.stats.get(CharacterStat::Hull)) : nullptr;
    stream.writeDataName(hull);
    std::vector<bool> flags(player.playerFlags.size());
    for (size_t flag = 0; flag < flags.size(); ++flag)
        flags[flag] = player.playerFlags.test(flag);
    stream.writeBoolList(flags);

    player.inventory->writeAll(stream, true);
    stream.writeInt(32, player.activeItemSet);
    stream.writeInt(32, static_cast<int32_t>(player.useSlotBindings.size()));
    for (const UseSlotBinding& binding : player.useSlotBindings)
    {
        stream.writeInt(32, binding.kind);
        stream.writeInt(32, binding.first);
        stream.writeInt(32, binding.second);
        stream.writeInt(32, binding.contentId);
        stream.writeBool(binding.flag != 0);
    }
    // No count goes in front of the quests. The reader loops over the player's own slots, so
    // changing the number of slots changes the file's layout.
    for (const auto& quest : player.quests)
        quest->write(stream, true);
    stream.writeBoolList(player.helpTopicsRead);
    player.knownGates[0]->write(stream);
    player.knownGates[1]->write(stream);
    stream.writeBoolList(player.discoveredLevels);
    // Rebuilt right before writing, so that the list stored matches the party as it is now.
    player.rebuildPartyRecruitIndices();
    stream.writeIntList(player.partyRecruitIndices);
    stream.writeUInt(32, player.characterId);
    if (covenant)
        writeCovenantBlock(stream, *covenant);
    for (const char* variable : raceFilterVariables)
    {
        // The number of races is stored with each list, so a reader with a different number can
        // still step over the whole list.
        stream.writeInt(32, RaceCount);
        for (int32_t race = 0; race < RaceCount; ++race)
            stream.writeBool(g_userVarSystem && g_userVarSystem->getInt(formatString(variable, race)) != 0);
    }
    // Without a renderer a temporary default service writes its log, so the field is present in
    // the file either way.
    if (g_rendererServices)
        g_rendererServices->writeTextEventLog(stream);
    else
        RendererServices().writeTextEventLog(stream);
    player.position.write(stream);
    stream.writeFloat(player.facing);
    writeBestiary(stream, player.bestiaryKills);
    writeBestiary(stream, player.bestiaryKilledBy);
    stream.writeInt(32, static_cast<int32_t>(player.wayPoints.size()));
    for (const PlayerClient::WayPoint& wayPoint : player.wayPoints)
    {
        wayPoint.position.write(stream);
        stream.writeString(wayPoint.name);
        stream.writeInt(32, wayPoint.colorSlot);
        stream.writeInt(32, wayPoint.extra);
    }
}

bool CharacterFile::save(PlayerClient& player, PlayerCovenantClient* covenant)
{
    // The front end's player is no character; before the server placed it nothing was played.
    if (player.fake || (!player.getEntityMirror() && player.entityNumber < 0))
        return false;
    const std::string name = fileName(player.getName());
    if (name.empty() || !g_fileSystem)
        return false;
    // The complete stream is built before the file system is touched.
    BitStream stream;
    write(stream, player, covenant);
    // Only a view of the stream's buffer, so the stream must stay alive and unchanged until the
    // save returns.
    const std::string_view bytes(reinterpret_cast<const char*>(stream.data()), static_cast<size_t>(stream.size()));
    if (!g_fileSystem->saveFileSafely(name, bytes))
    {
        logPrint(LogError, "%s not saved correctly\n", name.c_str());
        return false;
    }
    return true;
}

// Expects the version word to be consumed already. Values go into the player as they are read, so
// a false return can leave it half filled, and load empties it then. Without full only the header
// is read; continuing decides whether the stored position, facing and race filters take effect.
bool CharacterFile::read(BitStream& stream, int32_t version, PlayerClient& player, PlayerCovenantClient* covenant,
                         bool continuing, bool full)
{
    const GameSettings* settings = g_gameSettings;
    player.setName(stream.readString());
    player.maxHealth = stream.readInt(32);
    // Capped by the maximum read just before: a stored 130 with a maximum of 100 becomes 100.
    player.health = std::min(stream.readInt(32), player.maxHealth);
    player.worldIdentity[0] = stream.readInt(32);
    player.worldIdentity[1] = static_cast<int32_t>(stream.readUInt(32));
    // A file of version 147 has no third word, so none is consumed and the value is 0.
    player.worldIdentity[2] = version >= SecondSeedSince ? static_cast<int32_t>(stream.readUInt(32)) : 0;
    player.storedPositions[0] = readPosition(stream);
    player.storedPositions[1] = readPosition(stream);
    player.stats.read(stream);
    player.funStats.read(stream);
    const std::string className = stream.readString();
    const std::string tree1 = stream.readString();
    const std::string tree2 = stream.readString();
    const std::string hullName = stream.readString();
    // One test covers all reads so far, and it comes before the names are looked up, so text from
    // a broken stream never chooses a class or hull.
    if (stream.hasFailed())
        return false;
    player.stats.set(CharacterStat::Class, settings ? settings->getClassIndexByName(className) : 0);
    player.characterClass = player.stats.get(CharacterStat::Class);
    // An empty name means no tree and gives -1, whatever index the stats array brought along.
    player.stats.set(CharacterStat::SkillTree1, settings && !tree1.empty() ? settings->findSkillTreeIndex(tree1) : -1);
    player.stats.set(CharacterStat::SkillTree2, settings && !tree2.empty() ? settings->findSkillTreeIndex(tree2) : -1);
    player.skillTree1 = player.stats.get(CharacterStat::SkillTree1);
    player.skillTree2 = player.stats.get(CharacterStat::SkillTree2);
    // The hull takes two steps, from name to database entry and from entry to index; when the
    // entry is not found the player has hull -1.
    const DatabaseEntry* hullEntry = g_database && !hullName.empty() ? g_database->findEntry(hullName) : nullptr;
    player.stats.set(CharacterStat::Hull, settings && hullEntry ? settings->findHullIndexByEntry(hullEntry) : -1);
    std::vector<bool> flags(player.playerFlags.size(), false);
    stream.readBoolList(flags, false);
    for (size_t flag = 0; flag < flags.size(); ++flag)
        player.playerFlags.set(flag, flags[flag]);
    if (stream.hasFailed())
        return false;
    // The header ends here. The character list gets its data without the cost of inventory, quests
    // and the rest.
    if (!full)
        return true;

    if (!player.inventory->readAll(stream, true, true, version))
        return false;
    player.activeItemSet = stream.readInt(32);
    int32_t count = 0;
    // The 16 bytes are the four numbers of a binding. The flag is not counted because files before
    // version 116 lack it, and counting it could refuse a good old file.
    if (!readCount(stream, PlayerClient::MaxUseSlots, 16, count))
        return false;
    player.useSlotBindings.assign(static_cast<size_t>(count), UseSlotBinding());
    for (UseSlotBinding& binding : player.useSlotBindings)
    {
        binding.kind = stream.readInt(32);
        binding.first = stream.readInt(32);
        binding.second = stream.readInt(32);
        binding.contentId = stream.readInt(32);
        // The version test must stay on the left: for an older file it stops readBool from
        // running, so no word is taken from the field that follows.
        binding.flag = version >= UseSlotFlagSince && stream.readBool() ? 1 : 0;
    }
    for (size_t slot = 0; slot < player.quests.size(); ++slot)
    {
        QuestBase& quest = *player.quests[slot];
        quest.read(stream, true, true, version);
        if (stream.hasFailed())
            return false;
        // The slot number is taken from the quest just read, and an empty slot, with no definition
        // or level -1, is marked -1 so that it is not found under a stale id.
        player.questSlots[slot] = quest.definition && quest.level != -1 ? quest.questId : -1;
    }
    // Grown to the number of topics the interface has, never shrunk, so topics newer than the file
    // start as unread.
    if (g_uiServices && static_cast<size_t>(g_uiServices->getHelpTopicCount()) > player.helpTopicsRead.size())
        player.helpTopicsRead.resize(static_cast<size_t>(g_uiServices->getHelpTopicCount()), false);
    stream.readBoolList(player.helpTopicsRead, player.helpTopicsRead.empty());
    // The two gates that write takes from entries 0 and 1 are read into entries 2 and 3; entries 0
    // and 1 stay as they were.
    if (!player.knownGates[2]->read(stream) || !player.knownGates[3]->read(stream))
        return false;
    stream.readBoolList(player.discoveredLevels, true);
    stream.readIntList(player.partyRecruitIndices);
    player.characterId = stream.readUInt(32);
    if (stream.hasFailed())
        return false;
    // The block carries no mark of its own: a file is read under the setting it was written with.
    if (covenant && !readCovenantBlock(stream, version, *covenant))
        return false;

    if (version >= RaceFiltersSince)
        for (int32_t list = 0; list < 2; ++list)
        {
            // Up to 1024 stored races are accepted and all are consumed, but only the first 32 are
            // applied: of a list of 40, the last 8 are read just to reach the next list.
            if (!readCount(stream, 1024, 4, count))
                return false;
            for (int32_t race = 0; race < count; ++race)
            {
                const bool on = stream.readBool();
                if (race < RaceCount)
                    setRaceFilter(list, race, on);
            }
        }
    else
        resetRaceFilters();
    // Without a renderer a temporary service reads the log, since its words must be consumed
    // before the position can be reached.
    const bool logRead =
        g_rendererServices ? g_rendererServices->readTextEventLog(stream) : RendererServices().readTextEventLog(stream);
    if (!logRead)
        return false;

    // Read even when it will not be used, because the bestiary lies behind it.
    const WorldPosition position = readPosition(stream);
    const float facing = stream.readFloat();
    if (continuing && !stream.hasFailed())
    {
        player.position = position;
        // Destination and position are the same point, so the player has no leftover target to
        // walk to.
        player.destination = position;
        // Into (-180, 180].
        float wrapped = std::fmod(facing, 360.0f);
        // The remainder lies between -360 and 360, so one turn is enough: 270 becomes -90, 540
        // leaves 180 and stays, and -180 becomes 180.
        if (wrapped > 180.0f)
            wrapped -= 360.0f;
        else if (wrapped <= -180.0f)
            wrapped += 360.0f;
        player.facing = wrapped;
    }
    if (!readBestiary(stream, player.bestiaryKills) || !readBestiary(stream, player.bestiaryKilledBy))
        return false;
    if (version >= WaypointsSince)
    {
        // A waypoint of the oldest version that has them is a position alone, which sets the
        // minimum of 12 bytes.
        if (!readCount(stream, MaxWaypoints, 12, count))
            return false;
        player.wayPoints.assign(static_cast<size_t>(count), PlayerClient::WayPoint());
        for (PlayerClient::WayPoint& wayPoint : player.wayPoints)
        {
            wayPoint.position = readPosition(stream);
            // The fields joined one at a time. A file of version 120 has the name but neither of
            // the numbers, so its waypoints get colour slot 0 and extra -1.
            wayPoint.name = version >= WaypointNameSince ? stream.readString() : std::string();
            wayPoint.colorSlot = version >= WaypointIconSince ? stream.readInt(32) : 0;
            wayPoint.extra = version >= WaypointQuestSince ? stream.readInt(32) : -1;
        }
    }
    // The stored filters had to be read to get past them; a start that does not continue the game
    // then switches them all off.
    if (!continuing)
        resetRaceFilters();
    return !stream.hasFailed();
}

bool CharacterFile::load(PlayerClient& player, const std::string& characterName, PlayerCovenantClient* covenant,
                         bool continuing, bool full)
{
    const std::string name = fileName(characterName);
    if (name.empty())
    {
        // A character without a name has no file; one whose name cleans to nothing is refused.
        if (!characterName.empty())
            logPrint(LogWarning, "No character file name can be made of \"%s\"\n", characterName.c_str());
        return false;
    }
    std::string bytes;
    bool fromBackup = false;
    if (!g_fileSystem || !g_fileSystem->readWholeFileOrBackup(name, bytes, fromBackup))
        return false;
    BitStream stream;
    stream.assignBytes(bytes.data(), bytes.size());
    // Taken off here because read gets the version as an argument.
    const int32_t version = stream.readInt(32);
    // The failure test comes first, so a file too short to hold a version is treated as damaged
    // and not as one from a newer game. Version 150 is read; 151 stops the program.
    if (!stream.hasFailed() && version > Version)
        fatalBadSaveGame(name);
    // When the version word itself could not be read, read is not called at all. Clearing the
    // player is needed because read may have filled part of it before it failed.
    if (stream.hasFailed() || !read(stream, version, player, covenant, continuing, full))
    {
        logPrint(LogError, "Character file %s is damaged; the character is not loaded\n", name.c_str());
        player.clearCharacter();
        return false;
    }
    // A header read for the character list does not count as a loaded character.
    if (full)
        player.loadedCharacter = true;
    return true;
}
