// The item record: one item's instance state in network messages and save files. The record holds
// only what the definition cannot give back (definition, seed, rolled modifiers and numbers, the
// running state); the reader rebuilds the item from its definition when its shape changed. The
// order and widths here are the protocol and the save format.
#include "model/ItemBase.h"

#include "core/BitStream.h"
#include "core/DeltaMessage.h"
#include "core/Log.h"
#include "core/PlatformSystem.h"
#include "definitions/GameSettings.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr const char* StreamBadItem = "Bad item, erroring out now to prevent character corruption later!";
// Fewest bits a modifier pair takes in any form: an empty name and a whole-number float.
constexpr int64_t MinPairBits = 8 + 17;

// The boarding state travels only on the network, and only between peers with expansion data.
bool carriesBoarding(bool byName)
{
    return !byName && g_platform && g_platform->expansionPresent();
}

DeltaMessage* streamRecordingMessage(BitStream& stream)
{
    return stream.isRecordingMessage() ? stream.getMessage() : nullptr;
}

DatabaseEntryId idOf(const DatabaseEntry* entry)
{
    return entry ? entry->id() : -1;
}
}

bool ItemRecord::read(BitStream& stream, bool byName, int32_t saveVersion)
{
    const bool fromSave = byName;
    definition = readEntryReference(stream, byName);
    seed = stream.readUInt(32);
    identified = stream.readBool();

    DeltaMessage* message = streamRecordingMessage(stream);
    const int32_t count = message ? message->readBeginElement() : stream.readInt(32);
    modifiers.clear();
    const bool countFits = count >= 0 && count <= MaxModifiers &&
                           (message || stream.fitsRemaining(count, MinPairBits));
    if (!countFits)
    {
        stream.markFailed();
        if (message)
            message->endChild();
        return false;
    }
    modifiers.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count && !stream.hasFailed(); ++i)
    {
        MagicModifierRoll roll;
        roll.entry = readEntryReference(stream, byName);
        roll.value = stream.readFloat();
        modifiers.push_back(roll);
    }
    if (message)
        message->endChild();

    armor = stream.readInt(32);
    defense = stream.readInt(32);
    powerLoad = !fromSave || saveVersion >= PowerLoadVersion ? stream.readInt(32) : 0;
    minDamage = stream.readInt(32);
    maxDamage = stream.readInt(32);
    stackCount = stream.readInt(32);
    archetype = readEntryReference(stream, byName);
    durability = stream.readInt(32);
    maxDurability = stream.readInt(32);
    permanentlyBroken = stream.readBool();
    if (!fromSave || saveVersion >= CrewHappinessVersion)
        crewHappiness = stream.readFloat();
    else
        crewHappiness = g_gameSettings ? g_gameSettings->crewHappinessStart : 0.0f;
    egoLevel = stream.readInt(32);
    hasBoarding = carriesBoarding(byName);
    boarding = hasBoarding && stream.readBool();
    return !stream.hasFailed();
}

void ItemBase::write(BitStream& stream, bool byName) const
{
    writeEntryReference(stream, idOf(entry), byName);
    stream.writeUInt(32, static_cast<uint32_t>(seed));
    stream.writeBool(byName ? identified : isIdentified());

    // The definition's own modifiers come first and come back with the definition; the record
    // carries the trailing, rolled ones. A negative setting compares as a huge count: all of them.
    // Modifiers added later (sockets, chips, gambles) can take an item past its rarity's count:
    // those go out as well, or the first rolled ones would be lost on the reading side.
    const uint32_t held = static_cast<uint32_t>(magicModifiers.size());
    const uint32_t rolled = g_gameSettings ? static_cast<uint32_t>(g_gameSettings->randomMagicModifierCount(rarity)) : 0u;
    // Up to the rolled count every held modifier goes out, whatever the definition holds, so its
    // list (slow to gather) is only looked at beyond that.
    const int32_t count =
        held <= rolled ? static_cast<int32_t>(held)
                       : std::max(static_cast<int32_t>(rolled),
                                  static_cast<int32_t>(held) - std::max(definitionModifierCount(), 0));
    DeltaMessage* message = streamRecordingMessage(stream);
    if (message)
        message->beginElement(count);
    else
        stream.writeInt(32, count);
    for (size_t i = magicModifiers.size() - static_cast<size_t>(count); i < magicModifiers.size(); ++i)
    {
        writeEntryReference(stream, idOf(magicModifiers[i].entry), byName);
        stream.writeFloat(magicModifiers[i].value);
    }
    if (message)
        message->endChild();

    stream.writeInt(32, armor);
    stream.writeInt(32, defense);
    stream.writeInt(32, powerLoad);
    stream.writeInt(32, minDamage[DamageType::Physical]);
    stream.writeInt(32, maxDamage[DamageType::Physical]);
    stream.writeInt(32, stackCount);
    writeEntryReference(stream, idOf(archetypeEntry), byName);
    stream.writeInt(32, durability);
    stream.writeInt(32, maxDurability);
    stream.writeBool(permanentlyBroken);
    stream.writeFloat(crewHappiness);
    stream.writeInt(32, egoLevel);
    if (carriesBoarding(byName))
        stream.writeBool(isBoarding());
}

