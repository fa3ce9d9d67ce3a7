/*
 * Checks the formulas that turn tunables into game values, from experience and combat chances to
 * speed, radar, start position and light. Most tests write a few fields into a settings object in
 * memory, call one rule and compare with a number worked out by hand, often exactly, so the width
 * and order of the float arithmetic matter too. Rules that ask about the world get a fake one
 * through the global g_worldServices. The last test starts the application and checks that the
 * rules agree with each other on its own data.
 */
#include "definitions/GameSettings.h"

#include "core/ColorSystem.h"
#include "core/WorldPosition.h"
#include "definitions/RuleArithmetic.h"
#include "definitions/RuleFormulas.h"
#include "tests/support/AppHarness.h"
#include "world/WorldServices.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Settings made in memory, each test setting only the tunables its rule reads.
class GameSettingsRulesTest : public ::testing::Test
{
protected:
    // Per-level factors: element 0 is 1 and every level up to maxLevel has one.
    void setXpFactors(int32_t maxLevel, float factor)
    {
        settings.maxLevel = maxLevel;
        settings.xpMultEachLevel.assign(static_cast<size_t>(maxLevel) + 1, factor);
        settings.xpMultEachLevel[0] = 1.0f;
    }

    GameSettings settings;
};

// ---- progression ----

TEST_F(GameSettingsRulesTest, LevelDifferenceMultiplier)
{
    // The arguments are the goal's level, one's own level and whether maxXpLevelDiff applies. Each
    // level above one's own multiplies by the hard factor, each level below by the easy one: 8
    // against 10 gives 0.5 x 0.5 = 0.25, and equal levels give the empty product 1.
    settings.hardGoalEachLevel = 1.1f;
    settings.easyGoalEachLevel = 0.5f;
    settings.maxXpLevelDiff = 5;
    // One rounding per factor: 1.1f x 1.1f, not the exact 1.21.
    EXPECT_EQ(settings.levelDifferenceMultiplier(12, 10, false), 1.21000004f);
    EXPECT_EQ(settings.levelDifferenceMultiplier(13, 10, false), 1.33100009f);
    EXPECT_EQ(settings.levelDifferencePercent(12, 10, false), 121.0f);
    EXPECT_EQ(settings.levelDifferenceMultiplier(10, 10, true), 1.0f);
    EXPECT_EQ(settings.levelDifferenceMultiplier(8, 10, false), 0.25f);
    // The cap only limits goals above one's own level.
    settings.maxXpLevelDiff = 1;
    EXPECT_EQ(settings.levelDifferenceMultiplier(12, 10, true), 1.1f);
    EXPECT_EQ(settings.levelDifferenceMultiplier(12, 10, false), 1.21000004f);
    EXPECT_EQ(settings.levelDifferenceMultiplier(8, 10, true), 0.25f);
    settings.maxXpLevelDiff = 0;
    // A cap of 0 leaves no factor at all, so the result is 1.
    EXPECT_EQ(settings.levelDifferenceMultiplier(12, 10, true), 1.0f);
    // A huge difference ends without walking every level.
    EXPECT_EQ(settings.levelDifferenceMultiplier(INT32_MIN, INT32_MAX, false), 0.0f);
    // The difference does not fit in 32 bits and has to be formed in a wider type. So many factors
    // of 1.1 overflow a float to infinity.
    EXPECT_TRUE(std::isinf(settings.levelDifferenceMultiplier(INT32_MAX, INT32_MIN, false)));
}

