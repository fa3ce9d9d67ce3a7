// The field list of the player's ServerData block, run by one template in both directions.
#include "model/PlayerServerRecord.h"

#include "core/BitStream.h"
#include "definitions/Enumerations.h"
#include "model/InventoryBase.h"
#include "model/KnownGateTable.h"
#include "model/QuestBase.h"

namespace
{
// Names for the flag argument that the writer hands to the stream. The reader takes the argument
// only to fit the shared field list and ignores it.
constexpr bool Flagged = true;
constexpr bool Plain = false;

// The writer and the reader of one field kind each: the layout below names the kind and the
// message flag of every field once.
struct PlayerServerRecordWriter
{
    BitStream& stream;
    // Values come in by non-const reference because the reader, called from the same list, assigns
    // to them.
    void i32(int32_t& value, bool flag) { stream.writeInt(32, value, flag); }
    void u32(uint32_t& value, bool flag) { stream.writeUInt(32, value, flag); }
    void f32(float& value, bool flag) { stream.writeFloat(value, flag); }
    void text(std::string& value, bool flag) { stream.writeString(value, flag); }
    void ints(std::vector<int32_t>& list, bool flag) { stream.writeIntList(list, flag); }
    void bools(std::vector<bool>& list, bool flag) { stream.writeBoolList(list, flag); }
    // Written part by part, while the reader leaves it to WorldPosition::read; both must keep the
    // same order and widths.
    void position(WorldPosition& value)
    {
        stream.writeInt(32, value.zone, Plain);
        stream.writeFloat(value.x, Plain);
        stream.writeFloat(value.y, Plain);
    }
    bool inventory(InventoryBase* items)
    {
        if (items)
            items->writeAll(stream, false);
        return items != nullptr;
    }
    bool quest(QuestBase* quest, bool&)
    {
        if (quest)
            quest->write(stream, false);
        return quest != nullptr;
    }
    // The gate block goes out even without a table, through a temporary one, because the reader
    // expects it before the fields that follow. This step therefore cannot stop the transfer.
    bool gates(KnownGateTable* table)
    {
        if (table)
            table->writeActivated(stream);
        else
            KnownGateTable().writeActivated(stream);
        return true;
    }
};

struct PlayerServerRecordReader
{
    BitStream& stream;
    void i32(int32_t& value, bool) { value = stream.readInt(32); }
    void u32(uint32_t& value, bool) { value = stream.readUInt(32); }
    void f32(float& value, bool) { value = stream.readFloat(); }
    void text(std::string& value, bool) { value = stream.readString(); }
    void ints(std::vector<int32_t>& list, bool) { stream.readIntList(list); }
    void bools(std::vector<bool>& list, bool) { stream.readBoolList(list, true); }
    void position(WorldPosition& value) { value.read(stream); }
    bool inventory(InventoryBase* items) { return items && items->readAll(stream, true, false, 0); }
    // The value from QuestBase::read is the reroll mark, not success. A damaged quest shows only
    // in the stream's failed state, which is why that decides the result.
    bool quest(QuestBase* quest, bool& rerolled)
    {
        if (!quest)
            return false;
        rerolled = quest->read(stream, true, false, 0);
        return !stream.hasFailed();
    }
    bool gates(KnownGateTable* table) { return table && table->readActivated(stream); }
};

// The order of these calls is the layout of the block. Nothing here tags a field, so one that is
// added, moved or dropped shifts everything after it, and both sides have to change together. The
// first false from an inventory, quest or gate step ends the transfer at once; the later fields
// are then not written or, on a read, keep their former values.
template <class Io>
bool playerServerRecordTransfer(Io& io, PlayerServerRecord& r)
{
    io.i32(r.entityNumber, Flagged);
    io.text(r.model, Flagged);
    io.i32(r.animation, Plain);
    io.i32(r.animationPriority, Plain);
    io.i32(r.loopMode, Plain);
    // PowerRising (the 13th) alone goes without the flag.
    for (int32_t i = 0; i < PlayerServerRecord::SheetCount; ++i)
        io.i32(r.sheet[static_cast<size_t>(i)], i != 12);
    io.position(r.playerGate);
    io.position(r.raidGate);
    // No count is sent for the skills, the sheet or funStats: the array sizes are part of the
    // layout, so changing one changes the block.
    for (int32_t& value : r.skills)
        io.i32(value, Flagged);
    io.u32(r.entityFlags, Plain);
    if (!io.inventory(r.inventory))
        return false;
    io.text(r.name, Flagged);
    io.ints(r.party, Plain);
    for (int32_t& value : r.funStats)
        io.i32(value, Flagged);
    io.u32(r.statusFlags, Plain);
    for (size_t slot = 0; slot < r.quests.size(); ++slot)
    {
        // Only a read sets this. On a write it stays false and is still stored below, so writing a
        // record clears the reroll marks of an earlier read.
        bool rerolled = false;
        if (!io.quest(r.quests[slot], rerolled))
            return false;
        r.questRerolled[slot] = rerolled;
    }
    if (!io.gates(r.knownGates))
        return false;
    io.i32(r.serverTarget, Plain);
    io.i32(r.tradeRequester, Flagged);
    io.i32(r.tradePartner, Flagged);
    io.i32(r.tradeRevision, Flagged);
    io.i32(r.partnerFinalizedRevision, Flagged);
    io.bools(r.discoveredLevels, Plain);
    io.bools(r.playerFlags, Flagged);
    io.i32(r.musicId, Plain);
    io.f32(r.musicIntensity, Plain);
    io.i32(r.petStance, Plain);
    io.i32(r.boundLevel, Plain);
    return true;
}
}

