// What a new quest is about, chosen by its type: its monster or its target records, its giver and
// target covenants, the NPCs it concerns, its item; for faction wars and truces the war itself.
// Each type's rule is one row of the table at the end, read by one loop; a rule that finds no
// subject marks the quest aborted for its creator to discard. The world content (spawns, NPCs,
// chests) is placed afterwards.
#include "server/quests/Quest.h"

#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "core/Database.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/objects/Item.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "server/player/PersistentWorld.h"
#include "server/player/Player.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/World.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

namespace
{
// The stream handed to nextFloat, randomInt and randomIntRange throughout these rules; the
// pickDistinct calls take no stream.
constexpr int32_t DecisionStream = 0;
// The highest rarity grade an item made for a quest may roll.

struct SubjectArgs
{
    // The quest this one follows, or null. Rules copy its monsters, level, seed or entities into
    // the new quest and cannot change it through this pointer.
    const Quest* parent;
    Entity* entity;
    Entity* second;
    // Read only by the technology rule, as the database id of the technology; 0 or less means that
    // none was given.
    int32_t value;
};

// A probability of 0 or less returns false before the draw, so it uses up no random number.
// Without a random system every chance fails.
bool chance(float probability)
{
    return probability > 0.0f && g_randomSystem && g_randomSystem->nextFloat(DecisionStream) < probability;
}

template <class T>
T* pickOne(const std::vector<T*>& list)
{
    // An empty list gives null and no draw is made. Callers treat that null as "no subject found"
    // and either try their next source or fail.
    if (list.empty() || !g_randomSystem)
        return nullptr;
    return list[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(list.size()), DecisionStream))];
}

// Null counts as not special, so a true result also proves that the pointer is set. Several rules
// rely on this before they follow it.
bool isSpecial(const MonsterType* type)
{
    return type && (type->getRarity() == MonsterRarity::Unique || type->getRarity() == MonsterRarity::Legend);
}

// Passes null through, which lets the rules test a missing monster and a missing archetype in one
// expression.
const MonsterArchetype* archetypeOf(const MonsterType* type)
{
    return type ? type->getArchetype() : nullptr;
}

const MonsterType* subjectsMonsterTypeOf(const Entity* entity)
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    return actor ? actor->monsterType : nullptr;
}

// Returns -1 for a missing type or faction system. Two such results are equal, so the rules that
// demand different factions turn that pair away as well.
int32_t factionOf(const MonsterType* type)
{
    return type && g_factionSystem ? g_factionSystem->findFactionIndex(type->getFactionName()) : -1;
}

// Neither Unique nor Legend, spawnable, its level range holding the quest level, and passing the
// further test when one is given.
const MonsterType* regularMonster(const Quest& q, const std::function<bool(const MonsterType*)>& also = {})
{
    if (!g_gameSettings)
        return nullptr;
    std::vector<MonsterType*> candidates;
    g_gameSettings->collectSpawnableMonsterTypes(q.level, candidates);
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [&q, &also](const MonsterType* type) {
                                        // Both ends of the level range count: at quest level 12 a
                                        // type of levels 10 to 12 passes and one of 13 to 20 does
                                        // not. The further test runs last, so it is only called
                                        // with types that have an archetype and may follow that
                                        // pointer unchecked.
                                        return isSpecial(type) || !archetypeOf(type) ||
                                               !archetypeOf(type)->canBeSpawned || type->getLevel(true) > q.level ||
                                               type->getMaxLevel() < q.level || (also && !also(type));
                                    }),
                     candidates.end());
    return pickOne(candidates);
}

// Rolls anew on each call. A rule that needs the same rarity in two places has to keep the result,
// as chooseRevenge does.
int32_t specialRarity(const QuestDefinition& d)
{
    return chance(d.legendChance) ? MonsterRarity::Legend : MonsterRarity::Unique;
}

// A Unique (or, on the LegendChance roll, Legend) type of the level range that no quest uses.
const MonsterType* specialMonster(const Quest& q, int32_t rarity)
{
    if (!g_game)
        return nullptr;
    std::vector<MonsterType*> candidates;
    // The range is relative to the quest level: at level 20 with changes of -2 and 3, the types of
    // levels 18 to 23 are asked for.
    g_game->collectFreeUniqueMonsters(rarity, q.level + q.definition->minLevelChange,
                                      q.level + q.definition->maxLevelChange, candidates);
    return pickOne(candidates);
}

const MonsterType* namedDefaultMonster(const Quest& q)
{
    const std::string& name = q.definition->defaultMonster;
    return !name.empty() && g_gameSettings ? g_gameSettings->findMonsterType(name) : nullptr;
}

// A named archetype takes precedence over the named monster. While it is set, the named monster is
// not tried, even if the archetype yields no type for this level.
const MonsterType* defaultMonster(const Quest& q)
{
    const std::string& archetype = q.definition->defaultMonsterArchetype;
    if (!archetype.empty() && g_gameSettings)
        return g_gameSettings->randomMonsterTypeOfArchetype(archetype, q.level);
    return namedDefaultMonster(q);
}

const MonsterType* parentMonster(const SubjectArgs& a)
{
    return a.parent ? a.parent->getMonsterType(0) : nullptr;
}

// Moves the quest to the level the entity is in. This changes the quest, so most rules put it
// after their other tests; a null entity fails.
bool retargetTo(Quest& q, const Entity* entity)
{
    return entity && q.retargetToLevel(entity->position.zone);
}

// Special and not held by another quest. The question has to be asked before the type is stored in
// the new quest, as chooseUniqueMonster does.
bool unusedSpecial(const MonsterType* type)
{
    return isSpecial(type) && g_game && !g_game->isUniqueMonsterInQuest(type);
}

// ---- The rules, one per row of the table.

bool chooseNothing(Quest&, const SubjectArgs&)
{
    return true;
}

// Tries the parent's monster, then the named default, then a random regular one. The goal test at
// the end applies to all three sources, and a monster that fails it is not replaced by the next
// source: the quest is aborted.
bool chooseGoalMonster(Quest& q, const SubjectArgs& a)
{
    const MonsterType* monster = parentMonster(a);
    if (!monster)
        monster = namedDefaultMonster(q);
    if (!monster)
        monster = regularMonster(q);
    q.monsterType = monster;
    return archetypeOf(monster) && archetypeOf(monster)->canBeQuestGoal;
}

bool chooseRescue(Quest& q, const SubjectArgs& a)
{
    const Entity* primary = q.getPrimaryEntity();
    Covenant* covenant = a.entity ? a.entity->getCovenant() : nullptr;
    // Without an entity of a different covenant there is nothing to change, and the quest keeps
    // the giver it already has. This counts as success.
    if (!covenant || !primary || primary->getCovenant() == covenant)
        return true;
    if (covenant->eliminated)
        return false;
    Actor* planet = covenant->getRandomPlanet(nullptr);
    if (!planet)
        return false;
    // The giver becomes a random planet of the captive side's covenant, while the target level is
    // the one where the entity itself is.
    q.primaryEntity.assign(planet);
    q.covenantIndex = covenant->covenantIndex;
    return retargetTo(q, a.entity);
}

