/*
 * Checks how a planet type turns level and population into money, minerals and technology, what an
 * entry without keys yields, and how the size-and-type text is put together. The expected amounts
 * are (base + per head x population), scaled by the level rate: a positive rate multiplies by 1 +
 * rate x (level - 1), a negative one divides by the same factor built from its absolute value.
 */
#include "definitions/PlanetType.h"

#include "tests/definitions/LoadedDefinitions.h"

#include <gtest/gtest.h>

namespace
{
PlanetType loadPlanetType(LoadedDefinitions& loaded, const char* name)
{
    PlanetType type;
    type.setEntry(loaded.entry(name));
    return type;
}

const char* const planetTypes = R"(
Grows { Type PlanetType Name "$$Grows$$" BaseMoneyProduced 10 MoneyProducedPerPop 2 MoneyMultPerLevel 0.25
        BaseMineralsProduced 1 MineralsProducedPerPop 1 MineralsMultPerLevel 0.1
        BaseTechnologyProduced 3 TechnologyMultPerLevel 0.5 DegradePlanetType Shrinks MinLevel 4 }
Shrinks { Type PlanetType BaseMoneyProduced 10 MoneyProducedPerPop 2 MoneyMultPerLevel -0.25 }
Bare { Type PlanetType }
)";
}

TEST(PlanetTypeTest, ProductionGrowsAndShrinksWithLevel)
{
    LoadedDefinitions loaded(planetTypes);
    const PlanetType grows = loadPlanetType(loaded, "Grows");
    const PlanetType shrinks = loadPlanetType(loaded, "Shrinks");

    struct Case
    {
        const PlanetType* type;
        int32_t level;
        float expected;
    };
    // At 50 people the unscaled amount is 10 + 2 x 50 = 110. Level 3 makes the factor 1 + 0.25 x 2
    // = 1.5, multiplied for Grows and divided for Shrinks. Levels below 1 count as level 1.
    const Case cases[] = {
        {&grows, 1, 110.0f},   {&grows, 3, 165.0f},           {&grows, 0, 110.0f},
        {&grows, -2, 110.0f},  {&shrinks, 3, 110.0f / 1.5f},  {&shrinks, 1, 110.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.type->moneyProduced(c.level, 50.0f), c.expected) << "level " << c.level;

    // Each product reads its own three keys: 1 x 10 + 1 at level 3 grows by 20 %.
    EXPECT_FLOAT_EQ(grows.mineralsProduced(3, 10.0f), 13.2f);
    // Without a per-head key the 99 people add nothing: 3 x 1.5 = 4.5.
    EXPECT_FLOAT_EQ(grows.technologyProduced(2, 99.0f), 4.5f);
    EXPECT_EQ(grows.getDegradePlanetType(), "Shrinks");
    EXPECT_EQ(grows.getMinLevel(), 4);
}

TEST(PlanetTypeTest, EntryWithoutKeysProducesNothing)
{
    LoadedDefinitions loaded(planetTypes);
    const PlanetType bare = loadPlanetType(loaded, "Bare");
    EXPECT_EQ(bare.getName(), "");
    EXPECT_EQ(bare.getDegradePlanetType(), "");
    EXPECT_EQ(bare.getMinLevel(), 0);
    EXPECT_EQ(bare.getMaxPopulationMult(), 0.0f);
    EXPECT_EQ(bare.mineralsProduced(5, 100.0f), 0.0f);
    EXPECT_EQ(bare.technologyProduced(5, 100.0f), 0.0f);
    EXPECT_EQ(bare.moneyProduced(5, 100.0f), 0.0f);
}

TEST(PlanetTypeTest, SizeTypeTextCarriesSizeAndName)
{
    LoadedDefinitions loaded(planetTypes);
    const PlanetType grows = loadPlanetType(loaded, "Grows");
    std::string text;
    grows.sizeTypeText(3, text);
    EXPECT_EQ(text, "$$PlanetSizeTypeName~<$$PlanetSizeName3$$@@$$Grows$$@@>~$$");
    // Size 0 drops the size name but keeps the separators, so the type name stays the second
    // parameter.
    grows.sizeTypeText(0, text);
    EXPECT_EQ(text, "$$PlanetSizeTypeName~<@@$$Grows$$@@>~$$");
}
