/*
 * Turns changes in a quest's state into screen text and sound, and answers the shared quest
 * model's questions from the client game. updateSlots passes a player's quests to
 * updateAnnouncements, which first settles completion and the NPC the quest names, then compares
 * the state with what was already shown. The announced flag covers both endings, and shownProgress
 * holds the last count; reset clears both, while start takes the current count as shown.
 */
#include "client/objects/QuestClient.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "definitions/QuestDefinition.h"
#include "graphics/render/RendererServices.h"

namespace
{
void showAnnouncement(const std::string& text)
{
    if (g_rendererServices)
        g_rendererServices->showTextEvent(text, QuestClient::AnnouncementX, QuestClient::AnnouncementY,
                                          QuestClient::AnnouncementSeconds, QuestClient::AnnouncementEvent, true);
}

void questClientPlaySound(const char* settingKey)
{
    if (g_gameClient)
        g_gameClient->playSettingSound(settingKey);
}
}

void QuestClient::reset()
{
    announced = false;
    shownProgress = -1;
}

void QuestClient::start(bool, const QuestBase*, EntityBase*, int32_t, int32_t)
{
    shownProgress = progressValue();
}

GameBase* QuestClient::getGame() const
{
    return g_gameClient;
}

int32_t QuestClient::getTownNpcCount() const
{
    return g_gameClient ? static_cast<int32_t>(g_gameClient->townNpcTypes.size()) : 0;
}

void QuestClient::getTownNpcName(std::string& text, int32_t index) const
{
    // Cleared first, so an index out of range or an absent game gives an empty name instead of the
    // caller's old text.
    text.clear();
    if (g_gameClient && index >= 0 && index < static_cast<int32_t>(g_gameClient->townNpcNames.size()))
        text = g_gameClient->townNpcNames[static_cast<size_t>(index)];
}

int32_t QuestClient::getTownNpcType(int32_t index) const
{
    if (!g_gameClient || index < 0 || index >= static_cast<int32_t>(g_gameClient->townNpcTypes.size()))
        return 0;
    return g_gameClient->townNpcTypes[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------------------------------------
// Announcements

int32_t QuestClient::progressValue() const
{
    // A monster quest is measured by the kills of its first target only, and by 0 while it has no
    // targets.
    if (questType == QuestType::MonsterQuest)
        return targets.empty() ? 0 : targets.front().killed;
    return progress;
}

void QuestClient::updateAnnouncements()
{
    if (level == -1 || !definition)
        return;
    if (!completed && isComplete(true))
        completed = true;
    if (questType == QuestType::DeadlyPoison || questType == QuestType::Petrify ||
        questType == QuestType::Kidnapping || questType == QuestType::Illness)
    {
        // The quest names one of the town's NPCs: nothing until the town's list is known.
        if (townNpcIndex == -1)
            rollFromSeed(true);
        // Leaving here holds back even a failure or completion. Since announced is unchanged, the
        // next call tries again.
        if (townNpcIndex == -1)
            return;
    }
    // Failure is tested first, so a quest that is both failed and completed is announced as
    // failed, and the shared flag then silences the completion.
    if (failed && !announced)
        announceFailure();
    else if (completed && !announced)
        announceCompletion();

    const int32_t value = progressValue();
    // A completed quest shows no further counts unless it has also failed. Going from 3 to 4 shows
    // one line, and later calls stay quiet until the count moves again.
    if (value == shownProgress || (completed && !failed))
        return;
    std::string text;
    buildProgressText(text, false);
    if (!text.empty())
        showAnnouncement(text);
    // Stored even when the text came out empty, so the same count is not built again at each call.
    shownProgress = value;
}

void QuestClient::announceCompletion()
{
    showAnnouncement(definition && definition->leadership ? "$$AnnounceLeadershipQuestCompleted$$"
                                                          : "$$AnnounceQuestCompleted$$");
    questClientPlaySound("SoundNameQuestComplete");
    announced = true;
}

void QuestClient::announceFailure()
{
    std::string title;
    buildTitle(title, false, -1, false, false);
    showAnnouncement(title + (obsolete ? " $$AnnounceQuestObsolete$$" : " $$AnnounceQuestFailed$$"));
    questClientPlaySound("SoundNameQuestFailed");
    announced = true;
}

void QuestClient::updateSlots(PlayerClient& player)
{
    // The cast gives null for an empty slot and for a quest of another class, and both are
    // skipped.
    for (const auto& slot : player.quests)
        if (auto* quest = dynamic_cast<QuestClient*>(slot.get()))
            quest->updateAnnouncements();
}
