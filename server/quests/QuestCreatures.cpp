// The creatures a quest puts into the world: its monsters, the NPCs it is about (to rescue, to
// escort, to deliver to, renegades, ghosts, thieves) and the town NPCs it takes over. A quest
// read back (restoring) creates nothing it still has; a missing creature is first looked for
// among the living of its type. Every creature placed or adopted is marked as the quest's.
#include "server/quests/Quest.h"

#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "core/Database.h"
#include "server/objects/Chest.h"
#include "server/objects/Entity.h"
#include "server/objects/Item.h"
#include "server/player/PersistentWorld.h"
#include "world/World.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace
{
// The most members a group leader takes along.
constexpr int32_t GroupFollowerLimit = 10;
// A wandering vendor stands within this many units of the town's front gate on each axis.
constexpr float VendorGateOffset = 200.0f;
// The entry placeFallenHeroChest hands to createNamedChest; the name text and the hero's name are
// passed beside it.
constexpr const char* FallenHeroChest = "ChestFallenHero";

// Draws the fraction that healthShare applies to a maximum. Without a random system it is the
// lower bound, so the result still lies in the definition's range.
float randomHealthFraction(const QuestDefinition& d)
{
    return g_randomSystem ? g_randomSystem->randomFloatRange(d.minHealth, d.maxHealth, 0) : d.minHealth;
}

// The share of a reference's maximum health that a quest's NPC starts with, rounded up: never
// below 1, so that no NPC the quest needs starts dead. Null (the health stays as it is) when the
// definition gives no health range: without MinHealth and MaxHealth the share would be 0.
std::optional<int32_t> healthShare(const QuestDefinition& d, int32_t maximum, float fraction)
{
    // The upper bound alone decides: at 0 or less there is no range, whatever minHealth holds.
    if (d.maxHealth <= 0.0f)
        return std::nullopt;
    // A maximum of 250 with fraction 0.25 gives 62.5 and so 63; a fraction of 0 gives 0 and is
    // lifted to 1.
    return std::max(1, static_cast<int32_t>(std::ceil(static_cast<float>(maximum) * fraction)));
}

// The health becomes the share of the reference's maximum (see healthShare).
void setHealthFraction(Actor* actor, const QuestDefinition& d, int32_t maximum, float fraction)
{
    // The maximum is a parameter because it need not be the actor's own: a rescued NPC is measured
    // against the quest's primary entity.
    if (const std::optional<int32_t> share = healthShare(d, maximum, fraction); actor && share)
        actor->health = *share;
}

// Sets two flags and nothing else. A fight already going on is not ended by them, so the
// kidnapping case also calls clearOpponents.
void makePassive(Actor* actor)
{
    if (!actor)
        return;
    // Blinded and deaf to aggression: it starts no fight and hate passes it by.
    actor->blind = true;
    actor->ignoresAggression = true;
}

// True while the quest has neither failed nor been completed. Unlike isComplete(false), which
// other cases ask instead, it also turns false on a failed quest.
bool isOpenMaster(const Quest& q)
{
    return !q.failed && !q.completed;
}

// The highest rarity a quest's creature may roll to, unless its quest says otherwise.
constexpr int32_t MostQuestsRarity = MonsterRarity::Boss;

// A quest's creature of the type, its rarity rolled at most to highestRarity (Normal for an
// incoming object, VeryRare for a monster's quest giver); null without a type.
Actor* spawnQuestCreatureUpTo(const MonsterType* type, int32_t levelIndex, int32_t& block, int32_t monsterLevel,
                              int32_t highestRarity)
{
    // On this return block keeps the caller's value.
    if (!type || !g_game)
        return nullptr;
    // block goes in and out by reference: a caller that passes the same variable to its next
    // spawn, as placeGroup does, chains the creatures together.
    Actor* actor = g_game->spawnMonsterOnLevel(type->getEntry(), levelIndex, block, monsterLevel, highestRarity);
    Quest::prepareQuestMonster(actor, false);
    return actor;
}
}

// The common way to spawn, with the rarity capped at Boss. Cases that need a lower or higher cap
// call spawnQuestCreatureUpTo directly.
Actor* Quest::spawnQuestCreature(const MonsterType* type, int32_t levelIndex, int32_t& block, int32_t monsterLevel)
{
    return spawnQuestCreatureUpTo(type, levelIndex, block, monsterLevel, MostQuestsRarity);
}

