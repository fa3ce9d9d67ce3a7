// Small operations by which a quest puts things into the world or takes them out again: the
// clean-up of a discarded quest, the recruit of a Recruit quest, the quest's own monster, the
// place of a town attack, the victims a save names by key, and the reactions to a player who
// warps with an escorted NPC or uses a quest object.
#include "server/quests/Quest.h"

#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/GameSettingsTexts.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <vector>

namespace
{
// The rings around the recruit's slot searched for a free cell.
constexpr int32_t RecruitRings = 4;
// An escorted NPC farther than this from the warping player stays behind.
constexpr float EscortReach = 400.0f;
// Seconds over which the evidence chest of a discarded quest fades.
constexpr float EvidenceFadeSeconds = 1.0f;
// The quest stream, seeded with a name seed for the recruit's draws.
constexpr int32_t WorldHelpersQuestStream = 3;

// These types keep their monster in the first target, the others in monsterType. pickQuestMonster
// and spawnQuestMonster both ask here, so they agree on the place.
bool usesTargetMonster(int32_t questType)
{
    return questType == QuestType::KillMonsterGroup || questType == QuestType::War ||
           questType == QuestType::MonsterQuest || questType == QuestType::Meeting;
}

bool levelIsValid(int32_t level)
{
    // Without world services no level is valid.
    return g_worldServices && level >= 0 && level < g_worldServices->getLevelCount();
}
}

// ---------------------------------------------------------------------------------------------
// Clean-up

