// The set-up of a new master quest: its level, its generated names, what it inherits from its
// parent, its giver or subject (the primary entity) and the conditions that depend on those
// choices; then its event content and its per-type content, the relation and war conditions and
// its success points. A failed condition marks the quest aborted for its creator to discard. A
// quest read back from a save or a stream runs only the content and the closing conditions.
#include "server/quests/Quest.h"

#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/PlanetType.h"
#include "definitions/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "world/WorldServices.h"

#include <algorithm>

namespace
{
// The name seeds of generated names come from the quest stream.
constexpr int32_t QuestStream = 3;

uint32_t newNameSeed()
{
    // Without a random system the seed is 0, so the names are still set but do not vary.
    return g_randomSystem ? g_randomSystem->nextState(QuestStream) : 0;
}

bool coinFlip()
{
    // Without a random system the result is false.
    return g_randomSystem && g_randomSystem->nextFloat(QuestStream) < 0.5f;
}

bool hasSecondName(int32_t questType)
{
    return questType == QuestType::RescueNpc || questType == QuestType::Delivery || questType == QuestType::Sabotage ||
           questType == QuestType::Propaganda || questType == QuestType::Renegade;
}

Actor* randomPlanetOf(const Covenant* covenant)
{
    // Accepts null and passes it on, so a failed covenant pick reaches the caller as a missing
    // planet.
    return covenant ? covenant->getRandomPlanet(nullptr) : nullptr;
}

bool populateIsAlive(const Entity* entity)
{
    return entity && !entity->isDead();
}

bool isHeldPlanet(const Entity* entity)
{
    return entity && entity->isPlanet() && entity->getCovenant();
}

// A follow-up's planet when its parent is about a planet: a plague spreads within the parent
// planet's covenant, a need of the same kind stays there too, a repeat of the parent's quest may
// cross to another covenant that knows that one, and the rest take the parent's own planets.
// failed: the crossing found no covenant to cross to.
Entity* planetFromParentPlanet(const Quest& q, const Quest& parent, Entity& parentPlanet, Game& g, bool& failed)
{
    // The home covenant may be null. Plague then falls through to the later rules, while a
    // repeated need yields no planet.
    Covenant* home = parentPlanet.getCovenant();
    if (q.questType == QuestType::Plague && home)
        return randomPlanetOf(home);
    if (q.questType == QuestType::NeededItem && parent.questType == QuestType::NeededItem &&
        parent.getDefinitionEntry() == q.getDefinitionEntry())
        return randomPlanetOf(home);
    if (parent.definition == q.definition && g_randomSystem && g_randomSystem->chance(q.definition->crossRaceChance))
    {
        // Uniform weights; never the parent planet's covenant nor a player's.
        const Covenant* other =
            g.pickRandomCovenant(false, home, false, false, false, false, nullptr, false, false, false, false);
        // It is enough that one side knows the other. Having no home covenant also counts as a
        // failed crossing.
        if (!other || !home ||
            !(other->knowsCovenant(home->covenantIndex) || home->knowsCovenant(other->covenantIndex)))
        {
            failed = true;
            return nullptr;
        }
        return randomPlanetOf(other);
    }
    Entity* second = parent.getSecondaryEntity();
    switch (q.questType)
    {
    // These need a second planet held by a covenant, so without one the result is null and the new
    // quest is aborted. Propaganda falls back on the parent's planet instead.
    case QuestType::Delivery:
    case QuestType::Sabotage:
        return isHeldPlanet(second) ? second : nullptr;
    case QuestType::Propaganda:
        return isHeldPlanet(second) ? second : &parentPlanet;
    default:
        return &parentPlanet;
    }
}

bool holdsWar(Covenant* a, const Covenant* b)
{
    // The acquaintance is tested before the treaty is read. Missing, identical or eliminated
    // parties give false, which the closing war conditions in populate rely on.
    if (!a || !b || a == b || a->eliminated || !a->knowsCovenant(b->covenantIndex))
        return false;
    // A raid counts as war here.
    const int32_t treaty = a->getTreaty(b->covenantIndex);
    return treaty == CovenantTreaty::War || treaty == CovenantTreaty::Raid;
}
}

void Quest::start(bool restoring, const QuestBase* parent, EntityBase* subject, int32_t a, int32_t /*b*/)
{
    // A new master is set up by its creator through begin; only a record read back runs here.
    if (restoring)
        populate(true, parent, dynamic_cast<Entity*>(subject), nullptr, a);
}