// Turns a kind and a name slot into an archetype name, draws a random type of that archetype fit
// for the first target level, and spawns it there. The result is null when no creature could be
// made; callers decide whether that aborts the quest.
Actor* Quest::spawnQuestNpcOfKind(const std::string& kind, int32_t nameSlot, int32_t* placedBlock)
{
    // Written before the first return, so that a caller reading it after a failure finds -1 and
    // not a leftover.
    if (placedBlock)
        *placedBlock = -1;
    if (!g_gameSettings)
        return nullptr;
    std::string archetype;
    npcArchetypeName(archetype, kind, nameSlot);
    const int32_t levelIndex = getFirstTargetLevel();
    // Without a target level or world services the type is drawn for monster level 1.
    const int32_t monsterLevel =
        levelIndex >= 0 && g_worldServices ? g_worldServices->getLevelMonsterLevel(levelIndex) : 1;
    int32_t block = -1;
    Actor* npc = spawnQuestCreature(g_gameSettings->randomMonsterTypeOfArchetype(archetype, monsterLevel), levelIndex,
                                    block, monsterLevel);
    // Slots 0 to 2 are accepted; with another slot the creature keeps the name it was spawned
    // with. The caller may still rename it, as placeRescueNpc does with seed 1.
    if (npc && nameSlot >= 0 && nameSlot < 3)
        npc->setNameIndex(static_cast<int32_t>(nameSeeds[static_cast<size_t>(nameSlot)]));
    if (placedBlock)
        *placedBlock = block;
    return npc;
}

// The block a new creature lands in is dropped here, so a case that needs it for a guard must
// spawn the creature itself.
Actor* Quest::adoptOrSpawn(const MonsterType* type, int32_t levelIndex, int32_t monsterLevel)
{
    Actor* actor = findActorOfType(type, levelIndex);
    // Just the adopted creature needs preparing: spawnQuestCreature has already prepared a new
    // one.
    if (actor)
        prepareQuestMonster(actor, false);
    else
    {
        int32_t block = -1;
        actor = spawnQuestCreature(type, levelIndex, block, monsterLevel);
    }
    return actor;
}

