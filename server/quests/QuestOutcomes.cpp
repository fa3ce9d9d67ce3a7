// What a finished quest does in the world: completion clears its leftovers, ends its status
// effects, opens its gate and starts its follow-ups; failure starts the next quest and the
// on-fail quests, makes the town talk, stops other quests, costs reputation and may lose the
// game. Also the moments around them: the solved flag, moving a quest to another planet of the
// same covenant, the answer to a quest's question, the war after a meeting and the new town NPC.
#include "server/quests/Quest.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "model/DamageList.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <cmath>

namespace
{
// A null entity gives null, so callers can pass a pointer that no longer resolves and test only
// the result.
Sentient* asSentient(Entity* entity)
{
    return dynamic_cast<Sentient*>(entity);
}

// The definition's status effect ends on the entity, every one of it.
void endStatusEffect(Entity* entity, const DatabaseEntry* effect)
{
    if (Sentient* sentient = asSentient(entity); sentient && effect)
        sentient->endStatusEffect(effect, true);
}
}

// ---------------------------------------------------------------------------------------------
// Completion

void Quest::complete()
{
    // The base step and the visible state apply to a player's linked copy too. The effects on the
    // world below do not, or each copy would repeat them.
    QuestBase::complete();
    isHidden = false;
    Game* g = game();
    if (isLinkedCopy || !definition || !g)
        return;
    const QuestDefinition& d = *definition;
    Entity* primary = primaryEntity.getAs<Entity>();

    // 4. Leftovers and the quest's status effect.
    if ((questType == QuestType::LevelQuestItem || questType == QuestType::PoisonedSupply) && !d.canPickupExtra)
        removeQuestEntities();
    if (questType == QuestType::NeededItem)
        endStatusEffect(primary, d.statusEffect);

    // 5. A gate that no quest blocks any more.
    if (d.blocksGate)
    {
        WorldPosition from;
        from.zone = getFirstTargetLevel();
        WorldPosition town;
        town.zone = 0;
        std::string reason;
        // Asks about the way from the first target level to zone 0, and announces only when the
        // answer is true. The reason text is required by the call but not used.
        if (g->checkGateBlockedByQuests(from, town, reason))
        {
            std::string levelName;
            formatLevelName(levelName, false, false, false);
            announce(makeLocKey("GateUnblocked", "%s", levelName.c_str()));
        }
    }

    // 6. Planet and system status effects.
    if (!d.planetStatusEffect.empty())
        if (Sentient* planet = asSentient(primary))
            planet->endStatusEffectByName(d.planetStatusEffect);
    if (!d.systemStatusEffect.empty())
    {
        std::vector<int32_t> numbers;
        // The entity numbers are gathered first and looked up one by one afterwards. A number that
        // no longer yields an entity, or yields one that is no Sentient, is passed over.
        g->collectLevelEntities(getFirstTargetLevel(), numbers);
        for (int32_t number : numbers)
            if (Sentient* sentient = asSentient(g->getEntity(number)))
                sentient->endStatusEffectByName(d.systemStatusEffect);
    }

    // 7-9.
    startChainedQuests(d.onCompleteQuestName, d.onCompleteQuestChance, d.onCompleteQuestOnlyOne,
                       d.onCompleteQuestAlwaysOne);
    // On completion only a NeededItem quest stops others, while fail() does this for all types.
    if (questType == QuestType::NeededItem)
        stopQuests(d.onFinishStopQuestName);
    // An aborted quest leaves its world modifier in place.
    if (!aborted && !d.worldModifier.empty())
        g->removeWorldModifier(d.worldModifier);
}

// ---------------------------------------------------------------------------------------------
// Failure

