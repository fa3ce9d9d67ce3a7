// The questions the Game asks a quest about entities and other quests: whether an NPC takes the
// quest back, whether a completed quest can be solved with it, whether a monster type is tied to
// the quest, whether the quest is offered for a covenant, and whether a new quest duplicates it.
#include "server/quests/Quest.h"

#include "definitions/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "server/player/Player.h"

namespace
{
// Turns a missing entity into a null covenant, so callers can compare two results directly without
// checking either entity. Two null results compare equal, which matters wherever the duplicate
// checks below test for the same covenant.
const Covenant* covenantOf(const Entity* entity)
{
    return entity ? entity->getCovenant() : nullptr;
}

// The cast gives null both for a null entity and for one that is not an Actor, so a null result
// does not show which of the two it was.
const MonsterType* targetsMonsterTypeOf(const Entity* entity)
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    return actor ? actor->monsterType : nullptr;
}

// A range test, inclusive at both ends, so it depends on the numeric order of the QuestType
// values. Renumbering them changes what it matches.
bool isCovenantGoalType(int32_t type)
{
    return type >= QuestType::DestroyCovenant && type <= QuestType::AllyCovenant;
}
}

// The tests run from specific to general. Special cases settle the answer early, and only a quest
// that none of them settles reaches the base class rule, the one place where npcType is used.
bool Quest::isQuestTarget(int32_t npcType, const EntityBase* npc, const EntityBase* asker) const
{
    if (!definition || failed || isHidden || questType == QuestType::Shell)
        return false;
    const auto* entity = dynamic_cast<const Entity*>(npc);
    // While someone holds such a quest, only a player with it in a quest slot gets past this
    // point. A null or non-player asker is refused.
    if (definition->onlyOnePlayerAtATime && g_game && g_game->isQuestHeld(questId))
    {
        const auto* player = dynamic_cast<const Player*>(asker);
        if (!player || player->findQuestSlot(questId) < 0)
            return false;
    }
    // This branch always returns. The only accepted NPC is the third entity of the master quest,
    // so a missing master means no NPC qualifies.
    if (definition->thirdPartyQuestGiver)
    {
        const Quest* master = getMaster();
        return entity && master && master->thirdEntity.get() == entity;
    }
    const Entity* primary = getPrimaryEntity();
    const bool isPrimary = entity && primary == entity;
    if (isPrimary && (questType == QuestType::MonsterQuest || definition->pickRandomNpc ||
                      definition->pickRandomCovenantPlanet))
        return true;
    // Any actor of the right monster type will do here, not just the primary entity. The
    // monsterType test must stay: without it, an unset type would equal the null returned for a
    // non-actor.
    if (definition->goalMonsterQuestion && goalQuestionOpen && monsterType && targetsMonsterTypeOf(entity) == monsterType)
        return true;
    // Returning here keeps the base class from accepting any NPC other than the primary entity.
    if (definition->returnNpcType == NpcType::OneShot)
        return isPrimary;
    return QuestBase::isQuestTarget(npcType, npc, asker);
}

bool Quest::isSolveTarget(const Entity* entity, const Entity* asker) const
{
    if (!entity || !isValid() || failed || !completed)
        return false;
    // Compares with the primary entity directly, so the hidden, single-holder and third-party
    // tests in isQuestTarget do not apply to this type.
    if (questType == QuestType::MonsterQuest)
        return getPrimaryEntity() == entity;
    return isQuestTarget(entity->getNpcType(), entity, asker);
}

bool Quest::isFromCovenant(const Covenant* covenant) const
{
    // A null covenant is refused first, since it would otherwise match a quest whose primary
    // entity yields no covenant.
    if (!covenant || !definition || failed || isHidden || questType == QuestType::Shell)
        return false;
    if (!definition->pickRandomCovenantPlanet || definition->stayHidden || definition->thirdPartyQuestGiver)
        return false;
    return covenantOf(getPrimaryEntity()) == covenant;
}

