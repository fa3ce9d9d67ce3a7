// Attribute and skill points spent and bought back: the caps, the prices rounded down, the level a
// skill needs, and the refusals that are told.
#include "definitions/SettingsEnumerations.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Skill.h"
#include "server/creatures/SkillList.h"
#include "server/creatures/Vendor.h"
#include "tests/model/SkillFixtures.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using player_testing::PlayerFixture;
using player_testing::TestPlayer;

// A tree of a skill bought with points (2 for level 0, one more each level, level L needs
// character level 1 + 2 (L - 1)) and a skill driven by Strength that needs character level 4.
const char* const trainingDefinitions = R"(
SkillDrillSteps { Base Defaults MinCharLevel 2 }
SkillDrill { Base Defaults Name "$$SkillDrill$$" BaseCost 2 CostIncreasePerLevel 1 StartingSkillLevel 1
             MinCharLevel 1 PerLevel SkillDrillSteps }
SkillKnack { Base Defaults Name "$$SkillKnack$$" StatReq Strength PointsReq 5 MinCharLevel 4 }
SkillTreeTraining { Type SkillTree Skill SkillDrill Skill SkillKnack }
ClassTrainee
{
	Type			Class
	Name			"$$ClassTrainee$$"
	BaseStrength		10
	BaseDexterity		10
	BaseVitality		10
	BaseIntelligence	10
	BaseSpirit		10
	BaseCaptain		10
	HealthPerVit		5
	SkillTree		SkillTreeTraining
}
Retrainers { Type Covenant Name "$$Retrainers$$" CanRetrain 1 }
Keepers { Type Covenant Name "$$Keepers$$" }
)";

class PlayerTrainingTest : public PlayerFixture
{
protected:
    PlayerTrainingTest() : PlayerFixture(std::string(skill_testing::skillDefaults) + trainingDefinitions)
    {
        settings.buildSkillTreeRegistry();
        settings.buildCharacterClassRegistry();
        settings.buildCovenantDefinitionRegistry();
        settings.valueEachPoint[ItemAttribute::Training] = 2.5f;
        settings.valueEachPoint[ItemAttribute::AttributeBuyBack] = 7.9f;
        settings.maxBaseAttribute.fill(12);
        settings.maxMoney = 100000;
    }