bool chooseUprising(Quest& q, const SubjectArgs& a)
{
    const auto* actor = dynamic_cast<const Actor*>(a.entity);
    const MonsterType* monster = nullptr;
    if (actor && actor->nameIndex < 0 && !actor->isPlanet())
    {
        // The uprising is of the ordinary kind behind this actor, so its base version is taken.
        // Once this branch is entered the parent quest is not asked, even when the actor has no
        // monster type.
        monster = actor->monsterType ? actor->monsterType->getBaseVersion() : nullptr;
        if (!retargetTo(q, actor))
            return false;
    }
    else if (const MonsterType* fromParent = parentMonster(a))
    {
        const MonsterType* second = a.parent->getMonsterType(1);
        // If the parent has two different monsters, each is the starting point half of the time;
        // otherwise it is the first one.
        const MonsterType* base = second && second != fromParent && chance(0.5f) ? second : fromParent;
        monster = q.pickRelatedMonsterType(base, a.parent->questType != QuestType::Meeting, false);
    }
    // Whatever the branches above left empty is filled from the definition, and failing that by a
    // random regular monster.
    if (!monster)
        monster = defaultMonster(q);
    if (!monster)
        monster = regularMonster(q);
    q.monsterType = monster;
    return archetypeOf(monster) && archetypeOf(monster)->canHaveUprising;
}

bool chooseUniqueMonster(Quest& q, const SubjectArgs& a)
{
    const QuestDefinition& d = *q.definition;
    const MonsterType* monster = nullptr;
    const auto* actor = dynamic_cast<const Actor*>(a.entity);
    if (d.fallenHero)
    {
        // A hero of another world who fell within this world's levels; the monster that killed
        // it keeps watch over its belongings when no other quest has that monster.
        if (!g_persistentWorld || !g_worldServices)
            return false;
        q.fallenHeroIndex = g_persistentWorld->pickFallenHero(g_worldServices->getLowestMonsterLevel(),
                                                              g_worldServices->getHighestMonsterLevel());
        // A negative index means that no fallen hero was found in the level range, and without a
        // hero the quest has no subject.
        if (q.fallenHeroIndex < 0)
            return false;
        monster = g_persistentWorld->getFallenHeroKillerType(q.fallenHeroIndex);
        if (!unusedSpecial(monster))
            monster = specialMonster(q, specialRarity(d));
    }
    else
    {
        // The sources in order are the definition's default, a special version of the parent
        // uprising's monster, and the actor's own type. Only the last also moves the quest to the
        // actor's level.
        monster = defaultMonster(q);
        if (!monster && a.parent && a.parent->questType == QuestType::Uprising && parentMonster(a))
        {
            const MonsterType* base = parentMonster(a);
            // Either version may turn out null; the fallback below then picks a free special
            // monster of the level range.
            monster = chance(d.legendChance) ? base->legendVersion : base->randomUniqueVersion();
        }
        else if (!monster && actor && !actor->isPlanet())
        {
            monster = actor->monsterType;
            if (!retargetTo(q, actor))
                return false;
        }
    }
    if (!monster)
        monster = specialMonster(q, specialRarity(d));
    // Asked before the quest holds it, so that a quest already listed does not count itself.
    const bool free = unusedSpecial(monster);
    q.monsterType = monster;
    if (!free)
        return false;
    if (q.questType != QuestType::Assassin)
        return true;
    // The monster's fitness is tested before the target level is moved. An assassin in town leaves
    // the level as it is, any other goes to where the primary entity is.
    return archetypeOf(monster)->canBeAssassin && (d.inTown || retargetTo(q, q.getPrimaryEntity()));
}

// The monster is optional here and may stay null. Only a primary entity whose level cannot become
// the target makes the rule fail.
bool chooseIncomingObject(Quest& q, const SubjectArgs&)
{
    q.monsterType = namedDefaultMonster(q);
    const Entity* primary = q.getPrimaryEntity();
    return !primary || retargetTo(q, primary);
}

bool chooseScoutOrHunter(Quest& q, const SubjectArgs&)
{
    const QuestDefinition& d = *q.definition;
    const MonsterType* monster = namedDefaultMonster(q);
    if (!monster)
        monster = regularMonster(q);
    q.monsterType = monster;
    const MonsterArchetype* archetype = archetypeOf(monster);
    // This holds for the named default as well, which unlike a random regular monster has not been
    // tested for being spawnable.
    if (!archetype || !archetype->canBeSpawned || !archetype->canMove)
        return false;
    // Only the scout needs canBeScout and, outside town, the primary entity's level. A
    // MonsterHunter quest passes over this test.
    if (q.questType == QuestType::MonsterScout &&
        (!archetype->canBeScout || (!d.inTown && !retargetTo(q, q.getPrimaryEntity()))))
        return false;
    // With both flags set, the giver's covenant must be at war with the first player covenant. If
    // either covenant is missing the quest is aborted.
    if (d.onlyEnemies && d.followPlayer)
    {
        const Entity* primary = q.getPrimaryEntity();
        const Covenant* covenant = primary ? primary->getCovenant() : nullptr;
        const Covenant* players = g_game ? g_game->getFirstPlayerCovenant() : nullptr;
        return covenant && players && const_cast<Covenant*>(covenant)->isAtWar(players->covenantIndex, false);
    }
    return true;
}

bool chooseRevenge(Quest& q, const SubjectArgs& a)
{
    const QuestDefinition& d = *q.definition;
    // Rolled once, before the branches, so that a version of the killer and the fallback monster
    // further down share the same rarity.
    const int32_t rarity = specialRarity(d);
    const MonsterType* monster = nullptr;
    if (a.parent && (a.parent->questType == QuestType::Boss || a.parent->questType == QuestType::UniqueMonsterSpotted))
    {
        // The same monster comes back, so the quest also takes over the parent's level and seed.
        monster = parentMonster(a);
        q.level = a.parent->level;
        q.seed = a.parent->seed;
    }
    else if (a.parent)
    {
        const auto* npc = dynamic_cast<const Actor*>(a.parent->getPrimaryEntity());
        if (!npc)
            return false;
        if (q.questType == QuestType::GhostRevenge)
        {
            q.level = a.parent->level;
            q.seed = a.parent->seed;
            q.copyNpcNameFromQuest(a.parent);
        }
        else
        {
            // The first half of the texts is for a male NPC and the second for a female one: of 6
            // texts, 0 to 2 are male and 3 to 5 female. An NPC that does not fit the chosen text
            // aborts the quest. A negative text index counts as the male half.
            const size_t half = d.textList.size() / 2;
            const bool maleHalf = q.textIndex < 0 || static_cast<size_t>(q.textIndex) < half;
            if (npc->isMale() != maleHalf)
                return false;
        }
        // A special killer is taken as it is. For a regular killer its Unique or Legend version
        // stands in, and the quest then drops its link to the parent.
        const MonsterType* killer = subjectsMonsterTypeOf(npc->getRecordedKiller());
        if (isSpecial(killer))
            monster = killer;
        else if (killer)
        {
            q.hasParentQuest = false;
            const MonsterType* base = killer->getBaseVersion();
            monster = rarity == MonsterRarity::Legend ? base->legendVersion : base->randomUniqueVersion();
        }
    }
    // Reached with null when no killer was recorded or the wanted version does not exist; a free
    // special monster takes the role.
    if (!monster)
        monster = specialMonster(q, rarity);
    q.monsterType = monster;
    return isSpecial(monster) && archetypeOf(monster)->canMove;
}