// The products read from a formed table are the step-by-step ones, float for float; a factor
// changed after a table was formed for the old one gives its own products.
TEST_F(GameSettingsRulesTest, TabledLevelDifferenceProductsMatchTheStepByStepOnes)
{
    for (const float factor : {0.9f, 1.1f, 1.5f, 1.0f, 0.0f, 0.97f})
    {
        rule_arithmetic::RepeatedProducts products;
        products.form(factor, 300);
        // The table is formed for 300, so the counts -1 and up to 319 also ask outside it, where
        // get still has to give the step-by-step product.
        for (int64_t count = -1; count < 320; ++count)
            ASSERT_EQ(products.get(factor, count), rule_arithmetic::repeatedProduct(factor, count))
                << factor << " ^ " << count;
    }
    settings.hardGoalEachLevel = 1.1f;
    settings.easyGoalEachLevel = 0.5f;
    EXPECT_EQ(settings.levelDifferenceMultiplier(8, 10, false), 0.25f);
    EXPECT_EQ(settings.levelDifferenceMultiplier(12, 10, false), 1.21000004f);
    for (const float easy : {0.25f, 0.9f, 0.75f, 0.5f})
    {
        // The field is changed without any call that announces it, so a table kept for the
        // previous factor must not answer for the new one. The goal level is 0, which makes own
        // the number of factors.
        settings.easyGoalEachLevel = easy;
        for (int32_t own = 0; own < 700; own += 7)
            ASSERT_EQ(settings.levelDifferenceMultiplier(0, own, false), rule_arithmetic::repeatedProduct(easy, own))
                << easy << " " << own;
    }
}

TEST_F(GameSettingsRulesTest, LevelForExperienceKeepsThresholdsOnTheLowerLevel)
{
    // Needs of 100, 150 and 225 add up to thresholds of 100, 250 and 475, and a level is gained
    // only past one: 250 is level 2, 251 is level 3. Amounts below 0 stay at level 1, and huge
    // ones stop at maxLevel.
    settings.baseXpNeededEachLevel = 100.0f;
    setXpFactors(10, 1.5f);
    const std::pair<int32_t, int32_t> cases[] = {
        {-5, 1}, {0, 1}, {99, 1}, {100, 1}, {101, 2}, {250, 2}, {251, 3}, {475, 3}, {476, 4}, {2000000000, 10},
    };
    for (const auto& [amount, level] : cases)
        EXPECT_EQ(settings.levelForExperience(amount), level) << amount;
    setXpFactors(1, 1.5f);
    EXPECT_EQ(settings.levelForExperience(100000), 1);
}

TEST_F(GameSettingsRulesTest, ExperienceForNextLevel)
{
    // Level 1 asks for the plain base and each further level multiplies by 1.5 once more: 100,
    // 150, 225, then 337.5, rounded up to 338. Level 0 counts as level 1.
    settings.baseXpNeededEachLevel = 100.0f;
    setXpFactors(4, 1.5f);
    EXPECT_EQ(settings.experienceForNextLevel(0), 100);
    EXPECT_EQ(settings.experienceForNextLevel(1), 100);
    EXPECT_EQ(settings.experienceForNextLevel(2), 150);
    EXPECT_EQ(settings.experienceForNextLevel(3), 225);
    // Beyond the last level the product stops growing.
    EXPECT_EQ(settings.experienceForNextLevel(4), 338);
    EXPECT_EQ(settings.experienceForNextLevel(50), 338);
    settings.baseXpNeededEachLevel = 100.25f;
    EXPECT_EQ(settings.experienceForNextLevel(1), 101);
    // In single precision 100 x 1.1f is exactly 110; a wider product would round up to 111.
    settings.baseXpNeededEachLevel = 100.0f;
    setXpFactors(2, 1.1f);
    EXPECT_EQ(settings.experienceForNextLevel(2), 110);
}

TEST_F(GameSettingsRulesTest, ReputationForNextLevelUsesTheFirstFactor)
{
    // The factor 2 already counts at level 1, where experience still asks for the plain base: 50,
    // then 50 x 2 = 100, then 100 x 3 = 300. Level 7 lies past maxReputationLevel and keeps the
    // last product.
    settings.baseReputationNeededEachLevel = 50.0f;
    settings.maxReputationLevel = 2;
    settings.reputationMultEachLevel = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(settings.reputationForNextLevel(0), 50);
    EXPECT_EQ(settings.reputationForNextLevel(1), 100);
    EXPECT_EQ(settings.reputationForNextLevel(2), 300);
    EXPECT_EQ(settings.reputationForNextLevel(7), 300);
}