// Steps 1 to 16 run for a new quest and their order matters, as each relies on earlier choices. A
// condition that fails sets aborted and returns at once, leaving the quest half set up. A quest
// read back joins at the content.
void Quest::populate(bool restoring, const QuestBase* parentBase, Entity* entity, Entity* second, int32_t value)
{
    Game* g = game();
    // A level of -1 bars the whole set-up, as does a linked copy or a missing definition or game.
    if (level == -1 || !definition || isLinkedCopy || !g)
        return;
    const QuestDefinition& d = *definition;
    const auto* parent = dynamic_cast<const Quest*>(parentBase);
    // Set for restored quests too, when their parent is supplied.
    if (parent)
        hasParentQuest = true;

    if (!restoring)
    {
        // 1. Level.
        const int32_t lowest = g_worldServices ? g_worldServices->getLowestMonsterLevel() : 1;
        // A default level is an offset once the world's lowest monster level is above 1: with a
        // default of 10, a lowest level of 1 gives 10 and a lowest of 50 gives 60. Without a
        // default the level stays as it was.
        if (d.defaultLevel > 0)
            level = lowest == 1 ? d.defaultLevel : d.defaultLevel + lowest;
        // Comes second so that the highest level overrides the default.
        if (d.alwaysMaxLevel)
            level = g_worldServices ? g_worldServices->getHighestMonsterLevel() : level;
        // 2. Duplicates.
        if ((!d.duplicatesAllowed && g->isDuplicateQuestPresent(this)) ||
            (d.noDuplicateRewards && g->isTownDefenseRewardPresent(this)))
        {
            aborted = true;
            return;
        }
        // 3. Names.
        if (d.needRandomNpcName)
        {
            setNameSeed(0, newNameSeed());
            // Types with two named parties need a second seed. Other types leave that slot alone.
            if (hasSecondName(questType))
                setNameSeed(1, newNameSeed());
        }
        if (d.needRandomNpcGender)
        {
            nameIsMale[0] = coinFlip();
            if (questType == QuestType::Delivery)
                nameIsMale[1] = coinFlip();
        }
        // 4. What the parent passes on.
        if (parent)
        {
            // Runs after the names are generated, so that whatever the parent passes on takes
            // their place.
            if (d.syncSeedWithParent)
                syncSeedWithParent(parent);
            if (d.syncNpcName)
                copyNpcName(parent->primaryEntity.getAs<Entity>());
            if (d.syncNpcName2)
                copyNpcName2(parent->getSecondaryEntity());
            if (d.syncNpc)
                primaryEntity.assign(parent->getPrimaryEntity());
        }
        // 5. A town NPC of the parent's name, else any.
        if (d.pickRandomNpc)
        {
            Actor* npc = nullptr;
            // The parent's NPC is looked up by name seed and sex, so the follow-up can return to
            // the same person in town. If there is no such parent or no match, a random normal NPC
            // serves, and an empty town aborts the quest.
            if (const auto* known = parent ? dynamic_cast<const Actor*>(parent->getPrimaryEntity()) : nullptr)
                npc = g->findTownNpcByName(known->nameSeed, known->isMale());
            if (!npc)
                npc = g->pickRandomTownNpcOfType(NpcType::Normal);
            if (!npc)
            {
                aborted = true;
                return;
            }
            primaryEntity.assign(npc);
        }
        // 6. The primary entity.
        if (d.useNpcFromPreviousQuest && parent)
            primaryEntity.assign(parent->primaryEntity.getAs<Entity>());
        else if (d.useEnemyOfNpcFromPreviousQuest && parent)
        {
            // A player covenant gets no enemy here. The null then passes through randomPlanetOf
            // and leaves the primary entity empty.
            const Entity* npc = parent->primaryEntity.getAs<Entity>();
            Covenant* covenant = npc ? npc->getCovenant() : nullptr;
            Covenant* enemy = covenant && !covenant->isPlayerCovenant()
                                  ? g->pickRandomCovenant(false, covenant, false, true, false, false, nullptr, true,
                                                          false, true, false)
                                  : nullptr;
            primaryEntity.assign(randomPlanetOf(enemy));
        }
        else if (d.pickRandomCovenantPlanet)
        {
            // The branches below run from the most specific source to the least: the planet
            // supplied, the parent's delivery target, a planet in the target level, one derived
            // from the parent's planet, the definition's covenant, then a random covenant. The
            // first branch whose condition holds is final, even if it finds nothing.
            const Covenant* subrace = findCovenantOfDefinition();
            Entity* chosen = nullptr;
            // A supplied planet is refused if it belongs to the covenant that
            // findCovenantOfDefinition returned. An unowned planet is accepted.
            if (entity && entity->isPlanet() && (!entity->getCovenant() || entity->getCovenant() != subrace))
                chosen = entity;
            else if (parent && parent->questType == QuestType::Delivery && parent->getSecondaryEntity() &&
                     parent->getSecondaryEntity()->isPlanet())
                chosen = parent->getSecondaryEntity();
            else if (d.pickRandomCovenantPlanetInSystem)
            {
                // The scan stops at the first match, so with planets numbered 12 and 40 in the
                // level, 12 is taken.
                const int32_t target = getFirstTargetLevel();
                for (int32_t number = 0; number < Game::EntityTableSize && !chosen; ++number)
                    if (Entity* candidate = g->getEntity(number);
                        candidate && candidate->isPlanet() && candidate->position.zone == target)
                        chosen = candidate;
            }
            else if (Entity* parentPlanet = parent ? parent->getPrimaryEntity() : nullptr;
                     parentPlanet && parentPlanet->isPlanet())
            {
                // The flag tells a failed crossing from a plain null. The crossing aborts here,
                // and a null is caught by the alive test below.
                bool failedCrossing = false;
                chosen = planetFromParentPlanet(*this, *parent, *parentPlanet, *g, failedCrossing);
                if (failedCrossing)
                {
                    aborted = true;
                    return;
                }
            }
            else if (d.specificCovenant)
            {
                // The loop goes on past a matching covenant that yields no planet.
                for (int32_t index = 0; index < g->getCovenantCount() && !chosen; ++index)
                    if (const Covenant* covenant = g->getCovenant(index);
                        covenant && !covenant->eliminated && covenant->getDefinitionEntry() == d.specificCovenant)
                        chosen = randomPlanetOf(covenant);
            }
            else
            {
                // Persistent unrest weighs only where earlier worlds were recorded.
                const bool byUnrest = d.weightByPersistentUnrest && g_platform && g_platform->expansionPresent();
                // The third argument is true when neither weakness nor unrest weighs the choice,
                // and each of those weightings has its own argument further on.
                chosen = randomPlanetOf(g->pickRandomCovenant(false, nullptr, !d.weightByWeakness && !byUnrest, false,
                                                              false, false, nullptr, false, d.weightByWeakness, false,
                                                              byUnrest));
            }
            primaryEntity.assign(chosen);
            const Entity* primary = primaryEntity.getAs<Entity>();
            // Every branch above meets here, so a null or dead planet from any of them aborts the
            // quest.
            if (!populateIsAlive(primary) || !isCovenantAllowed(primary->getCovenant()))
            {
                aborted = true;
                return;
            }
        }
        // 7. The primary's covenant.
        if (const Entity* primary = primaryEntity.getAs<Entity>())
            if (const Covenant* covenant = primary->getCovenant())
            {
                // Applies however the primary entity was found, including one inherited from the
                // parent. A primary without a covenant skips these conditions.
                const DatabaseEntry* own = covenant->getDefinitionEntry();
                if ((d.specificCovenant && own != d.specificCovenant) ||
                    std::find(d.excludeCovenant.begin(), d.excludeCovenant.end(), own) != d.excludeCovenant.end() ||
                    !isCovenantAllowed(covenant))
                {
                    aborted = true;
                    return;
                }
            }
        // 8-9.
        if (const Entity* primary = primaryEntity.getAs<Entity>())
        {
            if (d.returnToSpecificNpc)
            {
                // Records where the quest must be handed in. The value -1 stands for a missing
                // covenant.
                setOriginLevel(primary->position.zone);
                covenantIndex = primary->getCovenant() ? primary->getCovenant()->covenantIndex : -1;
                if (questType == QuestType::Delivery || questType == QuestType::Sabotage ||
                    questType == QuestType::Propaganda)
                {
                    const Entity* secondary = secondaryEntity.getAs<Entity>();
                    secondCovenantIndex = secondary && secondary->getCovenant() ? secondary->getCovenant()->covenantIndex : -1;
                }
            }
            // Done last among the names, since the primary entity is now settled and the quest
            // should carry its name.
            copyNpcName(primary);
        }
        if (d.hidden)
            isHidden = true;
        // 10-11.
        if (!canStart())
        {
            aborted = true;
            return;
        }
        // The parent's subject is copied first so that chooseSubjects can build on it.
        if (parent)
            copyParentSubject(parent, *this);
        // 12-13.
        chooseSubjects(parent, entity, second, value);
        // chooseSubjects reports failure through the flag, so it must be checked before its
        // choices are used.
        if (aborted)
            return;
        const WorldServices* world = g_worldServices;
        // alwaysAdd lifts both conditions. Without world services, a quest with a unique monster
        // is aborted.
        if (!d.alwaysAdd && ((!d.duplicatesAllowed && g->isDuplicateQuestPresent(this)) ||
                             (d.hasUniqueMonster && !(world && world->areUniqueMonstersAllowed(getFirstTargetLevel())))))
        {
            aborted = true;
            return;
        }
        // 14. The monster must be one the first target level spawns, and one that moves when asked.
        const MonsterArchetype* archetype = monsterType ? monsterType->getArchetype() : nullptr;
        // A spawn multiplier above zero means that the quest relies on natural spawns, so a
        // monster type absent from the level would leave nothing to kill. A missing monster type
        // fails either condition when it applies.
        if ((d.monsterSpawnChanceMult > 0.0f &&
             !(monsterType && world && world->levelHasMonsterType(getFirstTargetLevel(), monsterType))) ||
            (d.requiresMonstersThatMove && !(archetype && archetype->canMove)))
        {
            aborted = true;
            return;
        }
        // 15-16. The planet and its covenant.
        const auto* planet = dynamic_cast<const Actor*>(primaryEntity.getAs<Entity>());
        // Planet types are ranked by population multiplier: with a minimum of 0.5, a planet of 0.4
        // is refused and one of 0.5 passes. A required type must match exactly.
        if (planet && planet->isPlanet() && planet->planetType)
            if ((d.minPlanetType && planet->planetType->getMaxPopulationMult() < d.minPlanetType->getMaxPopulationMult()) ||
                (d.requiredPlanetType && planet->planetType != d.requiredPlanetType))
            {
                aborted = true;
                return;
            }
        if (const Entity* primary = primaryEntity.getAs<Entity>())
        {
            // A primary without a covenant cannot have the attribute and is refused if one is
            // required. The subrace test applies with or without that requirement.
            const Covenant* covenant = primary->getCovenant();
            const CovenantDefinition* definitionOf = covenant ? covenant->getDefinition() : nullptr;
            if ((!d.requiredCovenantAttribute.text.empty() &&
                 !(definitionOf && definitionOf->hasAttribute(d.requiredCovenantAttribute))) ||
                isOfSubrace(primary))
            {
                aborted = true;
                return;
            }
        }
    }

    // Restored quests join here, and one that has already failed gets no new content.
    if (failed || aborted)
        return;
    // 17. The content.
    generateContent(restoring, parentBase, entity, second);
    // Content generation can abort too, and the conditions below need the entities it leaves
    // behind.
    if (aborted)
        return;
    // 18-19. Relations and wars between the primary's and the secondary's covenants.
    const Entity* primary = primaryEntity.getAs<Entity>();
    const Entity* secondary = secondaryEntity.getAs<Entity>();
    Covenant* primaryCovenant = primary ? primary->getCovenant() : nullptr;
    const Covenant* secondaryCovenant = secondary ? secondary->getCovenant() : nullptr;
    // The limits 0 and 100 mean no restriction. Otherwise both ends are allowed: with a minimum of
    // 60, a relation of 60 passes and 45 aborts. Without two covenants there is no relation to
    // measure and the condition is skipped.
    if ((d.minRelation > 0.0f || d.maxRelation < 100.0f) && primaryCovenant && secondaryCovenant)
    {
        const float relation = primaryCovenant->getRelation(secondaryCovenant->covenantIndex);
        if (relation < d.minRelation || relation > d.maxRelation)
        {
            aborted = true;
            return;
        }
    }
    // A missing covenant works in opposite ways: the first condition then aborts, because no war
    // can be shown, while the second passes.
    if ((d.onlyDuringWar && !holdsWar(primaryCovenant, secondaryCovenant)) ||
        (d.notDuringWarWithPlayer && holdsWar(primaryCovenant, g->getFirstPlayerCovenant())))
    {
        aborted = true;
        return;
    }
    // 20.
    if (!restoring)
    {
        // Reached once every condition has passed, so an aborted quest leaves its parent's points
        // alone. Restored quests skip it, as repeating the additions on each load would inflate
        // both totals.
        success += d.startSuccess;
        // The cast drops const because the parent, otherwise just read here, is credited for its
        // follow-up.
        if (auto* parentQuest = const_cast<Quest*>(parent))
            parentQuest->success += d.successForParent;
    }
}
