// The persistent world registry: what outlives one sector of a named persistent world. It keeps
// the hardcore characters that died there (fallen heroes, whose items later quests give back),
// the memory of every race (PersistentRace) and how often the "PersistentQuest" quests were
// created and escalated, and lives in chars/<world name>.pwl (PersistentWorldFile.cpp). One
// object for the life of the program (g_persistentWorld), made at start-up and deleted at
// shutdown; main thread only. Without the expansion data everything but creation, clearing,
// loading and the fallen-hero store answers neutrally. The bodies are split by topic:
// PersistentWorld.cpp (choice, fallen heroes, quest records), PersistentWorldFile.cpp (the file),
// PersistentRaces.cpp (race memory and the covenant picks).
#pragma once

#include "definitions/CovenantDefinition.h"
#include "server/player/PersistentCharacter.h"
#include "server/player/PersistentRace.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class BitStream;
class Covenant;
class DatabaseEntry;
class Entity;
class ItemBase;
class MonsterType;
class Player;
class Quest;
class Sentient;

// How often the Game created quests of one "PersistentQuest" entry and how often they escalated.
struct PersistentQuestRecord
{
    const DatabaseEntry* entry = nullptr; // the Quest entry; null when no entry has the name
    int32_t timesCreated = 0;
    int32_t timesEscalated = 0;
};

class PersistentWorld
{
public:
    // The newest file version written and the first versions with race and quest sections and
    // with the unlock fields of race records.
    static constexpr int32_t FileVersion = 150;
    static constexpr int32_t RaceSectionVersion = 137;
    static constexpr int32_t UnlockFieldsVersion = 150;
    // Ceilings of the counts a file may hold; a larger count marks the file damaged.
    static constexpr int32_t MaxCharacters = 10000;
    static constexpr int32_t MaxRaces = 256;
    static constexpr int32_t MaxRelations = 256;
    static constexpr int32_t MaxQuests = 4096;
    // Fallen heroes kept per world; the oldest go first beyond it.
    static constexpr int32_t MaxFallenHeroes = 1000;
    // The longest world name kept.
    static constexpr size_t MaxNameLength = 64;

    PersistentWorld();
    virtual ~PersistentWorld();
    PersistentWorld(const PersistentWorld&) = delete;
    PersistentWorld& operator=(const PersistentWorld&) = delete;

    // ---- Lifetime: the start-up makes the one registry, the shutdown drops it without saving.
    static void create();
    static void destroy();
    // Deletes the fallen heroes and race records and rebuilds the quest records with zero counts.
    void clear();
    void clearCharacters();

    // ---- Choice, load and save. select is the choice of the world for the game about to start
    // (a new game's "PersistentWorldName", or the name a world file stores); the old world is
    // saved first. load reads chars/<name>.pwl into a cleared registry, save writes it through
    // the safe replace; neither does anything in adventure mode.
    virtual void select(const std::string& name) { chooseWorld(name); }
    void chooseWorld(const std::string& name);
    virtual void load();
    virtual void save();
    // The name of the selected world, which the world file stores and the clients are sent;
    // empty before one is chosen.
    virtual const std::string& getName() const { return worldName; }
    // chars/<name>.pwl, or chars/global.pwl without the expansion data.
    std::string getFileName() const;
    // The name a world may take as a file name: letters, digits, blank, "_" and "-", at most
    // MaxNameLength characters.
    static std::string cleanWorldName(const std::string& name);

    // ---- The file's sections (PersistentWorldFile.cpp), open to tools, the fuzz target and the
    // benchmark. read fills a cleared registry and is false for a damaged or newer file; the
    // registry is then cleared again.
    void write(BitStream& stream) const;
    bool read(BitStream& stream);
    // What a failed read met: set by read, for its log line.
    bool lastReadWasNewer() const { return readNewer; }