void Quest::cleanUp()
{
    // The NPCs go first, so they are removed even if the quest has no definition.
    removeQuestNpcs(false);
    if (!definition)
        return;
    // The key picks out this quest's own multiplier, so those of other quests on the level stay. A
    // key of 0 means there is none to remove.
    if (definition->monsterSpawnChanceMult > 0.0f && spawnBoostKey != 0 && g_worldServices)
        g_worldServices->removeLevelMonsterChanceMults(getFirstTargetLevel(), spawnBoostKey);
    switch (questType)
    {
    case QuestType::Recruit:
        // A quest refused before it had a number holds no copies: the open one keeps its own.
        if (questId >= 0 && !isLinkedCopy)
            ActorCovenant::dropCopiesOfQuest(questId);
        break;
    case QuestType::Trigger:
        // Where the definition has no trigger object of its own, the entities and the focus stay
        // in the world.
        if (!definition->triggerObject)
            break;
        removeQuestEntities();
        if (Entity* focus = focusObject.getAs<Entity>())
        {
            // The reference is dropped before the deletion is posted, so the quest no longer
            // points at an object about to go.
            focusObject.assign(nullptr);
            focus->postEvent(EntityEvent::Delete, 0.0f);
        }
        break;
    case QuestType::Evidence:
        if (Entity* chest = questObject.getAs<Entity>())
        {
            questObject.assign(nullptr);
            chest->fadeRemove(EvidenceFadeSeconds);
        }
        break;
    case QuestType::NeededItem:
        // The effect is ended only if this quest applied it. Clearing the flag keeps a second
        // clean-up from ending an effect that came from elsewhere.
        if (auto* primary = dynamic_cast<Sentient*>(primaryEntity.getAs<Entity>());
            primary && statusEffectApplied && definition->statusEffect)
        {
            primary->endStatusEffect(definition->statusEffect, true);
            statusEffectApplied = false;
        }
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// The recruit of a Recruit quest

void Quest::createPotentialRecruit()
{
    Game* g = game();
    if (!g || !g->hasPlayers() || !g_randomSystem || !g_gameSettings || !g_spawnSystem)
        return;
    // The seed is set before anything is drawn, so the same name seed starts the stream in the
    // same state.
    g_randomSystem->setState(WorldHelpersQuestStream, nameSeeds[0]);
    std::string className = g_gameSettings->getCharacterClassDisplayName(0, false);
    // The class name becomes part of an archetype name, so the marks have to go: "$$Mage" would
    // give "ArchetypeNpcPotentialRecruitMage". If no such archetype exists, there is no recruit.
    replaceAll(className, "$$", "");
    const std::string archetypeName = "ArchetypeNpcPotentialRecruit" + className;
    if (!g_gameSettings->findMonsterArchetype(archetypeName))
        return;
    const MonsterType* type = g_gameSettings->randomMonsterTypeOfArchetype(archetypeName, recruitLevel);
    if (!type)
        return;
    const int32_t levelIndex = getFirstTargetLevel();
    // A type with a rarity of its own keeps it. Only a normal one is rolled, with Boss as the
    // upper limit.
    const int32_t own = type->getRarity();
    const int32_t rarity = own != MonsterRarity::Normal
                               ? own
                               : g_spawnSystem->rollMonsterRarity(MonsterRarity::Normal, levelIndex, type,
                                                                  MonsterRarity::Boss);
    // The recruit is not in the world yet. placeRecruit either adds it or deletes it, and does
    // nothing if no monster was created.
    primaryEntity.assign(g_spawnSystem->createMonster(type, rarity, recruitLevel, false, false, false, levelIndex));
    placeRecruit();
}

void Quest::placeRecruit()
{
    Game* g = game();
    auto* recruit = dynamic_cast<Actor*>(primaryEntity.getAs<Entity>());
    if (!g || !recruit || !g_worldServices)
        return;
    const int32_t slot = g->findTownNpcSlot(NpcType::Recruit);
    WorldPosition position = g_worldServices->getNpcPosition(slot);
    // Free cells are looked for only on a loaded level. Otherwise the recruit gets the slot's
    // position unchanged.
    if (g_worldServices->isLevelLoaded(position.zone))
    {
        if (g_gameSettings && g_gameSettings->useCollision)
            position.snapAndWrap();
        // The first free cell on the rings around the slot; the slot itself when all are taken.
        for (int32_t ring = 0; ring <= RecruitRings; ++ring)
        {
            WorldPosition free;
            if (g->findFreeSpotOnRing(position, ring, free, recruit, false, false, 0))
            {
                position = free;
                break;
            }
        }
    }
    recruit->position = position;
    // The destination equals the position, so the recruit has nowhere to walk to.
    recruit->destination = position;
    recruit->facing = g->getTownNpcFacing(slot, position);
    // The name comes from the same seed that starts the random stream in createPotentialRecruit.
    recruit->setNameIndex(static_cast<int32_t>(nameSeeds[0]));
    recruit->setSpecialMonster(true);
    // The quest's save record carries the recruit; the world's entity list would add a second.
    recruit->dontSave = true;
    recruit->addStatusEffectByName("EnhancementRecruitBasic", recruit, recruitLevel, 0);
    // If the world refuses the recruit, nobody else owns it. The reference is cleared first and
    // the actor then deleted, which leaves the quest without a primary entity.
    if (g->addEntity(recruit, 0, false) == -1)
    {
        primaryEntity.assign(nullptr);
        delete recruit;
    }
}

// ---------------------------------------------------------------------------------------------
// The quest's monster

void Quest::pickQuestMonster()
{
    Game* g = game();
    const bool onTarget = usesTargetMonster(questType);
    // A monster that is already set is kept, so a repeated call draws nothing.
    const bool hasType = onTarget ? !targets.empty() && targets[0].monsterType : monsterType != nullptr;
    if (!g || !g_gameSettings || !g_randomSystem || hasType)
        return;
    const int32_t lowest = g_worldServices ? g_worldServices->getLowestMonsterLevel() : 1;
    const int32_t highest = g_worldServices ? g_worldServices->getHighestMonsterLevel() : 1;
    std::vector<MonsterType*> types;
    g_gameSettings->collectMonsterTypes(GameSettings::MonsterFilterBoss, types, lowest, highest);
    std::vector<const MonsterType*> free;
    for (const MonsterType* type : types)
    {
        // A Unique or Legend monster that is already part of a quest is left out, so it does not
        // turn up twice. Types of other rarities can serve several quests at once.
        const int32_t rarity = type ? type->getRarity() : MonsterRarity::Normal;
        if (type && !((rarity == MonsterRarity::Unique || rarity == MonsterRarity::Legend) &&
                      g->isUniqueMonsterInQuest(type)))
            free.push_back(type);
    }
    // With nothing to choose from the type stays unset, and spawnQuestMonster then aborts the
    // quest.
    if (free.empty())
        return;
    monsterType = free[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(free.size()), 0))];
}

