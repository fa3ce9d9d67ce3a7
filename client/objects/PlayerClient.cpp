#include "client/objects/PlayerClient.h"

#include "client/game/GameClient.h"
#include "client/objects/InventoryClient.h"
#include "core/BitStream.h"
#include "client/objects/RenderedEntity.h"
#include "core/UserVarSystem.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "model/EntityBase.h"
#include "model/KnownGateTable.h"
#include "model/QuestBase.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIServices.h"
#include "world/WorldServices.h"

#include <algorithm>

namespace
{
bool isOpen(const QuestBase& quest)
{
    return quest.isValid() && !quest.failed && !quest.completed;
}
}

bool PlayerClient::isStayingStill() const
{
    if (g_userVarSystem && g_userVarSystem->getBool("ui_useStayStillToggle"))
        return stayStillToggle;
    return g_clientSystem &&
           (g_clientSystem->isVirtualKeyDown("VirtualStayStill1", 0) || g_clientSystem->isVirtualKeyDown("VirtualStayStill2", 0));
}

int32_t PlayerClient::getQuestIndexInSlot(int32_t slot) const
{
    return slot >= 0 && slot < QuestSlotCount ? questSlots[static_cast<size_t>(slot)] : -1;
}

bool PlayerClient::hasQuestInSlot(int32_t slot) const
{
    const int32_t index = getQuestIndexInSlot(slot);
    const QuestBase* quest = index != -1 ? findQuest(index) : nullptr;
    return quest && quest->isValid();
}

bool PlayerClient::canSkipQuest(int32_t questIndex) const
{
    const QuestBase* held = findQuest(questIndex);
    if (held && held->completed && !held->failed)
        return false;
    const QuestBase* quest = g_gameClient ? g_gameClient->getQuest(questIndex) : nullptr;
    if (!quest || !quest->definition)
        return false;
    const int32_t section = g_worldServices ? g_worldServices->worldDifficultyLevel() : 0;
    return isPlayerFlagSet(quest->definition->solvedFlag(section));
}

const QuestBase* PlayerClient::findShortestTimeQuest() const
{
    const QuestBase* shortest = nullptr;
    float least = 0.0f;
    const TimeSpan now = g_gameClient ? g_gameClient->gameTime : TimeSpan();
    auto consider = [&](const QuestBase* quest, bool important) {
        if (!quest || !isOpen(*quest) || quest->definition->maxTime <= 0.0f || quest->definition->leadership)
            return;
        if (important && !quest->definition->important)
            return;
        const float left = quest->getTimeLeft(now);
        if (!shortest || left < least)
        {
            shortest = quest;
            least = left;
        }
    };
    for (int32_t slot = 0; slot < QuestSlotCount; ++slot)
        if (const int32_t index = getQuestIndexInSlot(slot); index != -1)
            consider(findQuest(index), false);
    if (g_gameSettings && g_gameSettings->considerUnacceptedTimedQuests && g_gameClient)
        for (int32_t index = 0; index < g_gameClient->getQuestCount(); ++index)
            consider(g_gameClient->getQuest(index), true);
    return shortest;
}

int32_t PlayerClient::countPets() const
{
    if (!g_clientSystem)
        return 0;
    int32_t count = 0;
    for (const int32_t number : pets)
    {
        RenderedEntity* entity = g_clientSystem->getEntity(number, false);
        const EntityBase* shared = entity ? entity->getSharedEntity() : nullptr;
        if (shared && shared->isPet())
            ++count;
    }
    return count;
}

void PlayerClient::setUseSlotBinding(int32_t index, const UseSlotBinding& binding)
{
    if (index < 0 || index >= MaxUseSlots || getUseSlotBinding(index) == binding)
        return;
    if (useSlotBindings.size() <= static_cast<size_t>(index))
        useSlotBindings.resize(static_cast<size_t>(index) + 1);
    useSlotBindings[static_cast<size_t>(index)] = binding;
}

