// Small operations that the set-up, content and notification rules share: names and seeds taken
// from NPCs and parents, a quest moved to a level, a player's copy kept in step with its master,
// the item and NPC tests, and the covenants a quest's participants belong to.
#include "server/quests/Quest.h"

#include <algorithm>
#include <vector>

#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"
#include "world/WorldServices.h"

// Health of the primary entity as a share of its maximum, so 30 of 120 gives 0.25. A missing
// entity and a maximum of zero or less both give 0, which also keeps the division away from zero.
float Quest::getPrimaryHealthFraction() const
{
    const Entity* primary = primaryEntity.getAs<Entity>();
    if (!primary || primary->getMaxHealth() <= 0)
        return 0.0f;
    return static_cast<float>(primary->getHealth()) / static_cast<float>(primary->getMaxHealth());
}

// Makes this quest roll the way its parent did: level and seed are copied first, because the roll
// that follows has to start from them. Without a parent nothing changes.
bool Quest::syncSeedWithParent(const Quest* parent)
{
    if (!parent)
        return false;
    level = parent->level;
    seed = parent->seed;
    rollFromSeed(false);
    return true;
}

// Searches for a seed whose roll puts the first target on the wanted level. A quest already there
// keeps its seed. When the tries run out, level and seed stay as the last try left them, so a
// caller must go by the result.
bool Quest::retargetToLevel(int32_t levelIndex)
{
    if (levelIndex < 0)
        return false;
    if (getFirstTargetLevel() == levelIndex)
        return true;
    if (!definition || !g_worldServices)
        return false;
    level = g_worldServices->getLevelMonsterLevel(levelIndex);
    for (int32_t attempt = 0; attempt < definition->maxSyncTries; ++attempt)
    {
        // Without the random system the seed counts up by one, so the tries still differ from each
        // other.
        seed = g_randomSystem ? g_randomSystem->nextState(0) : seed + 1;
        rollFromSeed(false);
        // The roll alone is not enough: the test below reads firstTargetLevel, so the levels must
        // be resolved again for each new seed.
        resolveTargetLevels();
        if (firstTargetLevel == levelIndex)
            return true;
    }
    return false;
}

// Stores the NPC's index in the name list as the slot's name seed, together with its sex. Null or
// an entity that is no Actor leaves the slot alone. The slot is used as an array index without a
// check here, so callers must pass a valid one.
void Quest::copyNameInto(int32_t slot, const Entity* npc)
{
    const auto* actor = dynamic_cast<const Actor*>(npc);
    // An NPC named from its name list; one with a name of its own keeps the slot's.
    if (!actor || actor->nameIndex < 0)
        return;
    setNameSeed(slot, static_cast<uint32_t>(actor->nameIndex));
    nameIsMale[static_cast<size_t>(slot)] = actor->isMale();
}

void Quest::copyNpcName(const Entity* npc)
{
    copyNameInto(0, npc);
}

void Quest::copyNpcName2(const Entity* npc)
{
    copyNameInto(1, npc);
}

// Reads the name from the other quest's primary entity, not from its stored seed. If that entity
// is gone, slot 0 keeps what it had.
void Quest::copyNpcNameFromQuest(const Quest* other)
{
    if (other)
        copyNpcName(other->getPrimaryEntity());
}

namespace
{
// The quest item a quest of the quest-item family asks for: the definition's DefaultItem, else
// the quest item of the quest's monster.
const DatabaseEntry* wantedItem(const Quest& quest)
{
    if (quest.definition->defaultItem)
        return quest.definition->defaultItem;
    const MonsterType* type = quest.getMonsterType(0);
    const MonsterArchetype* archetype = type ? type->getArchetype() : nullptr;
    return archetype ? archetype->questItem : nullptr;
}

// The one test behind isQuestItemFor and acceptsItem. Both hand it the master, so failure and
// progress are judged there and not on a player's copy. Entries are compared by address.
bool takesEntry(const Quest& master, const DatabaseEntry* entry, const Entity* groundEntity)
{
    if (!entry || master.failed || !master.definition)
        return false;
    // Unless extras may be picked up, a quest that needs 5 items refuses the sixth, because
    // progress has then reached requiredCount.
    if (!master.definition->canPickupExtra && master.progress >= master.requiredCount)
        return false;
    switch (master.questType)
    {
    case QuestType::MonsterQuestItem:
    case QuestType::DeadlyPoison:
    case QuestType::Petrify:
    case QuestType::Plague:
    case QuestType::Illness: return entry == wantedItem(master);
    case QuestType::LevelQuestItem:
    // The right kind of item is not enough here: its object on the ground must be one of the
    // quest's own entities, so an equal item from elsewhere is refused.
    case QuestType::PoisonedSupply: return entry == master.questItem && master.findQuestEntity(groundEntity) >= 0;
    default: return false;
    }
}
}