TEST_F(GameSettingsRulesTest, SkillPointsForLevel)
{
    // Levels from 2 up each give the base plus one raise per full interval reached: 3, 3 and 4 for
    // levels 2 to 4 make 10. An interval of 0 means no raises, not a division, which leaves 3 x 2
    // = 6.
    settings.baseSkillPointsPerLevel = 2;
    settings.levelsBetweenSkillPointRaises = 2;
    settings.skillPointRaise = 1;
    EXPECT_EQ(settings.skillPointsForLevel(4), 10);
    EXPECT_EQ(settings.skillPointsForLevel(1), 0);
    EXPECT_EQ(settings.skillPointsForLevel(-3), 0);
    settings.levelsBetweenSkillPointRaises = 0;
    EXPECT_EQ(settings.skillPointsForLevel(4), 6);
}

// The rule is a sum over the levels gained; every level, raise interval and raise agrees with it.
TEST_F(GameSettingsRulesTest, SkillPointsAreTheSumOverLevels)
{
    settings.baseSkillPointsPerLevel = 3;
    settings.skillPointRaise = -2;
    for (int32_t every = 0; every <= 5; ++every)
    {
        settings.levelsBetweenSkillPointRaises = every;
        int32_t sum = 0;
        for (int32_t level = 2; level <= 40; ++level)
        {
            // The integer division comes first: with every 2, level 5 adds 3 + 2 * -2 = -1. The
            // sum may fall below 0 and is not clamped.
            sum += 3 + (every >= 1 ? level / every * -2 : 0);
            EXPECT_EQ(settings.skillPointsForLevel(level), sum) << "level " << level << " every " << every;
        }
    }
    // A wild level neither takes long nor overflows into undefined behaviour.
    settings.levelsBetweenSkillPointRaises = 1;
    settings.skillPointRaise = 1;
    settings.baseSkillPointsPerLevel = 0;
    // Level n now gives n points, so the sum from 2 to n is n(n + 1) / 2 - 1, which fits in 64
    // bits. Its low 32 bits, read as signed, are -1073741825, and the rule has to wrap to the same
    // value.
    const uint64_t n = INT32_MAX;
    const int32_t wrapped = static_cast<int32_t>(static_cast<uint32_t>(n * (n + 1) / 2 - 1));
    EXPECT_EQ(settings.skillPointsForLevel(INT32_MAX), wrapped);
}

TEST_F(GameSettingsRulesTest, AverageMoneyForLevel)
{
    // The result is the middle of the lowest and highest amount, each grown per level above 1,
    // times the chance. Level 5: 10 + 4 x 2 = 18 and 30 + 4 x 4 = 46, middle 32, halved to 16.
    settings.minMoneyBase = 10.0f;
    settings.maxMoneyBase = 30.0f;
    settings.minMoneyPerLevel = 2.0f;
    settings.maxMoneyPerLevel = 4.0f;
    settings.moneyChance = 0.5f;
    EXPECT_EQ(settings.averageMoneyForLevel(1), 10.0f);
    EXPECT_EQ(settings.averageMoneyForLevel(-4), 10.0f);
    EXPECT_EQ(settings.averageMoneyForLevel(2), 11.5f);
    EXPECT_EQ(settings.averageMoneyForLevel(5), 16.0f);
}

// ---- combat ----

TEST_F(GameSettingsRulesTest, PerceptionAndLockPickChances)
{
    // The chance is 0.5 plus the change for each point by which the second argument times the
    // multiplier exceeds the first, held between 0 and 1: (9, 5) gives 0.5 + (10 - 9) x 0.1 = 0.6.
    settings.perceptionMult = 2.0f;
    settings.perceptionChanceChange = 0.1f;
    settings.lockPickMult = 1.0f;
    settings.lockPickChanceChange = 0.05f;
    // The formula alone would give 5.5 and clamp to 1, so this 0 comes from a case of its own.
    EXPECT_EQ(settings.perceptionChance(-50, 0), 0.0f);
    EXPECT_EQ(settings.perceptionChance(10, 5), 0.5f);
    EXPECT_EQ(settings.perceptionChance(0, 5), 1.0f);
    EXPECT_EQ(settings.perceptionChance(30, 5), 0.0f);
    EXPECT_FLOAT_EQ(settings.perceptionChance(9, 5), 0.6f);
    EXPECT_EQ(settings.lockPickChance(-50, 0), 0.0f);
    EXPECT_FLOAT_EQ(settings.lockPickChance(10, 12), 0.6f);
    EXPECT_EQ(settings.lockPickChance(100, 12), 0.0f);
}

