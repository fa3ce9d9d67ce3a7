// The bundled quests as the game starts them: every name a quest's follow-ups, stops, duplicates
// and planet-wide starts use is a bundled quest, every follow-up list has one chance a name, and
// the chains the quest rules need to be played are there; the lines the quests send and the town
// talk about them read in English with every parameter in place.
#include "core/Database.h"
#include "core/LocalizationSystem.h"
#include "core/LocalizationText.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TranslatedLines.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

TEST(QuestContentTest, BundledQuestsNameOnlyBundledQuests)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    const auto& definitions = g_gameSettings->questDefinitions();
    ASSERT_GT(definitions.size(), 90);
    const auto isQuest = [](const std::string& name) {
        const DatabaseEntry* entry = g_database->findEntry(name, "", DatabaseEntryType::Quest);
        return entry && entry->getType() == DatabaseEntryType::Quest;
    };
    int32_t fallbackChains = 0;
    int32_t solvedBits = 0;
    int32_t leadership = 0;
    int32_t sounds = 0;
    int32_t dialogs = 0;
    for (int i = 0; i < definitions.size(); ++i)
    {
        const QuestDefinition& d = *definitions.get(i);
        const std::string name = d.getEntry()->name();
        std::vector<std::string> single = {d.nextQuest, d.startQuestOnAllEnemyPlanets, d.startQuestOnAllPlanets};
        for (const std::string& listed : single)
            EXPECT_TRUE(listed.empty() || isQuest(listed)) << name << " names " << listed;
        for (const auto* list : {&d.duplicateQuest, &d.onFinishStopQuestName, &d.onStartQuestName,
                                 &d.onEventQuestName, &d.onFailQuestName, &d.onCompleteQuestName, &d.onSolveQuestName})
            for (const std::string& listed : *list)
                EXPECT_TRUE(isQuest(listed)) << name << " names " << listed;
        for (const auto& names : d.answerQuestNames)
            for (const std::string& listed : names)
                EXPECT_TRUE(isQuest(listed)) << name << " names " << listed;
        EXPECT_EQ(d.onStartQuestName.size(), d.onStartQuestChance.size()) << name;
        EXPECT_EQ(d.onEventQuestName.size(), d.onEventQuestChance.size()) << name;
        EXPECT_EQ(d.onFailQuestName.size(), d.onFailQuestChance.size()) << name;
        EXPECT_EQ(d.onCompleteQuestName.size(), d.onCompleteQuestChance.size()) << name;
        EXPECT_EQ(d.onSolveQuestName.size(), d.onSolveQuestChance.size()) << name;
        for (size_t a = 0; a < d.answerQuestNames.size(); ++a)
            EXPECT_EQ(d.answerQuestNames[a].size(), d.answerQuestChances[a].size()) << name << " answer " << a;

        fallbackChains += d.onFailQuestOnlyOne && d.onFailQuestAlwaysOne && !d.onFailQuestName.empty() ? 1 : 0;
        solvedBits += d.solvedFlag(0) >= 0 ? 1 : 0;
        leadership += d.leadership ? 1 : 0;
        if (!d.startQuestSound.empty())
        {
            ++sounds;
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(testing_support::sourceDir()) / "Assets" /
                                                d.startQuestSound))
                << name << " plays " << d.startQuestSound;
        }
        dialogs += !d.onStartDialog.empty() || !d.onFailDialog.empty() || !d.onSolveDialog.empty() ? 1 : 0;
    }
    EXPECT_GE(fallbackChains, 1);
    EXPECT_GE(solvedBits, 1);
    EXPECT_GE(leadership, 1);
    EXPECT_GE(sounds, 1);
    EXPECT_GE(dialogs, 1);
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}

TEST(QuestContentTest, QuestLinesReadWithTheirParameters)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    const std::vector<std::pair<const char*, int>> keys = {
        {"QuestSkipped", 1}, {"GateUnblocked", 1}, {"QuestXFailed", 1}, {"QuestCovKillRenegade", 3},
        {"QuestCovKillThief", 1}, {"QuestCovKillMonsterScout", 2}, {"QuestCovKillMonsterHunter", 3},
        {"QuestCovLocatedNeededItem", 2}, {"QuestCovKillMonster", 2}, {"QuestNewNpcAnnouncement", 2},
        {"NotEnoughMoney", 0}, {"QuestBossStartTalk", 4}, {"QuestBossSolvedTalk", 4},
        {"QuestRescueFailedTalk1", 4}, {"QuestRescueFailedTalk2", 4}};
    testing_support::expectLinesReadWhole(keys);
    app.quit();
}