bool Quest::isQuestItemFor(const Entity* item) const
{
    const Quest* master = getMaster();
    const auto* ground = dynamic_cast<const ItemGround*>(item);
    const Item* held = ground ? ground->getItem() : nullptr;
    // An item lying on the ground is judged by the item it holds. Other entities, or a ground
    // object holding nothing, are judged by their own entry.
    const DatabaseEntry* entry = held ? held->getEntry() : item ? item->getEntry() : nullptr;
    return master && takesEntry(*master, entry, item);
}

// Comes from the item's side and follows its ground pointer to the entity, so takesEntry gets the
// same kind of pair as in isQuestItemFor.
bool Quest::acceptsItem(const ItemBase* item) const
{
    const auto* own = dynamic_cast<const Item*>(item);
    const Quest* master = getMaster();
    return own && master && takesEntry(*master, own->getEntry(), own->ground.getAs<Entity>());
}

// True for the very entity in the asked role, or for an actor of the definition's default monster
// type. The second way does not look at which role was asked.
bool Quest::concernsNpc(int32_t which, const Entity* npc) const
{
    if (!npc)
        return false;
    if ((which == 0 && getPrimaryEntity() == npc) || (which == 1 && getSecondaryEntity() == npc))
        return true;
    const auto* actor = dynamic_cast<const Actor*>(npc);
    // The conditional yields a temporary string, which the const reference keeps alive until the
    // method ends.
    const std::string& typeName = definition ? definition->defaultMonster : std::string();
    return actor && actor->monsterType && !typeName.empty() && g_gameSettings &&
           g_gameSettings->findMonsterType(typeName) == actor->monsterType;
}

// Builds a text key from parts in a fixed order: prefix, type name or baseName, sex, covenant
// entry. A type name of "$$Guard$$" with a male NPC gives "ArchetypeNpcGuardMale". Parts whose
// data is absent are left out.
void Quest::npcArchetypeName(std::string& text, const std::string& baseName, int32_t nameSlot) const
{
    text = "ArchetypeNpc";
    if (!definition)
    {
        text += baseName;
        return;
    }
    if (!definition->npcTypeName.empty())
    {
        std::string typeName = definition->npcTypeName;
        replaceAll(typeName, "$$", "");
        text += typeName;
    }
    else
        text += baseName;
    if (definition->needRandomNpcGender && nameSlot >= 0 && nameSlot < 3)
        text += nameIsMale[static_cast<size_t>(nameSlot)] ? "Male" : "Female";
    if (definition->keepWithinCovenant && g_game)
        if (const Covenant* giver = g_game->getCovenant(covenantIndex))
            if (const CovenantDefinition* covenantDefinition = giver->getDefinition())
                if (const DatabaseEntry* entry = covenantDefinition->getEntry())
                    text += entry->name();
}

// Brings a copy up to the master's progress and kill counts. It can set completed but does not
// clear it.
void Quest::syncProgressFrom(const Quest& master)
{
    progress = master.progress;
    // Tested before the size check, so a copy with a different number of targets can still be
    // completed by progress alone.
    if (isComplete(true))
        completed = true;
    if (targets.size() != master.targets.size())
        return;
    // Targets are matched by position, which is why unequal lists were turned away above. The
    // copied kills may finish the quest, hence the second completion test.
    for (size_t t = 0; t < targets.size(); ++t)
        targets[t].killed = master.targets[t].killed;
    if (isComplete(true))
        completed = true;
}

