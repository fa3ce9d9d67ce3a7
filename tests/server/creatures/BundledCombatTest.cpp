// The bundled settings and texts as combat and skills use them in the started game: the status
// effects combat lays by name exist, every text of a hit, a miss and a refused skill use is
// translated, and a blow between two creatures of the bundled classes deals damage through the
// layers; doing all of it logs no warning or error.
#include "core/Database.h"
#include "core/LocalizationSystem.h"
#include "definitions/GameSettings.h"
#include "model/SkillBase.h"
#include "server/creatures/CombatSystem.h"
#include "server/creatures/Sentient.h"
#include "server/game/Game.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The key of a "$$Key$$" or "$$Key~<...>~$$" token.
std::string keyOf(const std::string& token)
{
    const std::string inner = token.substr(2, token.size() - 4);
    return inner.substr(0, inner.find("~<"));
}
}

TEST(BundledCombatTest, CombatFindsItsEffectsAndTextsAndDealsDamage)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_game, nullptr);
    ASSERT_NE(g_combatSystem, nullptr);

    for (const char* name :
         {"StatusEffectBasicPhysical", "StatusEffectBasicFire", "StatusEffectBasicCold", "StatusEffectBasicPoison",
          "StatusEffectBasicLightning", "StatusEffectBasicMagic", "StatusEffectStunningBlow", "StatusEffectDeepWound",
          "StatusEffectStandStill"})
    {
        const DatabaseEntry* entry = g_database->findEntry(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->getType(), DatabaseEntryType::StatusEffect) << name;
    }
    for (const char* key : {"CritHitPrint", "CrushHitPrint", "StunHitPrint", "DeepHitPrint", "ScorePrint", "Miss",
                            "Block", "Parry", "Deflection", "Dodge"})
        EXPECT_TRUE(g_localizationSystem->hasKey(key)) << key;
    int32_t texts = 0;
    for (int32_t code = 0; code <= static_cast<int32_t>(SkillUseResult::NeedAValidTarget); ++code)
    {
        const std::string token = skillUseMessage(static_cast<SkillUseResult>(code), "");
        if (token.empty())
            continue;
        ++texts;
        EXPECT_TRUE(g_localizationSystem->hasKey(keyOf(token))) << token;
    }
    EXPECT_EQ(texts, 17);

    auto* attacker = new Sentient();
    auto* target = new Sentient();
    for (Sentient* creature : {attacker, target})
    {
        creature->setCharacterClass(0, true);
        creature->updateStats(true);
        ASSERT_GE(g_game->addEntity(creature, 0, false), 0);
    }
    const int32_t before = target->getHealth() + target->getStat(CharacterStat::Shields) +
                           target->getStat(CharacterStat::ArmorPlating);
    EXPECT_GT(g_combatSystem->dealDamageOfType(10, attacker, target, DamageType::Fire, false, false), 0);
    const int32_t after = target->getHealth() + target->getStat(CharacterStat::Shields) +
                          target->getStat(CharacterStat::ArmorPlating);
    EXPECT_LT(after, before);

    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
