// A solved quest moves every computer covenant's relation to the solver's covenant by its own
// relation to the giver's (the giver by the quest's reward, shown to the players), and friends
// praise while enemies complain; the enemy search reports the secondary entity's place, exact when
// the estimate distance is 0, and nothing for a finished quest.
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "tests/server/covenants/RelationRecorder.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testing_support;

namespace
{
// Both statement chances are 1, so praise and complaint are certain and their lines can be counted
// exactly. The reward 6 and the changes 4 and -10 differ, so a wrong amount shows which value was
// used.
const char* const questReactionsEntries = R"(
QuestHelp
{
	Type				Quest
	QuestType			Delivery
	RelationReward			6
	RelationChangeSolvedForFriend	4
	RelationChangeSolvedForEnemy	-10
	MaxSearchEstimateDistance	0
}

Korr
{
	Type				Covenant
	Name				Korr
	ComplainStatementChance		1
	PraiseStatementChance		1
	DiplomacyTextQuestForEnemy	"$$KorrGrumble$$"
	DiplomacyTextQuestForFriend	"$$KorrCheer$$"
}
)";

using QuestReactionsRecorder = testing_support::RelationRecorder;

class QuestReactionsTest : public QuestFixture
{
protected:
    // The entries must be loaded before the registry is built from them; covenant() then looks up
    // Korr by name.
    QuestReactionsTest()
    {
        setUpGame(questReactionsEntries, 1);
        settings.buildCovenantDefinitionRegistry();
    }

    // Adds the covenant to the game before making its treaty with the players. As all share the
    // Korr definition, a praise or complaint line does not tell which covenant spoke.
    QuestReactionsRecorder* covenant()
    {
        auto* made = new QuestReactionsRecorder();
        made->setDefinitionByName("Korr");
        game->addCovenant(made);
        // Every one knows the players.
        made->setTreatyAt(own->covenantIndex, CovenantTreaty::Peace, game->clock, true);
        return made;
    }

    // Matches a substring but returns whole lines, in order, from the first player only. Nothing
    // is cleared, so counts add up across calls within a test.
    std::vector<std::string> linesWith(const std::string& part) const
    {
        std::vector<std::string> out;
        for (const std::string& line : linesOf(players[0]))
            if (line.find(part) != std::string::npos)
                out.push_back(line);
        return out;
    }
};

TEST_F(QuestReactionsTest, EveryComputerCovenantReactsByItsRelationToTheGiver)
{
    QuestReactionsRecorder* giver = covenant();
    struct Case
    {
        const char* what;
        float relation; // toward the giver
        bool knows;
        bool eliminated;
        float amount;   // 0: no change
        // Compared with the recorded cause, 2 for a friend and 3 for an enemy; not read when
        // amount is 0.
        int32_t cause;
    };
    // The change scales with the distance from 50: at 75, (75 - 50) / 50 * 4 = 2; at 20, (50 - 20)
    // / 50 * -10 = -6. The last two cases stand at 90, which would otherwise give 3.2, so their
    // zero comes from the missing treaty or the elimination.
    const Case cases[] = {
        {"friend at 75: half the friend's change", 75.0f, true, false, 2.0f, 2},
        {"enemy at 20: three fifths of the enemy's change", 20.0f, true, false, -6.0f, 3},
        {"exactly 50: no reaction", 50.0f, true, false, 0.0f, 0},
        {"a stranger to the giver", 90.0f, false, false, 0.0f, 0},
        {"eliminated", 90.0f, true, true, 0.0f, 0},
    };
    // Filled in the order of cases, so the same index pairs a covenant with its expectation below.
    std::vector<QuestReactionsRecorder*> others;
    for (const Case& c : cases)
    {
        QuestReactionsRecorder* other = covenant();
        other->setRelation(giver->covenantIndex, c.relation);
        if (c.knows)
            other->setTreatyAt(giver->covenantIndex, CovenantTreaty::Peace, game->clock, true);
        other->eliminated = c.eliminated;
        others.push_back(other);
    }
    auto* npc = spawn<Actor>(1, 20.0f, 20.0f);
    npc->covenantIndex = giver->covenantIndex;
    Quest* quest = addQuest("QuestHelp", npc);
    quest->covenantIndex = giver->covenantIndex;

    // One call must serve all the covenants at once, so every case is set up before it.
    quest->applyCovenantReactions(players[0]);

    ASSERT_EQ(giver->changes.size(), 1u);
    EXPECT_EQ(giver->changes[0].index, own->covenantIndex);
    EXPECT_FLOAT_EQ(giver->changes[0].amount, 6.0f) << "the relation reward";
    EXPECT_TRUE(giver->changes[0].positive);
    EXPECT_EQ(giver->changes[0].cause, 8);
    // Three covenants change their relation here, yet only one line may appear.
    EXPECT_EQ(linesWith("RelationChangeQuest").size(), 1u) << "the players see the giver's change";
    for (size_t i = 0; i < others.size(); ++i)
    {
        SCOPED_TRACE(cases[i].what);
        // Zero stands for no recorded change at all, not for a change of size 0.
        if (cases[i].amount == 0.0f)
        {
            EXPECT_TRUE(others[i]->changes.empty());
            continue;
        }
        ASSERT_EQ(others[i]->changes.size(), 1u);
        EXPECT_EQ(others[i]->changes[0].index, own->covenantIndex);
        EXPECT_FLOAT_EQ(others[i]->changes[0].amount, cases[i].amount);
        EXPECT_EQ(others[i]->changes[0].positive, cases[i].amount > 0.0f);
        EXPECT_EQ(others[i]->changes[0].cause, cases[i].cause);
    }
    // Counted over all covenants, so this also shows that the stranger and the eliminated one stay
    // silent.
    EXPECT_EQ(linesWith("KorrCheer").size(), 1u) << "the friend praises";
    EXPECT_EQ(linesWith("KorrGrumble").size(), 1u) << "the enemy complains";
}

TEST_F(QuestReactionsTest, NothingHappensWithoutAGiverCovenant)
{
    QuestReactionsRecorder* other = covenant();
    // The actor is given no covenant and the quest's covenantIndex is left alone, unlike in the
    // test above.
    Quest* quest = addQuest("QuestHelp", spawn<Actor>(1, 20.0f, 20.0f));
    quest->applyCovenantReactions(players[0]);
    EXPECT_TRUE(other->changes.empty());
}

TEST_F(QuestReactionsTest, TheEnemySearchNamesTheSecondaryEntitysPlace)
{
    auto* enemy = spawn<Actor>(3, 21.0f, 34.5f);
    Quest* quest = addQuest("QuestHelp", nullptr, enemy);
    quest->searchForEnemy(players[0]);
    // The line holds the quest's id, the level and the position with one decimal, so 34.5 must
    // arrive unrounded.
    EXPECT_EQ(linesWith("enemySearch"),
              std::vector<std::string>{"enemySearch " + std::to_string(quest->questId) + " 3 21.0 34.5"});

    quest->completed = true;
    quest->searchForEnemy(players[0]);
    // The one line left is from the first search.
    EXPECT_EQ(linesWith("enemySearch").size(), 1u) << "a finished quest says nothing";
}
}
