#include "core/Database.h"
#include "core/LocalizationSystem.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "tests/core/CapturedLog.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The bundled quests load at start-up without a complaint, cover every quest type, chain only to
// quests that exist, have English texts, and their weights add up to the totals of the data.
TEST(QuestContentTest, BundledQuestsLoadCompleteAndCoherent)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_gameSettings, nullptr);
    const std::string log = app.logText();

    const auto& quests = g_gameSettings->questDefinitions();
    ASSERT_EQ(quests.size(), 122) << "one quest per quest type, five variants, the town's four, the baseline quest "
                                    "the seven that kills start, the seven needs of covert operations, the two "
                                    "of town life (a starving NPC, a theft's evidence), the seven races' timed "
                                    "recruits, the five deliveries bought up front and the undead uprising";
    // The weights of quests.gdb added up by hand: RandomQuestChance 6 x 1, 6 x 1.5, 4 x 2, 5 x 2.5
    // and 7 x 3 written, the two kill-quest variants inherit 1.5 each from their Base: 59.5; the
    // wager and the relic run write 0.5 each and the patrol inherits 1 from its Base: 61.5;
    // RandomEventChance 13 x 0.5, 7 x 1, 5 x 1.5 and 5 x 2: 31.
    EXPECT_FLOAT_EQ(g_gameSettings->randomQuestChanceTotal, 61.5f);
    EXPECT_FLOAT_EQ(g_gameSettings->randomEventChanceTotal, 31.0f);

    EXPECT_EQ(g_gameSettings->checkQuestChains(), 0);
    // The karma quests of the settings name bundled quests.
    EXPECT_EQ(log.find("QuestChance don't match"), std::string::npos);
    std::vector<std::string> karma = g_gameSettings->karmaNegativeQuestName;
    karma.insert(karma.end(), g_gameSettings->karmaPositiveQuestName.begin(),
                 g_gameSettings->karmaPositiveQuestName.end());
    EXPECT_FALSE(karma.empty());
    for (const std::string& name : karma)
        EXPECT_NE(g_gameSettings->findQuestDefinitionByEntry(g_database->findEntry(name)), nullptr) << name;
    // The needs that propaganda and sabotage leave behind are never offered at random.
    for (const char* need : {"Unrest", "Riot", "Rebellion", "RadiationLeak", "PowerGridFailure", "PoisonedWaterSupply",
                             "PoisonedFoodSupply"})
    {
        const std::string name = std::string("QuestNeededItem") + need + "UnlimitedDistance";
        const QuestDefinition* quest = g_gameSettings->findQuestDefinitionByEntry(g_database->findEntry(name));
        ASSERT_NE(quest, nullptr) << name;
        EXPECT_EQ(quest->getQuestType(), QuestType::NeededItem) << name;
        EXPECT_EQ(quest->getRandomQuestChance(), 0.0f) << name;
        EXPECT_EQ(quest->escalateOtherQuestTypeIndex, 1) << name;
    }
    for (int type = 1; type < QuestType::Count; ++type)
        EXPECT_NE(g_gameSettings->findQuestDefinitionByType(type), nullptr) << questTypeTable.valueName(type);
    // The leadership quests the player's covenant draws are counted as leadership quests, and the
    // discoveries of planets and technologies have their quests.
    const CovenantDefinition* tolv =
        g_gameSettings->findCovenantDefinitionByEntry(g_database->findEntry("CovenantTolv"));
    ASSERT_NE(tolv, nullptr);
    EXPECT_FALSE(tolv->LeadershipQuestName.empty());
    for (const std::string& name : tolv->LeadershipQuestName)
    {
        const QuestDefinition* quest = g_gameSettings->findQuestDefinitionByEntry(g_database->findEntry(name));
        ASSERT_NE(quest, nullptr) << name;
        EXPECT_TRUE(quest->leadership) << name;
    }
    for (const char* name : {"QuestPlanetKnowledge", "QuestTechnologyKnowledge"})
        EXPECT_NE(g_gameSettings->findQuestDefinitionByEntry(g_database->findEntry(name)), nullptr) << name;

    for (const auto& quest : quests.records())
    {
        // Loading again, under a capture of its own, says nothing either.
        {
            CapturedLog capture;
            QuestDefinition again;
            again.setEntry(quest->getEntry());
            EXPECT_EQ(capture.text(), "") << quest->getEntryName();
        }
        // Every name the data gives finds what it names.
        const DatabaseEntry* source = quest->getEntry();
        for (const char* key : {"ItemReward", "ChestReward", "StatusEffect", "Crime", "SpecificCovenant", "DefaultItem",
                                "DefaultArea", "TriggerFocus", "TriggerObject", "TriggerSpawn", "TriggerSpawnFail"})
        {
            const std::string name = source->getString(key);
            EXPECT_TRUE(name.empty() || g_database->findEntry(name)) << quest->getEntryName() << " " << key;
        }
        for (const char* key : {"DefaultMonster", "MonsterType"})
        {
            const std::string name = source->getString(key);
            EXPECT_TRUE(name.empty() || g_gameSettings->findMonsterType(name)) << quest->getEntryName() << " " << key;
        }
        const std::string archetype = source->getString("DefaultMonsterArchetype");
        EXPECT_TRUE(archetype.empty() || g_gameSettings->findMonsterArchetype(archetype)) << quest->getEntryName();
        const std::string planetType = source->getString("PlanetTypeChange");
        EXPECT_TRUE(planetType.empty() || g_gameSettings->findPlanetType(planetType)) << quest->getEntryName();
        EXPECT_EQ(source->getString("MinPlanetType").empty(), quest->minPlanetType == nullptr);
        EXPECT_EQ(source->getString("RequiredPlanetType").empty(), quest->requiredPlanetType == nullptr);
        std::vector<std::string> excluded;
        source->getStringList("ExcludeCovenant", excluded, true, false);
        EXPECT_EQ(excluded.size(), quest->excludeCovenant.size()) << quest->getEntryName();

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
        // The texts are keys; the quest makes the token with its parameters.
        for (const std::string& key : quest->texts)
            EXPECT_TRUE(key.empty() || g_localizationSystem->hasKey(key)) << quest->getEntryName() << " " << key;
    }

    // The treaty, trade-route and quality texts translate completely.
    std::vector<std::string> texts;
    for (int treaty = 0; treaty < CovenantTreaty::Count; ++treaty)
        texts.push_back(g_gameSettings->treatyDescription(treaty));
    for (int kind = 0; kind < TradeRoute::Count; ++kind)
        texts.push_back(g_gameSettings->tradeRouteDescription(kind));
    for (const char* quality : {"Terrible", "Poor", "Good", "Excellent"})
        texts.push_back(std::string("$$") + quality + "$$");
    for (const std::string& text : texts)
    {
        const std::string shown = g_localizationSystem->translateLine(text);
        EXPECT_EQ(shown.find("$$"), std::string::npos) << text << " -> " << shown;
        EXPECT_EQ(shown.find("##"), std::string::npos) << text << " -> " << shown;
    }
    app.quit();
}