TEST_F(GameSettingsRulesTest, CriticalBonusFromAttack)
{
    // The bonus is 0.5 / (1 - chance) - 1 times the multiplier, held between 0 and the maximum; a
    // certain hit would divide by 0 and takes the maximum. The long literals pin the float
    // rounding, so rearranging the expression can fail here.
    settings.criticalHitBonusFromAttackMult = 1.0f;
    settings.criticalHitBonusFromAttackMax = 5.0f;
    EXPECT_EQ(settings.criticalBonusFromAttack(10, 15), 0.0f);       // even: 0.5
    EXPECT_EQ(settings.criticalBonusFromAttack(3, 10), 0.0f);        // losing
    EXPECT_EQ(settings.criticalBonusFromAttack(10, 0), 5.0f);        // certain
    EXPECT_EQ(settings.criticalBonusFromAttack(20, 20), 0.50000012f); // 0.5 / (1 - 2/3) - 1
    EXPECT_EQ(settings.criticalBonusFromAttack(20, 10), 2.00000072f);
    settings.criticalHitBonusFromAttackMax = 2.0f;
    EXPECT_EQ(settings.criticalBonusFromAttack(20, 10), 2.0f);
}

TEST_F(GameSettingsRulesTest, CriticalBonusFromDefenseIsBoundedBelow)
{
    // The bonus is 0.5 / chance - 1 times the negative multiplier, and the field named Max is its
    // lower bound: chance 0.2 gives -(2.5 - 1) = -1.5. A chance of 0 cannot be divided by and
    // gives the bound.
    settings.criticalHitBonusFromDefenseMult = -1.0f;
    settings.criticalHitBonusFromDefenseMax = -2.0f;
    const float even = settings.criticalBonusFromDefense(10, 15);
    EXPECT_EQ(even, 0.0f);
    // Zero times a negative multiplier is -0.0, which compares equal to 0.0, so only signbit shows
    // it.
    EXPECT_TRUE(std::signbit(even));
    EXPECT_TRUE(std::signbit(settings.criticalBonusFromDefense(10, 0)));
    EXPECT_EQ(settings.criticalBonusFromDefense(-5, 10), -2.0f); // chance 0
    EXPECT_FLOAT_EQ(settings.criticalBonusFromDefense(3, 10), -1.5f); // chance 0.2
    EXPECT_EQ(settings.criticalBonusFromDefense(1, 10), -2.0f);  // chance 0.05 would give -9
}

TEST_F(GameSettingsRulesTest, ArmorAndResistancePercent)
{
    // The share is value / (value + reasonable), with reasonable = 10 x 5 + 50 = 100 at level 5:
    // 100 armor gives 0.5, and 1000 gives 0.909, cut to 0.75.
    settings.armorReasonablePerLevel = 10.0f;
    settings.armorReasonableBase = 50.0f;
    settings.armorMaxPercent = 0.75f;
    settings.resistanceReasonablePerLevel = 0.0f;
    settings.resistanceReasonableBase = 20.0f;
    settings.resistanceMaxPercent = 0.6f;
    EXPECT_EQ(settings.armorPercent(-1, 5), 0.0f);
    EXPECT_EQ(settings.armorPercent(0, 5), 0.0f);
    EXPECT_EQ(settings.armorPercent(100, 5), 0.5f);
    EXPECT_EQ(settings.armorPercent(1000, 5), 0.75f);
    EXPECT_EQ(settings.armorPercent(300, 5), 0.75f); // exactly the maximum
    EXPECT_EQ(settings.resistancePercent(20, 5), 0.5f);
    EXPECT_EQ(settings.resistancePercent(100, 5), 0.6f);
    EXPECT_EQ(settings.resistancePercent(-3, 5), 0.0f);
    // A negative reasonable value gives the maximum at once.
    settings.armorReasonableBase = -100.0f;
    // The negative case wins over that of no armor, which gave 0 above.
    EXPECT_EQ(settings.armorPercent(0, 0), 0.75f);
    // Nothing against nothing.
    settings.armorReasonableBase = 0.0f;
    EXPECT_EQ(settings.armorPercent(0, 0), 0.0f);
}

