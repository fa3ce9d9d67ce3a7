// The player's ten quest slots: the queries the server asks of them, taking a quest (accept),
// handing one in (solve, with the Recruit quest that makes an NPC a covenant member), the rescue
// and escort commands, the clean-up after any quest was solved, and the drop of a quest's item.
#include "server/player/Player.h"

#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "net/server/ServerSystem.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"

#include <algorithm>

namespace
{
constexpr const char* RecruitSound = "Sounds/newRecruit.ogg";

// Slots are never null pointers; an empty one is a Quest whose level is -1 or whose definition is
// missing. Every slot query goes through this test.
bool isHeld(const Quest& slot)
{
    return slot.level != -1 && slot.definition;
}

// The QuestTypes whose monsters drop the quest's item while the count is not reached.
bool dropsQuestItem(const Quest& slot, const MonsterType* type)
{
    // A count of 4 out of 5 still drops, 5 out of 5 does not. The monster type is compared by
    // pointer, so it must be the same definition object.
    if (!isHeld(slot) || slot.progress >= slot.requiredCount || slot.monsterType != type)
        return false;
    switch (slot.questType)
    {
    case QuestType::MonsterQuestItem:
    case QuestType::DeadlyPoison:
    case QuestType::Petrify:
    case QuestType::NewNpc:
    case QuestType::Illness:
        return true;
    default:
        return false;
    }
}

void tell(const Player* player, const char* text)
{
    if (g_game)
        g_game->sendMessageTo(text, MessageType::Refusal, player, 1);
}

// A player with a covenant may take the actor into it: not in the loner challenge, and with a
// free member place; a refusal is told (nothing at all without a covenant).
bool mayRecruit(const Player& player, const Actor* actor)
{
    const Covenant* own = player.getCovenant();
    if (!own)
        return false;
    if (player.isLonerChallenge())
    {
        tell(&player, "$$LonerChallengeWarning$$");
        return false;
    }
    // Without settings the limit is 0, which refuses everyone. With a limit of 3, a covenant of 2
    // may take one more and a covenant of 3 may not. A null actor gets the same refusal.
    const int32_t maxRecruits = g_gameSettings ? g_gameSettings->maxRecruits : 0;
    if (!actor || own->countMembers() >= maxRecruits)
    {
        tell(&player, "$$AlreadyHaveMaxCovenantRecruits$$");
        return false;
    }
    return true;
}
}

// ---------------------------------------------------------------------------------------------
// Slot queries

int32_t Player::findQuestSlot(int32_t questId) const
{
    // Rejects the negative ids callers use for "no quest" before any slot is compared.
    if (questId < 0)
        return -1;
    for (int32_t i = 0; i < QuestSlotCount; ++i)
    {
        const Quest& slot = *questSlots[static_cast<size_t>(i)];
        if (isHeld(slot) && slot.questId == questId)
            return i;
    }
    return -1;
}

bool Player::hasFreeQuestSlot() const
{
    return firstFreeQuestSlot() != -1;
}

int32_t Player::firstFreeQuestSlot() const
{
    for (int32_t i = 0; i < QuestSlotCount; ++i)
        if (!isHeld(*questSlots[static_cast<size_t>(i)]))
            return i;
    return -1;
}

int32_t Player::countHeldQuests() const
{
    return static_cast<int32_t>(std::count_if(questSlots.begin(), questSlots.end(),
                                              [](const std::unique_ptr<Quest>& slot) { return isHeld(*slot); }));
}

// Compares the definition entry, not the quest id, so a different quest made from the same
// definition also counts.
bool Player::hasQuestOfDefinition(const DatabaseEntry* entry) const
{
    return entry && std::any_of(questSlots.begin(), questSlots.end(), [entry](const std::unique_ptr<Quest>& slot) {
               return isHeld(*slot) && slot->getDefinitionEntry() == entry;
           });
}

bool Player::isQuestSlotCompleted(int32_t questId) const
{
    const int32_t slot = findQuestSlot(questId);
    // A failed quest does not count as completed, even when its completed flag is set.
    return slot >= 0 && !questSlots[static_cast<size_t>(slot)]->failed && questSlots[static_cast<size_t>(slot)]->completed;
}

