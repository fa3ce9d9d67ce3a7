// The known-gate tables: built from the world's gates and sections, matched by level or by
// position, merged, and carried in character files and network state. Stored counts are checked
// before anything is sized, and a record is applied only once it was read whole.
#include "model/KnownGateTable.h"

#include "core/BitStream.h"
#include "core/DeltaMessage.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr int32_t North = 1; // NeighborDirection

DeltaMessage* knownGateTableRecordingMessage(BitStream& stream)
{
    return stream.isRecordingMessage() ? stream.getMessage() : nullptr;
}

bool knownGateTableRefuse(BitStream& stream)
{
    stream.markFailed();
    return false;
}
}

void KnownGateTable::clear()
{
    entries.clear();
    built = false;
}

void KnownGateTable::deleteEntries()
{
    entries.clear();
}

void KnownGateTable::append(int32_t levelIndex, int32_t ordinal, bool activated, int32_t difficulty)
{
    auto gate = std::make_unique<KnownGate>();
    gate->levelIndex = levelIndex;
    gate->ordinal = ordinal;
    gate->activated = activated;
    gate->difficulty = difficulty;
    entries.push_back(std::move(gate));
}

// ---- building ----

void KnownGateTable::build()
{
    clear();
    if (!g_worldServices)
        return;
    if (sectionGates)
        buildSectionTable();
    else
        buildLevelTable();
}

void KnownGateTable::buildLevelTable()
{
    const WorldServices& world = *g_worldServices;
    const int32_t difficulty = world.worldDifficultyLevel();
    const int32_t levelCount = world.getLevelCount();
    for (int32_t level = 0; level < levelCount; ++level)
    {
        if (!world.levelHasGate(level))
            continue;
        append(level, -1, false, difficulty);
        built = true;
    }
}

// Each section's chain climbs north from its first area, one gate level per area, for as long as
// the areas are the section's own. An area that several rectangles share has one gate for all of
// them, so the level north of its gate may lead back to an area the chain has passed: the chain
// ends at the first gate it would visit again.
void KnownGateTable::buildSectionTable()
{
    const WorldServices& world = *g_worldServices;
    const int32_t sectionCount = world.getSectionCount();
    int32_t ordinal = 0;
    std::vector<int32_t> chain;
    for (int32_t section = 0; section < sectionCount; ++section)
    {
        chain.clear();
        int32_t gate = world.getSectionGateLevel(section, -1);
        while (gate >= 0 && std::find(chain.begin(), chain.end(), gate) == chain.end())
        {
            chain.push_back(gate);
            for (int32_t difficulty = 0; difficulty < DifficultyCount; ++difficulty)
                append(gate, ordinal++, false, difficulty);
            built = true;
            const int32_t north = world.getNeighborLevel(gate, North);
            if (north < 0)
                break;
            gate = world.getSectionGateLevel(section, north);
        }
    }
}

// ---- look-ups ----

KnownGate* KnownGateTable::find(int32_t levelIndex, int32_t difficulty)
{
    for (const auto& gate : entries)
        if (gate->levelIndex == levelIndex && gate->difficulty == difficulty)
            return gate.get();
    return nullptr;
}

KnownGate* KnownGateTable::findByOrdinal(int32_t ordinal, int32_t difficulty)
{
    for (const auto& gate : entries)
        if (gate->ordinal == ordinal && gate->difficulty == difficulty)
            return gate.get();
    return nullptr;
}

void KnownGateTable::setActivated(int32_t levelIndex, int32_t difficulty, bool activated)
{
    if (KnownGate* gate = find(levelIndex, difficulty))
        gate->activated = activated;
    else
        append(levelIndex, -1, activated, difficulty);
}

void KnownGateTable::setActivatedByOrdinal(int32_t ordinal, int32_t difficulty, bool activated)
{
    if (KnownGate* gate = findByOrdinal(ordinal, difficulty))
        gate->activated = activated;
    else
        append(-1, ordinal, activated, difficulty);
}

void KnownGateTable::mergeFrom(const KnownGateTable& other)
{
    if (&other == this)
        return;
    if (!built)
        build();
    const bool byPosition = sectionGates && other.sectionGates;
    for (const auto& theirs : other.entries)
    {
        KnownGate* mine = byPosition ? findByOrdinal(theirs->ordinal, theirs->difficulty)
                                     : find(theirs->levelIndex, theirs->difficulty);
        if (mine)
            mine->activated = theirs->activated;
    }
}

// ---- the character file's form ----

void KnownGateTable::write(BitStream& stream) const
{
    stream.writeInt(32, size());
    for (const auto& gate : entries)
    {
        stream.writeInt(32, gate->levelIndex);
        stream.writeInt(32, gate->difficulty);
        stream.writeBool(gate->activated);
    }
}

bool KnownGateTable::read(BitStream& stream)
{
    if (!built)
        build();
    const int32_t count = stream.readInt(32);
    if (stream.hasFailed() || count < 0 || count > MaxEntries)
        return knownGateTableRefuse(stream);
    const int64_t entryBits = 2 * int64_t{stream.minIntBits()} + stream.minBoolBits();
    if (!knownGateTableRecordingMessage(stream) && !stream.fitsRemaining(count, entryBits))
        return false;

    std::vector<KnownGate> stored(static_cast<size_t>(count));
    for (KnownGate& gate : stored)
    {
        gate.levelIndex = stream.readInt(32);
        gate.difficulty = stream.readInt(32);
        gate.activated = stream.readBool();
    }
    if (stream.hasFailed())
        return false;

    // A section table keys its entries by position: the same position in another world is the
    // same gate of the same section. Keys are unique in a table, and a record written from a
    // table built like this one holds them in the same order, so the entry at the same place is
    // tried before the search.
    for (size_t i = 0; i < stored.size(); ++i)
    {
        const KnownGate& gate = stored[i];
        const int32_t ordinal = static_cast<int32_t>(i);
        KnownGate* here = i < entries.size() ? entries[i].get() : nullptr;
        const bool samePlace = here && here->difficulty == gate.difficulty &&
                               (sectionGates ? here->ordinal == ordinal : here->levelIndex == gate.levelIndex);
        if (samePlace)
            here->activated = gate.activated;
        else if (sectionGates)
            setActivatedByOrdinal(ordinal, gate.difficulty, gate.activated);
        else
            setActivated(gate.levelIndex, gate.difficulty, gate.activated);
    }
    return true;
}

// ---- the network's form ----

void KnownGateTable::writeActivated(BitStream& stream)
{
    if (!built)
        build();
    DeltaMessage* message = knownGateTableRecordingMessage(stream);
    if (message)
        message->beginElement(size());
    for (const auto& gate : entries)
        stream.writeBool(gate->activated);
    if (message)
        message->endChild();
}

bool KnownGateTable::readActivated(BitStream& stream)
{
    if (!built)
        build();
    DeltaMessage* message = knownGateTableRecordingMessage(stream);
    const int32_t count = message ? message->readBeginElement() : size();
    const bool countFits = !stream.hasFailed() && count >= 0 && count <= MaxEntries &&
                           (message || stream.fitsRemaining(count, stream.minBoolBits()));
    if (!countFits)
    {
        if (message)
            message->endChild();
        return knownGateTableRefuse(stream);
    }
    std::vector<bool> flags(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        flags[static_cast<size_t>(i)] = stream.readBool();
    if (message)
        message->endChild();
    if (stream.hasFailed())
        return false;
    const size_t shared = std::min(flags.size(), entries.size());
    for (size_t i = 0; i < shared; ++i)
        entries[i]->activated = flags[i];
    return true;
}