// A candidate joins the group only when its faction does not dislike any accepted member's.
bool getsAlongWithGroup(const MonsterType* candidate, const std::vector<QuestTarget>& accepted)
{
    if (!g_factionSystem)
        return true;
    // The limit itself still counts as getting along. For an empty group the test is true, so the
    // first candidate is always accepted.
    return std::all_of(accepted.begin(), accepted.end(), [candidate](const QuestTarget& target) {
        return g_factionSystem->getMonsterTypeReputation(candidate, target.monsterType) >=
               g_factionSystem->maxDislikeReputation;
    });
}

bool chooseMonsterGroup(Quest& q, const SubjectArgs& a)
{
    const QuestDefinition& d = *q.definition;
    const MonsterType* leader = parentMonster(a);
    if (leader)
    {
        // With a parent monster as leader, the level range used below is that of the parent quest
        // and not the new one's own.
        q.level = a.parent->level;
        q.seed = a.parent->seed;
    }
    // Each further member comes with a chance of one half. With a minimum of 2 and a maximum of 4,
    // that gives 2 members in 50%, 3 in 25% and 4 in 25% of cases.
    int32_t n = d.minCount;
    while (n < d.maxCount && g_randomSystem && g_randomSystem->nextFloat(DecisionStream) >= 0.5f)
        ++n;
    std::vector<MonsterType*> free;
    if (g_game)
        g_game->collectFreeUniqueMonsters(MonsterRarity::Unique, q.level + d.minLevelChange, q.level + d.maxLevelChange,
                                          free);
    // Twice as many free monsters as members are required, so that spares remain when factions do
    // not get along: a group of 3 needs 6.
    if (n <= 0 || static_cast<int32_t>(free.size()) < 2 * n || !g_randomSystem)
        return false;
    std::vector<int32_t> order;
    g_randomSystem->pickDistinct(static_cast<int32_t>(free.size()), 2 * n, order);
    std::vector<const MonsterType*> candidates;
    // The leader goes in first. It meets an empty group and is therefore always accepted, and the
    // others have to suit it.
    if (leader)
        candidates.push_back(leader);
    for (int32_t index : order)
        candidates.push_back(free[static_cast<size_t>(index)]);
    q.targets.clear();
    for (const MonsterType* candidate : candidates)
    {
        if (static_cast<int32_t>(q.targets.size()) == n)
            break;
        // A rejected candidate is skipped for good, and the walk does not go back to swap an
        // accepted one. A different order of the same candidates can therefore give another group.
        if (!getsAlongWithGroup(candidate, q.targets))
            continue;
        QuestTarget target;
        target.monsterType = candidate;
        target.rarity = specialRarity(d);
        target.required = 1;
        q.targets.push_back(target);
    }
    // A group that stayed too small is not used with fewer members; the quest is aborted.
    return static_cast<int32_t>(q.targets.size()) == n;
}

bool chooseMeeting(Quest& q, const SubjectArgs&)
{
    const QuestDefinition& d = *q.definition;
    if (!g_randomSystem || !g_game || !g_factionSystem)
        return false;
    // Unlike the size of a monster group, this number is drawn in one step between the two counts.
    const int32_t n = g_randomSystem->randomIntRange(d.minCount, d.maxCount, DecisionStream);
    std::vector<MonsterType*> free;
    g_game->collectFreeUniqueMonsters(MonsterRarity::Unique, q.level + d.minLevelChange, q.level + d.maxLevelChange, free);
    // At least two are needed because the first two targets are read by index below.
    if (n < 2 || static_cast<int32_t>(free.size()) < n)
        return false;
    std::vector<int32_t> order;
    g_randomSystem->pickDistinct(static_cast<int32_t>(free.size()), n, order);
    q.targets.clear();
    for (int32_t index : order)
    {
        QuestTarget target;
        target.monsterType = free[static_cast<size_t>(index)];
        target.rarity = specialRarity(d);
        target.required = 1;
        q.targets.push_back(target);
    }
    // Only the first two targets decide whether the meeting can take place; further ones are not
    // compared. Their factions must differ, be at peace, be able to go to war and not stand below
    // the hate limit.
    const MonsterType* first = q.targets[0].monsterType;
    const MonsterType* second = q.targets[1].monsterType;
    const int32_t a = factionOf(first);
    const int32_t b = factionOf(second);
    return archetypeOf(first)->canHaveUprising && archetypeOf(second)->canHaveUprising && a != b &&
           !g_factionSystem->isAtWar(a, b) && g_factionSystem->canBothGoToWar(a, b) &&
           g_factionSystem->getReputation(a, b) >= g_factionSystem->maxHateReputation;
}

// A null monster and one without an archetype have no quest item, so rules can call this directly
// on a failed pick.
bool hasQuestItem(const MonsterType* monster)
{
    return archetypeOf(monster) && !archetypeOf(monster)->questItemName.empty();
}

bool chooseMonsterQuestItem(Quest& q, const SubjectArgs&)
{
    q.monsterType = namedDefaultMonster(q);
    if (!q.monsterType)
        q.monsterType = regularMonster(q);
    return hasQuestItem(q.monsterType);
}

bool chooseLevelQuestItem(Quest& q, const SubjectArgs&)
{
    const QuestDefinition& d = *q.definition;
    q.questItem = d.defaultItem;
    if (!q.questItem && g_world)
    {
        // The target level has to be settled before it is read. If the definition names no item,
        // the area of that level supplies it.
        q.resolveTargetLevels();
        const Level* level = g_world->getLevel(q.getFirstTargetLevel());
        q.questItem = level && level->area ? level->area->questItem : nullptr;
    }
    return q.questItem != nullptr;
}

// Alive and not the subject of a Kidnapping or Petrify quest.
bool isUsableNpc(const Entity* npc)
{
    if (!npc || npc->isDead() || !g_game)
        return false;
    // The quest list may have empty ids, hence the null test. Closed quests do not block an NPC,
    // so it can be chosen again after a kidnapping has ended.
    for (int32_t id = 0; id < g_game->getQuestListSize(); ++id)
        if (const Quest* other = g_game->getQuest(id);
            other && other->isOpen() &&
            (other->questType == QuestType::Kidnapping || other->questType == QuestType::Petrify) &&
            other->getPrimaryEntity() == npc)
            return false;
    return true;
}

// The victim is the NPC already set in townNpcIndex; it is not drawn here. Its name is copied only
// once the NPC and the monster have both passed.
bool chooseDeadlyPoison(Quest& q, const SubjectArgs&)
{
    q.monsterType = regularMonster(q);
    const Actor* npc = g_game ? g_game->getTownNpc(q.townNpcIndex) : nullptr;
    if (!npc || !isUsableNpc(npc) || npc->getNpcType() == NpcType::Avatar || !hasQuestItem(q.monsterType))
        return false;
    q.copyNpcName(npc);
    return true;
}

// The pick of the victim comes first, so a monster without a quest item aborts the quest after a
// victim was already chosen.
bool choosePetrify(Quest& q, const SubjectArgs&)
{
    q.monsterType = regularMonster(q);
    return q.pickPetrifyVictim() && hasQuestItem(q.monsterType);
}

bool chooseIllness(Quest& q, const SubjectArgs&)
{
    q.monsterType = regularMonster(q);
    if (!q.pickIllnessVictim() || !hasQuestItem(q.monsterType))
        return false;
    // The name is taken from the primary entity, so it can be copied only after the victim has
    // been picked.
    q.copyNpcName(q.getPrimaryEntity());
    return true;
}