void Quest::fail(bool isObsolete, int32_t noOnFailQuests)
{
    // A second call ends here, so follow-ups, reputation and a lost game are not applied twice.
    if (failed)
        return;
    QuestBase::fail(isObsolete, noOnFailQuests);
    Game* g = game();
    if (isLinkedCopy || !definition || !g)
        return;
    const QuestDefinition& d = *definition;

    // 2-5.
    startNextQuest();
    startTownTalk(d.onFailDialog);
    // A non-zero value holds back only the on-fail quests. The next quest and the town talk have
    // already been started above.
    if (noOnFailQuests == 0)
        startChainedQuests(d.onFailQuestName, d.onFailQuestChance, d.onFailQuestOnlyOne, d.onFailQuestAlwaysOne);
    stopQuests(d.onFinishStopQuestName);

    // 6. Reputation: an obsolete quest costs a share of it, rounded up (toward zero for a loss).
    float n = static_cast<float>(d.reputationChangeFail);
    // With a share of 0.5, a loss of 25 becomes -12.5 and then -12. Without game settings the full
    // amount counts.
    if (isObsolete)
        n = std::ceil((g_gameSettings ? g_gameSettings->obsoleteReputationPercent : 1.0f) * n);
    // The modified value is rounded up once more, so -7.4 costs 7 and a loss smaller than 1 costs
    // nothing.
    const auto v = static_cast<int32_t>(
        std::ceil(g->getModifiedValue(-1, n, ModifiedChanceType::QuestFailedReputationChange)));
    if (!d.optional && v != 0)
        g->changeReputationOfPlayers(v, level);

    // 7.
    if (!isObsolete && d.reputationChangeFail != 0)
    {
        std::string title;
        buildTitle(title, false, -1, false, false);
        if (!title.empty())
            announce(makeLocKey("QuestXFailed", "%s", title.c_str()));
    }

    // 8. By type.
    switch (questType)
    {
    case QuestType::Evidence:
        if (Entity* object = questObject.getAs<Entity>())
            object->fadeRemove(1.0f);
        questObject.assign(nullptr);
        break;
    case QuestType::LevelQuestItem:
    case QuestType::PoisonedSupply: removeQuestEntities(); break;
    case QuestType::NeededItem: endStatusEffect(primaryEntity.getAs<Entity>(), d.statusEffect); break;
    case QuestType::Trigger:
        // Must come before the removal below, because the replacements take their places from the
        // quest entities that are about to go.
        spawnTriggerReplacements();
        if (d.triggerObject)
        {
            removeQuestEntities();
            if (Entity* focus = focusObject.getAs<Entity>())
                focus->postEvent(EntityEvent::Delete, 0.0f);
            focusObject.assign(nullptr);
        }
        break;
    default: break;
    }

    // 9.
    if (d.leadership)
        g->loseGame(LeadershipLossReason);
}

// Puts a replacement where each trigger object still stands and sets them off one after another.
// It reads the definition unchecked, so it relies on fail() having made sure there is one.
void Quest::spawnTriggerReplacements()
{
    const QuestDefinition& d = *definition;
    if (!d.triggerSpawnFail || !g_spawnSystem)
        return;
    int32_t k = 0;
    for (const SafePointer& place : questEntities)
    {
        const Entity* object = place.getAs<Entity>();
        if (!object || object->getEntry() != d.triggerObject)
            continue;
        // With a start time of 2 and a step of 0.5, the replacements go off at 2, 2.5 and 3
        // seconds. Only matching objects are counted, but one whose replacement fails to spawn
        // still uses up its turn.
        const float t = d.triggerSpawnedStartTime + static_cast<float>(k) * d.triggerSpawnedNextTime;
        ++k;
        Entity* replacement = g_spawnSystem->spawnObject(d.triggerSpawnFail->name(), object->position, true);
        if (!replacement)
            continue;
        replacement->setTriggerName("TriggeredByEvent");
        replacement->postEvent(EntityEvent::Trigger, t);
        // Each replacement is deleted five seconds after its own trigger, so the one set off at
        // 2.5 goes at 7.5.
        replacement->postEvent(EntityEvent::Delete, t + 5.0f);
    }
}

