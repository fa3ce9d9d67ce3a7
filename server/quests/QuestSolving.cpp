// What happens when a quest changes hands: a player accepts it, a player solves it, or a computer
// covenant solves a Recruit quest before the players. The players are told, the quest type's
// closing effects run in the world, follow-up quests start and the solved flag is set. The
// rewards themselves are QuestRewards.cpp's.
#include "server/quests/Quest.h"

#include "core/LocalizationText.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <string>

namespace
{
// Range of the solve sound around each player.
constexpr float SolveSoundRange = 100.0f;

std::string titleOf(const Quest& quest)
{
    std::string title;
    quest.buildTitle(title, false, -1, false, false);
    return title;
}

std::string displayNameOf(Entity* entity)
{
    auto* actor = dynamic_cast<Actor*>(entity);
    return actor ? actor->getDisplayName(false) : std::string();
}

// The cure of a DeadlyPoison, Petrify, Illness or Plague quest: the definition's status effect ends.
void cure(Entity* entity, const DatabaseEntry* statusEffect)
{
    if (auto* sentient = dynamic_cast<Sentient*>(entity); sentient && statusEffect)
        sentient->endStatusEffect(statusEffect, true);
}

int32_t npcTypeOf(const Entity* entity)
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    return actor ? actor->getNpcType() : 0;
}
}

void Quest::onSolved(Player* player)
{
    Game* g = game();
    if (!g || !definition)
        return;
    const QuestDefinition& d = *definition;
    Entity* primary = primaryEntity.getAs<Entity>();

    // 1-2.
    if (player && primary && primary->getCovenant())
        g->notifyCovenantsOfQuestSolved(true, primary->getCovenant());
    if (questType != QuestType::Recruit)
        g->sendMessage(MessageType::Announcement, makeLocKey("QuestSolved", "%s", titleOf(*this).c_str()), 1, 0, -1,
                       -1);

    // 3. By type.
    switch (questType)
    {
    case QuestType::Recruit:
    {
        std::string covenantName;
        if (const Covenant* own = player ? player->getCovenant() : nullptr)
            g->getCovenantName(covenantName, own->covenantIndex);
        g->sendMessageTo(makeLocKey("QuestSolvedRecruit", "%s %s", covenantName.c_str(), displayNameOf(primary).c_str()),
                         MessageType::Announcement, player, 1);
        ActorCovenant::dropCopiesOfQuest(questId);
        // The recruit is the captain's crew now, no longer the quest's NPC: the quest's end must
        // not send it away as it sends away a volunteer nobody took ("RemoveNpc1").
        primaryEntity.assign(nullptr);
        break;
    }
    case QuestType::GhostRevenge:
    case QuestType::Revenge:
        if (primary)
            removeQuestNpcs(false);
        break;
    case QuestType::PoisonedSupply:
        setSupplyMult(effectMult, 1.0f);
        removeQuestEntities();
        break;
    case QuestType::DeadlyPoison:
    case QuestType::Petrify:
    case QuestType::Illness:
        if (!primary)
            break;
        cure(primary, d.statusEffect);
        if (questType == QuestType::DeadlyPoison)
            g->queueNpcReactions("CuredMePoison", makeLocParams("%s", getGeneratedName(0).c_str()), npcTypeOf(primary),
                                 nullptr, nullptr);
        else if (questType == QuestType::Petrify)
        {
            const std::string town = g_worldServices ? g_worldServices->getLevelDisplayName(0) : std::string();
            g->queueNpcReactions("CuredMePetrify",
                                 makeLocParams("%s %s", getGeneratedName(0).c_str(), town.c_str()),
                                 npcTypeOf(primary), nullptr, nullptr);
        }
        break;
    case QuestType::Plague:
        for (const VictimRecord& victim : victims)
            cure(victim.sentient.getAs<Entity>(), d.statusEffect);
        break;
    case QuestType::LevelQuestItem:
        removeQuestEntities();
        break;
    default:
        break;
    }

    // 4-5.
    wasSolved = true;
    if (auto* computer = dynamic_cast<ActorCovenant*>(primary ? primary->getCovenant() : nullptr))
    {
        if (questType == QuestType::PlanetKnowledge)
            computer->chooseExpansionTarget(secondaryEntity.getAs<Entity>());
        else if (questType == QuestType::TechnologyKnowledge)
            computer->takeTechItem(questItem);
    }

    // 6-11.
    if (d.tutorialEnd && player)
        player->skipTutorial(false);
    startTownTalk(d.onSolveDialog);
    startNextQuest();
    startChainedQuests(d.onSolveQuestName, d.onSolveQuestChance, d.onSolveQuestOnlyOne, d.onSolveQuestAlwaysOne);
    setSolvedFlag(player);
    announceSolved(player);
}

void Quest::announceSolved(Player* /*player*/)
{
    Game* g = game();
    if (!g || !definition)
        return;
    if (!definition->solveSound.empty())
        g->playSoundForAllPlayers(definition->solveSound, SolveSoundRange, 0.0f);
    const std::string& text = definition->texts[QuestText::SolveText];
    // The solve text is no announcement: it goes out also while only chat messages do.
    if (!text.empty() && !makeLocKey(text).empty())
        g->sendMessage(MessageType::Personal, makeLocKey(text), 1, 0, -1, -1);
}

void Quest::onAccepted(Player* player)
{
    Game* g = game();
    if (!g)
        return;
    g->sendMessageTo(makeLocKey("QuestAccepted", "%s", titleOf(*this).c_str()), MessageType::Announcement, player, 1);
    if (spawnPending)
        spawnPendingQuestItems();
}

void Quest::onSolvedByCovenant(Covenant* covenant)
{
    Game* g = game();
    if (g && covenant && questType == QuestType::Recruit)
    {
        std::string name;
        g->getCovenantName(name, covenant->covenantIndex);
        announce(makeLocKey("QuestSolvedRecruitOtherCovenant", "%s %s", name.c_str(),
                            displayNameOf(primaryEntity.getAs<Entity>()).c_str()));
        ActorCovenant::dropCopiesOfQuest(questId);
        primaryEntity.assign(nullptr);
    }
    wasSolved = true;
}

void Quest::setSupplyMult(float oldMult, float newMult)
{
    Game* g = game();
    if (!g || !definition)
        return;
    std::string variant;
    if (textIndex >= 0 && static_cast<size_t>(textIndex) < definition->textList.size())
        variant = definition->textList[static_cast<size_t>(textIndex)];
    const bool food = variant.find("Food") != std::string::npos || variant.find("food") != std::string::npos;
    float& mult = g->priceFactors[food ? 0 : 2];
    // A share of 0 was never multiplied in; dividing by it would ruin the multiplier for good.
    if (oldMult != 0.0f)
        mult /= oldMult;
    // Without a MaxMult the share has no cap.
    effectMult = definition->maxMult > 0.0f ? std::min(newMult, definition->maxMult) : newMult;
    mult *= effectMult;
}