// The war's chance: t from the reputation r of the first faction towards the second, and the
// war starts when a draw in [0, 10000) is below (100 - t)^2.
bool chooseWar(Quest& q, const SubjectArgs& a)
{
    const QuestDefinition& d = *q.definition;
    if (!g_factionSystem || !g_randomSystem || !g_gameSettings)
        return false;
    const MonsterType* first = nullptr;
    const MonsterType* second = nullptr;
    // Set only when the parent is a War; it leads to the message at the end that a third faction
    // joins in.
    bool extends = false;
    // Two given monsters settle both sides, and the parent quest is then not asked for fighters.
    if (subjectsMonsterTypeOf(a.entity) && subjectsMonsterTypeOf(a.second))
    {
        first = subjectsMonsterTypeOf(a.entity);
        second = subjectsMonsterTypeOf(a.second);
    }
    else if (a.parent)
    {
        switch (a.parent->questType)
        {
        case QuestType::Boss:
        {
            const Quest* best = nullptr;
            // The Boss needs an opponent: the open UniqueMonsterSpotted quest with the highest
            // success whose monster can be a boss. If there is none, both sides stay empty and are
            // drawn below.
            for (int32_t id = 0; g_game && id < g_game->getQuestListSize(); ++id)
                if (const Quest* other = g_game->getQuest(id);
                    other && other->isOpen() && other->questType == QuestType::UniqueMonsterSpotted &&
                    archetypeOf(other->getMonsterType(0)) && archetypeOf(other->getMonsterType(0))->canBeBoss &&
                    (!best || other->success > best->success))
                    best = other;
            if (best)
            {
                first = a.parent->getMonsterType(0);
                second = best->getMonsterType(0);
            }
            break;
        }
        case QuestType::War:
            extends = true;
            // One side of the parent's war is kept, each with a chance of one half. The other is
            // left empty so that the draw below brings in a new faction.
            if (chance(0.5f))
                second = a.parent->getMonsterType(1);
            else
                first = a.parent->getMonsterType(0);
            break;
        case QuestType::Meeting:
            first = a.parent->getMonsterType(0);
            second = a.parent->getMonsterType(1);
            break;
        default: first = a.parent->getMonsterType(0); break;
        }
    }
    // Only the missing sides are drawn, from the types of the quest's level range. Both draws use
    // the same list and may hit the same type, which the comparison below rejects.
    if (!first || !second)
    {
        std::vector<MonsterType*> candidates;
        g_gameSettings->collectMonsterTypes(0, candidates, q.level + d.minLevelChange, q.level + d.maxLevelChange);
        if (candidates.size() < 2)
            return false;
        if (!first)
            first = pickOne(candidates);
        if (!second)
            second = pickOne(candidates);
    }
    // Reduced to base versions before they are compared, so two versions of one monster count as
    // the same and cannot fight each other.
    first = first->getBaseVersion();
    second = second->getBaseVersion();
    if (first == second)
        return false;
    const int32_t fa = factionOf(first);
    const int32_t fb = factionOf(second);
    const float reputation = g_factionSystem->getReputation(fa, fb);
    // This uses the real reputation, also for a war that follows another quest; only the chance
    // below sets it aside.
    if (reputation < g_factionSystem->maxDislikeReputation)
        return false;
    // A war that follows another quest takes its chance as if the factions felt nothing.
    const float r = a.parent ? 0.0f : reputation;
    const float mult = d.reputationMult;
    // With a multiplier of 0.5, a reputation of 40 gives t = 20 and odds of 6400, a 64% chance. A
    // reputation of 80 gives 160, capped at 100, and so no chance. After a parent quest r is 0,
    // the odds are 10000 and every draw is below them.
    const float t = r < 50.0f ? r * mult : r > 50.0f ? std::min(100.0f, mult > 0.0f ? r / mult : 100.0f) : r;
    const float odds = (100.0f - t) * (100.0f - t);
    const int32_t draw = g_randomSystem->randomInt(10000, DecisionStream);
    if (!(static_cast<float>(draw) < odds) || fa == fb || g_factionSystem->isAtWar(fa, fb) ||
        !g_factionSystem->canBothGoToWar(fa, fb))
        return false;
    // Nothing outside the quest has changed up to here. The war is declared only after the last
    // test, because a rejected quest would not take it back.
    q.targets.assign(2, QuestTarget());
    q.targets[0].monsterType = first;
    q.targets[1].monsterType = second;
    q.targets[0].required = 1;
    q.targets[1].required = 1;
    g_factionSystem->declareWar(fa, fb);
    if (extends && g_game)
    {
        // The new faction joins the parent's war against the parent's other side.
        const MonsterType* joined = a.parent->getMonsterType(0);
        // War quests store base versions, so comparing the pointers shows which of the two
        // fighters was kept from the parent. The other one is the newcomer.
        const MonsterType* fought = a.parent->getMonsterType(1);
        const MonsterType* newcomer = first == joined ? second : first;
        g_game->sendMessage(MessageType::Announcement,
                            makeLocKey("QuestEventWarWar", "%s %s %s",
                                       g_factionSystem->getFactionName(factionOf(newcomer)).c_str(),
                                       g_factionSystem->getFactionName(factionOf(joined)).c_str(),
                                       g_factionSystem->getFactionName(factionOf(fought)).c_str()),
                            1, 0, -1, -1);
    }
    return true;
}

// Never aborts the quest. Without a parent, or when the two factions are not at war, it simply
// leaves the factions alone.
bool chooseTruce(Quest&, const SubjectArgs& a)
{
    if (!a.parent || !g_game || !g_factionSystem)
        return true;
    const MonsterType* first = a.parent->getMonsterType(0);
    const MonsterType* second = a.parent->getMonsterType(1);
    const int32_t fa = factionOf(first);
    const int32_t fb = factionOf(second);
    if (fa < 0 || fb < 0 || !g_factionSystem->isAtWar(fa, fb))
        return true;
    // Peace is made while the quest is being created, not when it is solved, and the announcement
    // goes out at once.
    g_factionSystem->makePeace(fa, fb);
    g_game->sendMessage(MessageType::Announcement,
                        makeLocKey("QuestEventEndWar", "%s %s", g_factionSystem->getFactionName(fb).c_str(),
                                   g_factionSystem->getFactionName(fa).c_str()),
                        1, 0, -1, -1);
    return true;
}

// An escort needs somewhere to go, so start and destination must be different levels once both are
// settled.
bool chooseEscort(Quest& q, const SubjectArgs&)
{
    q.resolveTargetLevels();
    const int32_t first = q.getFirstTargetLevel();
    return first != q.getSecondTargetLevel();
}

