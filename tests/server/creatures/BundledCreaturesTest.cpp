// The bundled classes and settings as the started game reads them: every class gives a creature
// sound stats and level-ups, one class's power rises and falls and another's drains, the combat
// events are remembered for a while, and the texts the creature rules send exist; doing all of
// it logs no warning or error.
#include "core/LocalizationSystem.h"
#include "definitions/GameSettings.h"
#include "server/creatures/CombatSystem.h"
#include "server/creatures/Sentient.h"
#include "server/game/Game.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
class BundledCreature : public Sentient
{
};
}

TEST(BundledCreaturesTest, EveryClassMakesASoundCreature)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_game, nullptr);
    const GameSettings& settings = *g_gameSettings;
    for (int32_t a = 0; a < 6; ++a)
        EXPECT_GT(settings.getMaxBaseAttribute(a), 0) << characterStatNames[a];
    ASSERT_NE(g_combatSystem, nullptr);
    EXPECT_GT(g_combatSystem->getCombatEventTime(), 0.0f);

    bool rises = false;
    bool drains = false;
    for (int32_t index = 0; settings.getCharacterClass(index); ++index)
    {
        const CharacterClass* characterClass = settings.getCharacterClass(index);
        SCOPED_TRACE(characterClass->getEntryName());
        rises = rises || characterClass->getValues().powerDirection;
        drains = drains || characterClass->getValues().canDrainPower;

        auto creature = std::make_unique<BundledCreature>();
        creature->setCharacterClass(index, true);
        for (int32_t a = 0; a < 6; ++a)
            creature->setStat(CharacterStat::BaseStrength + a, characterClass->getBaseAttribute(a));
        creature->updateStats(true);
        EXPECT_GT(creature->getStat(CharacterStat::MaxHealth), 0);
        EXPECT_EQ(creature->health, creature->maxHealth);
        EXPECT_GT(creature->getStat(CharacterStat::MaxPower), 0);
        EXPECT_GT(creature->getStat(CharacterStat::XpNeeded), 0);
        EXPECT_GE(creature->getStat(CharacterStat::MinDamage), 1);
        // A captain's ship flies at its class's speed.
        if (characterClass->getEntry()->getInt("PlayerClass") != 0)
        {
            EXPECT_GT(creature->getStat(CharacterStat::Movement), 0);
        }

        const int32_t health = creature->maxHealth;
        creature->awardExperience(1, ExperienceKind::Kill, 5.0f);
        EXPECT_GT(creature->getStat(CharacterStat::Level), 1);
        EXPECT_GT(creature->maxHealth, health) << "a level brings health";
        EXPECT_LT(creature->getStat(CharacterStat::Xp), creature->getStat(CharacterStat::XpNeeded));
        creature->regenerate();
        EXPECT_GE(creature->getStat(CharacterStat::Power), 0);
    }
    EXPECT_TRUE(rises) << "a class whose power rises and falls";
    EXPECT_TRUE(drains) << "a class whose power drains";

    for (const char* key : {"xp", "CrewDied", "ItemBroke"})
        EXPECT_TRUE(g_localizationSystem->hasKey(key)) << key;

    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
