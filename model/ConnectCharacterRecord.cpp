// The field list of the Connect message's character part, run by one template in both directions.
#include "model/ConnectCharacterRecord.h"

#include "core/BitStream.h"
#include "model/InventoryBase.h"
#include "model/KnownGateTable.h"
#include "model/QuestBase.h"

namespace
{
// The writing half of transfer. Its method names and parameters match Reader's, so one field list
// compiles against both; the references are non-const because Reader assigns through them.
struct Writer
{
    BitStream& stream;
    static constexpr bool reading = false;
    void flag(bool& value) { stream.writeBool(value); }
    void i32(int32_t& value) { stream.writeInt(32, value); }
    void u32(uint32_t& value) { stream.writeUInt(32, value); }
    void text(std::string& value) { stream.writeString(value); }
    void values(IntArray& array) { array.writeValues(stream); }
    void bools(std::vector<bool>& list) { stream.writeBoolList(list); }
    void ints(std::vector<int32_t>& list) { stream.writeIntList(list); }
    void position(WorldPosition& value)
    {
        // Zone, x and y must go out in the order in which WorldPosition::read takes them back for
        // Reader.
        stream.writeInt(32, value.zone);
        stream.writeFloat(value.x);
        stream.writeFloat(value.y);
    }
    bool inventory(InventoryBase* items)
    {
        // A missing object writes nothing and gives false, which ends transfer at once; the fields
        // before it are already in the stream.
        if (items)
            items->writeAll(stream, false);
        return items != nullptr;
    }
    bool quest(QuestBase* quest)
    {
        if (quest)
            quest->write(stream, false);
        return quest != nullptr;
    }
    bool gates(KnownGateTable* table)
    {
        if (table)
            table->writeActivated(stream);
        return table != nullptr;
    }
    bool bonusCount(int32_t& count)
    {
        stream.writeInt(32, count);
        return true;
    }
};

// The reading half of transfer. Its bool results mean that the rest of the layout can no longer be
// read, so transfer stops there.
struct Reader
{
    BitStream& stream;
    static constexpr bool reading = true;
    void flag(bool& value) { value = stream.readBool(); }
    void i32(int32_t& value) { value = stream.readInt(32); }
    void u32(uint32_t& value) { value = stream.readUInt(32); }
    void text(std::string& value) { value = stream.readString(); }
    void values(IntArray& array) { array.readValues(stream); }
    // A list of a size the reader fixed keeps it (surplus stored flags dropped); an empty one takes
    // the stored count.
    void bools(std::vector<bool>& list) { stream.readBoolList(list, list.empty()); }
    void ints(std::vector<int32_t>& list) { stream.readIntList(list); }
    void position(WorldPosition& value) { value.read(stream); }
    bool inventory(InventoryBase* items) { return items && items->readAll(stream, true, false, 0); }
    bool quest(QuestBase* quest)
    {
        if (!quest)
            return false;
        // Whether the quest was made again from its seed matters to nobody here.
        quest->read(stream, true, false, 0);
        return !stream.hasFailed();
    }
    bool gates(KnownGateTable* table) { return table && table->readActivated(stream); }
    bool bonusCount(int32_t& count)
    {
        count = stream.readInt(32);
        // The count sizes a vector, so it is checked before anything is allocated. Each bonus is
        // two integers: a count of 3 needs room for at least 6 integers of the smallest stored
        // size.
        return !stream.hasFailed() && count >= 0 && count <= ConnectCharacterRecord::MaxBonusCount &&
               stream.fitsRemaining(count, 2 * stream.minIntBits());
    }
};

// The order of the io calls is the wire layout, so moving one changes the format for both sides.
// The branches test values that Reader has only just filled in, so each flag must come before the
// fields that depend on it.
template <class Io>
bool transfer(Io& io, ConnectCharacterRecord& r, bool withBonuses, bool carryGates)
{
    io.flag(r.hasState);
    io.text(r.name);
    if (!r.hasState)
    {
        io.i32(r.skillTree1);
        io.i32(r.skillTree2);
        io.i32(r.classIndex);
        io.u32(r.characterId);
        if (!io.inventory(r.inventory))
            return false;
        // Nothing in the stream tells whether the bonuses are there; if the two sides pass
        // different values, every field after this point is misread.
        if (withBonuses)
        {
            int32_t count = static_cast<int32_t>(r.bonuses.size());
            if (!io.bonusCount(count))
                return false;
            // Reader needs count empty pairs for the loop below to fill. Writer must skip this, or
            // it would zero the bonuses it is about to send.
            if constexpr (Io::reading)
                r.bonuses.assign(static_cast<size_t>(count), {0, 0});
            for (auto& [stat, amount] : r.bonuses)
            {
                io.i32(stat);
                io.i32(amount);
            }
        }
        // The array has a fixed size, so no count travels with it.
        for (bool& choice : r.challenges)
            io.flag(choice);
        return true;
    }
    io.i32(r.maxHealth);
    io.i32(r.health);
    io.i32(r.skillTree1);
    io.i32(r.skillTree2);
    io.i32(r.classIndex);
    io.i32(r.hullIndex);
    io.u32(r.characterId);
    io.values(r.stats);
    io.values(r.funStats);
    if (!io.inventory(r.inventory))
        return false;
    // Every slot travels in array order without a count or a marker, so a single null quest ends
    // the transfer in either direction.
    for (QuestBase* quest : r.quests)
        if (!io.quest(quest))
            return false;
    io.bools(r.flags);
    io.flag(r.gatesPresent);
    // When the flag is false, a read leaves both gates and levelBits as they were.
    if (r.gatesPresent)
    {
        io.position(r.playerGate);
        io.position(r.raidGate);
        io.bools(r.levelBits);
    }
    io.i32(r.worldSizeId);
    io.u32(r.firstSeed);
    io.u32(r.secondSeed);
    io.flag(r.sameWorld);
    // Back in the same world, both gate tables and the recruits travel. In another world only the
    // by-name table does, and only with carryGates.
    if (r.sameWorld)
    {
        if (!io.gates(r.knownGates) || !io.gates(r.knownGatesByName))
            return false;
        io.ints(r.recruits);
    }
    else if (carryGates && !io.gates(r.knownGatesByName))
        return false;
    io.flag(r.positionPresent);
    if (r.positionPresent)
        io.position(r.position);
    return true;
}
}

void ConnectCharacterRecord::write(BitStream& stream, bool withBonuses, bool carryGates)
{
    Writer writer{stream};
    transfer(writer, *this, withBonuses, carryGates);
}

bool ConnectCharacterRecord::read(BitStream& stream, bool withBonuses, bool carryGates)
{
    Reader reader{stream};
    // Plain field reads report nothing themselves, so the stream is asked once more at the end.
    if (!transfer(reader, *this, withBonuses, carryGates) || stream.hasFailed())
    {
        // Some failures are unknown to the stream, such as a bonus count of 40000 or a null
        // inventory; marking it lets later readers see them. The record may be partly filled by
        // then.
        stream.markFailed();
        return false;
    }
    return true;
}
