// The quest save record: what a master quest adds to the shared quest record inside the world
// file. Participants are written as the entity numbers the world file stores them under and found
// again once the file's entities exist; what the content re-establishes by itself is not saved.
#include "server/quests/Quest.h"

#include "core/BitStream.h"
#include "core/Database.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"

#include <memory>

namespace
{
// Fields added over the versions, read only from files at least this new.
constexpr int32_t TargetKilledVersion = 112;
constexpr int32_t EventTimerVersion = 117;
// The most victims or quest entities one record may hold; the world holds far fewer entities.
constexpr int32_t MaxSavedEntries = 4000;
// The fewest bits one 32-bit int takes in the stream's encoding (flag and 16 bits).
constexpr int64_t MinIntBits = 17;

int32_t saveIdOf(const Entity* entity)
{
    return entity && entity->isSaved() ? entity->entityNumber : -1;
}

int32_t saveIdOf(const SafePointer& reference)
{
    return saveIdOf(reference.getAs<Entity>());
}

// The recruit is carried by its quest: its type by name, then the actor's own save record.
void writeRecruitRecord(const Actor& actor, BitStream& stream)
{
    stream.writeEntryName(actor.getEntry());
    actor.writeSave(stream);
}

// The recruit made again from its record; null, with the stream failed, when its type is unknown
// (the record has no length and cannot be passed over).
Actor* readRecruitRecord(int32_t version, BitStream& stream)
{
    const std::string name = stream.readString();
    const DatabaseEntry* entry = g_database && !name.empty() ? g_database->findEntry(name) : nullptr;
    const MonsterType* type =
        entry && g_gameSettings ? g_gameSettings->findMonsterTypeByEntryId(entry->id()) : nullptr;
    if (stream.hasFailed() || !type)
    {
        stream.markFailed();
        return nullptr;
    }
    auto actor = std::make_unique<Actor>();
    actor->initFromDefinition(type, 1, true);
    actor->readSave(version, stream);
    if (stream.hasFailed())
        return nullptr;
    return actor.release();
}

// A count read from the file, bounded by what is left of it and by the list limit.
bool readBoundedCount(BitStream& stream, int32_t& count, int64_t bitsEach)
{
    count = stream.readInt(32);
    if (stream.hasFailed() || count < 0 || count > MaxSavedEntries || !stream.fitsRemaining(count, bitsEach))
    {
        stream.markFailed();
        return false;
    }
    return true;
}
}

void Quest::writeSave(BitStream& stream) const
{
    write(stream, true);
    if (questType == QuestType::Recruit && !failed)
    {
        const auto* recruit = primaryEntity.getAs<Actor>();
        stream.writeBool(recruit != nullptr);
        if (recruit)
            writeRecruitRecord(*recruit, stream);
    }
    stream.writeInt(32, success);
    stream.writeFloat(effectMult);
    if (questType == QuestType::Plague)
    {
        int32_t count = 0;
        for (const VictimRecord& victim : victims)
            if (victim.sentient.getAs<Entity>())
                ++count;
        stream.writeInt(32, count);
        for (const VictimRecord& victim : victims)
        {
            if (!victim.sentient.getAs<Entity>())
                continue;
            stream.writeInt(32, victim.covenantIndex);
            stream.writeInt(32, victim.key);
        }
    }
    if (questType == QuestType::TownAttack)
    {
        stream.writeInt(32, townAttackPosition.zone);
        stream.writeFloat(townAttackPosition.x);
        stream.writeFloat(townAttackPosition.y);
        stream.writeFloat(getPrimaryHealthFraction());
    }
    stream.writeBool(hasParentQuest);
    stream.writeBool(spawnPending);
    stream.writeBool(goalQuestionOpen);
    stream.writeInt(32, groupState);
    stream.writeBool(isHidden);
    stream.writeBool(targetKilled);
    stream.writeInt(32, wavesLeft);
    stream.writeFloat(waveTimer);
    for (const SafePointer* reference : {&primaryEntity, &secondaryEntity, &thirdEntity, &questObject, &focusObject})
        stream.writeInt(32, saveIdOf(*reference));
    for (const SafePointer& entity : questEntities)
        if (const int32_t id = saveIdOf(entity); id != -1)
            stream.writeInt(32, id);
    stream.writeInt(32, -1);
    eventTimer.write(stream);
}

bool Quest::readSave(BitStream& stream, int32_t version)
{
    Game* g = game();
    QuestBase::read(stream, false, true, version);
    if (stream.hasFailed() || !g)
        return false;
    if (questType == QuestType::Recruit && !failed && stream.readBool())
    {
        Actor* recruit = readRecruitRecord(version, stream);
        if (!recruit)
            return false;
        primaryEntity.assign(recruit);
    }
    success = stream.readInt(32);
    effectMult = stream.readFloat();
    if (questType == QuestType::Plague)
    {
        int32_t count = 0;
        if (!readBoundedCount(stream, count, 2 * MinIntBits))
            return false;
        victims.assign(static_cast<size_t>(count), VictimRecord());
        for (VictimRecord& victim : victims)
        {
            victim.covenantIndex = stream.readInt(32);
            victim.key = stream.readInt(32);
        }
        victimsNeedResolving = true;
    }
    if (questType == QuestType::TownAttack)
    {
        townAttackPosition.zone = stream.readInt(32);
        townAttackPosition.x = stream.readFloat();
        townAttackPosition.y = stream.readFloat();
        townAttackPosition.wraps = true;
        townAttackHealthMult = stream.readFloat();
    }
    hasParentQuest = stream.readBool();
    spawnPending = stream.readBool();
    goalQuestionOpen = stream.readBool();
    groupState = stream.readInt(32);
    isHidden = stream.readBool();
    if (version >= TargetKilledVersion)
        targetKilled = stream.readBool();
    wavesLeft = stream.readInt(32);
    waveTimer = stream.readFloat();
    for (SafePointer* reference : {&primaryEntity, &secondaryEntity, &thirdEntity, &questObject, &focusObject})
    {
        // A recruit read with the record is the primary entity already; its saved id is -1.
        if (reference == &primaryEntity && primaryEntity.getAs<Entity>())
        {
            stream.readInt(32);
            continue;
        }
        g->readEntityReference(stream, *reference);
    }
    // The list ends at -1; a list longer than any world could hold is a damaged record.
    for (int32_t read = 0;; ++read)
    {
        const int32_t id = stream.readInt(32);
        if (stream.hasFailed() || read > MaxSavedEntries)
        {
            stream.markFailed();
            return false;
        }
        if (id == -1)
            break;
        if (Entity* entity = g->findEntityBySaveId(id))
            addQuestEntity(entity);
    }
    if (stream.hasFailed())
        return false;

    rollFromSeed(false);
    populate(true, nullptr, nullptr, nullptr, 0);
    setupFromDefinition(true);
    if (questType == QuestType::Recruit)
        placeRecruit();
    if (version >= EventTimerVersion)
        eventTimer.read(stream);
    return !stream.hasFailed();
}
