// What a solved quest means to the computer covenants, and where the player is told to look for a
// quest's enemy. The giver's covenant rewards the solver's covenant; its friends share the
// gratitude and its enemies resent it, and may say so.
#include "server/quests/Quest.h"

#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/QuestDefinition.h"
#include "server/covenants/ActorCovenant.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "server/player/Player.h"

namespace
{
// Why the relation changed, as the players may ask of it.
constexpr int32_t CauseSolvedForFriend = 2;
constexpr int32_t CauseSolvedForEnemy = 3;
constexpr int32_t CauseQuestReward = 8;
// A relation at or below the first is an enemy's that may complain; at or above the second a
// friend's that may praise.
constexpr float ComplainAtOrBelow = 45.0f;
constexpr float PraiseAtOrAbove = 55.0f;

bool rolls(float chance)
{
    return g_randomSystem && g_randomSystem->nextFloat(0) < chance;
}
}

void Quest::applyCovenantReactions(Player* player)
{
    Game* g = game();
    const Entity* primary = getPrimaryEntity();
    Covenant* giver = primary ? primary->getCovenant() : nullptr;
    if (!g || !player || !giver || !definition)
        return;
    Covenant* own = player->getCovenant();
    const int32_t ownIndex = own ? own->covenantIndex : -1;
    for (int32_t index = 0; index < g->getCovenantCount(); ++index)
    {
        auto* c = dynamic_cast<ActorCovenant*>(g->getCovenant(index));
        if (!c || c->eliminated)
            continue;
        const float d = c->getRelation(giver->covenantIndex);
        const bool knows = c->knowsCovenant(giver->covenantIndex);
        float amount = 0.0f;
        int32_t cause = 0;
        if (c == giver)
        {
            amount = getRelationReward();
            cause = CauseQuestReward;
        }
        else if (d > 50.0f && knows)
        {
            amount = (1.0f - (100.0f - d) / 50.0f) * definition->relationChangeSolvedForFriend;
            cause = CauseSolvedForFriend;
        }
        else if (d < 50.0f && knows)
        {
            amount = ((50.0f - d) / 50.0f) * definition->relationChangeSolvedForEnemy;
            cause = CauseSolvedForEnemy;
        }
        else
            continue;
        if (amount == 0.0f)
            continue;
        c->changeRelationBy(ownIndex, amount, amount > 0.0f, player, cause);
        if (!own)
            continue;
        if (c == giver)
        {
            own->printRelationChange(c, amount, "$$RelationChangeQuest$$");
            continue;
        }
        const CovenantDefinition* cd = c->getDefinition();
        if (!cd || !knows)
            continue;
        std::string giverName;
        g->getCovenantName(giverName, giver->covenantIndex);
        if (d <= ComplainAtOrBelow && rolls(cd->ComplainStatementChance))
            c->sendDiplomacyText(own, "DiplomacyTextQuestForEnemy", giverName, std::string());
        else if (d >= PraiseAtOrAbove && rolls(cd->PraiseStatementChance))
            c->sendDiplomacyText(own, "DiplomacyTextQuestForFriend", giverName, std::string());
    }
}

void Quest::searchForEnemy(Player* player)
{
    Game* g = game();
    if (!g || !player || !definition || failed || completed)
        return;
    if (!getSecondaryEntity())
        generateContent(true, nullptr, nullptr, nullptr);
    const Entity* enemy = getSecondaryEntity();
    if (!enemy)
        return;
    WorldPosition estimate = enemy->position;
    if (g_randomSystem)
    {
        const float distance = g_randomSystem->nextFloat(0) * definition->maxSearchEstimateDistance;
        const Vector2 direction = g_randomSystem->randomUnitVector2(0);
        estimate = WorldPosition::offsetCopy(enemy->position, direction * distance);
    }
    g->sendToClientOf(player,
                      formatString("enemySearch %d %d %.1f %.1f", questId, estimate.zone, estimate.x, estimate.y));
}
