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
#include "server/covenants/Covenant.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace
{
constexpr int32_t DecisionStream = 0;

struct SubjectArgs
{
    const Quest* parent;
    Entity* entity;
    Entity* second;
    int32_t value;
};

bool chance(float probability)
{
    return probability > 0.0f && g_randomSystem && g_randomSystem->nextFloat(DecisionStream) < probability;
}

template <class T>
T* pickOne(const std::vector<T*>& list)
{
    if (list.empty() || !g_randomSystem)
        return nullptr;
    return list[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(list.size()), DecisionStream))];
}

bool isSpecial(const MonsterType* type)
{
    return type && (type->getRarity() == MonsterRarity::Unique || type->getRarity() == MonsterRarity::Legend);
}

const MonsterArchetype* archetypeOf(const MonsterType* type)
{
    return type ? type->getArchetype() : nullptr;
}

const MonsterType* monsterTypeOf(const Entity* entity)
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    return actor ? actor->monsterType : nullptr;
}

int32_t factionOf(const MonsterType* type)
{
    return type && g_factionSystem ? g_factionSystem->findFactionIndex(type->getFactionName()) : -1;
}

// Neither Unique nor Legend, spawnable, its level range holding the quest level.
const MonsterType* regularMonster(const Quest& q)
{
    if (!g_gameSettings)
        return nullptr;
    std::vector<MonsterType*> candidates;
    g_gameSettings->collectSpawnableMonsterTypes(q.level, candidates);
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [&q](const MonsterType* type) {
                                        return isSpecial(type) || !archetypeOf(type) ||
                                               !archetypeOf(type)->canBeSpawned || type->getLevel(true) > q.level ||
                                               type->getMaxLevel() < q.level;
                                    }),
                     candidates.end());
    return pickOne(candidates);
}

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
    g_game->collectFreeUniqueMonsters(rarity, q.level + q.definition->minLevelChange,
                                      q.level + q.definition->maxLevelChange, candidates);
    return pickOne(candidates);
}

const MonsterType* namedDefaultMonster(const Quest& q)
{
    const std::string& name = q.definition->defaultMonster;
    return !name.empty() && g_gameSettings ? g_gameSettings->findMonsterType(name) : nullptr;
}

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

bool retargetTo(Quest& q, const Entity* entity)
{
    return entity && q.retargetToLevel(entity->position.zone);
}

bool unusedSpecial(const MonsterType* type)
{
    return isSpecial(type) && g_game && !g_game->isUniqueMonsterInQuest(type);
}

// ---- The rules, one per row of the table.

bool chooseNothing(Quest&, const SubjectArgs&)
{
    return true;
}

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
    if (!covenant || !primary || primary->getCovenant() == covenant)
        return true;
    if (covenant->eliminated)
        return false;
    Actor* planet = covenant->getRandomPlanet(nullptr);
    if (!planet)
        return false;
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
        monster = actor->monsterType ? actor->monsterType->getBaseVersion() : nullptr;
        if (!retargetTo(q, actor))
            return false;
    }
    else if (const MonsterType* fromParent = parentMonster(a))
    {
        const MonsterType* second = a.parent->getMonsterType(1);
        const MonsterType* base = second && second != fromParent && chance(0.5f) ? second : fromParent;
        monster = q.pickRelatedMonsterType(base, a.parent->questType != QuestType::Meeting, false);
    }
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
    // The persistent world keeps no fallen heroes yet: a quest about one finds none.
    if (d.fallenHero)
        return false;
    const MonsterType* monster = defaultMonster(q);
    const auto* actor = dynamic_cast<const Actor*>(a.entity);
    if (!monster && a.parent && a.parent->questType == QuestType::Uprising && parentMonster(a))
    {
        const MonsterType* base = parentMonster(a);
        monster = chance(d.legendChance) ? base->legendVersion : base->randomUniqueVersion();
    }
    else if (!monster && actor && !actor->isPlanet())
    {
        monster = actor->monsterType;
        if (!retargetTo(q, actor))
            return false;
    }
    if (!monster)
        monster = specialMonster(q, specialRarity(d));
    q.monsterType = monster;
    if (!unusedSpecial(monster))
        return false;
    if (q.questType != QuestType::Assassin)
        return true;
    return archetypeOf(monster)->canBeAssassin && (d.inTown || retargetTo(q, q.getPrimaryEntity()));
}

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
    if (!archetype || !archetype->canBeSpawned || !archetype->canMove)
        return false;
    if (q.questType == QuestType::MonsterScout &&
        (!archetype->canBeScout || (!d.inTown && !retargetTo(q, q.getPrimaryEntity()))))
        return false;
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
    const int32_t rarity = specialRarity(d);
    const MonsterType* monster = nullptr;
    if (a.parent && (a.parent->questType == QuestType::Boss || a.parent->questType == QuestType::UniqueMonsterSpotted))
    {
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
            const size_t half = d.textList.size() / 2;
            const bool maleHalf = q.textIndex < 0 || static_cast<size_t>(q.textIndex) < half;
            if (npc->isMale() != maleHalf)
                return false;
        }
        const MonsterType* killer = monsterTypeOf(npc->getRecordedKiller());
        if (isSpecial(killer))
            monster = killer;
        else if (killer)
        {
            q.hasParentQuest = false;
            const MonsterType* base = killer->getBaseVersion();
            monster = rarity == MonsterRarity::Legend ? base->legendVersion : base->randomUniqueVersion();
        }
    }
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
        q.level = a.parent->level;
        q.seed = a.parent->seed;
    }
    int32_t n = d.minCount;
    while (n < d.maxCount && g_randomSystem && g_randomSystem->nextFloat(DecisionStream) >= 0.5f)
        ++n;
    std::vector<MonsterType*> free;
    if (g_game)
        g_game->collectFreeUniqueMonsters(MonsterRarity::Unique, q.level + d.minLevelChange, q.level + d.maxLevelChange,
                                          free);
    if (n <= 0 || static_cast<int32_t>(free.size()) < 2 * n || !g_randomSystem)
        return false;
    std::vector<int32_t> order;
    g_randomSystem->pickDistinct(static_cast<int32_t>(free.size()), 2 * n, order);
    std::vector<const MonsterType*> candidates;
    if (leader)
        candidates.push_back(leader);
    for (int32_t index : order)
        candidates.push_back(free[static_cast<size_t>(index)]);
    q.targets.clear();
    for (const MonsterType* candidate : candidates)
    {
        if (static_cast<int32_t>(q.targets.size()) == n)
            break;
        if (!getsAlongWithGroup(candidate, q.targets))
            continue;
        QuestTarget target;
        target.monsterType = candidate;
        target.rarity = specialRarity(d);
        target.required = 1;
        q.targets.push_back(target);
    }
    return static_cast<int32_t>(q.targets.size()) == n;
}

