// What several of an open quest's events do: a monster group splits or gains a follower, a war is
// won or an uprising destroyed, a recruit turns renegade, a town NPC gathers for a quest (and
// solves it, or dies trying), and quests escalate each other. Also the small tests the event step
// and the kill notifications ask.
#include "server/quests/Quest.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Chest.h"
#include "server/objects/Entity.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <vector>

namespace
{
bool eventActionsIsOpenMaster(const Quest* quest)
{
    return quest && !quest->isLinkedCopy && quest->definition && quest->level >= 0 && !quest->failed &&
           !quest->completed;
}

bool isAliveActor(const Entity* entity)
{
    return entity && entity->getMaxHealth() > 0 && entity->getHealth() > 0;
}

std::string eventActionsFactionNameOf(const MonsterType* type)
{
    if (!type || !g_factionSystem)
        return std::string();
    return g_factionSystem->getFactionName(g_factionSystem->findFactionIndex(type->getFactionName()));
}

// Fails the other quest as the events do and lets it go when no player holds it.
void failAndRelease(Quest& quest, bool obsolete)
{
    // The number is copied first because the quest may be gone after removal. It is closed for the
    // players before removeQuestIfUnheld, which lets the quest go only when nobody holds it.
    const int32_t id = quest.questId;
    quest.fail(obsolete, 0);
    if (g_game)
    {
        g_game->closeQuestForPlayers(id);
        g_game->removeQuestIfUnheld(id);
    }
}
}

const DatabaseEntry* Quest::findFirstEntryOfType(int32_t type)
{
    if (!g_gameSettings)
        return nullptr;
    const auto& definitions = g_gameSettings->questDefinitions();
    // The first match in definition order wins. Entries marked BaseOnly are passed over, as is a
    // definition without an entry, since the entry is what is returned.
    for (int i = 0; i < definitions.size(); ++i)
        if (const QuestDefinition* d = definitions.get(i); d && d->questType == type && d->getEntry() &&
                                                          !d->getEntry()->getBool("BaseOnly"))
            return d->getEntry();
    return nullptr;
}

Quest* Quest::findStrongestBossSighting() const
{
    Quest* best = nullptr;
    for (int32_t id = 0; g_game && id < g_game->getQuestListSize(); ++id)
    {
        Quest* quest = g_game->getQuest(id);
        if (!eventActionsIsOpenMaster(quest) || quest->questType != QuestType::UniqueMonsterSpotted)
            continue;
        const MonsterType* type = quest->monsterType;
        if (!type || !type->getArchetype() || !type->getArchetype()->canBeBoss)
            continue;
        // Strictly greater, so of two sightings with equal success the one with the lower id
        // stays: 3, 5, 5 picks the second.
        if (!best || quest->success > best->success)
            best = quest;
    }
    return best;
}

// A spotted monster can't form a group while an open Revenge or GhostRevenge quest has the same
// first monster type. A quest of another type than UniqueMonsterSpotted is never blocked.
bool Quest::isGroupFormationBlocked() const
{
    if (questType != QuestType::UniqueMonsterSpotted || !g_game)
        return false;
    for (int32_t id = 0; id < g_game->getQuestListSize(); ++id)
        if (const Quest* quest = g_game->getQuest(id); eventActionsIsOpenMaster(quest) &&
            (quest->questType == QuestType::GhostRevenge || quest->questType == QuestType::Revenge) &&
            quest->getMonsterType(0) == getMonsterType(0))
            return true;
    return false;
}

bool Quest::isReturnNpcAlive() const
{
    const Game* g = game();
    if (!g || !definition)
        return false;
    const Actor* npc = g->getTownNpc(g->findTownNpcSlot(definition->returnNpcType));
    return npc && npc->getMaxHealth() >= 1 && npc->getHealth() > 0;
}