    // ---- Fallen heroes.
    // A player died, killed by the entity (none: no killer): a hardcore character is stored.
    virtual void recordDeath(const Player* player, const Entity* killer);
    void addFallenHero(const Sentient* dying, const Entity* killer);
    // A random stored character whose area level lies in [minimum, maximum] and who holds an item;
    // -1 when none does.
    int32_t pickFallenHero(int32_t minimum, int32_t maximum) const;
    std::string getFallenHeroName(int32_t index) const;
    const MonsterType* getFallenHeroKillerType(int32_t index) const;
    // Up to count distinct random items of the character; with take they leave it (the caller
    // owns them), without they are only looked at.
    void takeFallenHeroItems(int32_t count, bool take, std::vector<ItemBase*>& out, int32_t index);
    int32_t getFallenHeroCount() const { return static_cast<int32_t>(characters.size()); }
    const PersistentCharacter* getFallenHero(int32_t index) const;
    // Appends a record as it is (the file reader and tests); the oldest beyond the cap go.
    void appendFallenHero(std::unique_ptr<PersistentCharacter> character);

    // ---- Quest records.
    PersistentQuestRecord* findQuestRecord(const DatabaseEntry* entry);
    const std::vector<PersistentQuestRecord>& getQuestRecords() const { return quests; }
    // The Game registered a quest of the entry.
    void onQuestCreated(const DatabaseEntry* entry);
    // Quests that escalated more often than they were made weigh more in the Game's random quest
    // and event choice.
    void applyQuestEscalation();

    // ---- Race memory (PersistentRaces.cpp).
    // The record of a covenant definition; null for an index outside the definitions or, without
    // create, for one not yet recorded.
    PersistentRace* getRace(int32_t definitionIndex, bool create);
    const PersistentRace* findRace(int32_t definitionIndex) const;
    int32_t getRaceCount() const { return static_cast<int32_t>(races.size()); }
    float randomEffect() const;
    void recordRelationChange(int32_t covenantIndex, int32_t otherIndex, float change);
    // b's memory about a, with a fresh random effect.
    float getRaceRelation(int32_t a, int32_t b) const;
    float getCovenantRelation(int32_t i, int32_t j) const;
    // What earlier worlds add to the relation of the first race toward the second: the second as
    // remembered by the first.
    float getRaceRelationAdjustment(const CovenantDefinition& from, const CovenantDefinition& to) const;
    void onCovenantAppeared(const Covenant& covenant, bool atCreation);
    void onCovenantEliminated(const Covenant& covenant);
    void onSectorWon(const Covenant& covenant, int32_t victoryKind);
    virtual void onQuestEscalated(const Quest* parent);
    float getUnrestFactor(const Covenant& covenant) const;
    // The record of a definition's earlier worlds: its appearances (first) and unrest (second);
    // false without one. The Game's unrest weight is (second + 5) / (first + 5).
    bool getCovenantRecord(const CovenantDefinition& definition, int32_t& first, int32_t& second) const;
    bool canRaceStart(const CovenantDefinition& definition) const;
    bool allowsCovenantStart(const CovenantDefinition& definition) const { return canRaceStart(definition); }
    // A new covenant's starting strength as a multiple (at least 1) of its own, from the win
    // points of the races in the Game's list.
    float getStrengthRatio(const std::vector<Covenant*>& covenants, const Covenant& covenant) const;
    // The covenants the registry proposes as a new world's win bonuses, from the Game's list;
    // null (or none) makes the Game choose by itself or go without.
    virtual Covenant* chooseKeepAliveCovenant(const std::vector<Covenant*>& covenants) const;
    virtual Covenant* chooseDestroyCovenant(const std::vector<Covenant*>& covenants) const;
    virtual std::pair<Covenant*, Covenant*> chooseAlliancePair(const std::vector<Covenant*>& covenants) const;
    virtual std::pair<Covenant*, Covenant*> chooseWarPair(const std::vector<Covenant*>& covenants) const;

protected:
    std::string worldName;                                   // the selected world; empty when none
    std::vector<std::unique_ptr<PersistentCharacter>> characters; // fallen heroes, oldest first
    std::vector<PersistentRace> races;                       // by covenant definition index
    std::vector<PersistentQuestRecord> quests;               // one per "PersistentQuest" value

private:
    // Which pair picks skip: the index of the players' covenant in the Game's list; -1 when none.
    static int32_t playerCovenantIndex(const std::vector<Covenant*>& covenants);
    std::pair<Covenant*, Covenant*> pickPair(const std::vector<Covenant*>& covenants, bool alliance) const;
    bool readNewer = false;
    std::string refusedFile; // a newer file met by load, never written over
};

// Whether the expansion data is present, on which most of the registry depends.
bool persistentWorldActive();

extern PersistentWorld* g_persistentWorld;
