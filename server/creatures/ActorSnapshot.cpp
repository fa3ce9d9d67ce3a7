// The snapshot a quest keeps of a monster it will make later, and the actor made again from it.
#include "server/creatures/Actor.h"

#include "core/BitStream.h"
#include "core/Database.h"
#include "core/Log.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterType.h"
#include "definitions/SkillDefinition.h"
#include "server/creatures/Skill.h"
#include "server/creatures/SkillList.h"
#include "server/creatures/StatusEffect.h"
#include "server/objects/Inventory.h"

#include <string>
#include <vector>

namespace
{
// Beyond these a snapshot is damaged.
constexpr int32_t MaxSnapshotEnhancements = 1024;
constexpr int32_t MaxSnapshotSkills = 1024;

bool isMonsterEnhancement(const DatabaseEntry* entry)
{
    return entry && entry->getType() == DatabaseEntryType::MonsterEnhancement;
}
}

void Actor::writeSnapshot(const Actor& actor, BitStream& stream)
{
    const DatabaseEntry* entry = actor.monsterType ? actor.monsterType->getEntry() : nullptr;
    stream.writeString(entry ? entry->name() : std::string());
    stream.writeInt(32, actor.getStat(CharacterStat::Level));
    stream.writeInt(32, actor.rarity);
    std::vector<const DatabaseEntry*> enhancements;
    for (const auto& effect : actor.getStatusEffectList())
        if (effect && !effect->ended && isMonsterEnhancement(effect->getEntry()))
            enhancements.push_back(effect->getEntry());
    stream.writeInt(32, static_cast<int32_t>(enhancements.size()));
    for (const DatabaseEntry* enhancement : enhancements)
        stream.writeString(enhancement->name());
    stream.writeUInt(32, static_cast<uint32_t>(actor.nameSeed));
    actor.getItems().writeAll(stream, true);
    const auto& skills = actor.getSkills().getSkills();
    stream.writeInt(32, static_cast<int32_t>(skills.size()));
    for (const auto& skill : skills)
        stream.writeString(skill && skill->definition ? skill->definition->getEntryName() : std::string());
}

bool Actor::readSnapshot(Actor& actor, BitStream& stream, int32_t version)
{
    const std::string typeName = stream.readString();
    const DatabaseEntry* entry = g_database && !typeName.empty() ? g_database->findEntry(typeName) : nullptr;
    const MonsterType* type = entry && g_gameSettings ? g_gameSettings->findMonsterTypeByEntryId(entry->id()) : nullptr;
    const int32_t level = stream.readInt(32);
    if (stream.hasFailed())
        return false;
    actor.initFromDefinition(type, level, true);
    actor.rarity = stream.readInt(32);
    actor.updateStats(false);
    const int32_t count = stream.readInt(32);
    if (stream.hasFailed() || count < 0 || count > MaxSnapshotEnhancements)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        const std::string name = stream.readString();
        DatabaseEntry* enhancement = g_database && !name.empty() ? g_database->findEntry(name) : nullptr;
        if (!enhancement)
            continue;
        if (!isMonsterEnhancement(enhancement))
        {
            logPrint(LogWarning, "Snapshot enhancement %s is not a monster enhancement\n", name.c_str());
            continue;
        }
        actor.addStatusEffect(enhancement, &actor, actor.getStat(CharacterStat::Level), 0);
    }
    actor.nameSeed = static_cast<int32_t>(stream.readUInt(32));
    if (stream.hasFailed() || !actor.getItems().readAll(stream, true, true, version))
        return false;
    const int32_t places = stream.readInt(32);
    if (stream.hasFailed() || places < 0 || places > MaxSnapshotSkills)
        return false;
    for (int32_t i = 0; i < places; ++i)
    {
        const std::string name = stream.readString();
        if (stream.hasFailed())
            return false;
        if (!name.empty())
            actor.learnSkillInNextPlace(name);
    }
    actor.spendSkillPoints();
    return !stream.hasFailed();
}
