// A KnownGateTable records which gates of the world a player has activated, separately for each
// world difficulty (0..7), since one character plays worlds of several difficulties. A player can
// travel by gate only to activated gates. Two kinds, fixed by the owner when it makes the table:
// - a level table: one entry per level with a gate, keyed by level index and the world's current
//   difficulty; it only makes sense inside one world;
// - a section table: per section, the chain of gate levels that runs north from the section's
//   first area, eight entries per gate (one per difficulty), keyed by their position; sections are
//   laid out alike in every world of the same definitions, so this table carries activations from
//   one world to the next.
// The tables travel in the character file (write/read) and from server to client (the flags
// alone). Built from the running world through g_worldServices. Owned by the player (server) or the
// player's mirror (client); main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class BitStream;

struct KnownGate
{
    int32_t levelIndex = -1; // the level with the gate
    int32_t ordinal = -1;    // the entry's position in a section table; -1 in a level table
    bool activated = false;  // the player activated this gate at this difficulty
    int32_t difficulty = 0;  // the WorldDifficultyLevel the entry stands for
};

class KnownGateTable
{
public:
    // Difficulties a section table keeps an entry for, per gate.
    static constexpr int32_t DifficultyCount = 8;
    // Beyond this a stored count is damaged: a world of the most levels has fewer entries.
    static constexpr int32_t MaxEntries = 65536;

    explicit KnownGateTable(bool sectionGates = false) : sectionGates(sectionGates) {}

    // Forgets every entry and that the table was built.
    void clear();
    // Forgets every entry; the table still counts as built.
    void deleteEntries();
    // The entries of the running world, every one not activated.
    void build();

    // The first entry of that level (or position) and difficulty; null when there is none.
    KnownGate* find(int32_t levelIndex, int32_t difficulty);
    KnownGate* findByOrdinal(int32_t ordinal, int32_t difficulty);
    // Sets the found entry's flag; without one, appends a new entry.
    void setActivated(int32_t levelIndex, int32_t difficulty, bool activated);
    void setActivatedByOrdinal(int32_t ordinal, int32_t difficulty, bool activated);
    // Copies the flags of the matching entries of the other table (by position and difficulty when
    // both are section tables, else by level and difficulty); adds nothing.
    void mergeFrom(const KnownGateTable& other);

    // The character file's form: the count, then each entry's level, difficulty and flag.
    void write(BitStream& stream) const;
    // Builds the table first when needed; a stored entry that matches nothing becomes an extra
    // entry. False, with the stream failed, for a damaged count or a short stream.
    bool read(BitStream& stream);
    // The network's form: one flag per entry in table order (in a message, inside a list element
    // that carries the count). Both sides build the same table from the same world.
    void writeActivated(BitStream& stream);
    // Flags beyond this table's entries are read and dropped. False, with the stream failed, for
    // a damaged count or a short stream.
    bool readActivated(BitStream& stream);

    bool isSectionTable() const { return sectionGates; }
    bool isBuilt() const { return built; }
    int32_t size() const { return static_cast<int32_t>(entries.size()); }
    const KnownGate& entry(int32_t index) const { return *entries[static_cast<size_t>(index)]; }

private:
    void buildLevelTable();
    void buildSectionTable();
    void append(int32_t levelIndex, int32_t ordinal, bool activated, int32_t difficulty);

    std::vector<std::unique_ptr<KnownGate>> entries; // in build order
    bool sectionGates = false;                       // a section table, else a level table
    bool built = false;                              // entries come from the current world
};