bool Quest::usesMonsterType(const MonsterType* type) const
{
    // Without this, a null type would match a quest or target whose monsterType is unset.
    if (!type)
        return false;
    switch (questType)
    {
    case QuestType::Boss:
    case QuestType::UniqueMonsterSpotted:
    case QuestType::Assassin:
    case QuestType::GhostRevenge:
    case QuestType::Revenge:
    case QuestType::Kidnapping: return monsterType == type;
    // These types keep their monsters in the target list, so one matching entry is enough and an
    // empty list gives false.
    case QuestType::KillMonsterGroup:
    case QuestType::Meeting:
        for (const QuestTarget& target : targets)
            if (target.monsterType == type)
                return true;
        return false;
    default: return false;
    }
}

// The order of the quests does not matter. When a and b are equal, both quests must have that
// type.
bool Quest::isTypePair(int32_t a, int32_t b, const Quest& x, const Quest& y)
{
    return (x.questType == a && y.questType == b) || (x.questType == b && y.questType == a);
}

bool Quest::areCovenantGoalsInConflict(const Quest& n, const Quest& e)
{
    const Covenant* eFirst = covenantOf(e.getPrimaryEntity());
    const Covenant* eSecond = covenantOf(e.getSecondaryEntity());
    const Covenant* nFirst = covenantOf(n.getPrimaryEntity());
    const Covenant* nSecond = covenantOf(n.getSecondaryEntity());
    auto pair = [&](int32_t a, int32_t b) { return isTypePair(a, b, e, n); };
    // Both quests aim at their secondary entity's covenant, so they clash only when that covenant
    // is the same. Destroying X conflicts with protecting X, but not with protecting Y. Two
    // protect quests for X also count.
    if (pair(QuestType::DestroyCovenant, QuestType::ProtectCovenant) ||
        pair(QuestType::DestroyCovenant, QuestType::AllyCovenant) ||
        pair(QuestType::DestroyCovenant, QuestType::MostPowerfulCovenant) ||
        pair(QuestType::ProtectCovenant, QuestType::NotMostPowerfulCovenant) ||
        pair(QuestType::AllyCovenant, QuestType::NotMostPowerfulCovenant) ||
        pair(QuestType::ProtectCovenant, QuestType::ProtectCovenant))
        return eSecond == nSecond;
    if (pair(QuestType::DestroyCovenant, QuestType::StartAlliance) ||
        pair(QuestType::DestroyCovenant, QuestType::StopWar) || pair(QuestType::ProtectCovenant, QuestType::StartWar) ||
        pair(QuestType::AllyCovenant, QuestType::StartWar))
    {
        // The pair matched in either order, so this finds which quest is the covenant goal, whose
        // target is its secondary covenant. The other quest names two parties.
        if (isCovenantGoalType(e.questType))
            return eSecond == nFirst;
        return nSecond == eFirst || nSecond == eSecond;
    }
    // The two parties are compared as an unordered pair: war between A and B conflicts with an
    // alliance of B and A, but not with one of A and C.
    if (pair(QuestType::StartWar, QuestType::StartAlliance))
        return (eFirst == nFirst && eSecond == nSecond) || (eFirst == nSecond && eSecond == nFirst);
    // These two conflict whichever covenants are involved. Every pairing not matched above gives
    // false.
    return pair(QuestType::MostPowerfulCovenant, QuestType::NotMostPowerfulCovenant);
}

