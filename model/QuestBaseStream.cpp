// The quest record: one layout for the network (references as numbers) and the world and
// character saves (references as names, with rows that old saves lack skipped by version). Only
// the seed and the persistent state travel; a reader whose quest changed rolls the rest again.
// The record is read whole into a QuestStateRecord first, so a short or damaged one changes
// nothing.
#include "model/QuestBase.h"

#include "core/BitStream.h"
#include "core/Database.h"
#include "core/DeltaMessage.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"

namespace
{
// Null unless the stream is recording into a delta message. write and read use it to choose
// between a message element and a plain 32-bit count for the targets, so both must ask alike.
DeltaMessage* baseStreamRecordingMessage(BitStream& stream)
{
    return stream.isRecordingMessage() ? stream.getMessage() : nullptr;
}

DatabaseEntryId streamIdOf(const DatabaseEntry* entry)
{
    return entry ? entry->id() : -1;
}

// A quest definition reference: by id on the network, in saves by the name of a Quest entry.
const QuestDefinition* readQuestDefinition(BitStream& stream, bool isSave, const DatabaseEntry** entryOut)
{
    const DatabaseEntry* entry = nullptr;
    if (isSave)
    {
        const std::string name = stream.readString();
        // An empty name skips the lookup and a found entry of another type is dropped, so a save
        // can give a null entry here without this function failing the stream.
        DatabaseEntry* found =
            g_database && !name.empty() ? g_database->findEntry(name, "", DatabaseEntryType::Quest) : nullptr;
        entry = found && found->getType() == DatabaseEntryType::Quest ? found : nullptr;
    }
    else
        entry = readEntryReference(stream, false);
    // The entry is handed out even when no definition matches it, because QuestStateRecord keeps
    // it for initialize and ignores the returned definition. The parent quest does the reverse and
    // passes null.
    if (entryOut)
        *entryOut = entry;
    return g_gameSettings && entry ? g_gameSettings->findQuestDefinitionByEntry(entry) : nullptr;
}
}

// ---- writing ----

void QuestBase::write(BitStream& stream, bool isSave) const
{
    // The order and widths from here on are the format, and QuestStateRecord::read takes the same
    // fields in the same sequence. A field added to saves also needs a version check there, or
    // older saves are read out of step.
    stream.writeInt(32, level);
    stream.writeUInt(32, seed);
    stream.writeInt(32, progress);
    writeEntryReference(stream, streamIdOf(getDefinitionEntry()), isSave);
    startTime.write(stream);
    stream.writeInt(32, questId);
    stream.writeBool(failed);
    stream.writeInt(32, failReason);
    stream.writeBool(obsolete);
    stream.writeBool(completed);
    for (size_t slot = 0; slot < 3; ++slot)
    {
        stream.writeUInt(32, nameSeeds[slot]);
        stream.writeBool(nameIsMale[slot]);
    }
    stream.writeInt(32, originLevel);
    stream.writeInt(32, covenantIndex);
    stream.writeInt(32, secondCovenantIndex);
    if (isSave)
    {
        // In a save a flag goes ahead of the monster type, and a type without an entry counts as
        // absent. The network layout has no such flag and writes the reference even for a null
        // type.
        const bool present = monsterType && monsterType->getEntry();
        stream.writeBool(present);
        if (present)
            writeMonsterTypeReference(monsterType, stream, true);
    }
    else
        writeMonsterTypeReference(monsterType, stream, false);
    writeEntryReference(stream, streamIdOf(questItem), isSave);
    writeEntryReference(stream, streamIdOf(sellItem), isSave);

    DeltaMessage* message = baseStreamRecordingMessage(stream);
    const int32_t count = static_cast<int32_t>(targets.size());
    if (message)
        message->beginElement(count);
    else
        stream.writeInt(32, count);
    for (const QuestTarget& target : targets)
    {
        writeMonsterTypeReference(target.monsterType, stream, isSave);
        stream.writeInt(32, target.killed);
    }
    if (message)
        message->endChild();

    if (!isSave)
        stream.writeBool(waveFlag);
    writeEntryReference(stream, streamIdOf(parentDefinition ? parentDefinition->getEntry() : nullptr), isSave);
    writeEntryReference(stream, streamIdOf(parentSubjectEntry), isSave);
    stream.writeUInt(32, parentSubjectNameSeed);
    writeEntryReference(stream, streamIdOf(parentSubjectCovenant ? parentSubjectCovenant->getEntry() : nullptr), isSave);
    // Saves alone carry this value, so over the network the reader keeps its own.
    if (isSave)
        stream.writeBool(seen);
}

// ---- reading ----