bool Player::needsQuestItemFrom(const MonsterType* type) const
{
    return std::any_of(questSlots.begin(), questSlots.end(),
                       [type](const std::unique_ptr<Quest>& slot) { return dropsQuestItem(*slot, type); });
}

void Player::questItemFor(const MonsterType* type, DatabaseEntry*& definition, float& chance) const
{
    // Both outputs are reset first, so a caller sees null and 0 when no slot wants an item. If
    // several slots want one from this monster, the lowest slot decides.
    definition = nullptr;
    chance = 0.0f;
    for (const std::unique_ptr<Quest>& slot : questSlots)
        if (dropsQuestItem(*slot, type))
        {
            definition = slot->definition->defaultItem;
            chance = slot->definition->defaultItemChance;
            return;
        }
}

// Only the id is read from the argument. The game's own quest is the master, and its state is
// copied over the slot of every collected player who holds that id, so a change made to a slot
// alone is lost here; change the master first.
void Player::syncQuestCopies(const Quest& copy)
{
    const Quest* master = g_game ? g_game->getQuest(copy.questId) : nullptr;
    if (!master)
        return;
    std::vector<Player*> players;
    g_game->collectPlayers(players);
    for (Player* player : players)
        if (const int32_t slot = player->findQuestSlot(copy.questId); slot >= 0)
            player->questSlots[static_cast<size_t>(slot)]->copyFrom(master);
}

// ---------------------------------------------------------------------------------------------
// Accept and solve

Quest* Player::acceptQuest(int32_t questId)
{
    Quest* master = g_game ? g_game->getQuest(questId) : nullptr;
    // Holding the quest already gives null just like a failed rule, so callers cannot tell the
    // reasons apart.
    if (!master || findQuestSlot(questId) >= 0)
        return nullptr;
    if (!master->checkAcceptRules(this))
        return nullptr;
    const int32_t slot = firstFreeQuestSlot();
    if (slot == -1)
    {
        tell(this, "$$FullQuestSlots$$");
        return nullptr;
    }
    // The costs come last of the checks, so a player with full slots is turned away before paying
    // anything.
    if (!master->applyAcceptCosts(this))
        return nullptr;
    Quest& record = *questSlots[static_cast<size_t>(slot)];
    // The slot must be filled before the sync, which takes the quest id from it.
    record.copyFrom(master);
    syncQuestCopies(record);
    master->onAccepted(this);
    // The result points into the player's own slot, which keeps ownership; it is not the game's
    // master quest.
    return &record;
}

// Finds one quest by id, through the covenant being dealt with, or through the NPC, in that order,
// and then pays it out if it is completed and not failed. All three ways work on the game's master
// quests, not on the slot copies.
void Player::turnInQuest(int32_t questId)
{
    Game* g = g_game;
    if (!g || g->gameOver)
        return;
    Quest* quest = nullptr;
    Actor* npc = nullptr;
    Covenant* covenant = getActionCovenant();
    Actor* partner = actionTargetActor.getAs<Actor>();
    auto setUp = [](const Quest* q) { return q && q->level != -1 && q->definition; };
    if (questId >= 0)
    {
        quest = g->getQuest(questId);
        // A client names any id it likes: only a quest it holds, or one the covenant or NPC it
        // deals with would take, is handed in.
        if (quest && findQuestSlot(questId) < 0 && !(covenant ? quest->isFromCovenant(covenant)
                                                              : partner && quest->isSolveTarget(partner, this)))
            quest = nullptr;
    }
    else if (covenant)
    {
        // The search runs by rising id and stops at the first match, so one call hands in at most
        // one quest.
        for (int32_t id = 0; id < g->getQuestListSize() && !quest; ++id)
            if (Quest* q = g->getQuest(id); setUp(q) && !q->failed && q->completed && q->isFromCovenant(covenant))
                quest = q;
    }
    else if (partner)
    {
        for (int32_t id = 0; id < g->getQuestListSize() && !quest; ++id)
            if (Quest* q = g->getQuest(id); setUp(q) && q->isSolveTarget(partner, this))
                quest = q;
        // Only this way sets the NPC, which is what the Recruit branch below needs.
        npc = partner;
    }
    if (!quest || quest->failed || !quest->completed)
        return;
    if (quest->questType != QuestType::Recruit)
    {
        quest->giveRewards(this);
        // This comes after the rewards, as it does in the Recruit branch; keep that order in both.
        g->finishSolvedQuest(this, quest->questId);
        return;
    }
    // Without an NPC at hand (the quest named by id or found through the covenant) there is
    // nobody to recruit.
    if (!mayRecruit(*this, npc))
        return;
    // Asking for party room here turns a full party into joinParty = false, so the recruit goes
    // home instead of being refused inside recruit().
    recruit(npc, Sentient::canAddFollower(g->getTunables().maxAdventureGroupSize, npc, this));
    quest->giveRewards(this);
    g->finishSolvedQuest(this, quest->questId);
}