// Runs one case per quest type and reports failure through aborted, which the caller has to test,
// as nothing is returned. parent is the quest this one follows. entity depends on the type: the
// sighted monster, the place of a rescue or the creature turning renegade. second is a recipient
// already chosen for a delivery.
void Quest::generateCreatureContent(bool restoring, const Quest* parent, Entity* entity, Entity* second)
{
    if (!definition || !g_game)
        return;
    const QuestDefinition& d = *definition;
    const int32_t targetLevel = getFirstTargetLevel();
    // Read once before the switch: creatures placed by the cases do not change it.
    const bool complete = isComplete(false);
    switch (questType)
    {
    case QuestType::Boss:
    {
        // The type is settled in a fixed order: the monster of the sighting this quest follows,
        // which replaces a type already set, then the quest's own type, then the definition's
        // default, then a picked one. If all fail the quest is aborted.
        if (parent && parent->questType == QuestType::UniqueMonsterSpotted)
            monsterType = parent->getMonsterType(0);
        if (!monsterType && g_gameSettings && !d.defaultMonster.empty())
            monsterType = g_gameSettings->findMonsterType(d.defaultMonster);
        if (!monsterType)
            pickQuestMonster();
        if (!monsterType)
        {
            aborted = true;
            return;
        }
        // A quest read back skips this spawn, since its boss may still be alive; the search below
        // decides.
        if (!complete && !restoring)
        {
            spawnQuestMonster();
            if (aborted)
                return;
        }
        // Reached without a boss by a quest read back, or by a new one whose spawn left none. A
        // living monster of the type is taken before another is made, which keeps two bosses from
        // standing side by side.
        if (!getSecondaryEntity() && isOpenMaster(*this))
        {
            Actor* boss = findActorOfType(monsterType, -1);
            prepareQuestMonster(boss, false);
            if (boss)
                secondaryEntity.assign(boss);
            else
                spawnQuestMonster();
        }
        // Read again from the reference, because the spawn, the adoption or the saved quest may
        // have filled it.
        auto* boss = dynamic_cast<Actor*>(getSecondaryEntity());
        if (boss && !d.extraEnhancement.empty())
            boss->addEnhancementByName(d.extraEnhancement, nullptr, level);
        prepareQuestMonster(boss, false);
        return;
    }
    case QuestType::UniqueMonsterSpotted:
    {
        if (!isOpenMaster(*this))
            return;
        // With entitiesAlreadySpawned the monster is expected in the world, so this step is passed
        // over and the search further down finds it.
        if (!d.entitiesAlreadySpawned && !restoring)
        {
            const auto* seen = dynamic_cast<Actor*>(entity);
            // The block the monster was placed in; a sighted monster stands where it was seen.
            int32_t block = -1;
            // The sighted entity is used only if it is an actor, no planet and of the quest's own
            // type; otherwise a new monster is made. For a sighted one block stays -1, and that is
            // what a guard slot would get.
            if (seen && !seen->isPlanet() && seen->monsterType == monsterType)
                secondaryEntity.assign(entity);
            else
                secondaryEntity.assign(spawnQuestCreature(monsterType, targetLevel, block, -1));
            if (!getSecondaryEntity())
            {
                aborted = true;
                return;
            }
            // Can abort the quest even though the monster exists: a fallen hero's monster needs
            // its chest.
            placeGuardedCreature(dynamic_cast<Actor*>(getSecondaryEntity()), block);
            if (aborted)
                return;
        }
        // A quest read back adopts its monster when it still lives.
        if (!getSecondaryEntity())
            secondaryEntity.assign(adoptOrSpawn(monsterType, -1, -1));
        prepareQuestMonster(dynamic_cast<Actor*>(getSecondaryEntity()), false);
        return;
    }
    case QuestType::IncomingObject:
    {
        if (!isOpenMaster(*this))
            return;
        if (!restoring)
        {
            int32_t block = -1;
            secondaryEntity.assign(
                spawnQuestCreatureUpTo(monsterType, targetLevel, block, level, MonsterRarity::Normal));
            if (!getSecondaryEntity())
            {
                aborted = true;
                return;
            }
        }
        // Empty here only when reading back, as a new quest without its object has already
        // returned. A living object in the target level is preferred to a new one, and the Normal
        // cap is repeated so that the replacement cannot roll higher than the first.
        if (!getSecondaryEntity())
        {
            Actor* found = findActorOfType(monsterType, targetLevel);
            int32_t block = -1;
            secondaryEntity.assign(
                found ? found : spawnQuestCreatureUpTo(monsterType, targetLevel, block, level, MonsterRarity::Normal));
        }
        auto* object = dynamic_cast<Actor*>(getSecondaryEntity());
        if (!object)
            return;
        prepareQuestMonster(object, false);
        if (const Entity* primary = getPrimaryEntity())
            object->faceTowards(primary->position, false);
        object->easyToFind = d.easyToFind;
        return;
    }
    case QuestType::Assassin:
    case QuestType::MonsterScout:
    {
        if (complete)
            return;
        const bool scout = questType == QuestType::MonsterScout;
        // A new quest always spawns its monster. One read back does so only if the saved monster
        // is gone and the quest is still open.
        if (!restoring || (!getSecondaryEntity() && isOpenMaster(*this)))
        {
            // An assassin rolls its rarity from Normal up to Boss, a scout between Rare and VeryRare.
            const int32_t lowest = scout ? MonsterRarity::Rare : MonsterRarity::Normal;
            const int32_t highest = scout ? MonsterRarity::VeryRare : MonsterRarity::Boss;
            // Both kinds start from the town attack position, not from a spot in the quest's
            // target level.
            const WorldPosition start = getTownAttackPosition();
            secondaryEntity.assign(g_spawnSystem ? g_spawnSystem->spawnMonster(monsterType, start, -1, lowest, highest)
                                                 : nullptr);
        }
        // Tested for new and read-back quests alike: without a monster there is nothing to hunt,
        // so the quest is aborted.
        auto* monster = dynamic_cast<Actor*>(getSecondaryEntity());
        if (!monster)
        {
            aborted = true;
            return;
        }
        prepareQuestMonster(monster, true);
        if (scout)
            monster->blind = true; // it watches and reports; it starts no fight
        return;
    }
    case QuestType::MonsterHunter:
    {
        // A hunter read back with the world is the saved one; another would hunt beside it.
        if (complete || (restoring && secondaryEntity.getAs<Entity>()))
            return;
        // With a uniqueChance of 0.1, a draw of 0.05 gives a unique hunter and a draw of 0.4 a
        // rare one. Without a random system the hunter is rare.
        const bool unique = g_randomSystem && g_randomSystem->nextFloat(0) < d.uniqueChance;
        const int32_t rarity = unique ? MonsterRarity::Unique : MonsterRarity::Rare;
        const Entity* primary = getPrimaryEntity();
        const Covenant* covenant = primary ? primary->getCovenant() : nullptr;
        // The first planet of the covenant the primary entity belongs to. It stays null if the
        // definition does not ask for it or there is no covenant, and the start then falls back to
        // a random position in the target level.
        const Actor* home = d.startsAtHomePlanet && covenant ? covenant->getFirstPlanet() : nullptr;
        WorldPosition start;
        if (home)
            start = home->position;
        else if (targetLevel >= 0 && g_worldServices)
            start = g_worldServices->randomPositionInLevel(targetLevel);
        else
        {
            aborted = true;
            return;
        }
        // The same rarity is passed as lowest and highest, so the spawn system has no room to roll
        // another.
        auto* hunter = g_spawnSystem ? g_spawnSystem->spawnMonster(monsterType, start, -1, rarity, rarity) : nullptr;
        secondaryEntity.assign(hunter);
        if (!hunter)
        {
            aborted = true;
            return;
        }
        hunter->addStatusEffectByName("EnhancementFleetOfFoot2", primaryEntity.getAs<Entity>(), level, 0);
        prepareQuestMonster(hunter, true);
        return;
    }
    case QuestType::Renegade: placeRenegade(restoring, parent, entity); return;
    case QuestType::RenegadeAttack:
    {
        if (complete || restoring)
            return;
        // A renegade the quest already holds is reused and moved to level 0; only without one is a
        // new creature made, in the first target level.
        auto* renegade = dynamic_cast<Actor*>(getPrimaryEntity());
        if (renegade && g_worldServices)
        {
            renegade->warpNear(g_worldServices->randomPositionInLevel(0));
            // Taken after the warp, so that its home is the spot it really landed on.
            renegade->home = renegade->position;
        }
        else
        {
            renegade = spawnQuestNpcOfKind("Renegade", 0);
            primaryEntity.assign(renegade);
        }
        // Needed for the reused renegade; a newly spawned one already has this name from slot 0.
        if (renegade)
            renegade->setNameIndex(static_cast<int32_t>(nameSeeds[0]));
        prepareQuestMonster(renegade, false);
        return;
    }
    case QuestType::GhostRevenge:
    case QuestType::Revenge:
    {
        const bool ghost = questType == QuestType::GhostRevenge;
        // A ghost is made anew for each new quest, while a revenge quest keeps the NPC it was
        // given and makes one only if it has none.
        if (!restoring && (ghost || !getPrimaryEntity()))
        {
            Actor* npc = spawnQuestNpcOfKind(ghost ? "Ghost" : "Revenge", 0);
            if (!npc)
            {
                aborted = true;
                return;
            }
            primaryEntity.assign(npc);
            if (ghost)
                npc->alpha = d.alpha;
        }
        // Skipped when the quest follows another: its target may already be alive, and the step
        // below looks for it before making one.
        if (!complete && !restoring && !parent)
        {
            int32_t block = -1;
            secondaryEntity.assign(spawnQuestCreature(monsterType, targetLevel, block, -1));
        }
        // Also gives a new quest a second try if the spawn above returned nothing.
        if (!getSecondaryEntity() && isOpenMaster(*this))
            secondaryEntity.assign(adoptOrSpawn(monsterType, targetLevel, -1));
        return;
    }
    case QuestType::KillMonsterGroup:
    case QuestType::Meeting: placeGroup(restoring, parent); return;
    case QuestType::RescueNpc: placeRescueNpc(restoring, parent, entity); return;
    case QuestType::Kidnapping:
    {
        if (complete)
            return;
        // If the town NPC is not there the case ends without a victim and without aborting the
        // quest.
        Actor* victim = g_game->getTownNpc(townNpcIndex);
        if (!victim)
            return;
        // The victim is the town NPC itself, not a copy. It has to be moved before the kidnapper
        // is made, because the kidnapper is spawned at the victim's position.
        primaryEntity.assign(victim);
        if (g_worldServices && targetLevel >= 0)
            victim->warpNear(g_worldServices->randomPositionInLevel(targetLevel));
        prepareQuestMonster(victim, false);
        makePassive(victim);
        victim->clearOpponents();
        // The health is only ever lowered. With a maximum of 200 and a fraction of 0.25 the share
        // is 50: a victim at 120 drops to 50, one at 30 keeps its 30.
        const std::optional<int32_t> lowered = healthShare(d, victim->getMaxHealth(), randomHealthFraction(d));
        if (lowered && *lowered < victim->health)
            victim->health = *lowered;
        // No entity reference of the quest holds the kidnapper, so a quest read back has to find
        // it by its type.
        Actor* kidnapper = restoring ? findActorOfType(monsterType, -1) : nullptr;
        if (!kidnapper && g_spawnSystem)
            kidnapper = g_spawnSystem->spawnMonster(monsterType, victim->position, -1, MonsterRarity::Normal,
                                                    MonsterRarity::Normal);
        // The kidnapper carries the goal question only if the definition asks for one and it is
        // still open.
        if (kidnapper && d.goalMonsterQuestion && goalQuestionOpen)
        {
            prepareQuestMonster(kidnapper, false);
            kidnapper->goalQuestion = true;
        }
        return;
    }
    case QuestType::Escort:
    {
        if (!isOpenMaster(*this) || restoring)
            return;
        Actor* npc = spawnQuestNpcOfKind("Escort", 0);
        primaryEntity.assign(npc);
        if (!npc)
        {
            aborted = true;
            return;
        }
        // Measured against the NPC's own maximum, unlike in a rescue.
        setHealthFraction(npc, d, npc->getMaxHealth(), randomHealthFraction(d));
        // An aggressive escort keeps its sight and goes on reacting to aggression.
        if (!d.aggressiveNpc)
            makePassive(npc);
        return;
    }
    case QuestType::Delivery:
    {
        if (!isOpenMaster(*this) || restoring)
            return;
        // The recipient is either a new NPC or a covenant's planet. When a planet is wanted but
        // the quest has no covenant in slot 0, it stays null and the quest is aborted below.
        Entity* recipient = nullptr;
        if (!d.pickRandomCovenantPlanet)
            recipient = spawnQuestNpcOfKind("Delivery", 1);
        else if (getEntityCovenant(0))
        {
            recipient = second ? second : pickDestinationPlanet(parent, false);
            // The quest's target level has to become the planet's own; if that fails the planet is
            // of no use as a destination.
            if (recipient && !retargetToLevel(recipient->position.zone))
                recipient = nullptr;
        }
        // Must come before nameDestination, which reads the recipient from this reference.
        secondaryEntity.assign(recipient);
        if (!recipient || !nameDestination(false))
        {
            aborted = true;
            return;
        }
        // A planet recipient keeps its own name and behavior; only an NPC made for the delivery is
        // named from seed 1 and made passive.
        if (auto* npc = dynamic_cast<Actor*>(recipient); npc && !npc->isPlanet())
        {
            npc->setNameIndex(static_cast<int32_t>(nameSeeds[1]));
            makePassive(npc);
        }
        return;
    }
    case QuestType::Sabotage:
    case QuestType::Propaganda:
    {
        if (!isOpenMaster(*this) || restoring)
            return;
        // Unlike in a delivery the covenants must know each other, and there is no NPC to fall
        // back on: without a planet the quest is aborted.
        Entity* target = d.pickRandomCovenantPlanet && getEntityCovenant(0) ? pickDestinationPlanet(parent, true) : nullptr;
        secondaryEntity.assign(target);
        // The order counts: a missing target stops the chain before its position is read.
        // nameDestination(true) then also demands that the primary entity is a planet.
        if (!target || !retargetToLevel(target->position.zone) || !nameDestination(true))
            aborted = true;
        return;
    }
    case QuestType::Uprising:
    {
        if (complete || d.entitiesAlreadySpawned || restoring)
            return;
        placeUprising();
        return;
    }
    case QuestType::WanderingVendor:
    {
        if (restoring)
            return;
        Actor* vendor = createWanderingVendor();
        primaryEntity.assign(vendor);
        if (!vendor)
        {
            aborted = true;
            return;
        }
        vendor->setNameIndex(static_cast<int32_t>(nameSeeds[0]));
        prepareQuestMonster(vendor, false);
        return;
    }
    case QuestType::MonsterQuest:
    {
        if (parent && parent->questType == QuestType::MonsterQuest)
        {
            // The giver passes from the earlier quest to this one, and the old reference is
            // emptied so that only one of the two holds it. The cast is needed because parent is
            // const. If the earlier quest had no giver, a new one is made below.
            primaryEntity.assign(parent->getPrimaryEntity());
            const_cast<Quest*>(parent)->primaryEntity.assign(nullptr);
        }
        if (!restoring && !getPrimaryEntity())
        {
            // The giver is the quest's monster type 1, not its first. Without a target level its
            // monster level is the quest's level.
            const MonsterType* giver = getMonsterType(1);
            const int32_t monsterLevel =
                targetLevel >= 0 && g_worldServices ? g_worldServices->getLevelMonsterLevel(targetLevel) : level;
            int32_t block = -1;
            primaryEntity.assign(
                spawnQuestCreatureUpTo(giver, targetLevel, block, monsterLevel, MonsterRarity::VeryRare));
            if (!getPrimaryEntity())
            {
                aborted = true;
                return;
            }
        }
        // Done for a giver taken over, spawned or read back, so the question mark is set in each
        // case.
        if (auto* giver = dynamic_cast<Actor*>(getPrimaryEntity()))
        {
            prepareQuestMonster(giver, false);
            giver->goalQuestion = true;
        }
        return;
    }
    case QuestType::Thief:
    {
        if (complete || restoring)
            return;
        // Made in town and then sent to the shop it robs.
        std::string archetype;
        npcArchetypeName(archetype, "Thief", 0);
        // The type and the spawn use the same level: a quest of level 20 with a levelChange of -2
        // draws and spawns a thief of level 18.
        const int32_t thiefLevel = d.levelChange + level;
        const MonsterType* type =
            g_gameSettings ? g_gameSettings->randomMonsterTypeOfArchetype(archetype, thiefLevel) : nullptr;
        Actor* thief = type && g_spawnSystem && g_worldServices
                           ? g_spawnSystem->spawnMonster(type, g_worldServices->getTownCenterPosition(), thiefLevel,
                                                         MonsterRarity::Normal, MonsterRarity::Normal)
                           : nullptr;
        primaryEntity.assign(thief);
        if (!thief)
        {
            aborted = true;
            return;
        }
        thief->setNameIndex(static_cast<int32_t>(nameSeeds[0]));
        prepareQuestMonster(thief, false);
        questStatusEffect = Entity::findEntryOfType("StatusEffectThiefStealth", DatabaseEntryType::StatusEffect);
        if (questStatusEffect)
            thief->addStatusEffect(const_cast<DatabaseEntry*>(questStatusEffect), nullptr, level, 0);
        // Comes last, when the thief is the primary entity and has its name and stealth effect.
        placeThief(false);
        return;
    }
    case QuestType::Recruit:
        if (restoring)
            return; // the save record places its recruit again
        // Reports its result through the primary entity, which is why that is tested next. The
        // copy to the covenants has to wait until the recruit exists.
        createPotentialRecruit();
        if (!getPrimaryEntity())
        {
            aborted = true;
            return;
        }
        // The computer covenants' adventures go after the same recruit.
        if (Game* g = game())
            g->copyQuestToCovenants(this);
        return;
    case QuestType::DeadlyPoison:
    case QuestType::Petrify:
    case QuestType::Illness:
    {
        // Three quests about an afflicted town NPC. If the NPC is missing, deadly poison fails the
        // quest, while the other two just end here.
        Actor* npc = g_game->getTownNpc(townNpcIndex);
        if (!npc)
        {
            if (questType == QuestType::DeadlyPoison)
                fail(false, 0);
            return;
        }
        primaryEntity.assign(npc);
        prepareQuestMonster(npc, false);
        // The effect comes from the definition and runs at the quest's level.
        if (d.statusEffect)
            npc->addStatusEffect(d.statusEffect, nullptr, level, 0);
        if (questType == QuestType::DeadlyPoison)
            npc->changeHappiness(d.specificHappinessChange);
        return;
    }
    // Other quest types get no creature from this method.
    default: return;
    }
}

