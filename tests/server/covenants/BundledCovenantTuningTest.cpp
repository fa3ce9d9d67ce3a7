// The bundled covenant tuning keeps a relation's drift on the scale of the relation: between two
// covenants at peace, of one level, sharing no system, the other with a whole lifestone and as
// many people, a think moves the relation by its natural hate and the treaty drift alone, each a
// point or less. Weakness thresholds are fractions and natural hate a part of a point, so that
// friendly covenants stay friendly long enough to trade and give.
#include "server/covenants/ActorCovenant.h"
#include "tests/server/covenants/RelationRecorder.h"
#include "tests/server/objects/EntityFixture.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
class BundledCovenantTuningTest : public testing_support::EntityFixture
{
protected:
    BundledCovenantTuningTest()
    {
        const std::string text =
            testing_support::readFile(testing_support::sourceDir() + "/Assets/Database/covenants.gdb");
        EXPECT_FALSE(text.empty());
        define(text);
        settings.buildCovenantDefinitionRegistry();
        for (ActorCovenant* covenant : {static_cast<ActorCovenant*>(korr), vash})
        {
            game->addCovenant(covenant);
            covenant->setDefinitionByName("CovenantKorrath");
            covenant->difficulty = CovenantDifficultyLevel::Average;
            covenant->stats.set(CovenantStat::People, 100);
        }
        vash->setLifestoneMaxHealth(1000);
        vash->setLifestoneHealth(1000);
        game->gameStarted = true;
    }

    testing_support::RelationRecorder* korr = new testing_support::RelationRecorder();
    ActorCovenant* vash = new ActorCovenant();
};
}

TEST_F(BundledCovenantTuningTest, AThinkBetweenEqualCovenantsAtPeaceMovesTheRelationByAPointOrLess)
{
    ASSERT_NE(korr->getDefinition(), nullptr);
    const int32_t other = vash->covenantIndex;
    // Natural hate is drawn at set-up; the largest of many draws, at any starting relation.
    float hate = 0.0f;
    for (int32_t draw = 0; draw < 40; ++draw)
    {
        korr->initRelationWith(other);
        hate = std::max(hate, korr->opinions[static_cast<size_t>(other)].naturalHate);
    }
    EXPECT_GT(hate, 0.0f);
    EXPECT_LE(hate, 1.0f);

    korr->setTreatyAt(other, CovenantTreaty::Peace, game->clock, true);
    vash->setTreatyAt(korr->covenantIndex, CovenantTreaty::Peace, game->clock, true);
    korr->setRelation(other, 60.0f);
    vash->setRelation(korr->covenantIndex, 60.0f);
    ASSERT_NE(korr->findLeadingCovenant(false), vash);
    korr->changes.clear();
    korr->driftRelations();
    // Natural hate and the treaty drift; nothing for weakness, levels or territory.
    ASSERT_EQ(korr->changes.size(), 2u);
    for (const auto& change : korr->changes)
    {
        EXPECT_EQ(change.index, other);
        EXPECT_EQ(change.cause, 0);
        EXPECT_LE(std::fabs(change.amount), 1.0f);
    }
}
