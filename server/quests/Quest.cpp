// The quest record and its life cycle: construction and reset, following a linked copy to its
// master, abandoning and skipping, the solved flag, and paying a covenant that solved another's
// quest.
#include "server/quests/Quest.h"

#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

Quest::Quest()
{
    // The fields that reset keeps start here; reset sets the rest.
    isLinkedCopy = false;
    townAttackPosition = WorldPosition();
    isHidden = false;
    reset();
}

Quest::~Quest()
{
    questEntities.clear();
    victims.clear();
    focusObject.assign(nullptr);
    questObject.assign(nullptr);
    thirdEntity.assign(nullptr);
    secondaryEntity.assign(nullptr);
    primaryEntity.assign(nullptr);
}

// Puts back the running state only. The quest's id and definition, the secondary entity, the
// victims and the quest entities are not touched here.
void Quest::reset()
{
    primaryEntity.assign(nullptr);
    success = 0;
    effectMult = 1.0f;
    victimsNeedResolving = false;
    townAttackHealthMult = 1.0f;
    questEntityCount = 0;
    thiefHidden = false;
    spawnPending = false;
    guardSlot = -1;
    hasParentQuest = false;
    questStatusEffect = nullptr;
    meetingStarted = false;
    goalQuestionOpen = false;
    groupState = 0;
    wasSolved = false;
    wavesLeft = 0;
    waveTimer = 0.0f;
    fallenHeroIndex = -1;
    betPlaced = false;
    targetKilled = false;
    statusEffectApplied = false;
}

Game* Quest::game() const
{
    return g_game;
}

GameBase* Quest::getGame() const
{
    return g_game;
}

bool Quest::isAvailable() const
{
    // A quest without a definition, or whose definition makes no such demand, is available.
    // Otherwise someone must hold it, and without a Game the answer is no.
    if (!definition || !definition->playerMustHaveToProgress)
        return true;
    return g_game && g_game->isQuestHeld(questId);
}

Quest* Quest::getMaster() const
{
    const Quest* record = this;
    // A copy of a copy is followed on; the bound keeps a list that names itself from looping.
    for (int32_t step = 0; record && record->isLinkedCopy && step < 16; ++step)
        record = g_game ? g_game->getQuest(record->questId) : nullptr;
    // Null when the chain breaks or still ends on a copy after 16 steps. A record that is no copy
    // returns itself, and the cast lets const getters hand it out for changes.
    return record && !record->isLinkedCopy ? const_cast<Quest*>(record) : nullptr;
}

Entity* Quest::getPrimaryEntity() const
{
    // Entities are read from the master, so what a linked copy has in its own field does not
    // matter.
    const Quest* master = getMaster();
    return master ? master->primaryEntity.getAs<Entity>() : nullptr;
}

Entity* Quest::getSecondaryEntity() const
{
    const Quest* master = getMaster();
    return master ? master->secondaryEntity.getAs<Entity>() : nullptr;
}

Entity* Quest::getQuestObject() const
{
    // Taken from this record itself, unlike the primary and secondary entities, which come from
    // the master.
    return questObject.getAs<Entity>();
}

int32_t Quest::getTownNpcCount() const
{
    return g_game ? g_game->getTownNpcCount() : 0;
}

void Quest::getTownNpcName(std::string& text, int32_t index) const
{
    const Actor* npc = g_game ? g_game->getTownNpc(index) : nullptr;
    // The text is overwritten even when there is no such NPC, so the caller never keeps an older
    // name.
    text = npc ? npc->name : std::string();
}

int32_t Quest::getTownNpcType(int32_t index) const
{
    return g_game ? g_game->getTownNpcSlotType(index) : 0;
}

// ---------------------------------------------------------------------------------------------
// Abandon and skip