// The order matters: the creature is first moved to its final place, because the special room's
// group and the hero's chest are put at its position.
void Quest::placeGuardedCreature(Actor* creature, int32_t block)
{
    if (!creature || !definition)
        return;
    const QuestDefinition& d = *definition;
    if (d.blocksGate && g_worldServices)
    {
        const int32_t levelIndex = getFirstTargetLevel();
        const Vector2 start = g_worldServices->getAreaStartPosition(levelIndex, "");
        WorldPosition spawn;
        spawn.zone = levelIndex;
        spawn.x = start.x;
        spawn.y = start.y;
        creature->warpNear(spawn);
        // Its home is the primary entity's position, although it stands at the level's start.
        if (const Entity* primary = getPrimaryEntity())
            creature->home = primary->position;
    }
    if (d.needsGuard)
    {
        // The guard is the content of the creature's own block: made now when the level is
        // loaded, else when it is.
        guardSlot = block;
        spawnGuard();
    }
    if (!d.specialRoom.empty() && g_database && g_spawnSystem)
        if (const DatabaseEntry* room = g_database->findEntry(d.specialRoom, "", DatabaseEntryType::SpecialRoom))
            g_spawnSystem->spawnGroup(*room, creature->position, creature->getStat(CharacterStat::Level));
    // The last step that can abort, and the only one here that does: a special room that is not
    // found is simply left out.
    if (d.fallenHero && !placeFallenHeroChest(creature))
    {
        aborted = true;
        return;
    }
    creature->easyToFind = d.easyToFind;
}