bool QuestStateRecord::read(BitStream& stream, bool isSave, int32_t saveVersion)
{
    const bool network = !isSave;
    level = stream.readInt(32);
    seed = stream.readUInt(32);
    progress = stream.readInt(32);
    readQuestDefinition(stream, isSave, &definitionEntry);
    if (!startTime.read(stream))
        return false;
    questId = stream.readInt(32);
    failed = stream.readBool();
    failReason = stream.readInt(32);
    obsolete = stream.readBool();
    // When an old save lacks a field, its Read flag is false and applyRecord leaves the quest's
    // own value alone. The flag must be settled before the field, since reading a missing one
    // would shift all that follows.
    completedRead = network || saveVersion >= QuestBase::SaveVersionCompleted;
    if (completedRead)
        completed = stream.readBool();
    // The conditional binds last, so this is 3 for the network or a new enough save and 2
    // otherwise. With 2, slots 0 and 1 are read and the quest's slot 2 stays as it is.
    nameSlotsRead = network || saveVersion >= QuestBase::SaveVersionThirdName ? 3 : 2;
    for (size_t slot = 0; slot < static_cast<size_t>(nameSlotsRead); ++slot)
    {
        nameSeeds[slot] = stream.readUInt(32);
        nameIsMale[slot] = stream.readBool();
    }
    originLevel = stream.readInt(32);
    covenantIndex = stream.readInt(32);
    secondCovenantRead = network || saveVersion >= QuestBase::SaveVersionSecondCovenant;
    if (secondCovenantRead)
        secondCovenantIndex = stream.readInt(32);
    // The short circuit matters: on the network no flag is consumed, and a null type is still
    // applied and clears the quest's own. In a save a false flag means no reference follows, and
    // the quest keeps what initialize left.
    monsterTypeRead = network || stream.readBool();
    if (monsterTypeRead)
        monsterType = readMonsterTypeReference(stream, isSave);
    questItem = readEntryReference(stream, isSave);
    sellItem = readEntryReference(stream, isSave);

    DeltaMessage* message = baseStreamRecordingMessage(stream);
    const int32_t count = message ? message->readBeginElement() : stream.readInt(32);
    // A count is checked before it sizes anything: a damaged record must not allocate at will.
    if (stream.hasFailed() || count < 0 || count > QuestBase::MaxTargets)
    {
        // Marks the stream even when the bits were readable and only the count was out of range; 0
        // and MaxTargets themselves are accepted.
        stream.markFailed();
        return false;
    }
    targets.assign(static_cast<size_t>(count), QuestTarget{});
    for (QuestTarget& target : targets)
    {
        target.monsterType = readMonsterTypeReference(stream, isSave);
        target.killed = stream.readInt(32);
    }
    if (message)
        message->endChild();

    waveFlagRead = network;
    if (waveFlagRead)
        waveFlag = stream.readBool();
    parentRead = network || saveVersion >= QuestBase::SaveVersionParent;
    if (parentRead)
    {
        parentDefinition = readQuestDefinition(stream, isSave, nullptr);
        parentSubjectEntry = readEntryReference(stream, isSave);
        parentSubjectNameSeed = stream.readUInt(32);
        const DatabaseEntry* covenant = readEntryReference(stream, isSave);
        parentSubjectCovenant =
            g_gameSettings && covenant ? g_gameSettings->findCovenantDefinitionByEntry(covenant) : nullptr;
    }
    seenRead = isSave && saveVersion >= QuestBase::SaveVersionSeen;
    if (seenRead)
        seen = stream.readBool();
    return !stream.hasFailed();
}

// Returns true only when the quest was rolled again. False covers both a damaged record and an
// unchanged quest, so a caller that must tell them apart looks at the stream's failed state.
bool QuestBase::read(BitStream& stream, bool reroll, bool isSave, int32_t saveVersion)
{
    QuestStateRecord record;
    if (!record.read(stream, isSave, saveVersion))
    {
        stream.markFailed();
        return false;
    }
    bool changed = false;
    applyRecord(record, isSave, changed);
    if (!changed || !reroll)
        return false;
    // These three calls follow applyRecord because the roll needs the seed that was passed to
    // initialize there.
    rollFromSeed(false);
    start(true, nullptr, nullptr, 0, 0);
    setupFromDefinition(true);
    return true;
}

void QuestBase::applyRecord(const QuestStateRecord& record, bool /*isSave*/, bool& changed)
{
    questId = record.questId;
    // Assigned here and at most raised to true further down, so this call must come before the
    // targets are compared.
    changed = initialize(record.startTime, record.level, record.seed, record.definitionEntry, record.progress);
    // A progress that differs after initialize is stored here, and completion is worked out from
    // it. That result lasts only for saves without a completed flag; otherwise the stored flag
    // replaces it below.
    if (record.progress != progress)
    {
        progress = record.progress;
        if (isComplete(true))
            completed = true;
    }
    failed = record.failed;
    failReason = record.failReason;
    obsolete = record.obsolete;
    if (record.completedRead)
        completed = record.completed;
    for (int32_t slot = 0; slot < record.nameSlotsRead; ++slot)
    {
        setNameSeed(slot, record.nameSeeds[static_cast<size_t>(slot)]);
        nameIsMale[static_cast<size_t>(slot)] = record.nameIsMale[static_cast<size_t>(slot)];
    }
    setOriginLevel(record.originLevel);
    covenantIndex = record.covenantIndex;
    if (record.secondCovenantRead)
        secondCovenantIndex = record.secondCovenantIndex;
    if (record.monsterTypeRead)
        monsterType = record.monsterType;
    questItem = record.questItem;
    sellItem = record.sellItem;

    // With 2 targets here and 3 in the record, 3 blank ones replace the old and the quest counts
    // as changed. With equal lengths the targets stay, and so do their required counts, which are
    // not in the stream.
    if (record.targets.size() != targets.size())
    {
        targets.assign(record.targets.size(), QuestTarget{});
        changed = true;
    }
    for (size_t i = 0; i < targets.size(); ++i)
    {
        QuestTarget& target = targets[i];
        target.monsterType = record.targets[i].monsterType;
        target.killed = record.targets[i].killed;
        const int32_t rarity = target.monsterType ? target.monsterType->getRarity() : 0;
        // Only these two rarities override the target's own; with another monster type, or none,
        // the earlier value stays.
        if (rarity == MonsterRarity::Unique || rarity == MonsterRarity::Legend)
            target.rarity = rarity;
    }

    if (record.waveFlagRead)
        waveFlag = record.waveFlag;
    if (record.parentRead)
    {
        parentDefinition = record.parentDefinition;
        parentSubjectEntry = record.parentSubjectEntry;
        parentSubjectNameSeed = record.parentSubjectNameSeed;
        parentSubjectCovenant = record.parentSubjectCovenant;
    }
    if (record.seenRead)
        seen = record.seen;
}