void Quest::abandon()
{
    Game* g = game();
    if (!g || !isValid())
        return;
    // Copied first because clearing or removing the quest below can wipe this record before the
    // number is last needed.
    const int32_t id = questId;
    // A treasure map's master is removed outright, without failing first. The return must follow
    // at once, since this record may be gone.
    if (!isLinkedCopy && questType == QuestType::TreasureMap)
    {
        g->removeQuest(id);
        return;
    }
    // The definition is used without a null test, so isValid has to vouch for it.
    if (definition->failIfDeclined && !failed)
    {
        fail(false, 0);
        if (Quest* master = g->getQuest(id); master && !isLinkedCopy)
        {
            // This record is the master: it may go with the release.
            g->closeQuestForPlayers(id);
            g->removeQuestIfUnheld(id);
            return;
        }
        // A linked copy that fails by being declined takes its master with it, and the quest is
        // then closed for the players.
        if (Quest* master = g->getQuest(id))
        {
            master->fail(false, 0);
            g->closeQuestForPlayers(id);
        }
    }
    if (isLinkedCopy)
    {
        // The slot empties before the release asks who still holds the quest.
        clear();
        // Giving up a copy removes the quest only if its master has failed; otherwise the master
        // stays for others to hold.
        if (const Quest* master = g->getQuest(id); master && master->failed)
            g->removeQuestIfUnheld(id);
        return;
    }
    // A master abandoned without having failed stays in the Game.
    if (failed)
        g->removeQuestIfUnheld(id);
}

bool Quest::isSolvedByPlayer(const Player* player) const
{
    if (!player || !definition)
        return false;
    // The flag depends on the world difficulty, so a quest solved on one may be open on another. A
    // negative flag never counts as solved.
    const int32_t flag = definition->solvedFlag(g_worldServices ? g_worldServices->worldDifficultyLevel() : 0);
    return flag >= 0 && player->hasFlag(flag);
}

void Quest::skip(Player* player)
{
    Game* g = game();
    if (!g || !isValid() || !isSolvedByPlayer(player))
        return;
    std::string title;
    // Built first, while the quest's data is still in place.
    buildTitle(title, false, -1, false, false);
    if (!(g_gameSettings && g_gameSettings->sendOnlyChatMessages))
        g->sendToClientOf(player, Game::buildMessageLine(MessageType::Announcement,
                                                         makeLocKey("QuestSkipped", "%s", title.c_str()), 1, 0, -1,
                                                         -1));
    if (questType == QuestType::LevelQuestItem)
        removeQuestEntities();
    // The next quest has to start before the removal, which may destroy this record; nothing may
    // use it afterwards.
    startNextQuest();
    g->removeQuest(questId);
}

void Quest::payCovenantSolver(Covenant* solver)
{
    const Entity* primary = primaryEntity.getAs<Entity>();
    Covenant* giver = primary ? primary->getCovenant() : nullptr;
    // A covenant that solves its own quest gets neither money nor a change of relation.
    if (!solver || !giver || solver == giver || !definition)
        return;
    const GameSettings* s = g_gameSettings;
    const float mult = s ? s->raceToRaceQuestMoneyRewardMult : 1.0f;
    // Rounded down: a reward of 25 at a multiplier of 0.5 pays 12.
    const auto amount = static_cast<int32_t>(std::floor(static_cast<float>(moneyReward) * mult));
    // Money moves only when vendors use real money. The change of relation at the end happens
    // either way.
    if (amount != 0 && s && s->vendorsUseRealMoney)
    {
        // The leaders are paid and pay; a computer covenant without one is paid into, and pays
        // from, its own purse.
        if (auto* computer = dynamic_cast<ActorCovenant*>(solver); computer && !computer->getLeader())
            computer->gainMoneyKeptWithoutLeader(amount, s->maxMoney);
        else
            solver->addMoney(solver->getLeader(), amount);
        auto* payer = dynamic_cast<ActorCovenant*>(giver);
        // Without covenantsPayForQuests the solver is still paid, but nothing is taken from the
        // giver.
        if (s->covenantsPayForQuests && payer && !payer->getLeader())
            payer->spendMoneyKeptWithoutLeader(amount, -s->maxMoney);
        else if (s->covenantsPayForQuests)
            giver->spendMoney(giver->getLeader(), amount, -s->maxMoney);
    }
    giver->changeRelationBy(solver->covenantIndex, definition->relationReward, definition->relationReward >= 0.0f,
                            nullptr, 0);
}