// True only if the chest was made. A negative hero index means that no hero was chosen, so there
// is nothing to fill it with.
bool Quest::placeFallenHeroChest(const Entity* creature)
{
    if (!g_persistentWorld || !g_spawnSystem || fallenHeroIndex < 0)
        return false;
    auto* chest = Chest::createNamedChest(FallenHeroChest, level, creature->position, "FallenHeroChestName",
                                          g_persistentWorld->getFallenHeroName(fallenHeroIndex));
    questObject.assign(chest);
    // Has to be tested before the items are taken, since they leave the persistent world and would
    // then have nowhere to go.
    if (!chest)
        return false;
    // The hero's own belongings, taken out of the persistent world for good.
    std::vector<ItemBase*> belongings;
    // The number of items to take is rolled between the chest's own minItems and maxItems.
    g_persistentWorld->takeFallenHeroItems(g_spawnSystem->rollDropCount(chest->minItems, chest->maxItems, 0), true,
                                           belongings, fallenHeroIndex);
    // The list holds bare pointers that belong to this method: each goes into the chest or, if it
    // is no Item, is deleted.
    for (ItemBase* belonging : belongings)
    {
        if (auto* item = dynamic_cast<Item*>(belonging))
            chest->storeItem(item);
        else
            delete belonging;
    }
    return true;
}