// Fails the other running quests made from the named definitions. A name without an entry is
// skipped.
void Quest::stopQuests(const std::vector<std::string>& names)
{
    Game* g = game();
    if (!g)
        return;
    for (const std::string& name : names)
    {
        const DatabaseEntry* entry = Quest::findQuestEntry(name);
        if (!entry)
            continue;
        // By index: a stopped quest may leave the list, and the list may grow.
        for (int32_t id = 0; id < g->getQuestListSize(); ++id)
        {
            Quest* other = g->getQuest(id);
            if (!other || other == this || !other->isValid() || other->failed || other->completed ||
                other->getDefinitionEntry() != entry)
                continue;
            // A NeededItem quest stops only quests about the same primary entity, so those of
            // other NPCs go on.
            if (questType == QuestType::NeededItem && getPrimaryEntity() != other->getPrimaryEntity())
                continue;
            // Stopping counts as a full failure, not an obsolete one: the other quest pays its
            // whole reputation cost, starts its own on-fail quests and may stop further quests in
            // turn.
            other->fail(false, 0);
            g->failQuestForPlayers(*other, false);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Solved flags, planet transfer and names

void Quest::setSolvedFlag(Player* player) const
{
    Game* g = game();
    if (!definition || !g)
        return;
    // The flag depends on the world difficulty, with 0 used when there are no world services. A
    // negative flag means there is nothing to record.
    const int32_t flag = definition->solvedFlag(g_worldServices ? g_worldServices->worldDifficultyLevel() : 0);
    if (flag < 0)
        return;
    // With shared quest bits all collected players get the flag and the player argument is not
    // used, so it may be null.
    if (g_gameSettings && g_gameSettings->shouldShareQuestBits)
    {
        std::vector<Player*> players;
        g->collectPlayers(players);
        for (Player* each : players)
            if (each)
                each->setFlag(flag, true);
        return;
    }
    if (player)
        player->setFlag(flag, true);
}

// Moves the role held by the entity to another planet of its covenant. Nothing changes if the
// definition forbids it, the entity holds neither role, or no planet is found. An entity in both
// roles moves as the primary one if that is allowed.
bool Quest::transferToAnotherPlanet(const Entity* entity)
{
    if (!definition || !entity)
        return false;
    const QuestDefinition& d = *definition;
    const bool first = d.canTransferToAnotherPlanet && entity == primaryEntity.get();
    const bool second = !first && d.canTransferToAnotherPlanet2 && entity == secondaryEntity.get();
    if (!first && !second)
        return false;
    // Another planet of the entity's covenant.
    const Covenant* covenant = entity->getCovenant();
    Actor* planet = covenant ? covenant->getRandomPlanet(dynamic_cast<const Actor*>(entity)) : nullptr;
    if (!planet)
        return false;
    if (first)
    {
        primaryEntity.assign(planet);
        copyNpcName(planet);
        covenantIndex = covenant->covenantIndex;
        // Only the primary role carries the quest's origin with it; moving the secondary one
        // changes just entity, name and covenant.
        setOriginLevel(planet->position.zone);
        // Only a running quest puts its effect on the new planet. Since primaryEntity already
        // points there, complete() will end the effect on that planet.
        if (!failed && !completed && !d.planetStatusEffect.empty())
            planet->addStatusEffectByName(d.planetStatusEffect, planet, 1, 0);
        // Comes last because the players' copies are filled from the fields set above.
        syncNameSlotToPlayers(0);
        return true;
    }
    secondaryEntity.assign(planet);
    copyNpcName2(planet);
    secondCovenantIndex = covenant->covenantIndex;
    syncNameSlotToPlayers(1);
    return true;
}

// Carries a changed name slot, and the covenant that belongs to it, to the players who hold this
// quest. Only slots 0 and 1 are accepted.
void Quest::syncNameSlotToPlayers(int32_t slot)
{
    Game* g = game();
    if (!g || slot < 0 || slot > 1 || !definition)
        return;
    const auto index = static_cast<size_t>(slot);
    std::vector<Player*> players;
    g->collectPlayers(players);
    for (Player* player : players)
    {
        const int32_t found = player ? player->findQuestSlot(questId) : -1;
        if (found < 0)
            continue;
        Quest& copy = *player->questSlots[static_cast<size_t>(found)];
        copy.setNameSeed(slot, nameSeeds[index]);
        copy.nameIsMale[index] = nameIsMale[index];
        if (slot == 1)
        {
            copy.secondCovenantIndex = secondCovenantIndex;
            continue;
        }
        copy.covenantIndex = covenantIndex;
        if (!definition->returnToSpecificNpc)
            continue;
        const Entity* primary = primaryEntity.getAs<Entity>();
        const int32_t target = primary ? primary->position.zone : -1;
        // A copy that already has this origin keeps its target levels. A missing primary entity
        // gives an origin of -1.
        if (copy.originLevel == target)
            continue;
        copy.setOriginLevel(target);
        if (definition->maxLevelsAway > 0)
        {
            // The old target levels belonged to the old origin, so they are dropped when the
            // definition limits the distance.
            copy.firstTargetLevel = -1;
            copy.secondTargetLevel = -1;
        }
    }
}

void Quest::startWarAfterMeeting()
{
    Game* g = game();
    if (!g || questType != QuestType::Meeting)
        return;
    // One unfinished target is enough to hold the war back. A meeting without targets passes at
    // once.
    for (const QuestTarget& target : targets)
        if (target.killed < target.required)
            return;
    g->createQuestOfType(QuestType::War, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Answers and new town NPCs

void Quest::answerQuestion(Actor* npc, int32_t answer, Player* player)
{
    Game* g = game();
    if (!g || !player || !npc || !goalQuestionOpen || !definition)
        return;
    // The answer names one of the definition's answers before any key is built from it.
    const auto answers = static_cast<int32_t>(definition->answerFormat.size());
    if (answer < 0 || answer >= answers || answer >= QuestDefinition::AnswerSlotCount)
        return;
    if (!isQuestTarget(npc->getNpcType(), npc, player))
        return;
    // Closed before any consequence takes place, so a further answer is turned away by the check
    // at the top.
    goalQuestionOpen = false;
    // Keeps the answer as the player gave it. The switch to 1 for lack of money further down
    // changes only the local value.
    groupState = answer;

    if (questType == QuestType::Kidnapping)
    {
        const MonsterType* type = getMonsterType(0);
        auto* kidnapper = dynamic_cast<Actor*>(type ? g->findEntityByDefinition(type->getEntry(), -1) : nullptr);
        // Answer 0 pays the kidnapper. With a cost of 500, a player holding 800 keeps 300 and the
        // kidnapper fades away; a player holding 300 pays nothing and the answer becomes 1.
        if (kidnapper && answer == 0)
        {
            const int32_t money = player->getStat(CharacterStat::Money);
            if (money < cost)
            {
                answer = 1;
                g->sendToAllPlayers(Game::buildMessageLine(MessageType::Personal, "$$NotEnoughMoney$$", 1, 0, -1, -1));
            }
            else
            {
                kidnapper->fadeRemove(2.0f);
                player->setStat(CharacterStat::Money, money - cost);
            }
        }
        // A separate test, not an else, so that an answer switched to 1 just above also ends in
        // the fight.
        if (kidnapper && answer == 1)
        {
            DamageList damage;
            kidnapper->addDamageBonuses(nullptr, nullptr, damage);
            int32_t low = 0;
            int32_t high = 0;
            damage.getTotals(low, high);
            // The hate is based on average damage: totals of 10 and 20 give 15, and a hateMult of
            // 4 makes that 60 toward the primary entity. The halving drops any fraction.
            const int32_t d = (low + high) / 2;
            kidnapper->specialMonster = false;
            kidnapper->addHate(primaryEntity.getAs<Entity>(), static_cast<float>(d) * definition->hateMult, 0);
        }
    }

    const auto slot = static_cast<size_t>(answer);
    // Uses the answer after a possible switch, so a player short of money gets the follow-up
    // quests of answer 1. An answer without names or chances starts none.
    if (slot < definition->answerQuestNames.size() && slot < definition->answerQuestChances.size())
        startChainedQuests(definition->answerQuestNames[slot], definition->answerQuestChances[slot],
                           definition->answerQuestOnlyOne[slot], definition->answerQuestAlwaysOne[slot]);
    // Left to the end because the quest may be removed here; no field of it is read afterwards.
    if (questType == QuestType::MonsterQuest)
        g->removeQuestIfUnheld(questId);
}

// Fills a free normal town slot with a new NPC that has the actor's monster type and name, then
// announces it. The actor itself is not changed. If no slot is free or creation fails, nothing is
// announced.
void Quest::addNewTownNpc(const Actor* actor)
{
    Game* g = game();
    if (!g || !actor)
        return;
    const int32_t slot = g->findFreeTownNpcSlot(NpcType::Normal);
    Actor* npc = slot >= 0 ? g->createTownNpc(NpcType::Normal, slot, actor->monsterType) : nullptr;
    if (!npc)
        return;
    g->assignTownSlot(slot, npc);
    // The name fields are copied before the display name is built, so the announcement uses the
    // actor's name.
    npc->name = actor->name;
    npc->nameIndex = actor->nameIndex;
    npc->nameGenerated = actor->nameGenerated;
    const std::string npcName = g->getDisplayName(npc, false, true);
    const std::string town = g_worldServices ? g_worldServices->getLevelDisplayName(0) : std::string();
    g->sendToAllPlayers(Game::buildMessageLine(
        MessageType::Personal, makeLocKey("QuestNewNpcAnnouncement", "%s %s", npcName.c_str(), town.c_str()), 1, 0,
        -1, -1));
}
