// The player covenant's files and upload: the covenant inventory shared by the user's characters
// (chars/global.cov), the covenant history of a character (chars/<name>.his) recorded once per
// game minute, and the covenant block of the Connect message.
#include "client/objects/PlayerCovenantClient.h"

#include "client/game/GameClient.h"
#include "client/objects/CovenantClient.h"
#include "client/objects/InventoryClient.h"
#include "core/BitStream.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "definitions/GameSettings.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace
{
constexpr const char* InventoryFile = "chars/global.cov";
// Goes at the head of the file. loadGlobalInventory hands readAll the number it finds there, not
// this constant, so an older file is read by its own version.
constexpr int32_t InventoryVersion = 150;

// The stats a history record keeps per covenant, in file order.
constexpr std::array<int32_t, PlayerCovenantClient::HistoryComponents> historyStats{
    CovenantStat::House,              CovenantStat::AbsoluteInfluence,    CovenantStat::People,
    CovenantStat::Items,              CovenantStat::LifeStone,            CovenantStat::InfluenceAdventure,
    CovenantStat::InfluenceCompetition, CovenantStat::InfluenceWorld,     CovenantStat::InfluenceTransferred,
};

// Without game settings the answer is no, and the covenant is then treated as the player's own:
// its inventory file is used and its Connect block is written.
bool playersShareCovenant()
{
    return g_gameSettings && g_gameSettings->playersShareCovenant;
}

std::string historyFileName(const std::string& characterName)
{
    return FileSystem::buildSafeFileName("chars", characterName, "his");
}

bool saveStream(const std::string& name, const BitStream& stream)
{
    if (!g_fileSystem)
        return false;
    const std::string_view bytes(reinterpret_cast<const char*>(stream.data()), static_cast<size_t>(stream.size()));
    if (!g_fileSystem->saveFileSafely(name, bytes))
    {
        logPrint(LogError, "%s not saved correctly\n", name.c_str());
        return false;
    }
    return true;
}

// The file's bytes in a word-mode stream; false when it is missing.
bool loadStream(const std::string& name, BitStream& stream)
{
    std::string bytes;
    // readWholeFileOrBackup reports here whether the backup was used. Both sources are treated
    // alike, so the flag is not looked at afterwards.
    bool fromBackup = false;
    if (!g_fileSystem || !g_fileSystem->readWholeFileOrBackup(name, bytes, fromBackup))
        return false;
    stream.assignBytes(bytes.data(), bytes.size());
    return true;
}
}

// ---------------------------------------------------------------------------------------------
// The Connect block

void PlayerCovenantClient::writeConnectBlock(BitStream& stream) const
{
    // Not even a flag is written for a shared covenant, so the reading side must know the same
    // setting to stay aligned with what follows in the message.
    if (playersShareCovenant())
        return;
    stream.writeString(name.empty() ? getDefinitionName() : name);
    stream.writeBool(inventoryLoaded);
    if (inventoryLoaded)
        inventory->writeAll(stream, false);
    stream.writeBool(characterLoaded);
    // Without a loaded character the block ends after this false flag: no crew count, no stats, no
    // lifestone values.
    if (!characterLoaded)
        return;
    int32_t kept = 0;
    // Only slots that exist and that the settings allow are looked at: six recruit slots with
    // maxRecruits 4 give slots 0 to 3. A negative limit or absent settings give none.
    const auto slots = std::min(recruits.size(), static_cast<size_t>(std::max(0, g_gameSettings ? g_gameSettings->maxRecruits : 0)));
    for (size_t slot = 0; slot < slots; ++slot)
        kept += getRecruit(static_cast<int32_t>(slot)) ? 1 : 0;
    // The count precedes the records, which is why the crew is walked twice. Both loops must keep
    // the same bound and the same test, or the count no longer matches the records behind it.
    stream.writeInt(32, kept);
    for (size_t slot = 0; slot < slots; ++slot)
        if (const RecruitClient* recruit = getRecruit(static_cast<int32_t>(slot)))
        {
            // Empty slots are skipped, so each record carries its slot number. With slots 0 and 2
            // filled, the stream holds the count 2, then 0 and its record, then 2 and its record.
            stream.writeInt(32, static_cast<int32_t>(slot));
            recruit->writeConnectRecord(stream);
        }
    stats.writeValues(stream);
    stream.writeInt(32, getLifestoneHealth());
    stream.writeInt(32, getLifestoneMaxHealth());
}