void Quest::placeUprising()
{
    // The crowd gathers in the block of a random spot of the first target level: the rest of the
    // uprising's count that is still to be met.
    const int32_t targetLevel = getFirstTargetLevel();
    // Without world services block starts at -1 and the first spawn is given no block to gather
    // in.
    int32_t block =
        g_worldServices ? g_worldServices->blockCellOfPosition(g_worldServices->randomPositionInLevel(targetLevel)) : -1;
    // With progress 3 and a requiredCount of 10, seven rebels are spawned. A failed spawn is
    // passed over and does not abort the quest. The shared block keeps the crowd together.
    for (int32_t i = progress; i < requiredCount; ++i)
        if (Actor* rebel = spawnQuestCreature(monsterType, targetLevel, block, -1))
            rebel->uprising = true;
}

// Makes a town NPC of the wandering kind, lifts it to the quest's level and stands it by the front
// gate or in the target level. Returns null, and the caller aborts, when a needed service is
// missing or there are no town NPCs.
Actor* Quest::createWanderingVendor()
{
    Game* g = game();
    if (!g || !g_worldServices || !g_randomSystem || g->getTownNpcCount() <= 0)
        return nullptr;
    // The count is the bound of the draw, so the check above demands that it is positive.
    const int32_t slot = g_randomSystem->randomInt(g->getTownNpcCount(), 0);
    Actor* vendor = g->createTownNpc(NpcType::VendorWandering, slot, nullptr);
    if (!vendor)
        return nullptr;
    vendor->raiseLevelTo(level);
    WorldPosition spot;
    if (definition->inTown && g_world)
        spot = WorldPosition::offsetCopy(g_world->getTownLayout().townFrontGatePosition,
                                         g_randomSystem->randomOffset2(VendorGateOffset));
    else
        spot = g_worldServices->randomPositionInLevel(getFirstTargetLevel());
    vendor->warpNear(spot);
    // Set after the warp, so that the vendor belongs where it landed and not where it was created.
    vendor->home = vendor->position;
    return vendor;
}