bool chooseKidnapping(Quest& q, const SubjectArgs& a)
{
    Actor* npc = g_game ? g_game->getTownNpc(q.townNpcIndex) : nullptr;
    // The Avatar and the Steward cannot be kidnapped, nor can an NPC that is dead or already the
    // subject of an open Kidnapping or Petrify quest.
    if (!npc || npc->getNpcType() == NpcType::Avatar || !isUsableNpc(npc) ||
        npc->getNpcType() == NpcType::Steward)
        return false;
    q.primaryEntity.assign(npc);
    const MonsterType* monster = parentMonster(a);
    // The parent's monster is kept only if it is special and able to kidnap. The replacement is
    // picked without regard to that ability, so it is tested again below.
    if (!isSpecial(monster) || !archetypeOf(monster)->canKidnap)
        monster = specialMonster(q, specialRarity(*q.definition));
    q.monsterType = monster;
    if (!archetypeOf(monster) || !archetypeOf(monster)->canKidnap)
        return false;
    // Comes after the last test, so a quest that was aborted does not touch the NPC's mood.
    npc->changeHappiness(q.definition->specificHappinessChange);
    return true;
}

// Takes over level, seed and primary entity from the parent. Whether the parent has a primary
// entity is not tested, so this one may have none either.
bool chooseRenegadeAttack(Quest& q, const SubjectArgs& a)
{
    if (!a.parent)
        return false;
    q.level = a.parent->level;
    q.seed = a.parent->seed;
    q.primaryEntity.assign(a.parent->getPrimaryEntity());
    return true;
}

bool chooseSiege(Quest& q, const SubjectArgs& a)
{
    // The monster type named by the definition must exist, but it is not the one stored here:
    // monsterType is the parent's monster or a random regular one.
    if (q.definition->monsterType.empty() || !g_gameSettings ||
        !g_gameSettings->findMonsterType(q.definition->monsterType))
        return false;
    q.monsterType = parentMonster(a) ? parentMonster(a) : regularMonster(q);
    return archetypeOf(q.monsterType) && archetypeOf(q.monsterType)->canBeSpawned;
}

// The quest moves to where the parent's primary entity is, and this happens before the monster is
// picked.
bool chooseAmbush(Quest& q, const SubjectArgs& a)
{
    const Entity* primary = a.parent ? a.parent->getPrimaryEntity() : nullptr;
    if (!primary || !retargetTo(q, primary))
        return false;
    q.monsterType = regularMonster(q);
    return archetypeOf(q.monsterType) && archetypeOf(q.monsterType)->canBeSpawned;
}

bool chooseDebt(Quest& q, const SubjectArgs& a)
{
    Entity* debtor = a.entity;
    // The parent's primary entity takes the place of the given one, but only if an entity was
    // given at all. Without one the rule fails, whatever the parent holds.
    if (debtor && a.parent && a.parent->getPrimaryEntity())
        debtor = a.parent->getPrimaryEntity();
    const auto* actor = dynamic_cast<const Actor*>(debtor);
    // A debtor is an NPC whose money is below zero; a balance of exactly 0 is no debt.
    if (!actor || !isUsableNpc(actor) || actor->getNpcType() == NpcType::Avatar || actor->getStat(CharacterStat::Money) >= 0)
        return false;
    q.primaryEntity.assign(debtor);
    q.copyNpcName(debtor);
    return true;
}

bool chooseEvidence(Quest& q, const SubjectArgs& a)
{
    // With needVictim the given entity becomes the primary one and lends the quest its name.
    // Otherwise the primary entity stays as it was set before.
    if (q.definition->needVictim)
    {
        const auto* actor = dynamic_cast<const Actor*>(a.entity);
        if (!actor || !isUsableNpc(actor))
            return false;
        q.primaryEntity.assign(a.entity);
        q.copyNpcName(a.entity);
    }
    // The second person is the one given, else the parent's primary entity. It must differ from
    // this quest's primary entity, which is why the victim is assigned first.
    Entity* second = a.second ? a.second : a.parent ? a.parent->getPrimaryEntity() : nullptr;
    if (!second || !isUsableNpc(second) || second == q.getPrimaryEntity())
        return false;
    q.secondaryEntity.assign(second);
    return true;
}

bool isPlanetWithCovenant(const Entity* entity)
{
    return entity && entity->isPlanet() && entity->getCovenant();
}

bool chooseKillCovenantMember(Quest& q, const SubjectArgs& a)
{
    const Entity* primary = q.getPrimaryEntity();
    Entity* second = a.second;
    // If no target was given, a random planet of a covenant picked as the giver's enemy is used.
    if (!second && primary && primary->getCovenant() && g_game)
    {
        Covenant* enemy = g_game->pickRandomCovenant(false, primary->getCovenant(), false, true, false, false, nullptr,
                                                     true, false, true, false);
        second = enemy ? enemy->getRandomPlanet(nullptr) : nullptr;
    }
    if (!isPlanetWithCovenant(primary) || !isPlanetWithCovenant(second))
        return false;
    // Quest::setupFromDefinition finds the covenant through this entity when it counts whether
    // enough members exist.
    q.secondaryEntity.assign(second);
    q.secondCovenantIndex = second->getCovenant()->covenantIndex;
    return true;
}

bool chooseGuardPlanet(Quest& q, const SubjectArgs&)
{
    const Entity* primary = q.getPrimaryEntity();
    return isPlanetWithCovenant(primary) && retargetTo(q, primary);
}

bool chooseLocateAnyRace(Quest&, const SubjectArgs&)
{
    const Covenant* players = g_game ? g_game->getFirstPlayerCovenant() : nullptr;
    if (!players)
        return false;
    // The quest makes sense only while the players' covenant knows no other surviving covenant.
    // Eliminated ones do not count as found.
    for (int32_t index = 0; index < g_game->getCovenantCount(); ++index)
        if (const Covenant* other = g_game->getCovenant(index);
            other && other != players && !other->eliminated && players->knowsCovenant(other->covenantIndex))
            return false;
    return true;
}

// ---- Plague, monster quests, thieves.

bool choosePlague(Quest& q, const SubjectArgs& a)
{
    q.resolveTargetLevels();
    const int32_t levelIndex = q.getFirstTargetLevel();
    // The monster must carry a quest item and occur in the target level, which is why the level is
    // settled first. Without a world the second condition is dropped.
    q.monsterType = regularMonster(q, [levelIndex](const MonsterType* type) {
        return hasQuestItem(type) && (!g_world || g_world->levelHasMonsterType(levelIndex, type));
    });
    if (!q.monsterType)
        return false;
    if (q.definition->syncVictim && a.parent)
    {
        Entity* primary = a.parent->getPrimaryEntity();
        if (!primary)
            return false;
        // Assigned before pickVictim is called, so that the primary entity is already the parent's
        // when the first victim is chosen.
        q.primaryEntity.assign(primary);
    }
    const VictimRecord victim = q.pickVictim(nullptr);
    Entity* sick = victim.sentient.getAs<Entity>();
    if (!sick)
        return false;
    q.addVictim(victim);
    // The victim is recorded as well as made sick: Quest::onSolved walks the victims to end this
    // same effect.
    if (q.definition->statusEffect)
        sick->addStatusEffect(q.definition->statusEffect, nullptr, q.level, 0);
    return true;
}