// Here this is the existing quest and n the new one. The noDuplicates flags are read from the
// existing quest's definition alone, so swapping the two can change the answer.
bool Quest::isDuplicateOf(const Quest* n, const std::vector<const DatabaseEntry*>& entries) const
{
    const Quest& e = *this;
    if (!n || n == this || !e.definition || !n->definition)
        return false;
    const QuestDefinition& ed = *e.definition;
    const QuestDefinition& nd = *n->definition;
    // 1-5.
    if (ed.npcReward != 0 && ed.npcReward == nd.npcReward)
        return true;
    // A finished quest can therefore block a new one only through the shared NPC reward tested
    // above.
    if (e.failed || e.completed || n->failed || n->completed)
        return false;
    if (ed.leadership && nd.leadership && areCovenantGoalsInConflict(*n, e))
        return true;
    // Must come before the definition comparison below, because it also catches quests of the same
    // type built from different definitions.
    if (ed.noDuplicatesOfSameQuestType && e.questType == n->questType)
        return true;
    const DatabaseEntry* entry = e.getDefinitionEntry();
    // Past this point both quests share type and definition, so the remaining tests only compare
    // what each was filled in with.
    if (e.questType != n->questType || entry != n->getDefinitionEntry())
        return false;

    // 6. The same definition.
    const Entity* ePrimary = e.getPrimaryEntity();
    const Entity* nPrimary = n->getPrimaryEntity();
    const Entity* eSecondary = e.getSecondaryEntity();
    const Entity* nSecondary = n->getSecondaryEntity();
    if (ed.noDuplicatesOfSameType)
        return true;
    if (ed.noDuplicatesOfSameCovenant && covenantOf(ePrimary) == covenantOf(nPrimary))
        return true;
    // For a definition in the caller's list, the same primary entity is enough, whatever the
    // type's own row below would say.
    for (const DatabaseEntry* listed : entries)
        if (listed && listed == entry && ePrimary == nPrimary)
            return true;

    // 7. By the existing quest's type.
    const auto sameFirstMonster = [&]() { return e.getMonsterType(0) == n->getMonsterType(0); };
    switch (e.questType)
    {
    case QuestType::Boss:
    case QuestType::LevelQuestItem:
    case QuestType::Traps:
    case QuestType::ClearLevel:
    case QuestType::ScoutLocation: return e.getFirstTargetLevel() == n->getFirstTargetLevel();
    case QuestType::MonsterQuestItem:
    case QuestType::GhostRevenge:
    case QuestType::Revenge:
    case QuestType::WarAgainstBarbarians: return sameFirstMonster();
    case QuestType::Delivery:
    case QuestType::Sabotage:
    case QuestType::Propaganda: return ePrimary == nPrimary && eSecondary == nSecondary;
    case QuestType::PoisonedSupply:
    case QuestType::DeadlyPoison:
    case QuestType::Petrify:
    case QuestType::Kidnapping: return e.townNpcIndex == n->townNpcIndex;
    // With an NPC as victim, different primary entities mean different quests. Otherwise the
    // default row decides, as it does for Trigger when the names match.
    case QuestType::Plague:
        if (ed.useNpcAsVictim && (ePrimary != nPrimary || entry != n->getDefinitionEntry()))
            return false;
        break;
    case QuestType::WanderingVendor: return targetsMonsterTypeOf(ePrimary) == targetsMonsterTypeOf(nPrimary);
    case QuestType::Trigger:
        if (ed.triggerName != nd.triggerName)
            return false;
        break;
    case QuestType::Shell:
    case QuestType::NeededItem: return ePrimary == nPrimary && entry == n->getDefinitionEntry();
    case QuestType::Debt: return ePrimary == nPrimary;
    case QuestType::TechnologyKnowledge:
        return covenantOf(ePrimary) == covenantOf(nPrimary) && e.questItem == n->questItem;
    case QuestType::Colonize:
    case QuestType::DestroyPlanet: return covenantOf(ePrimary) == covenantOf(nPrimary) && eSecondary == nSecondary;
    case QuestType::KillCovenantMember: return e.secondCovenantIndex == n->secondCovenantIndex;
    case QuestType::GuardPlanet: return covenantOf(ePrimary) == covenantOf(nPrimary) && ePrimary == nPrimary;
    // Compares only the target covenant, so the same goal given by two different covenants is
    // still a duplicate.
    case QuestType::DestroyCovenant:
    case QuestType::ProtectCovenant:
    case QuestType::AllyCovenant: return covenantOf(eSecondary) == covenantOf(nSecondary);
    case QuestType::StartWar:
    case QuestType::StartAlliance:
    case QuestType::StopWar:
    {
        // Order is ignored, so a quest for A and B duplicates one for B and A.
        const Covenant* a = covenantOf(ePrimary);
        const Covenant* b = covenantOf(eSecondary);
        const Covenant* c = covenantOf(nPrimary);
        const Covenant* d = covenantOf(nSecondary);
        return (a == c && b == d) || (a == d && b == c);
    }
    // What reaches the last return shares its definition. With the covenant flag clear, that alone
    // makes it a duplicate. With the flag set, equal covenants already returned true above, so the
    // covenants differ here and the answer is false.
    default: break;
    }
    // The default row.
    return !ed.noDuplicatesOfSameCovenant;
}
