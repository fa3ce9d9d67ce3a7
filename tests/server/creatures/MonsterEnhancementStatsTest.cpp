// A new monster of the bundled content (the siege's drones among them) comes out of its rarity
// effect and its enhancements with the stats, the effects and the random draws it has when its
// stats are computed after each effect and once more at the end: every computation draws the
// creature's attack time from random stream 0, so a creation that computed fewer times would
// give other monsters from the same stream.
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterType.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/StatusEffect.h"
#include "server/game/Game.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Every stat, the health and the maximum health, the names of the effects in order.
struct Outcome
{
    std::vector<int32_t> stats;
    int32_t health = 0;
    int32_t maxHealth = 0;
    std::vector<std::string> effects;
};

Outcome outcomeOf(const Actor& actor)
{
    Outcome outcome;
    for (int32_t stat = 0; stat < CharacterStat::Num; ++stat)
        outcome.stats.push_back(actor.getStat(stat));
    outcome.health = actor.health;
    outcome.maxHealth = actor.maxHealth;
    for (const auto& effect : actor.getStatusEffectList())
        outcome.effects.push_back(effect->getEntry() ? effect->getEntry()->name() : std::string());
    return outcome;
}

void expectSame(const Outcome& got, const Outcome& expected)
{
    EXPECT_EQ(got.effects, expected.effects);
    for (size_t stat = 0; stat < got.stats.size() && stat < expected.stats.size(); ++stat)
        EXPECT_EQ(got.stats[stat], expected.stats[stat]) << "stat " << stat;
    EXPECT_EQ(got.health, expected.health);
    EXPECT_EQ(got.maxHealth, expected.maxHealth);
}

// The monster made step by step as createMonster makes it from the random state: set up from its
// type, its rarity's effect and its enhancements drawn and taken one at a time, each followed by
// a computation of its stats, then the final one.
Actor* monsterComputedAfterEachEffect(const MonsterType* type, int32_t rarity, const std::string& rarityEffect,
                                      int32_t level, uint32_t state, int32_t enhancements)
{
    g_game->takeMonsterHidFlag();
    g_randomSystem->setState(0, state);
    auto* monster = new Actor();
    monster->initFromDefinition(type, level, false);
    monster->rarity = rarity;
    monster->updateStats(false);
    const int32_t effectLevel = monster->getStat(CharacterStat::Level);
    monster->addEnhancementByName(rarityEffect, monster, effectLevel);
    for (int32_t added = 0, attempts = 0; added < enhancements && attempts < 2 * enhancements; ++attempts)
        if (DatabaseEntry* enhancement = g_spawnSystem->pickEnhancement(monster, rarity, effectLevel, -1))
        {
            monster->addStatusEffect(enhancement, monster, effectLevel, 0);
            ++added;
        }
    monster->updateStats(false);
    return monster;
}
}

// The siege's drones (Rare) and the pirates at every rarity that brings random enhancements, each
// from several random states: the monster createMonster makes equals the one made step by step
// with a computation after each effect, stat for stat, with the same effects in the same order.
TEST(MonsterEnhancementStatsTest, ANewMonsterHasTheStatsOfItsEffectsComputedOneByOne)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    struct Case
    {
        const char* type;
        int32_t rarity;
        const char* rarityEffect;
        int32_t enhancements; // the rarity's number of random enhancements for a monster
    };
    const Case cases[] = {{"MonsterSiegeDrone", MonsterRarity::Rare, "EnhancementRarityRare", 1},
                          {"MonsterPirateRaider", MonsterRarity::Common, "EnhancementRarityCommon", 1},
                          {"MonsterPirateRaider", MonsterRarity::Uncommon, "EnhancementRarityUncommon", 2},
                          {"MonsterPirateRaider", MonsterRarity::VeryRare, "EnhancementRarityVeryRare", 2}};
    int32_t enhanced = 0;
    for (const Case& c : cases)
    {
        const MonsterType* type = g_gameSettings->findMonsterType(c.type);
        ASSERT_NE(type, nullptr) << c.type;
        for (uint32_t state = 1; state <= 12; ++state)
        {
            SCOPED_TRACE(std::string(c.type) + " rarity " + std::to_string(c.rarity) + " state " +
                         std::to_string(state));
            g_game->takeMonsterHidFlag();
            g_randomSystem->setState(0, state);
            Actor* made = g_spawnSystem->createMonster(type, c.rarity, 20, false, false, false, -1);
            Actor* reference =
                monsterComputedAfterEachEffect(type, c.rarity, c.rarityEffect, 20, state, c.enhancements);
            ASSERT_TRUE(made && reference);
            const Outcome got = outcomeOf(*made);
            expectSame(got, outcomeOf(*reference));
            enhanced += got.effects.size() > 2 ? 1 : 0;
            delete made;
            delete reference;
        }
    }
    EXPECT_GT(enhanced, 0) << "some monsters took more than their regeneration and rarity effect";
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