TEST_F(GameSettingsRulesTest, ComponentDamagePercent)
{
    // The first argument is halved and floored, and the share is the second over the sum of both:
    // 50 / (50 + 50). The limits apply afterwards, so 10 / 510 is raised to 0.1 and 10 / 10
    // lowered to 0.9. With both at 0 the result is 0, below the minimum.
    settings.structureDamageCompareMult = 0.5f;
    settings.componentMinDamagePercent = 0.1f;
    settings.componentMaxDamagePercent = 0.9f;
    EXPECT_EQ(settings.componentDamagePercent(100, 50), 0.5f);
    EXPECT_EQ(settings.componentDamagePercent(3, 1), 0.5f); // floor(1.5) is 1
    EXPECT_EQ(settings.componentDamagePercent(100, 0), 0.1f);
    EXPECT_EQ(settings.componentDamagePercent(0, 0), 0.0f);
    EXPECT_EQ(settings.componentDamagePercent(1000, 10), 0.1f);
    EXPECT_EQ(settings.componentDamagePercent(0, 10), 0.9f);
}

// ---- movement and position ----

TEST_F(GameSettingsRulesTest, SpeedFromThrust)
{
    // Thrust / weight x 2 keeps its fraction: 30 / 20 x 2 is 3, where whole numbers would give 2.
    // The last argument turns the maxSpeed cap on, and a reference of 0 in fourth place leaves the
    // scaling out.
    settings.thrustMaxSpeedMult = 2.0f;
    settings.maxSpeed = 100.0f;
    EXPECT_EQ(settings.speedFromThrust(100, 10, 5.0f, 0.0f, false), 20.0f);
    EXPECT_EQ(settings.speedFromThrust(30, 20, 5.0f, 0.0f, false), 3.0f);
    EXPECT_EQ(settings.speedFromThrust(1000, 10, 5.0f, 0.0f, false), 200.0f);
    EXPECT_EQ(settings.speedFromThrust(1000, 10, 5.0f, 0.0f, true), 100.0f);
    // Scaling by 5 / 10 before the cap would give 100 instead of 50.
    EXPECT_EQ(settings.speedFromThrust(1000, 10, 5.0f, 10.0f, true), 50.0f); // capped, then scaled
    // Without weight the base speed is taken and still scaled: base x base / reference.
    EXPECT_EQ(settings.speedFromThrust(100, 0, 20.0f, 40.0f, false), 10.0f);
}

TEST_F(GameSettingsRulesTest, ShipRollAngleAndRate)
{
    // Both follow speed / maxSpeed, limited to 1, but the angle stops falling at half its maximum
    // and the rate at a quarter: at 40 the angle is still 15 while the rate is 8 x 0.4 = 3.2. A
    // maxSpeed of 0 gives no ratio, and the full values are taken.
    settings.maxSpeed = 100.0f;
    settings.shipRollMax = 30.0f;
    settings.shipRollSpeed = 8.0f;
    const float speeds[] = {0.0f, 20.0f, 40.0f, 50.0f, 80.0f, 100.0f, 150.0f};
    const float angles[] = {15.0f, 15.0f, 15.0f, 15.0f, 24.0f, 30.0f, 30.0f};
    const float rates[] = {2.0f, 2.0f, 3.2f, 4.0f, 6.4f, 8.0f, 8.0f};
    for (size_t i = 0; i < std::size(speeds); ++i)
    {
        EXPECT_FLOAT_EQ(settings.shipRollAngle(speeds[i]), angles[i]) << speeds[i];
        EXPECT_FLOAT_EQ(settings.shipRollRate(speeds[i]), rates[i]) << speeds[i];
    }
    settings.maxSpeed = 0.0f;
    EXPECT_EQ(settings.shipRollAngle(-5.0f), 30.0f);
    EXPECT_EQ(settings.shipRollRate(-5.0f), 8.0f);
}

