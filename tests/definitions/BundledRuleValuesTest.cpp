// The shipped "GameSystem" values give sensible results with the rule formulas: sample numbers that
// each look harmless can still square every price or put most of a level outside its bounds.
#include "core/TimeSpan.h"
#include "core/WorldPosition.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

TEST(BundledRuleValuesTest, FormulasGiveSensibleResultsWithTheShippedSettings)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_gameSettings, nullptr);
    const GameSettings& settings = *g_gameSettings;

    // Escalated costs rise by about a tenth at 100,000 copper and hardly at all for small sums.
    EXPECT_NEAR(settings.priceIncreaseMultiplier(100000.0f), 1.1f, 0.02f);
    EXPECT_LT(settings.priceIncreaseMultiplier(100.0f), 1.01f);
    EXPECT_LT(settings.enhanceItemCost(100, 3), 1000) << "enhancing costs a few times the value, not hundreds";

    // A star system is the disc inside its square map: its centre and the points a little inside
    // each edge's middle lie within it, the map's corners outside, and so does anything beyond
    // the map.
    ASSERT_GT(settings.levelWidth, 0.0f);
    const auto outside = [&settings](float x, float y) {
        WorldPosition position;
        position.zone = 0;
        position.x = x;
        position.y = y;
        return settings.isOutOfLevel(position);
    };
    const float cx = settings.levelCenterX;
    const float cy = settings.levelCenterY;
    const float inset = 0.1f * settings.levelWidth;
    for (const auto& [x, y] : {std::pair{cx, cy}, std::pair{inset, cy}, std::pair{settings.levelWidth - inset, cy},
                               std::pair{cx, inset}, std::pair{cx, settings.levelHeight - inset}})
        EXPECT_FALSE(outside(x, y)) << x << ", " << y;
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, std::pair{settings.levelWidth, settings.levelHeight},
                               std::pair{cx + settings.levelWidth, cy}})
        EXPECT_TRUE(outside(x, y)) << x << ", " << y;

    // A better defence only lowers the critical chance and a better attack only raises it.
    struct Contest
    {
        int attack;
        int defense;
    };
    for (const Contest& contest : {Contest{0, 50}, Contest{10, 100}, Contest{50, 50}, Contest{100, 10}, Contest{100, 0}})
    {
        EXPECT_LE(settings.criticalBonusFromDefense(contest.attack, contest.defense), 0.0f) << contest.attack;
        EXPECT_GE(settings.criticalBonusFromAttack(contest.attack, contest.defense), 0.0f) << contest.attack;
    }
    EXPECT_LT(settings.criticalBonusFromDefense(10, 100), 0.0f);

    // The share of a hit that reaches a component shrinks as the structure grows.
    EXPECT_LT(settings.componentDamagePercent(1000, 10), settings.componentDamagePercent(10, 1000));

    // Every trade route costs money before it pays, and pays within a game day.
    for (int kind = TradeRoute::Tiny; kind < TradeRoute::Count; ++kind)
    {
        EXPECT_GT(settings.tradeRouteStartCost(kind), 0) << kind;
        EXPECT_LT(settings.tradeRouteValue(TimeSpan(), kind, 100000), 0) << kind;
        EXPECT_GT(settings.tradeRouteValue(TimeSpan(1, 0, 0, 0.0f), kind, 100000), 0) << kind;
    }
    app.quit();
}