bool chooseMonsterQuest(Quest& q, const SubjectArgs& a)
{
    const MonsterType* first = nullptr;
    const MonsterType* second = nullptr;
    // A parent with two monsters supplies both sides, in random order. A parent that is itself a
    // MonsterQuest does not, so its follower gets a new pair.
    if (a.parent && a.parent->questType != QuestType::MonsterQuest && a.parent->getMonsterType(0) &&
        a.parent->getMonsterType(1))
    {
        first = a.parent->getMonsterType(0);
        second = a.parent->getMonsterType(1);
        if (chance(0.5f))
            std::swap(first, second);
    }
    else
    {
        if (!g_factionSystem || !g_randomSystem)
            return false;
        first = regularMonster(q);
        // The second monster must be of another type and another archetype. The test for first is
        // needed because the first pick may have found nothing.
        second = regularMonster(q, [first](const MonsterType* type) {
            return first && type != first && archetypeOf(type) != archetypeOf(first) &&
                   archetypeOf(type)->canGiveMonsterQuest;
        });
        if (!first || !second)
            return false;
        const int32_t fa = factionOf(first);
        const int32_t fb = factionOf(second);
        const float r = g_factionSystem->getReputation(fa, fb);
        const int32_t draw = g_randomSystem->randomInt(10000, DecisionStream);
        // The better the factions like each other, the rarer the quest. At a reputation of 50 the
        // bound is 2500, about one draw in four; at 0 every draw passes.
        if (fa == fb || !g_factionSystem->canBothGoToWar(fa, fb) ||
            static_cast<float>(draw) > (100.0f - r) * (100.0f - r))
            return false;
    }
    first = first->getBaseVersion();
    second = second->getBaseVersion();
    // For a quest against its own kind, both targets hold the second monster's type.
    if (q.definition->ownKind)
        first = second;
    q.targets.assign(2, QuestTarget());
    q.targets[0].monsterType = first;
    q.targets[0].required = 1;
    q.targets[1].monsterType = second;
    // A required count of 0 keeps the second monster from adding to the goal; only the first
    // target has to be met.
    q.targets[1].required = 0;
    return !isSpecial(first) && archetypeOf(second) && archetypeOf(second)->canBeQuestGoal;
}

bool chooseThief(Quest& q, const SubjectArgs&)
{
    // Slots are tried in rising order and the first suitable one wins, so this choice is not
    // random among the candidates.
    for (int32_t slot = 0; g_game && slot < g_game->getTownNpcCount(); ++slot)
        if (q.pickThiefSlot(slot))
        {
            q.townNpcIndex = slot;
            return true;
        }
    return false;
}

// ---- Planets: knowledge, colonies, targets of destruction.

Actor* asPlanet(Entity* entity)
{
    // Gives null for anything that is not a planet, so a rule can test for "missing" and "wrong
    // kind" together.
    auto* actor = dynamic_cast<Actor*>(entity);
    return actor && actor->isPlanet() ? actor : nullptr;
}

// A planet of the covenant that the entity's covenant picks as its enemy.
Actor* enemyPlanetOf(const Entity* entity)
{
    Covenant* own = entity ? entity->getCovenant() : nullptr;
    if (!own || !g_game)
        return nullptr;
    Covenant* enemy =
        g_game->pickRandomCovenant(false, own, false, true, false, false, nullptr, true, false, true, false);
    return enemy ? enemy->getRandomPlanet(nullptr) : nullptr;
}

// A planet of the covenant of the parent's secondary entity (that entity itself when it is one).
Actor* planetOfParentDestination(const SubjectArgs& a)
{
    Entity* destination = a.parent ? a.parent->getSecondaryEntity() : nullptr;
    Covenant* covenant = destination ? destination->getCovenant() : nullptr;
    // An eliminated or planetless covenant may yield no planet; the destination itself is then
    // used if it is one.
    Actor* planet = covenant ? covenant->getRandomPlanet(nullptr) : nullptr;
    return planet ? planet : asPlanet(destination);
}

// The planet of the quest's first target level: its first unowned one, else its first.
Actor* planetOfFirstTargetLevel(Quest& q)
{
    if (!g_game)
        return nullptr;
    q.resolveTargetLevels();
    std::vector<Entity*> planets;
    g_game->listPlanetsOfLevel(q.getFirstTargetLevel(), false, planets);
    Actor* first = nullptr;
    for (Entity* entity : planets)
        if (Actor* planet = asPlanet(entity))
        {
            // An unowned planet ends the search at once. An owned one is only remembered, for
            // rules that accept it, and is returned when no free one turns up.
            if (!planet->getCovenant())
                return planet;
            if (!first)
                first = planet;
        }
    return first;
}

int32_t covenantIndexOf(const Entity* entity)
{
    const Covenant* covenant = entity ? entity->getCovenant() : nullptr;
    return covenant ? covenant->covenantIndex : -1;
}

// Gives the quest the planet's own name seed. With no planet the slot keeps what it had.
void takePlanetName(Quest& q, int32_t slot, const Actor* planet)
{
    if (planet)
        q.setNameSeed(slot, static_cast<uint32_t>(planet->nameSeed));
}

bool choosePlanetKnowledge(Quest& q, const SubjectArgs& a)
{
    const QuestDefinition& d = *q.definition;
    if (a.entity)
        q.primaryEntity.assign(a.entity);
    Actor* primary = asPlanet(q.getPrimaryEntity());
    Actor* second = asPlanet(a.second);
    // A search is made only when no target was given. One that was given but is no planet leaves
    // the target null and aborts the quest.
    if (!a.second)
        second = d.onlyEnemies ? enemyPlanetOf(primary) : planetOfFirstTargetLevel(q);
    // Without wantLatestData the target must be unowned, and a planet of the giver's own covenant
    // is refused in either case. The retargeting stands last, so the level moves only if the rest
    // has passed.
    if (!primary || !second || (!d.wantLatestData && second->getCovenant()) ||
        (second->getCovenant() && second->getCovenant() == primary->getCovenant()) || !retargetTo(q, second))
        return false;
    q.secondaryEntity.assign(second);
    q.covenantIndex = covenantIndexOf(primary);
    takePlanetName(q, 1, second);
    // Asked last because the check needs both planets in place; knowledge the giver already has
    // makes the quest pointless.
    return !q.checkPlanetKnowledgeObsolete(true);
}

bool chooseTechnologyKnowledge(Quest& q, const SubjectArgs& a)
{
    const QuestDefinition& d = *q.definition;
    if (a.entity)
        q.primaryEntity.assign(a.entity);
    Actor* primary = asPlanet(q.getPrimaryEntity());
    auto* own = dynamic_cast<ActorCovenant*>(primary ? primary->getCovenant() : nullptr);
    if (!own || !g_game)
        return false;
    Covenant* other = nullptr;
    // With stayHidden no other covenant takes part. The technology must then come from the given
    // value, since there is nobody to take one from.
    if (!d.stayHidden)
    {
        Actor* second = asPlanet(a.second);
        if (!a.second && d.onlyEnemies)
            second = enemyPlanetOf(primary);
        else if (!a.second)
        {
            // Among the covenants it knows, the more it hates one the likelier.
            Covenant* known =
                g_game->pickRandomCovenant(false, own, false, true, false, false, nullptr, false, false, true, false);
            second = known ? known->getRandomPlanet(nullptr) : nullptr;
        }
        if (!second || !second->getCovenant())
            return false;
        q.secondaryEntity.assign(second);
        other = second->getCovenant();
    }
    const DatabaseEntry* technology =
        a.value > 0 && g_database ? g_database->getEntryById(static_cast<DatabaseEntryId>(a.value)) : nullptr;
    // The given technology goes first; only without one does the other covenant supply its own.
    if (!technology && other)
        technology = other->createItemFromDefinition();
    if (!technology || !own->wantsTechItem(technology))
        return false;
    // A technology that is already the giver's current one for its research base is no use as a
    // reward for the giver.
    if (other && own->getCurrentTech(own->researchBaseOf(technology)) == technology)
        return false;
    q.covenantIndex = own->covenantIndex;
    q.questItem = technology;
    q.secondCovenantIndex = other ? other->covenantIndex : -1;
    return true;
}

