// The tooltips of a few bundled items, skills and status effects, as the bundled game builds them.
// Each expected text is worked out by hand from the bundled data and settings (a cargo pod's
// value 10 + 2 x 4 slots, a repair kit's 8 + 2 x the mean of 24 and 46 health, both under the
// price increase of 1000-copper steps; the plasma burn at level 3: 6 + 2 x 0.5 seconds, -6 + 2 x -2).
#include "core/Database.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/SkillDefinition.h"
#include "model/ItemBase.h"
#include "model/SkillText.h"
#include "model/StatusEffectBase.h"
#include "tests/model/TooltipViewer.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <string>

TEST(BundledTooltipsTest, ItemsSkillsAndEffectsReadAsWorkedOut)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());

    struct ItemCase
    {
        const char* entry;
        const char* text;
    };
    const ItemCase items[] = {
        {"ItemCargoPod", "^f007^c000$$ItemCargoPod$$^c145\n$$ItemCargoPodDesc$$\n$$ItemTypeBag$$"
                         "\n$$Rarity$$: ^c000$$RarityNormal$$^c145\n^g000\n$$RetailValue$$: ^c02618$$CP$$^c145"},
        {"ItemRepairKit", "^f007^c000$$ItemRepairKit$$^c145\n$$ItemRepairKitDesc$$\n$$ItemTypePotion$$"
                          "\n$$Rarity$$: ^c000$$RarityNormal$$^c145\n^g000\n$$RegainXtoYHealth~<24@@46@@>~$$"
                          "\n$$MaxStack$$: 10\n$$ReuseTime$$: 10 $$Seconds$$\n$$RetailValue$$: ^c02678$$CP$$^c145"},
    };
    testing_support::TooltipViewer viewer;
    for (const ItemCase& c : items)
    {
        ItemBase item;
        item.seed = 1;
        item.setEntry(g_database->findEntry(c.entry));
        item.applyMagicModifiers();
        std::string text;
        item.buildDescription(&viewer, nullptr, {}, text);
        EXPECT_EQ(text, c.text) << c.entry;
    }

    struct EffectCase
    {
        const char* entry;
        int32_t level;
        const char* text;
    };
    const EffectCase effects[] = {
        {"EffectPlasmaBurn", 3,
         "$$Duration$$: 7 $$Seconds$$\n$$EffectPlasmaBurnDesc$$\n"
         "$$XDamageEveryYTypeZ~<10.0@@1 $$Second$$@@$$Fire$$@@>~$$\n"},
        {"EffectVoidWalkerCommand", 1,
         "$$EffectVoidWalkerCommandDesc$$\n$$AuraRangeInFeet~<30@@>~$$\n"
         "$$Duration$$: 2 $$Seconds$$\n$$EffectVoidWalkerInspiredDesc$$\n+5 $$Defense$$\n+10% $$Attack$$\n"},
    };
    for (const EffectCase& c : effects)
    {
        StatusEffectBase effect;
        effect.setDefinition(g_database->findEntry(c.entry), 1);
        StatusEffectBase perLevel;
        if (effect.getPerLevelEntry())
            perLevel.setDefinition(effect.getPerLevelEntry(), 1);
        std::string text;
        effect.describe(text, effect.getPerLevelEntry() ? &perLevel : nullptr, c.level, 1, nullptr, nullptr);
        EXPECT_EQ(text, c.text) << c.entry;
    }

    // Rapid Fire at level 1 for a Vanguard: it aims at the current enemy; its power grows, so it
    // shows per level; 220 units are 14 feet; damage falls off to nothing at the edge of the range
    // (MaxRangeDamageMult 0).
    IntArray stats(CharacterStat::Num);
    stats.set(CharacterStat::Level, 10);
    stats.set(CharacterStat::Skill1, 1);
    std::string text;
    skillDescription(*g_gameSettings->findSkillDefinition("SkillRapidFire"), stats,
                     g_gameSettings->findCharacterClass("ClassVanguard"), CharacterStat::Skill1, false, -1, false,
                     nullptr, text);
    EXPECT_EQ(text, "^f007$$SkillRapidFire$$ - $$SkillLevel~<1@@>~$$\n"
                    "\n$$SkillRapidFireDesc$$\n"
                    "\n"
                    "$$TargetCurrentEnemy$$\n"
                    "$$RangeInFeet~<0@@14@@>~$$\n"
                    "$$DamageLessOverDistance~<0@@@@>~$$\n"
                    "\n"
                    "$$AtCurrentSkillLevel$$ (1)\n"
                    "$$PowerNeededX~<$$PowerEnergy$$@@8@@>~$$\n"
                    "$$SkillXToYDamageType~<6@@11@@$$Physical$$@@>~$$\n"
                    "$$ReuseTime$$: 1.50 $$Seconds$$\n"
                    "^f001^c0615.7 $$DamagePerSecond$$^c145^f002\n"
                    "\n$$AtNextSkillLevel$$ (2)\n"
                    "$$PowerNeededX~<$$PowerEnergy$$@@9@@>~$$\n"
                    "$$SkillXToYDamageType~<8@@14@@$$Physical$$@@>~$$\n"
                    "$$ReuseTime$$: 1.50 $$Seconds$$\n"
                    "^f001^c0617.3 $$DamagePerSecond$$^c145^f002\n"
                    "$$MaxSkillLevel$$: 10\n"
                    "$$CostForNextPoint$$: ^c001\n  $$SkillPoints$$: 1^c145^c001\n  $$Money$$: ^c0262$$CP$$^c145^c145");
    app.quit();
}
