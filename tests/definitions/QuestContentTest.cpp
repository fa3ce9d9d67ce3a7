#include "core/Database.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "tests/core/CapturedLog.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string readSourceFile(const std::string& relative)
{
    std::ifstream in(testing_support::sourceDir() + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
}

// The bundled quests load at start-up without a complaint, cover every quest type, chain only to
// quests that exist, have English texts, and their weights add up to the settings' totals.
TEST(QuestContentTest, BundledQuestsLoadCompleteAndCoherent)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_gameSettings, nullptr);
    const std::string log = app.logText();

    const auto& quests = g_gameSettings->questDefinitions();
    ASSERT_GT(quests.size(), 0);
    float questTotal = 0.0f;
    float eventTotal = 0.0f;
    for (const auto& quest : quests.records())
    {
        questTotal += quest->randomQuestChance;
        eventTotal += quest->randomEventChance;
    }
    EXPECT_FLOAT_EQ(g_gameSettings->randomQuestChanceTotal, questTotal);
    EXPECT_FLOAT_EQ(g_gameSettings->randomEventChanceTotal, eventTotal);
    EXPECT_GT(questTotal, 0.0f);
    EXPECT_GT(eventTotal, 0.0f);

    EXPECT_EQ(g_gameSettings->checkQuestChains(), 0);
    // The karma quests of the settings name bundled quests.
    EXPECT_EQ(log.find("QuestChance don't match"), std::string::npos);
    std::vector<std::string> karma = g_gameSettings->karmaNegativeQuestName;
    karma.insert(karma.end(), g_gameSettings->karmaPositiveQuestName.begin(),
                 g_gameSettings->karmaPositiveQuestName.end());
    EXPECT_FALSE(karma.empty());
    for (const std::string& name : karma)
        EXPECT_NE(g_gameSettings->findQuestDefinitionByEntry(g_database->findEntry(name)), nullptr) << name;
    for (int type = 1; type < QuestType::Count; ++type)
        EXPECT_NE(g_gameSettings->findQuestDefinitionByType(type), nullptr) << questTypeTable.valueName(type);

    const std::string translations = readSourceFile("Assets/Loc/English/quests.trn");
    for (const auto& quest : quests.records())
    {
        // Loading again, under a capture of its own, says nothing either.
        {
            CapturedLog capture;
            QuestDefinition again;
            again.setEntry(quest->getEntry());
            EXPECT_EQ(capture.text(), "") << quest->getEntryName();
        }
        std::vector<std::string> chained = quest->onStartQuestName;
        for (const auto* list : {&quest->onEventQuestName, &quest->onFailQuestName, &quest->onCompleteQuestName,
                                 &quest->onSolveQuestName, &quest->onFinishStopQuestName, &quest->duplicateQuest})
            chained.insert(chained.end(), list->begin(), list->end());
        if (!quest->nextQuest.empty())
            chained.push_back(quest->nextQuest);
        for (const std::string& name : chained)
        {
            const DatabaseEntry* target = g_database->findEntry(name);
            EXPECT_TRUE(target && g_gameSettings->findQuestDefinitionByEntry(target))
                << quest->getEntryName() << " -> " << name;
        }
        for (const std::string& text : quest->texts)
        {
            if (text.size() < 4)
                continue;
            const std::string key = text.substr(2, text.size() - 4);
            EXPECT_NE(translations.find("\n" + key + "\t"), std::string::npos) << key;
        }
    }
    app.quit();
}