bool chooseColonize(Quest& q, const SubjectArgs&)
{
    Actor* primary = asPlanet(q.getPrimaryEntity());
    Actor* second = planetOfFirstTargetLevel(q);
    Covenant* own = primary ? primary->getCovenant() : nullptr;
    // The level's planet may be an owned one, which is refused here. The giver's covenant must
    // also rate it above 0, and a rating of exactly 0 is not enough.
    if (!own || !second || second->getCovenant() || !(own->ratePlanet(second, true, primary, false) > 0.0f))
        return false;
    q.secondaryEntity.assign(second);
    q.covenantIndex = own->covenantIndex;
    takePlanetName(q, 1, second);
    return true;
}

bool chooseDestroyPlanet(Quest& q, const SubjectArgs& a)
{
    const Entity* primary = q.getPrimaryEntity();
    Actor* second = asPlanet(a.second);
    // With the definition's flag and a parent, the target belongs to the covenant the parent quest
    // was aimed at. Otherwise it is a planet of an enemy of the giver.
    if (!a.second && q.definition->useDestCovenantFromPreviousQuest && a.parent)
        second = planetOfParentDestination(a);
    else if (!a.second)
        second = enemyPlanetOf(primary);
    if (!isPlanetWithCovenant(primary) || !isPlanetWithCovenant(second) || !retargetTo(q, second))
        return false;
    q.secondaryEntity.assign(second);
    takePlanetName(q, 1, second);
    q.secondCovenantIndex = covenantIndexOf(second);
    return true;
}

// ---- Covenant goals: who is to fall, to stand, to fight or to ally.

bool isAlive(const Covenant* covenant)
{
    return covenant && !covenant->eliminated;
}

// Its power is below a third of the leading covenant's.
bool isTooWeak(const Covenant* covenant)
{
    float leading = 0.0f;
    if (!covenant || !g_game || !g_game->getLeadingCovenant(false, &leading))
        return false;
    // With a leading power of 900 the limit is 297, so a covenant of 290 is too weak and one of
    // 300 is not. If nobody leads, no covenant counts as too weak.
    return static_cast<float>(covenant->getPower()) < 0.33f * leading;
}

bool isLeading(const Covenant* covenant)
{
    return covenant && g_game && g_game->getLeadingCovenant(false) == covenant;
}

// A ceasefire counts as still fighting: it blocks the start of a war between the two and is enough
// for a quest to stop one. Both pointers must be set.
bool atWarRaidOrCeasefire(Covenant* a, const Covenant* b)
{
    const int32_t treaty = a->getTreaty(b->covenantIndex);
    return treaty == CovenantTreaty::War || treaty == CovenantTreaty::Raid || treaty == CovenantTreaty::Ceasefire;
}

Covenant* keepAliveCandidate()
{
    return g_persistentWorld && g_game ? g_persistentWorld->chooseKeepAliveCovenant(g_game->getCovenants()) : nullptr;
}

Covenant* destroyCandidate()
{
    return g_persistentWorld && g_game ? g_persistentWorld->chooseDestroyCovenant(g_game->getCovenants()) : nullptr;
}

// Always returns true so that it can stand last in a chain of conditions, where it writes only if
// all of them hold. A null covenant leaves its index untouched.
bool setCovenantGoal(Quest& q, const Covenant* giver, const Covenant* target)
{
    if (giver)
        q.covenantIndex = giver->covenantIndex;
    if (target)
        q.secondCovenantIndex = target->covenantIndex;
    return true;
}

bool chooseDestroyCovenant(Quest& q, const SubjectArgs&)
{
    // At least two covenants must survive, and the candidate must be one that still lives.
    Covenant* target = destroyCandidate();
    return g_game && g_game->countSurvivingCovenants(true) >= 2 && isAlive(target) &&
           setCovenantGoal(q, nullptr, target);
}

bool chooseProtectCovenant(Quest& q, const SubjectArgs&)
{
    Covenant* target = keepAliveCandidate();
    // Protection needs a threat: the covenant must be at war or raiding. One that leads needs no
    // help, and one that is too weak is not offered as a goal.
    return isAlive(target) && !isLeading(target) && (target->isAtWarWithAnyone() || target->isRaiding()) &&
           !isTooWeak(target) && setCovenantGoal(q, nullptr, target);
}

bool chooseAllyCovenant(Quest& q, const SubjectArgs&)
{
    Covenant* target = keepAliveCandidate();
    const CovenantDefinition* definition = target ? target->getDefinition() : nullptr;
    const Covenant* players = g_game ? g_game->getFirstPlayerCovenant() : nullptr;
    // Skipped when the covenant is already allied with the players, and when its definition asks
    // for a relation above 100.
    return isAlive(target) && definition && definition->RelationForAlliance <= 100.0f &&
           !(players && target->getTreaty(players->covenantIndex) == CovenantTreaty::Alliance) && !isTooWeak(target) &&
           setCovenantGoal(q, nullptr, target);
}

bool chooseStartWar(Quest& q, const SubjectArgs&)
{
    if (!g_persistentWorld || !g_game)
        return false;
    const auto [giver, target] = g_persistentWorld->chooseWarPair(g_game->getCovenants());
    // The pair is refused if the two already fight, raid or hold a ceasefire, so the goal cannot
    // be met from the start.
    return giver && target && !atWarRaidOrCeasefire(giver, target) && setCovenantGoal(q, giver, target);
}

bool chooseStartAlliance(Quest& q, const SubjectArgs&)
{
    if (!g_persistentWorld || !g_game)
        return false;
    const auto [giver, target] = g_persistentWorld->chooseAlliancePair(g_game->getCovenants());
    return giver && target && giver->getTreaty(target->covenantIndex) != CovenantTreaty::Alliance &&
           !isTooWeak(giver) && !isTooWeak(target) && setCovenantGoal(q, giver, target);
}

bool chooseStopWar(Quest& q, const SubjectArgs&)
{
    Covenant* giver =
        g_game ? g_game->pickRandomCovenant(false, nullptr, false, false, false, false, nullptr, false, false, false, false)
               : nullptr;
    // The enemy is chosen from the giver's own wars, so a giver without one yields null and the
    // quest is aborted.
    Covenant* target = giver ? giver->pickRandomWarEnemy() : nullptr;
    return giver && target && atWarRaidOrCeasefire(giver, target) && !isTooWeak(giver) && !isTooWeak(target) &&
           setCovenantGoal(q, giver, target);
}

bool chooseMostPowerfulCovenant(Quest& q, const SubjectArgs&)
{
    Covenant* target = keepAliveCandidate();
    return isAlive(target) && !isLeading(target) && !isTooWeak(target) && setCovenantGoal(q, nullptr, target);
}

bool chooseNotMostPowerfulCovenant(Quest& q, const SubjectArgs&)
{
    Covenant* leading = g_game ? g_game->getLeadingCovenant(false) : nullptr;
    // The leader must be the very covenant picked for destruction, and must not be the one picked
    // to be kept alive; otherwise two goals would pull against each other.
    return leading && destroyCandidate() == leading && keepAliveCandidate() != leading && !isTooWeak(leading) &&
           setCovenantGoal(q, nullptr, leading);
}