using enum CharacterStat::Value;
// Entry i names the stat behind sheet[i]: 12 is PowerRising, 37 Money and 69 TempCriticalHit, the
// first of the derived values. Reordering the list changes the meaning of the block's values, and
// moving PowerRising would also break the i != 12 test in the transfer.
const std::array<int16_t, PlayerServerRecord::SheetCount> PlayerServerRecord::sheetStats = {
    BaseStrength, BaseDexterity, BaseVitality, BaseIntelligence, BaseSpirit, BaseCaptain, Strength, Dexterity,
    Vitality, Intelligence, Spirit, Captain, PowerRising, Stamina, MaxStamina, Xp, XpNeeded, XpDebt, Attack,
    Defense, Block, Parry, Deflection, Evade, Dodge, Armor, Level, MinDamage, MaxDamage, AttackSpeed, SkillSpeed,
    AttributePointsLeft, SkillPointsLeft, Movement, Class, SkillTree1, SkillTree2, Money, Score, Lives,
    ResistancePhysical, ResistanceFire, ResistanceCold, ResistancePoison, ResistanceLightning, ResistanceMagic,
    SecretsFound, SpecificSecrets, ReputationLevel, ReputationPoints, ReputationPointsNeeded, ArmorPiercing,
    DisarmTrap, Perception, LockPicking, LightIntensity, ExtraMoney, ItemsChance, MagicChance, Hunger, Thrust,
    PowerLoad, MaxPowerLoad, Hull, Weight, Radar, ECM, ECCM, ItemDps,
    // The derived display values.
    TempCriticalHit, TempCrushingBlow, TempStunningBlow, TempDeepWounds, TempCriticalHeal, TempMagicCriticalHit,
    TempMagicCrushingBlow, TempHealthRegen, TempPowerRegen, TempArmorPlatingRegen, TempShieldsRegen};

void PlayerServerRecord::write(BitStream& stream)
{
    PlayerServerRecordWriter writer{stream};
    playerServerRecordTransfer(writer, *this);
}

bool PlayerServerRecord::read(BitStream& stream)
{
    PlayerServerRecordReader reader{stream};
    // The plain fields report no error of their own, so the stream is asked once at the end. A
    // missing inventory, quest or gate table stops the transfer without failing the stream;
    // markFailed makes both cases look alike to the caller.
    if (!playerServerRecordTransfer(reader, *this) || stream.hasFailed())
    {
        stream.markFailed();
        return false;
    }
    return true;
}