// Chooses among three sources: the covenant the previous quest went to, another covenant, or the
// quest's own. Null means that no destination was found. mustKnow limits the choice of another
// covenant to one that the own covenant knows.
Entity* Quest::pickDestinationPlanet(const Quest* parent, bool mustKnow)
{
    Game* g = game();
    Covenant* own = getEntityCovenant(0);
    const auto* primary = dynamic_cast<const Actor*>(getPrimaryEntity());
    if (!g || !own || !definition)
        return nullptr;
    // A random planet of that covenant, not necessarily the one visited before. Whether the
    // covenants know each other is left to nameDestination.
    if (definition->useDestCovenantFromPreviousQuest && parent)
    {
        Entity* destination = parent->getSecondaryEntity();
        Covenant* covenant = destination ? destination->getCovenant() : nullptr;
        return covenant ? covenant->getRandomPlanet(nullptr) : nullptr;
    }
    // Once the chance picks another race there is no way back to the own covenant: without a
    // suitable one the result is null.
    if (g_randomSystem && g_randomSystem->chance(definition->crossRaceChance, 0))
    {
        Covenant* other = g->pickRandomCovenant(false, own, false, mustKnow, false, false, nullptr, false, false,
                                                false, false);
        if (other && other != own && (!mustKnow || g->doCovenantsKnowEachOther(own, other)))
            return other->getRandomPlanet(nullptr);
        return nullptr;
    }
    // The primary entity is passed along and the result compared with it again, so that a quest
    // never leads to the planet it starts from.
    Actor* planet = own->getRandomPlanet(primary);
    return planet != primary ? planet : nullptr;
}

// Stores the names of both planets in the quest and says whether the pair is allowed. Needs the
// primary and secondary entity to be assigned already. If either is no planet, the seeds stay as
// they are and planetsOnly decides the result.
bool Quest::nameDestination(bool planetsOnly)
{
    const auto* from = dynamic_cast<const Actor*>(getPrimaryEntity());
    const auto* to = dynamic_cast<const Actor*>(getSecondaryEntity());
    const bool fromPlanet = from && from->isPlanet();
    const bool toPlanet = to && to->isPlanet();
    if (planetsOnly && (!fromPlanet || !toPlanet))
        return false;
    if (!fromPlanet || !toPlanet)
        return true;
    const Covenant* a = from->getCovenant();
    const Covenant* b = to->getCovenant();
    // Two planets of one covenant need no acquaintance; those of different covenants do.
    if (Game* g = game(); !g || (a != b && !g->doCovenantsKnowEachOther(a, b)))
        return false;
    // Seed 0 names the planet the quest starts from, seed 1 its destination.
    setNameSeed(0, static_cast<uint32_t>(from->nameSeed));
    setNameSeed(1, static_cast<uint32_t>(to->nameSeed));
    return true;
}

// Builds the group of a kill or meeting quest, with one creature per target: one leads and the
// others follow it.
void Quest::placeGroup(bool restoring, const Quest* parent)
{
    // Each target stands for a single creature, so a group of three has three targets. Set before
    // anything else, because both paths below compare the kills with it.
    for (QuestTarget& target : targets)
        target.required = 1;
    const int32_t targetLevel = getFirstTargetLevel();
    if (restoring)
    {
        // Only members not yet killed are looked for or made again, so a half-beaten group does
        // not return in full.
        for (const QuestTarget& target : targets)
            if (target.killed < target.required)
                adoptOrSpawn(target.monsterType, -1, level);
        return;
    }
    int32_t block = -1;
    Actor* leader = nullptr;
    size_t first = 0;
    // If the earlier quest's monster is still alive it leads this group in place of target 0. The
    // loop then starts at 1: with four targets three more creatures are spawned.
    if (parent && parent->getMonsterType(0))
        if (auto* parentMonster = dynamic_cast<Actor*>(parent->getSecondaryEntity()); parentMonster && !parentMonster->isDead())
        {
            leader = parentMonster;
            first = 1;
            prepareQuestMonster(leader, false);
        }
    Actor* last = leader;
    for (size_t i = first; i < targets.size(); ++i)
    {
        // Members already killed are not made again, so the leader need not be the first target.
        if (targets[i].killed >= targets[i].required)
            continue;
        // The block chain continues: each member goes where the one before it went.
        Actor* member = spawnQuestCreature(targets[i].monsterType, targetLevel, block, level);
        if (!member)
        {
            aborted = true;
            return;
        }
        // The first member made leads if the earlier quest supplied no leader; each later one
        // joins it.
        if (!leader)
            leader = member;
        else
            Sentient::addFollower(GroupFollowerLimit, member, leader);
        last = member;
    }
    // A meeting also keeps the last member, so the quest refers to both ends of the group. With a
    // single member both references name the same creature.
    secondaryEntity.assign(leader);
    if (questType == QuestType::Meeting)
        thirdEntity.assign(last);
}

