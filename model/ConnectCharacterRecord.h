// The character part of the Connect message as one record with one layout: the client's local
// player fills it and writes it, the server's player reads it and checks it. A character that has
// played carries its state (whatever belongs to one world only travels when it comes back to that
// world); a new one carries its choices. The settings "UseNewCharSkillBonuses" and
// "CarryGatesToNextWorld" change the layout, so both sides pass them. The embedded shared streams
// (inventory, quests, known gates) are the objects of whichever side holds them.
// A value type; main thread only.
#pragma once

#include "core/IntArray.h"
#include "core/WorldPosition.h"
#include "definitions/Enumerations.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class BitStream;
class InventoryBase;
class KnownGateTable;
class QuestBase;

struct ConnectCharacterRecord
{
    // A returning character's stats travel as 160 values: its 158 and two more the server reads
    // and drops.
    static constexpr int32_t UploadedStatCount = 160;
    static constexpr int32_t QuestSlots = 10;
    static constexpr int32_t ChallengeCount = 16;
    // The player flags the 16 challenge choices of a new character stand for, in upload order.
    static constexpr std::array<int32_t, ChallengeCount> challengeFlags = {65, 66, 67, 69, 70, 71, 81, 82,
                                                                          72, 73, 74, 75, 76, 77, 78, 79};
    // Beyond this a new character's bonus count is damaged.
    static constexpr int32_t MaxBonusCount = 32767;

    bool hasState = false; // a character that has played, else a new one
    std::string name;
    // A returning character's health.
    int32_t maxHealth = 0;
    int32_t health = 0;
    int32_t skillTree1 = -1;
    int32_t skillTree2 = -1;
    int32_t classIndex = 0;
    int32_t hullIndex = -1; // a returning character's only
    uint32_t characterId = 0;
    IntArray stats{UploadedStatCount};
    IntArray funStats{CharacterFunStat::Count};
    InventoryBase* inventory = nullptr;         // the holder's; the network form
    std::array<QuestBase*, QuestSlots> quests{}; // the holder's; the network form
    std::vector<bool> flags;                     // PlayerFlags; a reader sizes it first
    bool gatesPresent = false;                   // the personal gates and levels follow
    WorldPosition playerGate;
    WorldPosition raidGate;
    std::vector<bool> levelBits;
    int32_t worldSizeId = 0; // the world the character last connected to
    uint32_t firstSeed = 0;
    uint32_t secondSeed = 0;
    bool sameWorld = false;                     // the gate activations and the party follow
    KnownGateTable* knownGates = nullptr;       // the level table (activations)
    KnownGateTable* knownGatesByName = nullptr; // the section table (activations)
    std::vector<int32_t> recruits;              // crew places of the party
    bool positionPresent = false;
    WorldPosition position;
    // A new character's spent points (stat id, ranks) and challenge choices.
    std::vector<std::pair<int32_t, int32_t>> bonuses;
    std::array<bool, ChallengeCount> challenges{};

    // The layout both ways. The inventory, the quests of a returning character and its gate tables
    // must be set where the layout reaches them (a write stops short, a read fails without them).
    // The read gives false, with the stream failed, for a short or damaged part.
    void write(BitStream& stream, bool withBonuses, bool carryGates);
    bool read(BitStream& stream, bool withBonuses, bool carryGates);
};