void Quest::shortenEventTimer(float seconds)
{
    // Stops at zero: 30 seconds left shortened by 45 gives 0, not -15. A timer that isn't active
    // is left alone.
    if (eventTimer.active)
        eventTimer.remaining = std::max(eventTimer.remaining - seconds, 0.0f);
}

void Quest::escalateOtherQuests()
{
    // Read without a test, so the caller must have a quest with a definition. A type index of 0 or
    // an amount of 0 or less switches escalation off.
    const QuestDefinition& d = *definition;
    if (!g_game || d.escalateOtherQuestTypeIndex == 0 || d.escalateOtherQuestAmount <= 0.0f)
        return;
    const Entity* primary = primaryEntity.getAs<Entity>();
    const Covenant* own = primary ? primary->getCovenant() : nullptr;
    for (int32_t id = 0; id < g_game->getQuestListSize(); ++id)
    {
        Quest* other = g_game->getQuest(id);
        if (!other || other->isLinkedCopy || !other->definition || other->failed ||
            (other->completed && !d.spawnEventsWhenCompleted))
            continue;
        const Entity* otherPrimary = other->primaryEntity.getAs<Entity>();
        // Both quests must belong to the same covenant and share the escalation index. A missing
        // primary entity counts as no covenant, so two quests without one still match.
        if ((otherPrimary ? otherPrimary->getCovenant() : nullptr) != own ||
            other->definition->escalateOtherQuestTypeIndex != d.escalateOtherQuestTypeIndex)
            continue;
        if (g_randomSystem && g_randomSystem->chance(d.escalateOtherQuestChance))
            other->shortenEventTimer(d.escalateOtherQuestAmount);
    }
}

void Quest::groupSplits()
{
    Game* g = game();
    std::vector<const MonsterType*> members;
    for (const QuestTarget& target : targets)
        if (target.killed == 0)
            members.push_back(target.monsterType);
    // A split needs two members not yet killed; a lone one has nobody to part from, and the quest
    // goes on unchanged.
    if (!g || members.size() < 2)
        return;
    for (const MonsterType* type : members)
    {
        Actor* actor = findActorOfType(type, -1);
        if (!isAliveActor(actor))
            continue;
        sendOffAlone(actor);
        actor->setLeader(nullptr);
        actor->removeAllFollowers();
    }
    std::string name;
    formatMonsterName(1, false, name, true, false, 0);
    announce(makeLocKey("QuestEventGroupSplit", "%s", name.c_str()));
    // Cleared only after announce(), which takes the covenant from the primary entity, and before
    // the quest fails, so that the closing steps don't reach the departed creature through this
    // pointer. The next call may delete the quest, so nothing may follow it.
    primaryEntity.assign(nullptr);
    failAndRelease(*this, true);
}

