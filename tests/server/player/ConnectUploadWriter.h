// The client's side of the Connect upload as the tests write it: the player covenant's block and
// the character block, new or returning, laid out field by field as the client's writers lay them
// out, so that the server's readers are tested against the layout rather than against themselves.
// Main thread only.
#pragma once

#include "core/BitStream.h"
#include "core/IntArray.h"
#include "core/WorldPosition.h"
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
// the character's inventory (none: one without places).
inline void writeCharacterBlock(BitStream& stream, const CharacterUpload& upload, bool withBonuses,
                                const InventoryBase* inventory = nullptr)
{
    const auto writeInventory = [&] {
        if (inventory)
            inventory->writeAll(stream, false);
        else
            Inventory().writeAll(stream, false);
    };
    stream.writeBool(upload.hasState);
    stream.writeString(upload.name);
    if (!upload.hasState)
    {
        stream.writeInt(32, upload.skillTree1);
        stream.writeInt(32, upload.skillTree2);
        stream.writeInt(32, upload.classIndex);
        stream.writeUInt(32, upload.characterId);
        writeInventory();
        if (withBonuses)
        {
            stream.writeInt(32, static_cast<int32_t>(upload.bonuses.size()));
            for (const auto& [stat, amount] : upload.bonuses)
            {
                stream.writeInt(32, stat);
                stream.writeInt(32, amount);
            }
        }
        for (bool choice : upload.challenges)
            stream.writeBool(choice);
        return;
    }
    stream.writeInt(32, upload.maxHealth);
    stream.writeInt(32, upload.health);
    stream.writeInt(32, upload.skillTree1);
    stream.writeInt(32, upload.skillTree2);
    stream.writeInt(32, upload.classIndex);
    stream.writeInt(32, upload.hullIndex);
    stream.writeUInt(32, upload.characterId);
    for (int32_t value : upload.stats)
        stream.writeInt(32, value);
    for (int32_t value : upload.funStats)
        stream.writeInt(32, value);
    writeInventory();
    for (int32_t slot = 0; slot < 10; ++slot)
        Quest().write(stream, false); // empty quest slots
    stream.writeBoolList(upload.flags);
    stream.writeBool(upload.gatesPresent);
    if (upload.gatesPresent)
    {
        for (int32_t gate = 0; gate < 2; ++gate)
        {
            stream.writeInt(32, -1);
            stream.writeFloat(0.0f);
            stream.writeFloat(0.0f);
        }
        stream.writeBoolList(upload.levelBits);
    }
    stream.writeInt(32, upload.worldSizeId);
    stream.writeUInt(32, upload.firstSeed);
    stream.writeUInt(32, upload.secondSeed);
    stream.writeBool(false); // another world; no gates carried over (CarryGatesToNextWorld off)
    stream.writeBool(upload.positionPresent);
    if (upload.positionPresent)
    {
        stream.writeInt(32, upload.position.zone);
        stream.writeFloat(upload.position.x);
        stream.writeFloat(upload.position.y);
    }
}
}