bool ItemBase::read(BitStream& stream, bool byName, int32_t saveVersion, bool force)
{
    ItemRecord record;
    if (!record.read(stream, byName, saveVersion))
        return false;
    // An item whose definition is gone (or names no item) cannot be rebuilt; saving it again
    // would lose it for good. Credits on the ground are items of the money entry.
    const DatabaseEntryType kind = record.definition ? record.definition->getType() : DatabaseEntryType::Item;
    if (!record.definition || (kind != DatabaseEntryType::Item && kind != DatabaseEntryType::Money))
    {
        logPrint(LogError, "%s\n", StreamBadItem);
        return false;
    }

    if (force || getEntryId() != record.definition->id() || needsRebuild(record))
        rebuildFromStream(record);

    identified = record.identified;
    setStackCount(record.stackCount);
    setArchetype(record.archetype);
    if (byName && record.maxDurability == 0 && maxDurability >= 1)
    {
        durability = maxDurability;
    }
    else
    {
        durability = record.durability;
        maxDurability = record.maxDurability;
    }
    crewHappiness = record.crewHappiness;
    permanentlyBroken = record.permanentlyBroken;
    if (record.egoLevel != 0)
        egoLevel = record.egoLevel;
    if (byName && saveVersion < ItemRecord::PowerLoadVersion)
        powerLoad = statBonuses.get(CharacterStat::PowerLoad);
    if (record.hasBoarding)
        setBoarding(record.boarding);
    return true;
}

bool ItemBase::keepsExtraModifiers() const
{
    return isSpecialRarity(rarity) || itemType == ItemType::Food || someSetAttributes;
}

bool ItemBase::needsRebuild(const ItemRecord& record) const
{
    if (static_cast<uint32_t>(seed) != record.seed || armor != record.armor || defense != record.defense ||
        powerLoad != record.powerLoad || minDamage[DamageType::Physical] != record.minDamage ||
        maxDamage[DamageType::Physical] != record.maxDamage)
        return true;
    const size_t held = magicModifiers.size();
    const size_t read = record.modifiers.size();
    if (held < read)
        return true;
    // The record carries the rolled modifiers; the definition's own come back with the definition,
    // so they are not counted against it (else every such item would be rebuilt by every update).
    if (!keepsExtraModifiers())
    {
        const size_t own = std::min(held, static_cast<size_t>(std::max(definitionModifierCount(), 0)));
        if (held - own != read)
            return true;
    }
    for (size_t k = 0; k < read; ++k)
    {
        const MagicModifierRoll& mine = magicModifiers[held - read + k];
        const MagicModifierRoll& theirs = record.modifiers[k];
        if (mine.entry != theirs.entry || mine.value != theirs.value)
            return true;
    }
    return false;
}

void ItemBase::rebuildFromStream(const ItemRecord& record)
{
    resetToDefaults();
    seed = static_cast<int32_t>(record.seed);
    if (entry)
        setEntry(nullptr);
    setEntryById(record.definition ? record.definition->id() : -1);
    for (const MagicModifierRoll& roll : record.modifiers)
        addMagicModifier(roll.entry, roll.value, true);
    applyMagicModifiers();
    validate();
    armor = record.armor;
    defense = record.defense;
    minDamage[DamageType::Physical] = record.minDamage;
    maxDamage[DamageType::Physical] = record.maxDamage;
    powerLoad = record.powerLoad;
}

void ItemBase::copyFrom(const ItemBase& source)
{
    if (&source == this)
        return;
    BitStream scratch;
    source.write(scratch, false);
    scratch.rewind();
    read(scratch, false, 0, false);
    scratch.clear();
}