bool chooseActivateAllGates(Quest&, const SubjectArgs&)
{
    const Player* player = nullptr;
    // The first occupied player slot stands for all players; the gates of the others are not
    // looked at.
    for (int32_t slot = 0; g_game && !player && slot < g_game->getPlayerSlotCount(); ++slot)
        player = g_game->getPlayer(slot);
    if (!player || !g_worldServices)
        return false;
    int32_t gates = 0;
    int32_t known = 0;
    for (int32_t level = 0; level < g_worldServices->getLevelCount(); ++level)
        if (g_worldServices->levelHasGate(level))
        {
            ++gates;
            known += player->hasActivatedGate(level) ? 1 : 0;
        }
    // Offered while fewer than half the gates are active: of 10 gates, 4 still pass and 5 do not.
    // A world without gates fails, as 0 is not below 0.
    return 2 * known < gates;
}

using SubjectRule = bool (*)(Quest&, const SubjectArgs&);
struct SubjectRow
{
    std::initializer_list<int32_t> types;
    SubjectRule choose;
};

// A new quest type that needs a subject gets its row here, and the array size has to grow with it.
// List a type in one row only, because the search stops at the first match.
const std::array<SubjectRow, 45> subjectRows{{
    {{QuestType::KillMonsters, QuestType::Recruit}, chooseGoalMonster},
    {{QuestType::ScoutLocation}, chooseNothing},
    {{QuestType::RescueNpc}, chooseRescue},
    {{QuestType::Uprising, QuestType::WarAgainstBarbarians}, chooseUprising},
    {{QuestType::UniqueMonsterSpotted, QuestType::Assassin}, chooseUniqueMonster},
    {{QuestType::IncomingObject}, chooseIncomingObject},
    {{QuestType::MonsterScout, QuestType::MonsterHunter}, chooseScoutOrHunter},
    {{QuestType::GhostRevenge, QuestType::Revenge}, chooseRevenge},
    {{QuestType::KillMonsterGroup}, chooseMonsterGroup},
    {{QuestType::Meeting}, chooseMeeting},
    {{QuestType::MonsterQuestItem}, chooseMonsterQuestItem},
    {{QuestType::LevelQuestItem, QuestType::PoisonedSupply}, chooseLevelQuestItem},
    {{QuestType::DeadlyPoison}, chooseDeadlyPoison},
    {{QuestType::Petrify}, choosePetrify},
    {{QuestType::Illness}, chooseIllness},
    {{QuestType::War}, chooseWar},
    {{QuestType::Truce}, chooseTruce},
    {{QuestType::Escort}, chooseEscort},
    {{QuestType::Kidnapping}, chooseKidnapping},
    {{QuestType::RenegadeAttack}, chooseRenegadeAttack},
    {{QuestType::Siege}, chooseSiege},
    {{QuestType::Ambush}, chooseAmbush},
    {{QuestType::Debt}, chooseDebt},
    {{QuestType::Evidence}, chooseEvidence},
    {{QuestType::KillCovenantMember}, chooseKillCovenantMember},
    {{QuestType::GuardPlanet}, chooseGuardPlanet},
    {{QuestType::LocateAnyRace}, chooseLocateAnyRace},
    {{QuestType::Plague}, choosePlague},
    {{QuestType::MonsterQuest}, chooseMonsterQuest},
    {{QuestType::Thief}, chooseThief},
    {{QuestType::PlanetKnowledge}, choosePlanetKnowledge},
    {{QuestType::TechnologyKnowledge}, chooseTechnologyKnowledge},
    {{QuestType::Colonize}, chooseColonize},
    {{QuestType::DestroyPlanet}, chooseDestroyPlanet},
    {{QuestType::DestroyCovenant}, chooseDestroyCovenant},
    {{QuestType::ProtectCovenant}, chooseProtectCovenant},
    {{QuestType::AllyCovenant}, chooseAllyCovenant},
    {{QuestType::StartWar}, chooseStartWar},
    {{QuestType::StartAlliance}, chooseStartAlliance},
    {{QuestType::StopWar}, chooseStopWar},
    {{QuestType::MostPowerfulCovenant}, chooseMostPowerfulCovenant},
    {{QuestType::NotMostPowerfulCovenant}, chooseNotMostPowerfulCovenant},
    {{QuestType::ActivateAllGates}, chooseActivateAllGates},
    {{QuestType::Shell}, [](Quest& q, const SubjectArgs& a) {
         // A Shell quest never fails here. The parent's monster and the planet are both taken over
         // as they are, even when they are null.
         if (a.parent)
             q.monsterType = a.parent->getMonsterType(0);
         if (a.parent && q.definition->useDestCovenantFromPreviousQuest)
             q.secondaryEntity.assign(planetOfParentDestination(a));
         return true;
     }},
    {{QuestType::TownAttack}, [](Quest& q, const SubjectArgs& a) {
         // After the default comes the monster behind a parent MonsterQuest's primary entity, then
         // the parent's own monster. That one is used directly after WarAgainstBarbarians and
         // exchanged for a related type after other quests.
         const MonsterType* monster = defaultMonster(q);
         if (!monster && a.parent && a.parent->questType == QuestType::MonsterQuest)
             monster = subjectsMonsterTypeOf(a.parent->getPrimaryEntity());
         if (!monster && parentMonster(a))
             monster = a.parent->questType == QuestType::WarAgainstBarbarians
                           ? parentMonster(a)
                           : q.pickRelatedMonsterType(parentMonster(a), true, false);
         if (!monster)
             monster = regularMonster(q);
         q.monsterType = monster;
         const Entity* primary = q.getPrimaryEntity();
         if (!archetypeOf(monster) || !archetypeOf(monster)->canBeSpawned ||
             !(q.definition->inTown || !primary || retargetTo(q, primary)))
             return false;
         // Where the attack comes from; the Game announces the new quest once it is listed.
         q.startTownAttack(a.parent, false);
         return true;
     }},
}};
}

// Runs the one rule that fits the quest type; a type without a row keeps what it already has. A
// rule may have filled in some fields before it failed, so an aborted quest can be half set up and
// must not be used.
void Quest::chooseSubjects(const Quest* parent, Entity* entity, Entity* second, int32_t value)
{
    if (!definition)
        return;
    const SubjectArgs args{parent, entity, second, value};
    for (const SubjectRow& row : subjectRows)
        if (std::find(row.types.begin(), row.types.end(), questType) != row.types.end())
        {
            if (!row.choose(*this, args))
            {
                aborted = true;
                return;
            }
            break;
        }
    if (definition->sellItem)
    {
        // An item of the quest's level and rarity, made only to be named and deleted again.
        Item* item = generateRewardItem(nullptr, 0.0f);
        // The entry is read before the item is deleted, and it is all that is kept. No entry means
        // nothing to sell, which aborts the quest.
        sellItem = item ? item->getEntry() : nullptr;
        delete item;
        if (!sellItem)
        {
            aborted = true;
            return;
        }
    }
    // Reached only by quests that were not aborted above; either of the two questions is enough to
    // open it.
    if (definition->goalMonsterQuestion || definition->questGiverQuestion)
        goalQuestionOpen = true;
}
