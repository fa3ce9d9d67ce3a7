// The player's own block of every ServerData, as one record with one layout: the server's player
// fills it and writes it, the client's local player reads it and applies it. Both directions run
// the same field list (PlayerServerRecord.cpp), so the two sides cannot drift apart. The embedded
// shared streams (inventory, quests, known gates) are the objects of whichever side holds them.
// A value type; main thread only.
#pragma once

#include "core/WorldPosition.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class BitStream;
class InventoryBase;
class KnownGateTable;
class QuestBase;

struct PlayerServerRecord
{
    // The character sheet: 80 values, kept by the client in the stats that sheetStats names. The
    // first 69 are the player's own stats; the last 11 are display values the server derives (the
    // percents and regenerations), kept in the Temp stats.
    static constexpr int32_t SheetCount = 80;
    static constexpr int32_t SheetStoredStats = 69;
    static constexpr int32_t SkillStatCount = 60;
    static constexpr int32_t FirstSkillStat = 12;
    static constexpr int32_t QuestSlots = 10;
    static constexpr int32_t FunStatCount = 44;
    static const std::array<int16_t, SheetCount> sheetStats;

    int32_t entityNumber = -1;
    std::string model;
    int32_t animation = 0;
    int32_t animationPriority = 0;
    int32_t loopMode = 0;
    std::array<int32_t, SheetCount> sheet{};
    WorldPosition playerGate;
    WorldPosition raidGate;
    std::array<int32_t, SkillStatCount> skills{}; // stats 12 to 71
    uint32_t entityFlags = 0;
    InventoryBase* inventory = nullptr; // the holder's; written or read in the network form
    std::string name;
    std::vector<int32_t> party; // entity numbers of the followers
    std::array<int32_t, FunStatCount> funStats{};
    uint32_t statusFlags = 0; // EntityState bits
    std::array<QuestBase*, QuestSlots> quests{};
    std::array<bool, QuestSlots> questRerolled{}; // read: the slot's quest was made anew
    KnownGateTable* knownGates = nullptr;         // activation flags only
    int32_t serverTarget = -1;
    int32_t tradeRequester = -1;
    int32_t tradePartner = -1;
    int32_t tradeRevision = 0;
    int32_t partnerFinalizedRevision = -1;
    std::vector<bool> discoveredLevels;
    std::vector<bool> playerFlags;
    int32_t musicId = -1;
    float musicIntensity = 0.0f;
    int32_t petStance = 0;
    int32_t boundLevel = -1;

    // The layout both ways. The holder's inventory and quests must be set (the write stops short
    // and the read fails without them); a missing gate table is written as an empty one. The read gives false, with
    // the stream failed, for a damaged block; the record may then hold part of it.
    void write(BitStream& stream);
    bool read(BitStream& stream);
};
