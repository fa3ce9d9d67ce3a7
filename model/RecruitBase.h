// RecruitBase is the part of a recruit (a crew member a covenant hired: an NPC present in the world
// as an actor or stored away in crew quarters or a save) that the server's Recruit and the
// client's RecruitClient share and that saves store: what the NPC is, its stats, its inventory,
// the monster enhancements it carries, its skills and which of its definition's names it bears.
// Saves name every database reference, so a record survives a change of database order; a name
// that no longer resolves reads back as none (-1). Owned by its covenant or its mirror; main
// thread only.
#pragma once

#include "core/IntArray.h"
#include "definitions/Enumerations.h"
#include "model/InventoryBase.h"

#include <cstdint>
#include <memory>
#include <vector>

class BitStream;

class RecruitBase
{
public:
    // Beyond these a stored count is damaged: no recruit carries that many.
    static constexpr int32_t MaxEnhancements = 1024;
    static constexpr int32_t MaxSkills = 1024;
    // Beyond this a count of the network record is damaged: both forms of the stream's 32-bit
    // integer agree only below it.
    static constexpr int32_t MaxUploadedCount = 32768;

    RecruitBase() = default;
    virtual ~RecruitBase() = default;
    RecruitBase(const RecruitBase&) = delete;
    RecruitBase& operator=(const RecruitBase&) = delete;

    // The save form: definition, stats, inventory, enhancements, name index and skills, every
    // database reference by entry name ("" for none or one that does not resolve).
    virtual void write(BitStream& stream) const;
    // Reads the save form of that save version. References that no longer resolve become -1; the
    // rest of the record is read normally. False, with the stream failed, for a damaged count, a
    // damaged inventory block or a short stream.
    virtual bool read(int32_t saveVersion, BitStream& stream);

    // The network record, by entry ids: definition, stats, inventory, the entity number (only in
    // the record the server sends the player's client; null entityNumber for the client's upload,
    // which has none), the enhancement ids, the name index and the skill ids. Without an inventory
    // of its own the record's is read and dropped. False, with the stream failed, for a damaged
    // inventory, a count of MaxUploadedCount or more or one the rest of the stream cannot hold.
    bool readNetwork(BitStream& stream, int32_t* entityNumber);

    int32_t getSkillCount() const { return static_cast<int32_t>(skills.size()); }
    // The skill's entry id at that place; -1 outside the list.
    int32_t getSkill(int32_t index) const;

    // ---- The record, in declaration order ----
    IntArray stats{CharacterStat::Num};       // by CharacterStat, BaseStrength .. ItemDps
    std::unique_ptr<InventoryBase> inventory; // made by the derived class
    std::vector<int32_t> enhancements;        // MonsterEnhancement entry ids, -1 where unresolved
    std::vector<int32_t> skills;              // skill entry ids, -1 where unresolved
    int32_t definitionId = -1;                // the NPC's entry id; -1 none
    uint32_t nameIndex = 0;                   // the name it bears of its definition's name list
};