bool chooseMeeting(Quest& q, const SubjectArgs&)
{
    const QuestDefinition& d = *q.definition;
    if (!g_randomSystem || !g_game || !g_factionSystem)
        return false;
    const int32_t n = g_randomSystem->randomIntRange(d.minCount, d.maxCount, DecisionStream);
    std::vector<MonsterType*> free;
    g_game->collectFreeUniqueMonsters(MonsterRarity::Unique, q.level + d.minLevelChange, q.level + d.maxLevelChange, free);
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
    const MonsterType* first = q.targets[0].monsterType;
    const MonsterType* second = q.targets[1].monsterType;
    const int32_t a = factionOf(first);
    const int32_t b = factionOf(second);
    return archetypeOf(first)->canHaveUprising && archetypeOf(second)->canHaveUprising && a != b &&
           !g_factionSystem->isAtWar(a, b) && g_factionSystem->canBothGoToWar(a, b) &&
           g_factionSystem->getReputation(a, b) >= g_factionSystem->maxHateReputation;
}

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
    // The level's own quest item is the world's; the quest uses the definition's.
    if (d.defaultItem)
        q.questItem = d.defaultItem;
    return q.questItem != nullptr;
}

// Alive and not the subject of a Kidnapping or Petrify quest.
bool isUsableNpc(const Entity* npc)
{
    if (!npc || npc->isDead() || !g_game)
        return false;
    for (int32_t id = 0; id < g_game->getQuestListSize(); ++id)
        if (const Quest* other = g_game->getQuest(id);
            other && other->isOpen() &&
            (other->questType == QuestType::Kidnapping || other->questType == QuestType::Petrify) &&
            other->getPrimaryEntity() == npc)
            return false;
    return true;
}