UseSlotBinding PlayerClient::getUseSlotBinding(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= useSlotBindings.size())
        return {};
    return useSlotBindings[static_cast<size_t>(index)];
}

bool PlayerClient::hasActivatedGate(int32_t level) const
{
    const KnownGateTable* gates = getKnownGates();
    if (!gates)
        return false;
    const int32_t difficulty = g_worldServices ? g_worldServices->worldDifficultyLevel() : 0;
    for (int32_t i = 0; i < gates->size(); ++i)
        if (const KnownGate& gate = gates->entry(i); gate.levelIndex == level && gate.difficulty == difficulty)
            return gate.activated;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Help topics

bool PlayerClient::isHelpTopicRead(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < helpTopicsRead.size() && helpTopicsRead[static_cast<size_t>(index)];
}

void PlayerClient::followHelpTopicChain(const std::string& topic, bool force)
{
    if (!g_uiServices || !g_gameClient || !g_gameClient->gameRunning || g_gameClient->characterSelection)
        return;
    std::string name = topic;
    // The chain is followed to its first unread topic; one that comes round to a read topic
    // again ends after every topic has been looked at once.
    for (int32_t step = 0; !name.empty() && step <= g_uiServices->getHelpTopicCount(); ++step)
    {
        const int32_t index = g_uiServices->findHelpTopic(name);
        if (index < 0)
            return;
        if (!isHelpTopicRead(index))
        {
            g_uiServices->offerHelpTopic(index);
            if (force)
            {
                if (g_userVarSystem)
                    g_userVarSystem->setString("helpTopic", name);
                g_uiServices->setMenuVisible("helpTopic", true);
            }
            return;
        }
        name = g_uiServices->getNextHelpTopic(index);
        force = false;
    }
}

void PlayerClient::setHelpTopicRead(int32_t index)
{
    if (index < 0)
        return;
    if (static_cast<size_t>(index) >= helpTopicsRead.size())
        helpTopicsRead.resize(static_cast<size_t>(index) + 1, false);
    helpTopicsRead[static_cast<size_t>(index)] = true;
    if (g_uiServices)
        showHelpTopic(g_uiServices->getNextHelpTopic(index), false);
}

void PlayerClient::setAllHelpTopicsRead()
{
    const size_t count = g_uiServices ? static_cast<size_t>(g_uiServices->getHelpTopicCount()) : 0;
    helpTopicsRead.assign(std::max(count, helpTopicsRead.size()), true);
}

void PlayerClient::resetHelpTopics()
{
    helpTopicsRead.assign(helpTopicsRead.size(), false);
    if (g_uiServices)
        showHelpTopic(g_uiServices->getStartHelpTopic(), true);
}

void PlayerClient::setUpNewCharacter(const std::string& characterName)
{
    name = characterName;
    loadedCharacter = false;
    characterClass = 0;
    skillTree1 = 0;
    skillTree2 = 0;
}

void PlayerClient::clearCharacter()
{
    stats.clear();
    funStats.clear();
    inventory = std::make_unique<InventoryClient>();
    for (size_t slot = 0; slot < quests.size(); ++slot)
    {
        quests[slot]->clear();
        questSlots[slot] = -1;
    }
    for (size_t table = 2; table < knownGates.size(); ++table)
        knownGates[table]->clear();
    useSlotBindings.clear();
    wayPoints.clear();
    discoveredLevels.clear();
    partyRecruitIndices.clear();
    bestiaryKills.clear();
    bestiaryKilledBy.clear();
    storedPositions = {};
    worldIdentity = {};
    playerFlags.reset();
    maxHealth = 0;
    health = 0;
    loadedCharacter = false;
}

void PlayerClient::resetForNewWorld()
{
    position = WorldPosition{0, position.x, position.y, true};
    destination = position;
    targetEntity = -1;
    hoveredEntity = -1;
    moving = false;
}