// Gives the copy as many targets as the master has. Going from 2 to 4 copies only targets 2 and 3,
// and the first two keep their own values; a longer list is cut at the end.
void Quest::syncTargetsFrom(const Quest& master)
{
    const size_t old = targets.size();
    if (old == master.targets.size())
        return;
    targets.resize(master.targets.size());
    for (size_t t = old; t < targets.size(); ++t)
        targets[t] = master.targets[t];
}

// Tries up to ten town NPCs, rolling a new seed after each refusal. The caller's test runs last,
// on an NPC that is present, alive and neither Apothecary nor Avatar.
template <class Accepts>
bool Quest::pickTownVictim(Accepts accepts)
{
    if (!g_game)
        return false;
    for (int32_t attempt = 0; attempt < 10; ++attempt)
    {
        Actor* npc = g_game->getTownNpc(townNpcIndex);
        // Assigned before the tests, so a refused NPC can remain here after a failed search. Only
        // a true result means the primary entity is a fit victim.
        primaryEntity.assign(npc);
        // An NPC whose maximum health is below 1 counts as alive whatever its health.
        const bool alive = npc && (npc->getMaxHealth() < 1 || npc->getHealth() > 0);
        if (npc && alive && npc->getNpcType() != NpcType::Apothecary && npc->getNpcType() != NpcType::Avatar &&
            accepts(*npc))
            return true;
        seed = g_randomSystem ? g_randomSystem->nextState(0) : seed + 1;
        rollFromSeed(false);
    }
    return false;
}

bool Quest::pickPetrifyVictim()
{
    return pickTownVictim([](const Actor& npc) { return g_game->isAvailableTownNpc(&npc); });
}

// Needs a status effect in the definition, and passes over NPCs that already have an effect of
// that name.
bool Quest::pickIllnessVictim()
{
    const DatabaseEntry* effect = definition ? definition->statusEffect : nullptr;
    if (!effect)
        return false;
    return pickTownVictim([effect](const Actor& npc) {
        return g_game->isAvailableTownNpc(&npc) && !npc.hasStatusEffectNamed(effect->name());
    });
}

// Tells a child quest whom or what its parent was about. The subject is a monster type or an
// actor, depending on the parent's type.
void Quest::copyParentSubject(const Quest* parent, Quest& child)
{
    if (!parent || !parent->definition)
        return;
    child.parentDefinition = parent->definition;
    // A Shell hands on the subject it was given itself, so the subject survives a chain of such
    // quests.
    if (parent->questType == QuestType::Shell)
    {
        child.parentSubjectEntry = parent->parentSubjectEntry;
        child.parentSubjectNameSeed = parent->parentSubjectNameSeed;
        child.parentSubjectCovenant = parent->parentSubjectCovenant;
        return;
    }
    // For these parents the subject is a kind of monster: only its entry is set, and the child's
    // name seed and covenant stay untouched.
    if (parent->definition->needsMonsterType && parent->questType != QuestType::Plague &&
        parent->questType != QuestType::NeededItem)
    {
        const MonsterType* type = parent->getMonsterType(0);
        child.parentSubjectEntry = type ? type->getEntry() : nullptr;
        return;
    }
    // Plague and NeededItem are about their primary entity; the other types that get this far are
    // about the secondary one.
    const bool primary = parent->questType == QuestType::Plague || parent->questType == QuestType::NeededItem;
    const auto* subject = dynamic_cast<const Actor*>(primary ? parent->getPrimaryEntity() : parent->getSecondaryEntity());
    if (!subject)
        return;
    child.parentSubjectEntry = subject->monsterType ? subject->monsterType->getEntry() : nullptr;
    child.parentSubjectNameSeed = static_cast<uint32_t>(subject->nameIndex);
    const Covenant* covenant = subject->getCovenant();
    child.parentSubjectCovenant = covenant ? covenant->getDefinition() : nullptr;
}

Covenant* Quest::getEntityCovenant(int32_t which) const
{
    const Entity* entity = which == 0 ? getPrimaryEntity() : which == 1 ? getSecondaryEntity() : nullptr;
    return entity ? entity->getCovenant() : nullptr;
}

