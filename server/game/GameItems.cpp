// The Game's services to items and the tutorial: score shared among the players, the time an item
// takes to identify, the end of the tutorial, names in messages and the quests' notice of an item
// used for someone else.
#include "server/game/Game.h"

#include "core/Database.h"
#include "core/PeerText.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/GameSettingsTexts.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/objects/Entity.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <algorithm>

namespace
{
// The tutorial's guide takes this long to fade away.
constexpr float GuideFadeSeconds = 5.0f;
}

void Game::shareScore(const Entity* player, int32_t amount)
{
    if (!g_gameSettings || !g_gameSettings->shouldShareScore)
        return;
    for (Player* other : players)
        if (other && other != player)
            other->addToStat(CharacterStat::Score, amount, -1);
}

float Game::identifyTime(int32_t itemLevel, int32_t level) const
{
    const GameTunables& t = tunables;
    return timeForLevels(t.minIdentifyTime, t.maxIdentifyTime, t.baseIdentifyTime, t.identifyTimeIncreasePerLevel,
                         t.identifyTimeDecreasePerLevel, itemLevel, level);
}

void Game::endTutorial(bool removeQuests)
{
    if (Entity* guide = tutorialGuide.getAs<Entity>())
        guide->fadeRemove(GuideFadeSeconds);
    tutorialGuide = nullptr;
    if (!removeQuests)
        return;
    for (size_t id = 0; id < quests.size(); ++id)
    {
        const Quest* quest = quests[id];
        if (quest && quest->definition && quest->definition->returnNpcType == NpcType::Tutor)
            removeQuest(static_cast<int32_t>(id));
    }
}

std::string Game::getDisplayName(const Entity* entity, bool withCovenant, bool /*decorated*/) const
{
    if (!entity)
        return std::string();
    std::string text = entity->name;
    if (withCovenant)
        if (const Covenant* covenant = entity->getCovenant())
            text += formatString(" (%s)", coloredCovenantName(covenant).c_str());
    return text;
}

std::string Game::getDisplayNameInLine(const Entity* entity, bool withCovenant) const
{
    if (!entity)
        return std::string();
    const auto* actor = dynamic_cast<const Actor*>(entity);
    const bool dataName = actor && actor->monsterType && actor->monsterType->displayName == entity->name;
    std::string text = dataName ? entity->name : escapePeerText(entity->name);
    if (withCovenant)
        if (const Covenant* covenant = entity->getCovenant())
            text += formatString(" (%s)", coloredCovenantNameInLine(covenant).c_str());
    return text;
}

void Game::notifyQuestsOfItemUse(Entity* holder, ItemBase* item, Entity* player)
{
    // By index: a quest may change the list while it hears.
    for (size_t i = 0; i < quests.size(); ++i)
        if (Quest* quest = quests[i])
            quest->onItemUsed(holder, item, player);
}