void Quest::groupAddsFollower()
{
    Game* g = game();
    const QuestDefinition& d = *definition;
    // targets.size() also counts members already killed, so a kill doesn't make room for another
    // follower.
    if (!g || !g_gameSettings || !g_randomSystem || static_cast<int32_t>(targets.size()) >= d.maxCount)
        return;
    const bool legend = d.legendChance > 0.0f && g_randomSystem->chance(d.legendChance);
    std::vector<MonsterType*> types;
    // The level window is relative to the quest: at level 20, changes of -2 and 3 search from 18
    // to 23.
    g_gameSettings->collectMonsterTypes(legend ? GameSettings::MonsterFilterLegend : GameSettings::MonsterFilterUnique,
                                        types, level + d.minLevelChange, level + d.maxLevelChange);
    std::vector<const MonsterType*> free;
    for (const MonsterType* type : types)
        if (type && !g->isUniqueMonsterInQuest(type))
            free.push_back(type);
    if (free.empty())
        return;
    std::vector<int32_t> order;
    // Candidates are tried in random order from a draw of five, and the first that fits is taken.
    // When none of them does, the group stays as it is, even if another free type would have
    // fitted.
    g_randomSystem->pickDistinct(static_cast<int32_t>(free.size()), 5, order);
    const MonsterType* chosen = nullptr;
    for (const int32_t index : order)
    {
        const MonsterType* candidate = free[static_cast<size_t>(index)];
        // The reputation between the candidate and every current target must reach
        // maxDislikeReputation, the limit itself included; one lower value rules the candidate
        // out. Without a faction system all candidates pass.
        const bool liked = std::all_of(targets.begin(), targets.end(), [candidate](const QuestTarget& target) {
            return !g_factionSystem || g_factionSystem->getMonsterTypeReputation(candidate, target.monsterType) >=
                                           g_factionSystem->maxDislikeReputation;
        });
        if (liked)
        {
            chosen = candidate;
            break;
        }
    }
    if (!chosen)
        return;
    int32_t block = -1;
    Actor* follower = spawnQuestCreature(chosen, getFirstTargetLevel(), block, -1);
    if (!follower)
        return;
    follower->setSpecialMonster(true);
    // The target joins the list only once its creature exists; otherwise a failed spawn would
    // leave a kill on the list with nothing to kill. Syncing comes after the push, so that it
    // works on the longer list.
    QuestTarget target;
    target.required = 1;
    target.monsterType = chosen;
    target.rarity = chosen->getRarity();
    targets.push_back(target);
    g->syncPlayerQuestState(questId);
    std::string group;
    formatMonsterName(1, false, group, true, false, 0);
    // size() - 1 is the entry just pushed: when two targets grow to three, the follower is index
    // 2.
    announce(makeLocKey("QuestEventGroupAddedTo", "%s %s", group.c_str(),
                        monsterText(1, false, static_cast<int32_t>(targets.size()) - 1).c_str()));
}

// Looks for a war in which this quest's first monster type takes part. If the losing side already
// has an uprising quest, that one is destroyed and the war stays; only without one is the war
// itself ended and a new Uprising quest asked for.
void Quest::winWar()
{
    Game* g = game();
    const MonsterType* own = getMonsterType(0);
    if (!g || !own)
        return;
    Quest* war = nullptr;
    for (int32_t id = 0; id < g->getQuestListSize() && !war; ++id)
        if (Quest* quest = g->getQuest(id); quest && !quest->isLinkedCopy && quest->definition && quest->level >= 0 &&
                                            quest->questType == QuestType::War &&
                                            (quest->getMonsterType(0) == own || quest->getMonsterType(1) == own))
            war = quest;
    if (!war)
        return;
    // The loser is whichever side isn't ours: when type 0 is own it is type 1, else type 0.
    const MonsterType* loser = war->getMonsterType(war->getMonsterType(0) == own ? 1 : 0);
    if (!loser)
        return;
    Quest* uprising = nullptr;
    for (int32_t id = 0; id < g->getQuestListSize() && !uprising; ++id)
        if (Quest* quest = g->getQuest(id); quest && !quest->isLinkedCopy && quest->definition && quest->level >= 0 &&
                                            quest->questType == QuestType::Uprising && quest->monsterType == loser)
            uprising = quest;
    if (uprising)
    {
        std::string name;
        uprising->formatMonsterName(2, true, name, false, false, 0);
        announce(makeLocKey("QuestEventUprisingDestroyed", "%s %s", eventActionsFactionNameOf(own).c_str(), name.c_str()));
        failAndRelease(*uprising, true);
        return;
    }
    const Actor* a = findActorOfType(own, -1);
    const Actor* b = findActorOfType(loser, -1);
    // Ending the war needs one actor of each side. If either is missing or endFactionWar refuses,
    // the war quest stays untouched and nobody is told.
    if (!a || !b || !g->endFactionWar(a, b))
        return;
    if (!(g_gameSettings && g_gameSettings->sendOnlyChatMessages))
        g->sendToAllPlayers(Game::buildMessageLine(MessageType::Announcement,
                                                   makeLocKey("QuestEventWonWar", "%s %s", eventActionsFactionNameOf(own).c_str(),
                                                              eventActionsFactionNameOf(loser).c_str()),
                                                   1, 0, -1, -1));
    // The war may be this very quest, and ending it may delete it: then the uprising has no parent.
    Quest* parent = war == this ? nullptr : this;
    failAndRelease(*war, false);
    g->createRandomQuest(findFirstEntryOfType(QuestType::Uprising), nullptr, -1, false, false, parent);
}

