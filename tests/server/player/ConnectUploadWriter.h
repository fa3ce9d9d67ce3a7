// The client's side of the Connect upload as the tests write it: the player covenant's block and
// the character block, new or returning, laid out field by field as the client's writers lay them
// out, so that the server's readers are tested against the layout rather than against themselves.
// Main thread only.
#pragma once

#include "core/BitStream.h"
#include "core/IntArray.h"
#include "core/WorldPosition.h"
#include "model/ConnectCharacterRecord.h"
#include "definitions/Enumerations.h"
#include "server/objects/Inventory.h"
#include "server/quests/Quest.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace connect_testing
{
// A crew member of the covenant block: its place and its record's fields.
struct MemberUpload
{
    int32_t slot = 0;
    int32_t definitionId = -1;
    int32_t level = 1;
    uint32_t nameSeed = 7;
};

struct CovenantUpload
{
    std::string name = "Crew";
    bool hasInventory = false;
    bool hasMembers = false;
    std::vector<MemberUpload> members;
    int32_t lifestoneHealth = 50;
    int32_t lifestoneMaxHealth = 40;
};

struct CharacterUpload
{
    bool hasState = false;
    std::string name = "Ann";
    int32_t skillTree1 = 1;
    int32_t skillTree2 = 2;
    int32_t classIndex = 0;
    uint32_t characterId = 1234;
    // A new character's spent points (written only when the server reads them) and choices.
    std::vector<std::pair<int32_t, int32_t>> bonuses;
    std::array<bool, 16> challenges{};
    // A returning character.
    int32_t maxHealth = 100;
    int32_t health = 100;
    int32_t hullIndex = -1;
    std::vector<int32_t> stats = std::vector<int32_t>(160, 0); // Level (86) 1 unless set
    std::vector<int32_t> funStats = std::vector<int32_t>(CharacterFunStat::Count, 0);
    std::vector<bool> flags = std::vector<bool>(83, false);
    bool gatesPresent = false;
    std::vector<bool> levelBits;
    int32_t worldSizeId = 0;
    uint32_t firstSeed = 0;
    uint32_t secondSeed = 0;
    bool positionPresent = false;
    WorldPosition position;

    CharacterUpload() { stats[86] = 1; }
};

inline void writeMember(BitStream& stream, const MemberUpload& member)
{
    stream.writeInt(32, member.slot);
    stream.writeInt(32, member.definitionId);
    IntArray stats(CharacterStat::Num);
    stats.set(CharacterStat::Level, member.level);
    stats.writeValues(stream);
    Inventory().writeAll(stream, false);
    stream.writeUInt(32, 0); // enhancement count
    stream.writeUInt(32, member.nameSeed);
    stream.writeUInt(32, 0); // skill count
}

inline void writeCovenantBlock(BitStream& stream, const CovenantUpload& upload)
{
    stream.writeString(upload.name);
    stream.writeBool(upload.hasInventory);
    if (upload.hasInventory)
        Inventory().writeAll(stream, false);
    stream.writeBool(upload.hasMembers);
    if (!upload.hasMembers)
        return;
    stream.writeInt(32, static_cast<int32_t>(upload.members.size()));
    for (const MemberUpload& member : upload.members)
        writeMember(stream, member);
    for (int32_t i = 0; i < 16; ++i)
        stream.writeInt(32, i == 10 ? 300 : 0); // Money 300
    stream.writeInt(32, upload.lifestoneHealth);
    stream.writeInt(32, upload.lifestoneMaxHealth);
}

// withBonuses: the server's UseNewCharSkillBonuses, under which a new character sends its points;
// the character's inventory (none: one without places). A returning character comes from another
// world with empty quest slots, without gates carried over (CarryGatesToNextWorld off).
inline void writeCharacterBlock(BitStream& stream, const CharacterUpload& upload, bool withBonuses,
                                const InventoryBase* inventory = nullptr)
{
    Inventory empty;
    std::array<Quest, 10> emptyQuests;
    ConnectCharacterRecord record;
    record.hasState = upload.hasState;
    record.name = upload.name;
    record.skillTree1 = upload.skillTree1;
    record.skillTree2 = upload.skillTree2;
    record.classIndex = upload.classIndex;
    record.characterId = upload.characterId;
    record.inventory = inventory ? const_cast<InventoryBase*>(inventory) : &empty;
    record.bonuses = upload.bonuses;
    record.challenges = upload.challenges;
    record.maxHealth = upload.maxHealth;
    record.health = upload.health;
    record.hullIndex = upload.hullIndex;
    for (size_t stat = 0; stat < upload.stats.size(); ++stat)
        record.stats.set(static_cast<int32_t>(stat), upload.stats[stat]);
    for (size_t stat = 0; stat < upload.funStats.size(); ++stat)
        record.funStats.set(static_cast<int32_t>(stat), upload.funStats[stat]);
    for (size_t slot = 0; slot < emptyQuests.size(); ++slot)
        record.quests[slot] = &emptyQuests[slot];
    record.flags = upload.flags;
    record.gatesPresent = upload.gatesPresent;
    record.levelBits = upload.levelBits;
    record.worldSizeId = upload.worldSizeId;
    record.firstSeed = upload.firstSeed;
    record.secondSeed = upload.secondSeed;
    record.positionPresent = upload.positionPresent;
    record.position = upload.position;
    record.write(stream, withBonuses, false);
}
}