void Quest::spawnQuestMonster()
{
    const MonsterType* type = usesTargetMonster(questType) ? (targets.empty() ? nullptr : targets[0].monsterType)
                                                           : monsterType;
    const int32_t levelIndex = getFirstTargetLevel();
    // A missing type or an invalid level cannot be made up for here. The aborted flag is how this
    // method reports each of its failures, as it returns nothing.
    if (!type || !g_spawnSystem || !levelIsValid(levelIndex))
    {
        aborted = true;
        return;
    }
    // The monster is created as a Boss whatever the rarity of its type, and at the quest's level.
    Actor* monster = g_spawnSystem->createMonster(type, MonsterRarity::Boss, level, false, false, false, levelIndex);
    if (!monster)
    {
        aborted = true;
        return;
    }
    // The spawn system's random spot already draws up to ten places until one is allowed.
    const WorldPosition spot = g_spawnSystem->randomSpawnPosition(levelIndex);
    // Until it has been placed the monster belongs to this method, so a refused one is deleted
    // here.
    if (!g_spawnSystem->placeMonster(spot, monster, type, false))
    {
        delete monster;
        aborted = true;
        return;
    }
    secondaryEntity.assign(monster);
}

// ---------------------------------------------------------------------------------------------
// Town attacks

void Quest::startTownAttack(const Quest* parent, bool announce)
{
    // The place is chosen in order: the border if the town is not the first level, then by chance
    // the town centre, then the border if the quest asks for the edge, and last the lifestone of a
    // random covenant. startNextWave calls this again for each later wave.
    Game* g = game();
    if (!g || !definition || !g_gameSettings)
        return;
    const QuestDefinition& d = *definition;
    if (!g_gameSettings->townIsFirstLevel)
    {
        townAttackPosition = g->getRandomBorderPosition();
        if (announce)
            announceStart(parent, true);
        return;
    }
    if (g_randomSystem && g_randomSystem->chance(d.attackTownCenterChance) && g_worldServices)
    {
        // Both offsets are drawn separately, so the place lies in a square. With a maxDistance of
        // 100 a corner is about 141 away from the centre.
        const float x = g_randomSystem->randomFloatRange(-d.maxDistance, d.maxDistance);
        const float y = g_randomSystem->randomFloatRange(-d.maxDistance, d.maxDistance);
        townAttackPosition = WorldPosition::offsetCopy(g_worldServices->getTownCenterPosition(), Vector2(x, y));
        if (announce)
            announceStart(parent, true);
        return;
    }
    if (d.edgeOfTown)
    {
        townAttackPosition = g->getRandomBorderPosition();
        if (announce)
            announceStart(parent, true);
        return;
    }
    Covenant* covenant = g->pickRandomCovenant(false, nullptr, false, false, false, false, nullptr, false, false, false,
                                               false);
    // Without a covenant the earlier attack position stays in force and nothing is announced.
    if (!covenant)
        return;
    townAttackPosition = covenant->getPositionNearLifestone();
    if (announce)
    {
        const MonsterType* type = getMonsterType(0);
        const std::string typeName = type && type->getEntry() ? type->getEntry()->getString("Name") : std::string();
        // The parameter announce hides the method of the same name, so the call needs this.
        this->announce(makeLocKey("QuestTownAttackHouse", "%s %s", typeName.c_str(),
                                  coloredCovenantName(covenant).c_str()));
    }
}