void Quest::recruitRenegade()
{
    Game* g = game();
    if (!g)
        return;
    Quest* recruit = g->findQuestOfType(QuestType::Recruit);
    if (recruit && !recruit->failed && recruit->primaryEntity.getAs<Entity>())
    {
        auto* actor = recruit->primaryEntity.getAs<Actor>();
        // The Renegade quest is started first, from the recruit's quest and actor; only if that
        // works is the Recruit quest failed and its NPCs removed. Otherwise it stays open.
        if (g->startQuestOfType(QuestType::Renegade, recruit, actor))
        {
            announce(makeLocKey("QuestEventRecruitRenegade", "%s %s", getGeneratedName(0).c_str(),
                                actor ? actor->getDisplayName(false).c_str() : ""));
            recruit->fail(false, 0);
            recruit->removeQuestNpcs(false);
            const int32_t id = recruit->questId;
            g->closeQuestForPlayers(id);
            g->removeQuestIfUnheld(id);
        }
        // Returns even when the Renegade quest couldn't be started: a usable Recruit quest rules
        // out the town NPC below.
        return;
    }
    Actor* npc = g->pickRandomTownNpcOfType(NpcType::Normal);
    const DatabaseEntry* entry = findQuestEntry("QuestRenegade");
    bool eventRan = false;
    if (npc && entry && g->createQuestFromDefinition(entry, npc, nullptr, 0, false, eventRan))
        announce(makeLocKey("QuestEventRecruitRenegade", "%s %s", getGeneratedName(0).c_str(),
                            npc->getDisplayName(false).c_str()));
}

// ---------------------------------------------------------------------------------------------
// Gathering

void Quest::npcGather(Entity* npcEntity, float successMult, float failureMult, float nothingMult)
{
    auto* npc = dynamic_cast<Actor*>(npcEntity);
    if (!npc || npc->getNpcType() != NpcType::Normal || !definition || !g_randomSystem)
        return;
    const QuestDefinition& d = *definition;
    if (questType == QuestType::Debt)
        if (auto* debtor = primaryEntity.getAs<Actor>())
        {
            const int32_t money = debtor->getStat(CharacterStat::Money);
            const int32_t debt = money < 0 ? -money : 0;
            // A quest solved by food also asks the price of the debtor's meal; with both owed the
            // helper pays the smaller.
            const int32_t food = d.solveConditionFood && g_game
                                     ? g_game->moneyForLevel(debtor->getStat(CharacterStat::Level))
                                     : 0;
            // With debt 120 and food 50 the amount is 50; with only the debt it is 120, with only
            // the food 50.
            const int32_t amount = debt > 0 && food > 0 ? std::min(debt, food) : debt > 0 ? debt : food;
            // Strictly more, so paying doesn't leave the helper at zero. A poorer one falls
            // through to the chances below. Money changes hands before gatherSuccess, which may
            // delete the quest.
            if (npc->getStat(CharacterStat::Money) > amount)
            {
                npc->changeMoney(-amount);
                debtor->changeMoney(amount);
                gatherSuccess(npc);
                return;
            }
        }
    const float sa = d.npcGatherSuccessChance * successMult;
    const float fa = d.npcGatherFailureChance * failureMult;
    // The three chances are weights and needn't add up to 1. With 0.4, 0.2 and 0.2 the total is
    // 0.8; a draw of 0.6 gives r = 0.48, past 0.4 but below 0.6, so the NPC fails. From 0.6 up
    // nothing happens.
    const float total = sa + fa + d.npcGatherNothingChance * nothingMult;
    if (total <= 0.0f)
        return;
    const float r = g_randomSystem->nextFloat(0) * total;
    if (r < sa)
        gatherSuccess(npc);
    else if (r < sa + fa)
        gatherFailure(npc);
}