TEST_F(GameSettingsRulesTest, RadarRange)
{
    // Full range needs 10 + 2 x (level - 1) radar, 18 at level 5, and each missing point costs one
    // unit: 15 gives 497. Levels below 1 count as 1, so -3 needs 10 and 9 gives 499.
    settings.radarForMaxRangeBase = 10.0f;
    settings.radarForMaxRangePerLevel = 2.0f;
    settings.maxRadarRange = 500.0f;
    settings.minRadarRange = 100.0f;
    EXPECT_EQ(settings.radarRange(5, 15), 497.0f);
    EXPECT_EQ(settings.radarRange(5, 18), 500.0f);
    EXPECT_EQ(settings.radarRange(1, 10), 500.0f);
    EXPECT_EQ(settings.radarRange(-3, 9), 499.0f);
    EXPECT_EQ(settings.radarRange(5, -1000), 100.0f);
}

// A world of three levels whose level 1 is secret and whose first area starts at (12, 34).
class FakeLevels : public WorldServices
{
public:
    int32_t getLevelCount() const override { return 3; }
    bool isSecretLevel(int32_t level) const override { return level == 1; }
    Vector2 getAreaStartPosition(int32_t level, std::string_view name) const override
    {
        return level == 0 && name.empty() ? Vector2{12.0f, 34.0f} : Vector2{-1.0f, -1.0f};
    }
};

// g_worldServices holds a plain pointer to a member of this fixture, so TearDown must clear it
// before the fixture is destroyed.
class GameSettingsLevelTest : public GameSettingsRulesTest
{
protected:
    void SetUp() override { g_worldServices = &levels; }
    void TearDown() override { g_worldServices = nullptr; }

    static WorldPosition at(int32_t zone, float x, float y)
    {
        WorldPosition p;
        p.zone = zone;
        p.x = x;
        p.y = y;
        return p;
    }

    FakeLevels levels;
};

TEST_F(GameSettingsLevelTest, IsOutOfLevelMeasuresFromTheCentre)
{
    // The distance is a straight line: (190, 190) is about 127 from the centre and inside 150,
    // though its offsets add up to 180.
    settings.levelCenterX = 100.0f;
    settings.levelCenterY = 100.0f;
    settings.outOfLevelDistance = 150.0f;
    settings.outOfSecretLevelDistance = 50.0f;
    EXPECT_TRUE(settings.isOutOfLevel(at(0, 100.0f, 260.0f)));
    EXPECT_FALSE(settings.isOutOfLevel(at(0, 100.0f, 250.0f))); // exactly the limit
    EXPECT_FALSE(settings.isOutOfLevel(at(0, 190.0f, 190.0f)));
    EXPECT_TRUE(settings.isOutOfLevel(at(1, 100.0f, 160.0f)));  // secret level
    EXPECT_FALSE(settings.isOutOfLevel(at(2, 100.0f, 160.0f)));
    EXPECT_FALSE(settings.isOutOfLevel(at(5, 100.0f, 160.0f))); // not a level of this world
    g_worldServices = nullptr;
    // Without a world, level 1 cannot be known as secret, so 60 is measured against 150. Below, a
    // limit of 0 switches the check off.
    EXPECT_FALSE(settings.isOutOfLevel(at(1, 100.0f, 160.0f)));
    settings.outOfLevelDistance = 0.0f;
    EXPECT_FALSE(settings.isOutOfLevel(at(0, 9000.0f, 9000.0f)));
}

TEST_F(GameSettingsLevelTest, StartPosition)
{
    settings.tileSize = 2.0f;
    settings.startTileX = 10;
    settings.startTileY = 5;
    WorldPosition start = settings.getStartPosition();
    EXPECT_EQ(start.zone, 0);
    EXPECT_TRUE(start.wraps);
    EXPECT_EQ(start.x, 20.0f);
    EXPECT_EQ(start.y, 8.0f); // one row below the stored row
    settings.useLevelStartPosition = true;
    start = settings.getStartPosition();
    EXPECT_EQ(start.x, 12.0f);
    EXPECT_EQ(start.y, 34.0f);
    g_worldServices = nullptr;
    start = settings.getStartPosition();
    EXPECT_EQ(start.zone, 0);
    // The flag is still set, so without a world the answer is the origin and not the stored tile's
    // (20, 8).
    EXPECT_EQ(start.x, 0.0f);
    EXPECT_EQ(start.y, 0.0f);
}