// ---------------------------------------------------------------------------------------------
// Victims

void Quest::resolveVictims()
{
    Game* g = game();
    // The flag stays set when there is no game, so the victims can still be resolved later.
    if (!g)
        return;
    for (VictimRecord& victim : victims)
    {
        Sentient* found = nullptr;
        // The keys follow the same three cases as in update, but here the member index is checked
        // against the list, and an empty member place gives a null victim.
        if (victim.key == -1)
            found = g->getLocalPlayer();
        else if (victim.covenantIndex == -1)
            found = dynamic_cast<Sentient*>(g->findEntityBySaveId(victim.key));
        else if (const Covenant* covenant = g->getCovenant(victim.covenantIndex);
                 covenant && victim.key >= 0 && victim.key < static_cast<int32_t>(covenant->members.size()) &&
                 covenant->members[static_cast<size_t>(victim.key)])
            found = dynamic_cast<Sentient*>(covenant->members[static_cast<size_t>(victim.key)]->actor.getAs<Entity>());
        victim.sentient.assign(found);
        // Victims of a Plague quest also receive its status effect, at the quest's level and
        // without a source. Those of other types are merely linked again.
        if (found && questType == QuestType::Plague && definition && definition->statusEffect)
            found->addStatusEffect(definition->statusEffect, nullptr, level, 0);
    }
    victimsNeedResolving = false;
}

int32_t Quest::countLivingVictims() const
{
    int32_t living = 0;
    // A victim with a maximum health below 1 counts as living, one that no longer exists does not.
    for (const VictimRecord& victim : victims)
        if (const Entity* entity = victim.sentient.getAs<Entity>(); entity && (entity->maxHealth < 1 || entity->health > 0))
            ++living;
    return living;
}

VictimRecord Quest::getFirstVictim() const
{
    // The caller gets a copy, so changing it does not touch the list. Without victims it is a
    // default record.
    return victims.empty() ? VictimRecord() : victims.front();
}

// ---------------------------------------------------------------------------------------------
// Warps and quest objects

void Quest::onPlayerWarped(Player* player, const WorldPosition& from, const WorldPosition& to)
{
    // Only a player who has this quest in one of its slots can take the NPC along.
    if (!player || questType != QuestType::Escort || player->findQuestSlot(questId) == -1)
        return;
    Entity* npc = primaryEntity.getAs<Entity>();
    // The distance is measured from the place the player left, since the player may already be far
    // away. At exactly 400 the NPC still follows.
    if (npc && WorldPosition::difference(npc->position, from).length() <= EscortReach)
        npc->warpNear(to);
}

void Quest::onTriggerUsed(Entity* user, Entity* object)
{
    Game* g = game();
    if (!g || !object || isLinkedCopy || failed || completed || !definition)
        return;
    switch (questType)
    {
    case QuestType::TreasureMap:
        // A TreasureMap quest responds to its own object alone; using anything else changes
        // nothing.
        if (object != questObject.getAs<Entity>())
            return;
        // Without a return for the reward, the quest is finished at once for the player who used
        // the object, and a user who is no player changes nothing. Otherwise it is only marked as
        // completed and the reward waits.
        if (!definition->returnForReward)
        {
            if (auto* player = dynamic_cast<Player*>(user))
                g->finishSolvedQuest(player, questId);
        }
        else
            g->completeQuest(questId);
        return;
    case QuestType::Evidence:
        if (object == questObject.getAs<Entity>())
            g->completeQuest(questId);
        return;
    // The object is not compared here, because onTriggerFired checks for itself that it belongs to
    // the quest.
    case QuestType::Trigger: onTriggerFired(object); return;
    default: return;
    }
}