void Player::onQuestSolved(int32_t questId, Player* /*solver*/)
{
    // The slot is cleared only if this player holds the quest, but the statistic rises either way.
    if (const int32_t slot = findQuestSlot(questId); slot >= 0)
        questSlots[static_cast<size_t>(slot)]->clear();
    addFunStat(CharacterFunStat::QuestsSolved, 1);
}

// ---------------------------------------------------------------------------------------------
// Rescue, escort and recruits

void Player::rescue(Actor* actor)
{
    if (!g_game || !actor)
        return;
    // A RescueNpc quest for this actor goes before a Kidnapping one, which is looked up only when
    // the first search finds nothing.
    Quest* quest = g_game->findQuestForNpc(actor, QuestType::RescueNpc, 1);
    if (!quest)
        quest = g_game->findQuestForNpc(actor, QuestType::Kidnapping, 0);
    if (quest)
        quest->rescue(actor, this, false);
}

void Player::escort(Actor* actor)
{
    if (!g_game || !actor)
        return;
    // An open Escort quest already held for this actor is started from its slot, so no free slot
    // is needed and nothing is accepted twice.
    for (const std::unique_ptr<Quest>& slot : questSlots)
        if (isHeld(*slot) && slot->isOpen() && slot->questType == QuestType::Escort && slot->getPrimaryEntity() == actor)
        {
            slot->startEscort(actor, this);
            return;
        }
    // Tested before the search so that the player hears this message, not the one acceptQuest has
    // for full slots.
    if (!hasFreeQuestSlot())
    {
        tell(this, "$$NoFreeQuestSlots$$");
        return;
    }
    const Quest* quest = g_game->findQuestForNpc(actor, QuestType::Escort, 0);
    if (!quest)
        return;
    // The accept rules or costs may still refuse, and then no escort starts. The escort runs on
    // the player's own record, since the quest found above is the master.
    if (Quest* record = acceptQuest(quest->questId))
        record->startEscort(actor, this);
}

void Player::recruit(Actor* actor, bool joinParty)
{
    Covenant* own = getCovenant();
    // mayRecruit also proves that the covenant and the actor exist, so both are used below without
    // a further test.
    if (!g_game || !mayRecruit(*this, actor))
        return;
    const int32_t limit = g_game->getTunables().maxAdventureGroupSize;
    // Checked before the member is added, so a refusal leaves the covenant unchanged.
    if (joinParty && !Sentient::canAddFollower(limit, actor, this))
    {
        tell(this, "$$AlreadyHaveMaxPartySize$$");
        return;
    }
    own->addMember(actor);
    // Without the party the new member goes home to the covenant's base.
    if (joinParty)
        Sentient::addFollower(limit, actor, this);
    else if (PlayerCovenant* side = getPlayerCovenant())
        side->sendMemberHome(actor);
    if (g_serverSystem)
        g_serverSystem->playSoundAt(RecruitSound, entityNumber, position, 0.0f, 0.0f, true);
}
