// The recruit's save record. Database references go by name, looked up again on reading; a name
// that finds nothing is no error: the recruit simply lost that skill or enhancement.
#include "model/RecruitBase.h"

#include "core/BitStream.h"
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "definitions/GameSettings.h"
#include "model/ItemBase.h"

#include <string>
#include <utility>

namespace
{
// Fewest bits a stored name takes: its terminating zero byte.
constexpr int64_t MinNameBits = 8;

// Takes a block for a recruit that has no inventory of its own, so that the record stays in step.
class DiscardedInventory : public InventoryBase
{
public:
    void setOwner(EntityBase* newOwner) override { owner = newOwner; }
    EntityBase* getOwner() const override { return owner; }
    ItemBase* createItem() override { return new ItemBase; }
    GameBase* getGame() const override { return nullptr; }

private:
    EntityBase* owner = nullptr;
};

void writeEntryName(BitStream& stream, int32_t id)
{
    const DatabaseEntry* entry = g_database && id >= 0 ? g_database->getEntryById(id) : nullptr;
    stream.writeString(entry ? entry->name() : std::string());
}

int32_t readEntryId(BitStream& stream)
{
    const std::string name = stream.readString();
    const DatabaseEntry* entry = g_database && !name.empty() ? g_database->findEntry(name) : nullptr;
    return entry ? entry->id() : -1;
}

void writeNames(BitStream& stream, const std::vector<int32_t>& ids)
{
    stream.writeUInt(32, static_cast<uint32_t>(ids.size()));
    for (int32_t id : ids)
        writeEntryName(stream, id);
}

bool readNames(BitStream& stream, std::vector<int32_t>& ids, int32_t cap)
{
    const uint32_t count = stream.readUInt(32);
    if (stream.hasFailed() || count > static_cast<uint32_t>(cap))
    {
        stream.markFailed();
        return false;
    }
    if (!stream.fitsRemaining(count, MinNameBits))
        return false;
    std::vector<int32_t> read(count);
    for (int32_t& id : read)
        id = readEntryId(stream);
    if (stream.hasFailed())
        return false;
    ids = std::move(read);
    return true;
}

// Reads a count of 32-bit ids and the ids; false for a count the network record may not carry.
bool readIdList(BitStream& stream, std::vector<int32_t>& out)
{
    const int32_t count = stream.readInt(32);
    if (stream.hasFailed() || count < 0 || count >= RecruitBase::MaxUploadedCount ||
        !stream.fitsRemaining(count, stream.minIntBits()))
    {
        stream.markFailed();
        return false;
    }
    out.resize(static_cast<size_t>(count));
    for (int32_t& id : out)
        id = stream.readInt(32);
    return !stream.hasFailed();
}
}

int32_t RecruitBase::getSkill(int32_t index) const
{
    return index >= 0 && index < getSkillCount() ? skills[static_cast<size_t>(index)] : -1;
}

void RecruitBase::write(BitStream& stream) const
{
    writeEntryName(stream, definitionId);
    stats.write(stream);
    if (inventory)
        inventory->writeAll(stream, true);
    else
        stream.writeInt(32, 0); // a block of no groups
    writeNames(stream, enhancements);
    stream.writeUInt(32, nameIndex);
    writeNames(stream, skills);
}

bool RecruitBase::read(int32_t saveVersion, BitStream& stream)
{
    const DatabaseEntry* definition = readEntryReference(stream, true);
    definitionId = definition ? definition->id() : -1;
    stats.read(stream);
    if (stream.hasFailed())
        return false;
    if (inventory)
    {
        if (!inventory->readAll(stream, false, true, saveVersion))
            return false;
    }
    else
    {
        DiscardedInventory discarded;
        if (!discarded.readAll(stream, false, true, saveVersion))
            return false;
    }
    if (!readNames(stream, enhancements, MaxEnhancements))
        return false;
    nameIndex = stream.readUInt(32);
    return readNames(stream, skills, MaxSkills) && !stream.hasFailed();
}

bool RecruitBase::readNetwork(BitStream& stream, int32_t* entityNumber)
{
    definitionId = stream.readInt(32);
    stats.readValues(stream);
    if (stream.hasFailed())
        return false;
    DiscardedInventory discarded;
    InventoryBase& items = inventory ? *inventory : discarded;
    if (!items.readAll(stream, true, false, 0))
    {
        stream.markFailed();
        return false;
    }
    if (entityNumber)
        *entityNumber = stream.readInt(32);
    if (!readIdList(stream, enhancements))
        return false;
    nameIndex = stream.readUInt(32);
    return readIdList(stream, skills);
}