// Compares covenant definitions, not covenants, so members of different covenants built from the
// same definition both match.
bool Quest::isOfSubrace(const Entity* entity) const
{
    if (!entity || !definition || definition->subraceName.empty() || !g_gameSettings)
        return false;
    const Covenant* covenant = entity->getCovenant();
    const int32_t index = g_gameSettings->findCovenantDefinitionIndex(definition->subraceName);
    const CovenantDefinition* wanted = index >= 0 ? g_gameSettings->getCovenantDefinition(index) : nullptr;
    return covenant && wanted && covenant->getDefinition() == wanted;
}

// Returns the first covenant, in index order, that is not eliminated and has the definition
// received through copyParentSubject.
Covenant* Quest::findCovenantOfDefinition() const
{
    if (!g_game || !parentSubjectCovenant)
        return nullptr;
    for (int32_t i = 0; i < g_game->getCovenantCount(); ++i)
        if (Covenant* covenant = g_game->getCovenant(i);
            covenant && !covenant->eliminated && covenant->getDefinition() == parentSubjectCovenant)
            return covenant;
    return nullptr;
}

bool Quest::areCovenantsAtWar() const
{
    const Covenant* first = getEntityCovenant(0);
    Covenant* second = getEntityCovenant(1);
    return first && second && second->isAtWar(first->covenantIndex, false);
}

// Unlike areCovenantsAtWar, this reads the treaty itself and counts a Raid as war. An eliminated
// covenant or the players' own gives false.
bool Quest::isAtWarWithPlayer() const
{
    Covenant* covenant = getEntityCovenant(0);
    const Covenant* players = g_game ? g_game->getPlayerCovenant() : nullptr;
    if (!covenant || !players || covenant->eliminated || covenant == players)
        return false;
    const int32_t treaty = covenant->getTreaty(players->covenantIndex);
    return treaty == CovenantTreaty::War || treaty == CovenantTreaty::Raid;
}

// Allows everything when there is no definition or game. If both leader settings are on, the first
// one decides, and it refuses a null covenant.
bool Quest::isCovenantAllowed(const Covenant* covenant) const
{
    if (!definition || !g_game)
        return true;
    if (definition->onlyCovenantLeader)
        return covenant && covenant == g_game->getLeadingCovenant(false);
    if (definition->notCovenantLeader)
        return covenant != g_game->getLeadingCovenant(false);
    return true;
}

// Draws one monster type from those that can spawn at this quest's level and are related to the
// given type. With 12 spawnable and 3 related, the draw is among the 3; with none related it is
// among all 12 if anyWhenNone is set, otherwise the result is null.
const MonsterType* Quest::pickRelatedMonsterType(const MonsterType* type, bool byFaction, bool anyWhenNone) const
{
    if (!g_gameSettings)
        return nullptr;
    std::vector<MonsterType*> regular;
    g_gameSettings->collectSpawnableMonsterTypes(level, regular);
    const MonsterArchetype* archetype = type ? type->getArchetype() : nullptr;
    const auto related = [&](const MonsterType* candidate) {
        if (!type)
            return false;
        // By faction, the candidate's reputation with the type must lie above the dislike limit.
        // Otherwise its archetype must be among the followers of the type's archetype.
        if (byFaction)
            return g_factionSystem &&
                   g_factionSystem->getMonsterTypeReputation(candidate, type) > g_factionSystem->maxDislikeReputation;
        const MonsterArchetype* own = candidate->getArchetype();
        return archetype && own && own->getEntry() &&
               std::find(archetype->followers.begin(), archetype->followers.end(), own->getEntry()) !=
                   archetype->followers.end();
    };
    std::vector<MonsterType*> candidates;
    for (MonsterType* candidate : regular)
        if (related(candidate))
            candidates.push_back(candidate);
    const std::vector<MonsterType*>& pool = !candidates.empty() || !anyWhenNone ? candidates : regular;
    if (pool.empty() || !g_randomSystem)
        return nullptr;
    return pool[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(pool.size()), 0))];
}