    TestPlayer* trainee()
    {
        TestPlayer* p = player();
        int32_t index = -1;
        for (int32_t i = 0; i < static_cast<int32_t>(settings.characterClasses().size()); ++i)
            if (settings.characterClasses().get(i)->getEntry()->name() == "ClassTrainee")
                index = i;
        EXPECT_GE(index, 0);
        p->setCharacterClass(index, true);
        p->setClassBaseAttributes();
        p->update(0.0f);
        p->setStat(CharacterStat::Level, 1);
        p->setStat(CharacterStat::Money, 1000);
        clientLines(p);
        return p;
    }
    // A vendor the player deals with, of a covenant of the definition.
    Vendor* vendorOf(TestPlayer* p, const char* definition)
    {
        auto* covenant = new Covenant();
        game->addCovenant(covenant);
        covenant->setDefinitionByName(definition);
        auto* seller = spawn<Vendor>(0, 12.0f, 10.0f);
        seller->covenantIndex = static_cast<int32_t>(game->getCovenants().size()) - 1;
        p->actionTarget.assign(seller);
        return seller;
    }
    bool told(Player* p, const char* text)
    {
        for (const std::string& line : clientLines(p))
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(PlayerTrainingTest, OnlyAnAttributeNameBelowItsCapRisesForAPoint)
{
    struct Case
    {
        const char* name;
        int32_t points;
        int32_t strength; // BaseStrength before
        int32_t strengthAfter;
        int32_t pointsAfter;
    };
    const Case cases[] = {
        {"Strength", 2, 10, 11, 1},
        {"BaseStrength", 2, 10, 10, 2}, // the base stat's own name is no attribute
        {"Nonsense", 2, 10, 10, 2},
        {"Strength", 0, 10, 10, 0},     // no point left
        {"Strength", 2, 12, 12, 2},     // at the cap: kept, point kept
    };
    for (const Case& c : cases)
    {
        TestPlayer* p = trainee();
        p->setStat(CharacterStat::AttributePointsLeft, c.points);
        p->setStat(CharacterStat::BaseStrength, c.strength);
        p->increaseAttribute(c.name);
        EXPECT_EQ(p->getStat(CharacterStat::BaseStrength), c.strengthAfter) << c.name << " " << c.strength;
        EXPECT_EQ(p->getStat(CharacterStat::AttributePointsLeft), c.pointsAfter) << c.name << " " << c.strength;
        EXPECT_TRUE(clientLines(p).empty()) << "no refusal is told";
    }
}

TEST_F(PlayerTrainingTest, VitalityRaisesHealthWithItsMaximum)
{
    for (const bool wounded : {true, false})
    {
        TestPlayer* p = trainee();
        p->setStat(CharacterStat::AttributePointsLeft, 1);
        p->updateStats(true);
        const int32_t maxBefore = p->getMaxHealth();
        p->health = wounded ? maxBefore - 20 : maxBefore;
        p->increaseAttribute("Vitality");
        const int32_t rise = p->getMaxHealth() - maxBefore;
        ASSERT_GT(rise, 0);
        // Full health stays full: the maximum rose and so did the health.
        EXPECT_EQ(p->health, wounded ? maxBefore - 20 + rise : p->getMaxHealth()) << wounded;
    }
}

TEST_F(PlayerTrainingTest, BuyingBackAnAttributeAsksARetrainingVendorAndTheRoundedDownPrice)
{
    TestPlayer* p = trainee();
    vendorOf(p, "Retrainers");
    // At the class value nothing happens.
    p->decreaseAttribute("Dexterity");
    EXPECT_EQ(p->getStat(CharacterStat::BaseDexterity), 10);
    // One above: floor(7.9 x 1) = 7.
    p->setStat(CharacterStat::BaseDexterity, 11);
    p->decreaseAttribute("Dexterity");
    EXPECT_EQ(p->getStat(CharacterStat::BaseDexterity), 10);
    EXPECT_EQ(p->getStat(CharacterStat::AttributePointsLeft), 1);
    EXPECT_EQ(p->getStat(CharacterStat::Money), 993);
    // Two above: floor(7.9 x 2) = 15, more than it has.
    p->setStat(CharacterStat::BaseDexterity, 12);
    p->setStat(CharacterStat::Money, 14);
    p->decreaseAttribute("Dexterity");
    EXPECT_EQ(p->getStat(CharacterStat::BaseDexterity), 12);
    EXPECT_EQ(p->getStat(CharacterStat::Money), 14);
    EXPECT_TRUE(told(p, "$$NotEnoughMoney$$"));

    // A vendor whose covenant does not retrain says nothing and takes nothing.
    TestPlayer* q = trainee();
    vendorOf(q, "Keepers");
    q->setStat(CharacterStat::BaseDexterity, 12);
    q->decreaseAttribute("Dexterity");
    EXPECT_EQ(q->getStat(CharacterStat::BaseDexterity), 12);
    EXPECT_TRUE(clientLines(q).empty());
}

TEST_F(PlayerTrainingTest, RaisingASkillCostsItsPointsTrainingMoneyAndLevel)
{
    TestPlayer* p = trainee();
    ASSERT_EQ(p->getStat(CharacterStat::Skill1), 1);
    // Level 1 to 2: 2 + 1 x 1 = 3 points, floor(2.5 x 3) = 7 money, character level 3.
    p->setStat(CharacterStat::SkillPointsLeft, 2);
    p->increaseSkill(0, 0);
    EXPECT_EQ(p->getStat(CharacterStat::Skill1), 1) << "too few points: nothing, untold";
    EXPECT_TRUE(clientLines(p).empty());
    p->setStat(CharacterStat::SkillPointsLeft, 5);
    p->increaseSkill(0, 0);
    EXPECT_EQ(p->getStat(CharacterStat::Skill1), 1);
    EXPECT_TRUE(told(p, "$$NotHighEnoughLevel$$"));
    p->setStat(CharacterStat::Level, 3);
    p->setStat(CharacterStat::Money, 6);
    p->increaseSkill(0, 0);
    EXPECT_EQ(p->getStat(CharacterStat::Skill1), 1);
    EXPECT_TRUE(told(p, "$$NotEnoughMoney$$"));
    p->setStat(CharacterStat::Money, 10);
    p->increaseSkill(0, 0);
    EXPECT_EQ(p->getStat(CharacterStat::Skill1), 2);
    EXPECT_EQ(p->getStat(CharacterStat::SkillPointsLeft), 2);
    EXPECT_EQ(p->getStat(CharacterStat::Money), 3);
    EXPECT_EQ(p->getStat(CharacterStat::LastSkillRaised), CharacterStat::Skill1);

    // The skill driven by Strength costs nothing but still needs character level 4.
    const int32_t knack = p->getStat(CharacterStat::Skill2);
    p->increaseSkill(0, 1);
    EXPECT_EQ(p->getStat(CharacterStat::Skill2), knack);
    p->setStat(CharacterStat::Level, 4);
    p->increaseSkill(0, 1);
    EXPECT_EQ(p->getStat(CharacterStat::Skill2), knack + 1);
    EXPECT_EQ(p->getStat(CharacterStat::SkillPointsLeft), 2);
    EXPECT_EQ(p->getStat(CharacterStat::Money), 3);
}

TEST_F(PlayerTrainingTest, LoweringASkillRefundsItsPointsForThriceTheMoneyButNeverToItsStartingLevel)
{
    TestPlayer* p = trainee();
    p->setStat(CharacterStat::Skill1, 3);
    p->setStat(CharacterStat::SkillPointsLeft, 0);
    // Level 3 to 2 gives back 2 + 2 x 1 = 4 points for 3 x floor(2.5 x 4) = 30.
    p->setStat(CharacterStat::Money, 29);
    p->decreaseSkill(0, 0);
    EXPECT_EQ(p->getStat(CharacterStat::Skill1), 3);
    EXPECT_TRUE(told(p, "$$NotEnoughMoney$$"));
    p->setStat(CharacterStat::Money, 30);
    p->decreaseSkill(0, 0);
    EXPECT_EQ(p->getStat(CharacterStat::Skill1), 2);
    EXPECT_EQ(p->getStat(CharacterStat::SkillPointsLeft), 4);
    EXPECT_EQ(p->getStat(CharacterStat::Money), 0);
    // The Connect check's lowering is free: 2 to 1 gives back 3 points.
    p->decreaseSkill(0, 0, false, true);
    EXPECT_EQ(p->getStat(CharacterStat::Skill1), 1);
    EXPECT_EQ(p->getStat(CharacterStat::SkillPointsLeft), 7);
    // At its starting level 1 it stays.
    p->setStat(CharacterStat::Money, 1000);
    p->decreaseSkill(0, 0);
    p->decreaseSkill(0, 0, false, true);
    EXPECT_EQ(p->getStat(CharacterStat::Skill1), 1);
    EXPECT_EQ(p->getStat(CharacterStat::SkillPointsLeft), 7);
    EXPECT_EQ(p->getStat(CharacterStat::Money), 1000);
}
}