// ---------------------------------------------------------------------------------------------
// The covenant inventory

bool PlayerCovenantClient::saveGlobalInventory()
{
    if (playersShareCovenant())
        return false;
    BitStream stream;
    stream.writeInt(32, InventoryVersion);
    inventory->writeAll(stream, true);
    return saveStream(InventoryFile, stream);
}

bool PlayerCovenantClient::loadGlobalInventory()
{
    BitStream stream;
    if (playersShareCovenant() || !loadStream(InventoryFile, stream))
        return false;
    const int32_t version = stream.readInt(32);
    // The stream is checked first so that readAll is not given a version that failed to read. On
    // this path inventoryLoaded is not set, and unless an earlier load set it, writeConnectBlock
    // sends a false flag instead of the inventory.
    if (stream.hasFailed() || !inventory->readAll(stream, true, true, version))
    {
        logPrint(LogWarning, "%s is damaged; the covenant keeps what it read\n", InventoryFile);
        return false;
    }
    inventoryLoaded = true;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The history

void PlayerCovenantClient::recordHistory()
{
    if (!g_gameClient || !g_gameClient->levelStarted)
        return;
    const TimeSpan now = g_gameClient->gameTime;
    // Holds recording back until the next minute is due. An empty history is exempt, so after a
    // clear the next call records at once.
    if (TimeSpan::isLess(now, nextHistoryTime) && !history.empty())
        return;

    const int32_t covenants = g_gameClient->getCovenantCount();
    // Every snapshot must hold the same number of covenants, because writeHistory stores one
    // count, taken from the first snapshot. A changed count therefore drops the old records.
    if (!history.empty() && static_cast<int32_t>(history.front().covenants.size()) != covenants)
        history.clear();
    // One record per minute of the clock: minutes the client skipped stay zero.
    const int64_t minute = static_cast<int64_t>(now.days) * 1440 + static_cast<int64_t>(now.hours) * 60 + now.minutes;
    if (minute < 0)
        return;
    // The index of a record is its minute since the clock's zero: day 1, 02:05 is 1440 + 120 + 5 =
    // 1565. With three records and minute 5, three more are added; 3 and 4 stay zero and 5 is
    // filled below.
    while (static_cast<int64_t>(history.size()) <= minute)
        history.push_back({std::vector<HistoryRecord>(static_cast<size_t>(covenants), HistoryRecord{})});

    HistorySnapshot& record = history[static_cast<size_t>(minute)];
    for (int32_t i = 0; i < covenants; ++i)
    {
        const CovenantBase* mirror = g_gameClient->getCovenantClient(i);
        HistoryRecord& values = record.covenants[static_cast<size_t>(i)];
        for (int32_t k = 0; k < HistoryComponents; ++k)
        {
            // A covenant without a mirror is recorded as 0 in each stat, and that 0 also counts
            // towards the lowest and highest values.
            const int32_t value = mirror ? mirror->stats.get(historyStats[static_cast<size_t>(k)]) : 0;
            values[static_cast<size_t>(k)] = value;
            // The range only widens here; it covers all covenants together, one pair for each
            // stat.
            if (value < historyLowest[static_cast<size_t>(k)])
                historyLowest[static_cast<size_t>(k)] = value;
            else if (value > historyHighest[static_cast<size_t>(k)])
                historyHighest[static_cast<size_t>(k)] = value;
        }
    }
    // Once the history has grown to the current minute, its size is the number of the next one:
    // after recording minute 5 the size is 6, so the next record is due at 6 minutes, 0 seconds.
    nextHistoryTime = TimeSpan::fromMinutesSeconds(static_cast<int32_t>(history.size()), 0.0f);
}

// readHistory takes the fields back in exactly this order, so the two must change together. An
// empty history is written with both counts 0.
void PlayerCovenantClient::writeHistory(BitStream& stream) const
{
    stream.writeInt(32, HistoryVersion);
    nextHistoryTime.write(stream);
    for (int32_t k = 0; k < HistoryComponents; ++k)
    {
        stream.writeInt(32, historyLowest[static_cast<size_t>(k)]);
        stream.writeInt(32, historyHighest[static_cast<size_t>(k)]);
    }
    stream.writeInt(32, static_cast<int32_t>(history.size()));
    stream.writeInt(32, history.empty() ? 0 : static_cast<int32_t>(history.front().covenants.size()));
    for (const HistorySnapshot& record : history)
        for (const HistoryRecord& values : record.covenants)
            for (int32_t value : values)
                stream.writeInt(32, value);
}

// Everything is read into locals and moved into the members at the end, so a failed read leaves
// the current history, range and next time as they were.
bool PlayerCovenantClient::readHistory(BitStream& stream)
{
    stream.readInt(32); // the version: every version so far has this shape
    TimeSpan next;
    next.read(stream);
    HistoryRecord lowest{};
    HistoryRecord highest{};
    for (int32_t k = 0; k < HistoryComponents; ++k)
    {
        lowest[static_cast<size_t>(k)] = stream.readInt(32);
        highest[static_cast<size_t>(k)] = stream.readInt(32);
    }
    // The product of the two counts is formed in 64 bits below, so large values from the file
    // cannot wrap round and pass as small ones.
    const int32_t records = stream.readInt(32);
    const int32_t covenants = stream.readInt(32);
    // The counts are checked against the bytes left before anything is sized.
    if (stream.hasFailed() || records < 0 || covenants < 0 || covenants > MaxCovenants ||
        !stream.fitsRemaining(static_cast<int64_t>(records) * covenants, HistoryComponents * 32))
    {
        // Counts that were read without trouble but make no sense fail the stream as well, so it
        // reports the same failure as one that ran short.
        stream.markFailed();
        return false;
    }
    std::vector<HistorySnapshot> read(static_cast<size_t>(records));
    for (HistorySnapshot& record : read)
    {
        record.covenants.resize(static_cast<size_t>(covenants));
        for (HistoryRecord& values : record.covenants)
            for (int32_t& value : values)
                value = stream.readInt(32);
    }
    if (stream.hasFailed())
        return false;
    nextHistoryTime = next;
    historyLowest = lowest;
    historyHighest = highest;
    history = std::move(read);
    return true;
}

bool PlayerCovenantClient::saveHistory(const std::string& characterName)
{
    const std::string file = historyFileName(characterName);
    // A name that leaves nothing between folder and extension is refused; otherwise all such
    // characters would share one history file.
    if (file == "chars/.his")
        return false;
    BitStream stream;
    writeHistory(stream);
    return saveStream(file, stream);
}

bool PlayerCovenantClient::loadHistory(const std::string& characterName)
{
    // Read under the same cleaned name it was saved under.
    const std::string file = historyFileName(characterName);
    BitStream stream;
    // A missing file also returns false, but leaves the history in memory untouched, while a
    // damaged one empties it below.
    if (file == "chars/.his" || !loadStream(file, stream))
        return false;
    if (!readHistory(stream))
    {
        logPrint(LogWarning, "%s is damaged; the covenant history starts empty\n", file.c_str());
        // These members belong together and are reset together. With the history empty,
        // recordHistory starts again on its next call in a started level, whatever the next time
        // says.
        history.clear();
        historyLowest.fill(0);
        historyHighest.fill(0);
        nextHistoryTime = TimeSpan();
        return false;
    }
    return true;
}