bool chooseDeadlyPoison(Quest& q, const SubjectArgs&)
{
    q.monsterType = regularMonster(q);
    const Actor* npc = g_game ? g_game->getTownNpc(q.townNpcIndex) : nullptr;
    if (!npc || !isUsableNpc(npc) || npc->getNpcType() == NpcType::Avatar || !hasQuestItem(q.monsterType))
        return false;
    q.copyNpcName(npc);
    return true;
}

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
    bool extends = false;
    if (monsterTypeOf(a.entity) && monsterTypeOf(a.second))
    {
        first = monsterTypeOf(a.entity);
        second = monsterTypeOf(a.second);
    }
    else if (a.parent)
    {
        switch (a.parent->questType)
        {
        case QuestType::Boss:
        {
            const Quest* best = nullptr;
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
    first = first->getBaseVersion();
    second = second->getBaseVersion();
    if (first == second)
        return false;
    const int32_t fa = factionOf(first);
    const int32_t fb = factionOf(second);
    const float reputation = g_factionSystem->getReputation(fa, fb);
    if (reputation < g_factionSystem->maxDislikeReputation)
        return false;
    // A war that follows another quest takes its chance as if the factions felt nothing.
    const float r = a.parent ? 0.0f : reputation;
    const float mult = d.reputationMult;
    const float t = r < 50.0f ? r * mult : r > 50.0f ? std::min(100.0f, mult > 0.0f ? r / mult : 100.0f) : r;
    const float odds = (100.0f - t) * (100.0f - t);
    const int32_t draw = g_randomSystem->randomInt(10000, DecisionStream);
    if (!(static_cast<float>(draw) < odds) || fa == fb || g_factionSystem->isAtWar(fa, fb) ||
        !g_factionSystem->canBothGoToWar(fa, fb))
        return false;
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
    g_factionSystem->makePeace(fa, fb);
    g_game->sendMessage(MessageType::Announcement,
                        makeLocKey("QuestEventEndWar", "%s %s", g_factionSystem->getFactionName(fb).c_str(),
                                   g_factionSystem->getFactionName(fa).c_str()),
                        1, 0, -1, -1);
    return true;
}

bool chooseEscort(Quest& q, const SubjectArgs&)
{
    q.resolveTargetLevels();
    const int32_t first = q.getFirstTargetLevel();
    return first != q.getSecondTargetLevel();
}

bool chooseKidnapping(Quest& q, const SubjectArgs& a)
{
    Actor* npc = g_game ? g_game->getTownNpc(q.townNpcIndex) : nullptr;
    if (!npc || npc->getNpcType() == NpcType::Avatar || !isUsableNpc(npc) ||
        npc->getNpcType() == NpcType::Steward)
        return false;
    q.primaryEntity.assign(npc);
    const MonsterType* monster = parentMonster(a);
    if (!isSpecial(monster) || !archetypeOf(monster)->canKidnap)
        monster = specialMonster(q, specialRarity(*q.definition));
    q.monsterType = monster;
    if (!archetypeOf(monster) || !archetypeOf(monster)->canKidnap)
        return false;
    npc->changeHappiness(q.definition->specificHappinessChange);
    return true;
}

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
    if (q.definition->monsterType.empty() || !g_gameSettings ||
        !g_gameSettings->findMonsterType(q.definition->monsterType))
        return false;
    q.monsterType = parentMonster(a) ? parentMonster(a) : regularMonster(q);
    return archetypeOf(q.monsterType) && archetypeOf(q.monsterType)->canBeSpawned;
}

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
    if (debtor && a.parent && a.parent->getPrimaryEntity())
        debtor = a.parent->getPrimaryEntity();
    const auto* actor = dynamic_cast<const Actor*>(debtor);
    if (!actor || !isUsableNpc(actor) || actor->getNpcType() == NpcType::Avatar || actor->getStat(CharacterStat::Money) >= 0)
        return false;
    q.primaryEntity.assign(debtor);
    q.copyNpcName(debtor);
    return true;
}

bool chooseEvidence(Quest& q, const SubjectArgs& a)
{
    if (q.definition->needVictim)
    {
        const auto* actor = dynamic_cast<const Actor*>(a.entity);
        if (!actor || !isUsableNpc(actor))
            return false;
        q.primaryEntity.assign(a.entity);
        q.copyNpcName(a.entity);
    }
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
    if (!second && primary && primary->getCovenant() && g_game)
    {
        Covenant* enemy = g_game->pickRandomCovenant(false, primary->getCovenant(), false, true, false, false, nullptr,
                                                     true, false, true, false);
        second = enemy ? enemy->getRandomPlanet(nullptr) : nullptr;
    }
    if (!isPlanetWithCovenant(primary) || !isPlanetWithCovenant(second))
        return false;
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
    for (int32_t index = 0; index < g_game->getCovenantCount(); ++index)
        if (const Covenant* other = g_game->getCovenant(index);
            other && other != players && !other->eliminated && players->knowsCovenant(other->covenantIndex))
            return false;
    return true;
}

using SubjectRule = bool (*)(Quest&, const SubjectArgs&);
struct SubjectRow
{
    std::initializer_list<int32_t> types;
    SubjectRule choose;
};

const std::array<SubjectRow, 29> subjectRows{{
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
    {{QuestType::Shell}, [](Quest& q, const SubjectArgs& a) {
         if (a.parent)
             q.monsterType = a.parent->getMonsterType(0);
         return true;
     }},
    {{QuestType::TownAttack}, [](Quest& q, const SubjectArgs& a) {
         const MonsterType* monster = defaultMonster(q);
         if (!monster && a.parent && a.parent->questType == QuestType::MonsterQuest)
             monster = monsterTypeOf(a.parent->getPrimaryEntity());
         if (!monster && parentMonster(a))
             monster = a.parent->questType == QuestType::WarAgainstBarbarians
                           ? parentMonster(a)
                           : q.pickRelatedMonsterType(parentMonster(a), true, false);
         if (!monster)
             monster = regularMonster(q);
         q.monsterType = monster;
         const Entity* primary = q.getPrimaryEntity();
         return archetypeOf(monster) && archetypeOf(monster)->canBeSpawned &&
                (q.definition->inTown || !primary || retargetTo(q, primary));
     }},
}};
}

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
    if (definition->goalMonsterQuestion || definition->questGiverQuestion)
        goalQuestionOpen = true;
}
