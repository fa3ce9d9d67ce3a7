/*
 * Checks how trait definitions written as text become CovenantTrait objects, and how multiplier
 * numbers map to names. The trait tests build the settings through the fixture and then look
 * traits up by name, so build must come before the first lookup. The last test needs no database
 * and checks only the name function.
 */
#include "definitions/CovenantTrait.h"

#include "tests/core/CapturedLog.h"
#include "tests/definitions/DefinitionDatabaseFixture.h"

#include <gtest/gtest.h>

namespace
{
class CovenantTraitTest : public testing_support::DefinitionDatabaseFixture
{
protected:
    // A missing trait is recorded as a failure, yet the caller still gets a valid reference, to
    // one shared blank trait, so the test runs on instead of dereferencing null.
    const CovenantTrait& trait(const char* name)
    {
        const CovenantTrait* found = g_gameSettings->findCovenantTrait(name);
        EXPECT_NE(found, nullptr) << name;
        static const CovenantTrait none;
        return found ? *found : none;
    }
};
}

TEST_F(CovenantTraitTest, ReadsTextsReferencesAndMultipliers)
{
    CapturedLog log;
    build(R"(
EffectFrenzy { Type StatusEffect }
TraitPlain
{
	Type CovenantTrait
}
TraitThrifty
{
	Type CovenantTrait
	Name "$$TraitThrifty$$"
	Desc "Counts every coin."
	TextureName Icons/thrifty
	StatusEffect EffectFrenzy
	CovMultTaxes 0.5
	covmultnone 3
	CovMultColonyShipCost ""
	ConflictingTrait TraitLavish
}
TraitLavish
{
	Type CovenantTrait
	CovMultTaxes 0.5
	ConflictingTrait NoSuchTrait
}
)");
    const CovenantTrait& plain = trait("TraitPlain");
    EXPECT_TRUE(plain.Name.empty() && plain.Desc.empty() && plain.TextureName.empty());
    EXPECT_EQ(plain.StatusEffect, nullptr);
    EXPECT_EQ(plain.ConflictingTrait, nullptr);
    for (float multiplier : plain.multipliers)
        EXPECT_EQ(multiplier, 1.0f);
    // Indexes count traits only: EffectFrenzy stands first in the text but takes no number, so
    // TraitPlain is 0 and TraitThrifty is 1.
    EXPECT_EQ(plain.getIndex(), 0);

    const CovenantTrait& thrifty = trait("TraitThrifty");
    EXPECT_EQ(thrifty.getIndex(), 1);
    EXPECT_EQ(thrifty.Name, "$$TraitThrifty$$");
    EXPECT_EQ(thrifty.Desc, "Counts every coin.");
    EXPECT_EQ(thrifty.TextureName, "Icons/thrifty");
    EXPECT_EQ(thrifty.StatusEffect, entry("EffectFrenzy"));
    // TraitLavish is defined after the trait that names it, so references must resolve whatever
    // the order of the entries.
    EXPECT_EQ(thrifty.ConflictingTrait, entry("TraitLavish"));
    for (int i = 0; i < CovenantMultiplier::Count; ++i)
    {
        const float expected = i == CovenantMultiplier::Taxes ? 0.5f
                               : i == CovenantMultiplier::None ? 3.0f
                               : i == CovenantMultiplier::ColonyShipCost ? 0.0f // present but empty
                                                                          : 1.0f;
        EXPECT_EQ(thrifty.getMultiplier(i), expected) << covenantMultiplierName(i, false);
    }
    // 32 is one past the last multiplier; an index outside the list gives the neutral factor 1.
    EXPECT_EQ(thrifty.getMultiplier(32), 1.0f);

    // Traits combine by multiplication: two halvings leave a quarter.
    const float taxes = thrifty.getMultiplier(CovenantMultiplier::Taxes) *
                        trait("TraitLavish").getMultiplier(CovenantMultiplier::Taxes);
    EXPECT_EQ(taxes, 0.25f);
    // A name that matches no entry leaves the reference null, and the check below shows that
    // nothing is logged for it.
    EXPECT_EQ(trait("TraitLavish").ConflictingTrait, nullptr);
    EXPECT_TRUE(log.lines().empty()) << log.text();
}

TEST_F(CovenantTraitTest, OnlyTheGivenTraitsConflictCounts)
{
    build(R"(
TraitA
{
	Type CovenantTrait
	ConflictingTrait TraitB
}
TraitB
{
	Type CovenantTrait
}
TraitC
{
	Type CovenantTrait
}
)");
    const CovenantTrait& a = trait("TraitA");
    const CovenantTrait& b = trait("TraitB");
    const CovenantTrait& c = trait("TraitC");
    // Only the second argument's own ConflictingTrait is compared with the list: a names b, so b
    // in the list counts, while b names nothing, so a in the list does not.
    EXPECT_TRUE(CovenantTrait::conflictsWithAny({&c, &b}, a));
    EXPECT_FALSE(CovenantTrait::conflictsWithAny({&a}, b));
    EXPECT_FALSE(CovenantTrait::conflictsWithAny({&c}, a));
    EXPECT_FALSE(CovenantTrait::conflictsWithAny({}, a));
}

TEST(CovenantMultiplierNameTest, NamesAndTokens)
{
    EXPECT_EQ(covenantMultiplierName(0, false), "None");
    EXPECT_EQ(covenantMultiplierName(15, false), "MoneyProduced");
    EXPECT_EQ(covenantMultiplierName(31, true), "$$ColonyShipCost$$");
    EXPECT_EQ(covenantMultiplierName(32, false), "");
    EXPECT_EQ(covenantMultiplierName(-1, true), "");
}