TEST_F(GameSettingsRulesTest, DayNightBlend)
{
    settings.sunriseStart = 6.0f;
    settings.sunriseEnd = 8.0f;
    settings.sunsetStart = 18.0f;
    settings.sunsetEnd = 20.0f;
    const Color night{0.0f, 0.0f, 0.2f};
    const Color day{1.0f, 1.0f, 1.0f};
    struct Case
    {
        float hour;
        Color expected;
    };
    // Within a sunrise or sunset the colours mix in proportion to the time passed: 7.0 is halfway,
    // so blue is (0.2 + 1) / 2 = 0.6.
    const Case cases[] = {
        {0.0f, night}, {5.9f, night}, {6.0f, night}, {7.0f, {0.5f, 0.5f, 0.6f}}, {8.0f, day}, {12.0f, day},
        {18.0f, day},  {19.0f, {0.5f, 0.5f, 0.6f}}, {20.0f, night}, {20.5f, night},
    };
    for (const Case& c : cases)
    {
        const Color blended = settings.dayNightBlend(night, day, c.hour);
        EXPECT_FLOAT_EQ(blended.r, c.expected.r) << c.hour;
        EXPECT_FLOAT_EQ(blended.g, c.expected.g) << c.hour;
        EXPECT_FLOAT_EQ(blended.b, c.expected.b) << c.hour;
    }
    // A sunrise of no length is still night at its hour, a sunset of no length still day.
    settings.sunriseEnd = 6.0f;
    settings.sunsetStart = 20.0f;
    EXPECT_EQ(settings.dayNightBlend(night, day, 6.0f).r, 0.0f);
    EXPECT_EQ(settings.dayNightBlend(night, day, 20.0f).r, 1.0f);
}

TEST_F(GameSettingsRulesTest, FleetShrinksAfterTheTotal)
{
    settings.maxShipGuards = 5;
    settings.reduceFleetSizeAfterTotalShips = 10;
    EXPECT_EQ(settings.maxShipGuardsFor(10), 5);
    EXPECT_EQ(settings.maxShipGuardsFor(11), 4);
}
}

// The rules on the bundled "GameSystem" entry, as the running game sees them.
TEST(GameSettingsRulesBundledTest, ExperienceThresholdsAndStartAgree)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_gameSettings, nullptr);
    const GameSettings& settings = *g_gameSettings;
    ASSERT_GE(settings.maxLevel, 2);

    // The experience each level asks for leads to the next one: one point past the gathered sum
    // is the next level, and a point for every level below it (the rounding up of each level's
    // need) is still this one. Checked while the float totals count single points.
    int64_t gathered = 0;
    for (int32_t level = 1; level < settings.maxLevel; ++level)
    {
        gathered += settings.experienceForNextLevel(level);
        if (gathered >= (1 << 17))
            break;
        EXPECT_EQ(settings.levelForExperience(static_cast<int32_t>(gathered + 1)), level + 1) << level;
        // Each need was rounded up by less than 1, so after three levels the sum is less than 3
        // above the exact threshold.
        EXPECT_EQ(settings.levelForExperience(static_cast<int32_t>(gathered - level - 1)), level) << level;
    }

    const WorldPosition start = settings.getStartPosition();
    EXPECT_EQ(start.zone, 0);
    EXPECT_GE(start.x, 0.0f);
    EXPECT_LT(start.x, settings.levelWidth);
    EXPECT_GE(start.y, 0.0f);
    EXPECT_LT(start.y, settings.levelHeight);

    const MoneySplit split = splitMoney(12345);
    // Putting the coins back together at the current rates must give the amount again, whatever
    // the rates are.
    EXPECT_EQ(split.gold * settings.silverToGoldConversion * settings.copperToSilverConversion +
                  split.silver * settings.copperToSilverConversion + split.copper,
              12345);
    app.quit();
}