// Makes or takes over the NPC to be rescued, then gives it its name, health and passive state in
// either case. Nothing happens once the quest has failed or is completed.
void Quest::placeRescueNpc(bool restoring, const Quest* parent, Entity* entity)
{
    if (!isOpenMaster(*this) || !definition)
        return;
    const QuestDefinition& d = *definition;
    // A quest that follows another shares its seeds and, after an escort, also the NPC's name, so
    // the same character appears again. Without a parent the target level moves to where the
    // entity stands.
    if (parent)
    {
        syncSeedWithParent(parent);
        if (parent->questType == QuestType::Escort)
            copyNpcNameFromQuest(parent);
    }
    else if (entity && !retargetToLevel(entity->position.zone))
    {
        aborted = true;
        return;
    }
    if (!d.entitiesAlreadySpawned && !restoring)
    {
        int32_t block = -1;
        // The block is asked for because the guard belongs to the place the NPC was spawned in.
        Actor* npc = spawnQuestNpcOfKind("Rescue", 0, &block);
        secondaryEntity.assign(npc);
        if (!npc)
        {
            aborted = true;
            return;
        }
        if (entity)
        {
            npc->warpNear(entity->position);
            npc->facing = entity->facing;
        }
        if (d.needsGuard)
        {
            guardSlot = block;
            spawnGuard();
        }
    }
    // Null when the definition expects an NPC already in the world, or a quest is read back, and
    // none is held.
    auto* npc = dynamic_cast<Actor*>(getSecondaryEntity());
    if (!npc)
        return;
    npc->setNameIndex(static_cast<int32_t>(nameSeeds[1]));
    const Entity* primary = getPrimaryEntity();
    // A primary entity with a maximum of 400 and a fraction of 0.25 give the NPC 100 health.
    // Without a primary entity the NPC's own maximum counts.
    setHealthFraction(npc, d, primary ? primary->getMaxHealth() : npc->getMaxHealth(), randomHealthFraction(d));
    makePassive(npc);
    npc->easyToFind = d.easyToFind;
    // Done last, so it overrides the place chosen before: when one rescue follows another, the NPC
    // stands where the previous one did.
    if (parent && parent->questType == QuestType::RescueNpc)
        if (const Entity* other = parent->getSecondaryEntity())
            npc->warpNear(other->position);
}

// Lets a creature change sides by putting a new renegade in its place: it takes over the name and
// health, and the old creature is removed.
void Quest::placeRenegade(bool restoring, const Quest* parent, Entity* entity)
{
    if (isComplete(false))
        return;
    Entity* turncoat = nullptr;
    // The earlier quest's secondary entity has precedence over the entity passed in. The seeds or
    // the name are copied at once, as the renegade spawned below is named from seed 1.
    if (parent && parent->questType != QuestType::Renegade && parent->getSecondaryEntity())
    {
        turncoat = parent->getSecondaryEntity();
        syncSeedWithParent(parent);
    }
    else if (entity)
    {
        turncoat = entity;
        copyNpcName(entity);
    }
    // Only a named creature can turn; a planet or a monster without a generated name cannot.
    const auto* named = dynamic_cast<const Actor*>(turncoat);
    if (!named || named->isPlanet() || named->nameIndex < 0)
        turncoat = nullptr;
    // Stands after the copying, so a quest read back still gets its names. If the saved renegade
    // is missing, a new one is made.
    if (restoring && getSecondaryEntity())
        return;
    Actor* renegade = spawnQuestNpcOfKind("Renegade", 1);
    secondaryEntity.assign(renegade);
    // The drawn archetype must be allowed to turn renegade; otherwise the quest is aborted before
    // the old creature is touched.
    if (!renegade || !renegade->archetype || !renegade->archetype->canGoRenegade)
    {
        aborted = true;
        return;
    }
    // With nobody to replace, the renegade stays where it was spawned.
    if (!turncoat)
        return;
    const bool townFirst = g_gameSettings && g_gameSettings->townIsFirstLevel != 0;
    // A creature that turns in the town does not pass on its place: the renegade then stays in the
    // target level. Anywhere else it takes over position and facing.
    if (!(turncoat->position.zone == 0 && townFirst))
    {
        renegade->warpNear(turncoat->position);
        renegade->facing = turncoat->facing;
    }
    // Read while the old creature still exists, so wounds carry over: one left with 40 health
    // becomes a renegade with 40.
    renegade->health = turncoat->getHealth();
    // The turncoat leaves the town: its quests fail and it is gone.
    g_game->forgetTownNpc(turncoat);
    g_game->failQuestsOfNpc(turncoat, NpcRenegade);
    // Must come last, as the calls before it still use the creature.
    turncoat->fadeRemove(0.0f);
}
