// The bundled covenants as diplomacy meets them: every computer covenant answers every offer,
// gift and demand in English, some answers speak in a mood, and each treaty step leaves the
// relation room to reach the next one without letting it run to the top.
#include "core/LocalizationSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "model/CovenantBase.h"
#include "model/DiplomacyText.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(BundledCovenantsTest, EveryComputerCovenantAnswersInEnglishAndItsCapsLeadFromStepToStep)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    const GameSettings& settings = *g_gameSettings;
    const int32_t count = settings.covenantDefinitions().size();
    ASSERT_GE(count, 2);

    // The player's covenant, met by every other: its relation with each is what the caps bound.
    CovenantBase player;
    player.covenantIndex = 31;
    player.setDefinitionByName("CovenantTolv");
    ASSERT_NE(player.getDefinition(), nullptr);

    int32_t moodAnswers = 0;
    for (int32_t index = 0; index < count; ++index)
    {
        CovenantBase covenant;
        covenant.covenantIndex = index;
        covenant.setDefinitionIndex(index);
        const CovenantDefinition& definition = *covenant.getDefinition();
        const std::string name = definition.getEntryName();
        if (name == "CovenantTolv")
            continue;

        for (int32_t response = 1; response < CovenantResponse::Count; ++response)
        {
            const std::string text = diplomacyResponseText(&covenant, response, "");
            EXPECT_FALSE(text.empty()) << name << " " << covenantResponseName(response);
            EXPECT_EQ(g_localizationSystem->translateLine(text).find("$$"), std::string::npos) << text;
            for (const std::string& mood : definition.MoodName)
            {
                std::vector<std::string> lines;
                definition.getEntry()->getStringList("DiplomacyTextResponse" + covenantResponseName(response) + mood,
                                                     lines, true, false);
                moodAnswers += lines.empty() ? 0 : 1;
            }
        }

        // Every pact's threshold lies below the cap of the step before it, so it can be reached,
        // and at war the relation can climb back to peace; an ancient covenant keeps its distance.
        if (definition.Ancient)
        {
            EXPECT_GT(covenant.getMaxRelation(&player), definition.RelationForNonAggresionPact) << name;
            EXPECT_LT(covenant.getMaxRelation(&player), definition.RelationForMutualProtectionPact) << name;
            continue;
        }
        const int32_t other = player.covenantIndex;
        struct Step
        {
            int32_t treaty;
            float next; // what the next step needs
        };
        const Step steps[] = {
            {CovenantTreaty::War, definition.RelationForPeaceTreaty[CovenantDifficultyLevel::VeryHard]},
            {CovenantTreaty::Peace, definition.RelationForNonAggresionPact},
            {CovenantTreaty::NonAggressionPact, definition.RelationForMutualProtectionPact},
            {CovenantTreaty::MutualProtectionPact, definition.RelationForAlliance},
        };
        for (const Step& step : steps)
        {
            covenant.setTreaty(other, step.treaty);
            const float cap = covenant.getMaxRelation(&player);
            EXPECT_GT(cap, step.next) << name << " " << step.treaty;
            if (step.treaty == CovenantTreaty::Peace)
            {
                EXPECT_LT(cap, 100.0f) << name << ": friendship beyond peace needs a pact";
            }
        }
        EXPECT_TRUE(covenant.allowsTreaty(CovenantTreaty::Alliance)) << name;
    }
    EXPECT_GE(moodAnswers, 5) << "answers that speak in a mood";
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
