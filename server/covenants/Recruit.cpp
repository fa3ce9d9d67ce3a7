// A covenant's recruit: its two network forms and the actor it becomes in the world.
#include "server/covenants/Recruit.h"

#include "core/BitStream.h"
#include "core/Database.h"
#include "core/RandomSystem.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/SkillDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/SkillList.h"
#include "server/creatures/StatusEffect.h"
#include "server/game/Game.h"
#include "world/WorldServices.h"

namespace
{
// -1 stands for no entry, and createNpc skips that id when it goes through its lists.
int32_t entryIdOf(const DatabaseEntry* entry)
{
    return entry ? static_cast<int32_t>(entry->id()) : -1;
}
}

// The actor is not deleted directly: a Delete event is posted to it with no delay. A record whose
// actor was withdrawn has no link left and posts nothing.
Recruit::~Recruit()
{
    if (Actor* npc = actor.getAs<Actor>())
        npc->postEvent(EntityEvent::Delete, 0.0f);
    actor = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Save form

void Recruit::write(BitStream& stream) const
{
    // Saving takes the actor's state into the record, as withdrawing it would.
    if (const Actor* npc = actor.getAs<Actor>())
        const_cast<Recruit*>(this)->storeFromNpc(npc);
    RecruitBase::write(stream);
    // The hero flag follows the base data, and read() must take the two in the same order.
    stream.writeBool(isHero);
}

bool Recruit::read(int32_t saveVersion, BitStream& stream)
{
    if (!RecruitBase::read(saveVersion, stream))
        return false;
    isHero = stream.readBool();
    // Checked after the last field, so a stream that ends too early is reported even when the base
    // part was complete.
    return !stream.hasFailed();
}

// ---------------------------------------------------------------------------------------------
// Network forms

bool Recruit::readConnect(BitStream& stream)
{
    return readNetwork(stream, nullptr);
}

// Sends the living actor's state if there is one, otherwise what the record stored. Both forms
// have the same fields in the same order, so a change to one must be made in the other and in the
// reader.
void Recruit::writeNetwork(BitStream& stream)
{
    Actor* npc = actor.getAs<Actor>();
    if (!npc)
    {
        stream.writeInt(32, definitionId);
        stats.writeValues(stream);
        inventory->writeAll(stream, false);
        // These stand in for the actor's part: entity number -1, no enhancements, name index 0 and
        // no skills.
        for (int32_t none : {-1, 0, 0, 0})
            stream.writeInt(32, none);
        return;
    }
    stream.writeInt(32, npc->monsterType ? entryIdOf(npc->monsterType->getEntry()) : -1);
    npc->getStats()->writeValues(stream);
    npc->getItems().writeAll(stream, false);
    stream.writeInt(32, npc->entityNumber);
    // The list is rebuilt from the effects the actor has now, so the count and the ids below match
    // its present state.
    refreshEnhancementIds();
    stream.writeUInt(32, static_cast<uint32_t>(enhancements.size()));
    for (int32_t id : enhancements)
        stream.writeInt(32, id);
    stream.writeUInt(32, static_cast<uint32_t>(npc->nameIndex));
    std::vector<int32_t> skillIds;
    // Actors whose archetype uses no skill points send a count of 0. A skill without a definition
    // goes out as -1, so the count still fits the ids that follow.
    if (npc->archetype && npc->archetype->useSkillPoints)
        for (const auto& skill : npc->getSkills().getSkills())
            skillIds.push_back(skill && skill->definition ? entryIdOf(skill->definition->getEntry()) : -1);
    stream.writeInt(32, static_cast<int32_t>(skillIds.size()));
    for (int32_t id : skillIds)
        stream.writeInt(32, id);
}

// ---------------------------------------------------------------------------------------------
// The actor

void Recruit::storeFromNpc(const Actor* npc)
{
    // Null leaves the record as it was; storeMemberActors relies on this for members without an
    // actor.
    if (!npc)
        return;
    definitionId = npc->monsterType ? entryIdOf(npc->monsterType->getEntry()) : -1;
    stats.copyFrom(*npc->getStats());
    inventory->copyFrom(npc->getItems());
    // Cleared even when the archetype uses no skill points, so no skills of an earlier state stay
    // behind. The enhancement ids are not taken here; refreshEnhancementIds collects those.
    skills.clear();
    if (npc->archetype && npc->archetype->useSkillPoints)
        for (const auto& skill : npc->getSkills().getSkills())
            skills.push_back(skill && skill->definition ? entryIdOf(skill->definition->getEntry()) : -1);
}

void Recruit::setAdventureLevel(int32_t level)
{
    levelIndex = level;
    // The covenant hears of the new level even when the recruit has no actor, and then gets null
    // for it.
    if (Covenant* covenant = g_game ? g_game->getCovenant(covenantIndex) : nullptr)
        covenant->onRecruitAdventureLevel(level, actor.getAs<Sentient>());
}

void Recruit::moveToLevelNear(int32_t offset)
{
    if (!g_worldServices)
        return;
    int32_t base = getLevel();
    // A recruit already at a level is measured by that level's monsters, one without (-1) by its
    // own level. An index outside the world's list counts as monster level 1.
    if (levelIndex != -1)
        base = levelIndex >= 0 && levelIndex < g_worldServices->getLevelCount()
                   ? g_worldServices->getLevelMonsterLevel(levelIndex)
                   : 1;
    // The wanted level never falls below 1: base 3 with offset -5 gives 1, base 12 with offset 2
    // gives 14.
    const int32_t wanted = std::max(1, base + offset);
    const float draw = g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
    // The draw is capped at 0.999 to stay below 1. Without a random system it is 0, so the choice
    // no longer varies by chance.
    const int32_t level = g_worldServices->pickLevelForMonsterLevel(wanted, std::min(draw, 0.999f), true, -1, 0);
    if (level < 0)
        return;
    // The covenant can refuse the move, and the recruit then keeps its level. Without a covenant
    // nobody objects.
    if (const Covenant* covenant = g_game ? g_game->getCovenant(covenantIndex) : nullptr;
        covenant && !covenant->allowsRecruitMove(levelIndex, level))
        return;
    setAdventureLevel(level);
}

void Recruit::refreshEnhancementIds()
{
    // Emptied first, so a recruit without an actor ends with no ids.
    enhancements.clear();
    const Actor* npc = actor.getAs<Actor>();
    if (!npc)
        return;
    for (const auto& effect : npc->getStatusEffectList())
        if (effect && effect->getEntry() && effect->getEntry()->getType() == DatabaseEntryType::MonsterEnhancement)
            enhancements.push_back(static_cast<int32_t>(effect->getEntry()->id()));
}

// Builds the actor from the record but does not put it into the world; placeNpc does that. With
// restore it gets back its skills and name, without it the record takes over the new actor's name
// index.
Actor* Recruit::createNpc(Covenant* covenant, bool restore)
{
    const MonsterType* type = g_gameSettings ? g_gameSettings->findMonsterTypeByEntryId(definitionId) : nullptr;
    auto* npc = new Actor();
    if (type)
        npc->initFromDefinition(type, 1, restore);
    // The definition sets the actor up at level 1. The stored stats then replace those values, and
    // the effects below already use the stored Level.
    for (int32_t stat = 0; stat < CharacterStat::Num; ++stat)
        npc->setStat(stat, stats.get(stat));
    npc->getItems().copyFrom(*inventory);
    for (int32_t id : enhancements)
        if (DatabaseEntry* effect = id != -1 && g_database ? g_database->getEntryById(id) : nullptr)
            npc->addStatusEffect(effect, npc, npc->getStat(CharacterStat::Level), 0);
    // Coming back, it has its own skills again; an id the database does not know is skipped.
    if (restore && g_database)
        for (int32_t id : skills)
            if (const DatabaseEntry* skill = id != -1 ? g_database->getEntryById(id) : nullptr)
                npc->addSkillByName(skill->name(), -1);
    if (restore && static_cast<int32_t>(nameIndex) != npc->nameIndex)
        npc->setNameIndex(static_cast<int32_t>(nameIndex));
    else if (!restore)
        nameIndex = static_cast<uint32_t>(npc->nameIndex);
    // Comes after the stats are copied, because attachNpc reads the level and the skill tree stats
    // to choose the title effect.
    attachNpc(npc, false);
    if (covenant)
        covenant->applyTraitEffects(npc);
    npc->updateStats(false);
    // Set last, so that health is filled to the maximum that items, effects and traits give
    // together.
    npc->health = npc->getMaxHealth();
    return npc;
}

void Recruit::placeNpc(const WorldPosition& position)
{
    Actor* npc = actor.getAs<Actor>();
    if (!npc)
        return;
    npc->position = position;
    npc->destination = position;
    npc->setHome(position);
    // When the Game refuses the actor, the link is cleared before the delete, so the record never
    // points at a freed object. A caller still holding the pointer from createNpc must drop it.
    if (g_game && g_game->addEntity(npc, -1, true) == -1)
    {
        actor = nullptr;
        delete npc;
    }
}

void Recruit::withdrawNpc()
{
    Actor* npc = actor.getAs<Actor>();
    if (!npc)
        return;
    // The state is copied before the deletion is posted, so that createNpc can bring the recruit
    // back later.
    storeFromNpc(npc);
    npc->postEvent(EntityEvent::Delete, 0.0f);
    attachNpc(nullptr, false);
}

void Recruit::attachNpc(Actor* npc, bool skipTitle)
{
    actor = npc;
    // Passing null only unlinks, and skipTitle only links: in both cases covenant index, effects
    // and name index stay untouched.
    if (!npc || skipTitle)
        return;
    npc->setCovenantIndex(covenantIndex);
    // The class's display name as its text key ("$$ClassVanguard$$" gives "ClassVanguard"), so
    // that the effect's entry name does not change with the language.
    std::string effect = std::string("EnhancementRecruit") + (isHero ? "Hero" : "Basic");
    // A hero of that class gets "EnhancementRecruitHeroClassVanguard". Without a class the name
    // ends after "Hero" or "Basic".
    if (const CharacterClass* characterClass = npc->getCharacterClass())
        for (char c : characterClass->getDisplayName(npc, npc->getStat(CharacterStat::SkillTree1),
                                                     npc->getStat(CharacterStat::SkillTree2)))
            if (c != '$' && c != ' ')
                effect += c;
    npc->addStatusEffectByName(effect, npc, npc->getStat(CharacterStat::Level), 0);
    nameIndex = static_cast<uint32_t>(npc->nameIndex);
}
