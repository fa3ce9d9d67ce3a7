// The faction reputations: how the factions of creatures regard each other and the players, from
// hate to love. The factions come from the database's Faction entries (their indices in the order
// of first mention) and the "FactionSystem" entry's thresholds; a kill lowers the opinion that the
// victim's faction, and those that like it, hold of the killer's. Both the factions and the NPCs'
// personal reputations are saved with the world. One object while the game rules are set up
// (g_factionSystem), listening to the Game's kills; main thread only.
#pragma once

#include "server/game/GameSystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BitStream;
class Entity;
class Sentient;

// How one faction regards another.
namespace Attitude
{
enum Value : int32_t
{
    Hate = 0,
    Dislike = 1,
    Neutral = 2,
    Like = 3,
    Love = 4,
};
}

// One faction's opinion of another, and whether it is at war with it.
struct FactionReputation
{
    int32_t faction = -1; // the other faction's index
    float value = 50.0f;
    bool atWar = false;
};

// A faction of the database: its opinions of particular others, and of every other one.
class Faction
{
public:
    // Its entry for the other faction; null when it holds none.
    FactionReputation* findEntry(int32_t other);
    const FactionReputation* findEntry(int32_t other) const;
    // Its entry's value; 100 for itself without an entry; else defaultReputation.
    float getReputation(int32_t other) const;
    // The entry's value, appended when missing.
    void setReputation(int32_t other, float value);
    // getReputation + amount, not clamped.
    void changeReputation(int32_t other, float amount);
    // The entry (made at 50 when missing) is at war.
    void setAtWar(int32_t other);

    std::string key;                             // its database entry's name
    std::string name;                            // "Name", shown to players
    int32_t index = -1;                          // its place in the list
    std::vector<FactionReputation> reputations;  // in the order first set
    bool canGoToWar = true;                      // "CanGoToWar"
    float defaultReputation = 50.0f;             // its opinion of the factions it holds no entry for
};

class FactionSystem : public GameSystem
{
public:
    // Reads the "FactionSystem" entry and the factions of the database.
    FactionSystem();
    ~FactionSystem() override;

    // ---- Reading the database.
    // The thresholds, the kill change and the player's and NPCs' faction names; nothing without
    // the entry.
    void load();
    // Every Faction entry in database order, with its opinions of the factions it lists.
    void loadFactions();
    // For a new world: every faction forgets its entries and takes the database's values again;
    // the indices stay.
    virtual void resetReputations();

    // ---- Factions by key and index (-1 is none).
    Faction* getOrAddFaction(const std::string& key);
    Faction* findFaction(const std::string& key) const;
    int32_t findFactionIndex(const std::string& key) const;
    Faction* getFaction(int32_t index) const;
    int32_t getFactionCount() const { return static_cast<int32_t>(factions.size()); }
    // "" for no faction.
    std::string getFactionName(int32_t index) const;
    std::string getFactionKey(int32_t index) const;

    // ---- Reputations and wars.
    // 50 when either is none.
    float getReputation(int32_t faction, int32_t other) const;
    // The faction type's faction (else its archetype's) towards the other's.
    float getMonsterTypeReputation(const class MonsterType* a, const class MonsterType* b) const;
    // The faction's opinion of the other, moved by the amount and held to 0..100.
    void changeReputationClamped(int32_t faction, int32_t other, float amount);
    // Both ways.
    void declareWar(int32_t a, int32_t b);
    void makePeace(int32_t a, int32_t b);
    // a's entry for b is at war (one direction).
    bool isAtWar(int32_t a, int32_t b) const;
    bool canBothGoToWar(int32_t a, int32_t b) const;

    // ---- Attitudes.
    // The band of a reputation: below each threshold in the order hate, dislike, like, love.
    int32_t attitudeFor(float value) const;
    // The creature's attitude to the other (covenants first, then the factions); neutral when
    // either is missing.
    virtual int32_t getAttitude(const Sentient* from, const Entity* to) const;

    // ---- The kill listener: the victim's faction, and those that like it better than the
    // killer's, think less of the killer's faction.
    void onKill(Entity* killer, Entity* victim, bool flag) override;

    // ---- The world save's faction block and NPC reputation block.
    void writeSave(BitStream& stream) const;
    // False when the stream ran out; factions the database lacks are read and dropped.
    bool readSave(BitStream& stream);
    void writeNpcReputations(BitStream& stream) const;
    bool readNpcReputations(BitStream& stream);

    // The "FactionSystem" values.
    float changePerKill = 0.0f;
    float maxHateReputation = 0.0f;
    float maxDislikeReputation = 0.0f;
    float minLikeReputation = 0.0f;
    float minLoveReputation = 0.0f;
    std::string playerFactionName;
    int32_t playerFactionIndex = -1;
    std::string npcFactionName;
    int32_t npcFactionIndex = -1;

private:
    // The creature's faction for attitudes: a player's is the players' faction.
    int32_t attitudeFaction(const Entity* entity) const;

    std::vector<std::unique_ptr<Faction>> factions; // by index
};

extern FactionSystem* g_factionSystem;