bool Quest::gatherSuccess(Actor* npc)
{
    Game* g = game();
    // The quest's own primary and secondary entities can't act as its helpers; gatherFailure makes
    // the same test, so they can't die this way either.
    if (!g || !npc || npc == primaryEntity.getAs<Entity>() || npc == secondaryEntity.getAs<Entity>())
        return false;
    const QuestDefinition& d = *definition;
    const std::string npcName = npc->getDisplayName(false);
    const MonsterType* type = monsterType;
    const std::string itemName = type && type->getArchetype() ? type->getArchetype()->questItemName : std::string();
    Entity* primary = primaryEntity.getAs<Entity>();
    if (questType == QuestType::LevelQuestItem)
        announce(makeLocKey("QuestEventGatherSuccessLevelItem", "%s %s", npcName.c_str(), questItemCountName(2).c_str()));
    else if (questType == QuestType::MonsterQuestItem)
        announce(makeLocKey("QuestEventGatherSuccessMonsterItem", "%s %s %s", npcName.c_str(),
                            monsterText(1, false).c_str(), itemName.c_str()));
    else if (const std::string& text = d.texts[QuestText::SolvedByNpcText]; !text.empty())
        announce(makeLocKey(text, "%s %s", primary ? g->getDisplayName(primary, false, true).c_str() : "",
                            npcName.c_str()));
    const float toHappiness = g_gameSettings ? g_gameSettings->reputationToHappinessMult : 0.0f;
    npc->changeHappiness(static_cast<float>(d.reputationChangeSuccess) * toHappiness);
    npc->changeMoney(getMoneyReward(true));
    if (auto* actor = dynamic_cast<Actor*>(primary); actor && d.optional)
        actor->changeReputationWith(npc, static_cast<float>(d.reputationChangeSuccess) *
                                             (g_gameSettings ? g_gameSettings->reputationToNpcReputationMult : 0.0f));
    // For the players a quest solved by an NPC counts as failed, and failReason records why. What
    // reads the quest, such as the texts and the money reward, comes before, because the quest may
    // be removed at the end.
    fail(false, 1);
    failReason = NpcSolved;
    const int32_t id = questId;
    g->closeQuestForPlayers(id);
    g->removeQuestIfUnheld(id);
    return true;
}

void Quest::gatherFailure(Actor* npc)
{
    Game* g = game();
    if (!g || !npc || npc == primaryEntity.getAs<Entity>() || npc == secondaryEntity.getAs<Entity>())
        return;
    const std::string npcName = npc->getDisplayName(false);
    const MonsterType* type = monsterType;
    const std::string itemName = type && type->getArchetype() ? type->getArchetype()->questItemName : std::string();
    if (questType == QuestType::LevelQuestItem)
        announce(makeLocKey("QuestEventGatherFailureLevelItem", "%s %s", npcName.c_str(), questItemCountName(2).c_str()));
    else if (questType == QuestType::MonsterQuestItem)
        announce(makeLocKey("QuestEventGatherFailureMonsterItem", "%s %s %s", npcName.c_str(),
                            monsterText(1, false).c_str(), itemName.c_str()));
    // The body is made from the NPC and its quests are looked up by it, so deleteEntity has to
    // come last. No fail() is called here for the gathering quest itself, which the NPC died
    // trying to solve.
    if (g_worldServices)
        Chest::createDeadBody(npc, g_worldServices->randomPositionInLevel(getFirstTargetLevel()), true);
    g->failQuestsOfNpc(npc, NpcDied);
    g->deleteEntity(npc, false);
}
