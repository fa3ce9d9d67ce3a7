// Covert operations: what each costs by its planning and from afar, how its chance is made up,
// how far a player may stand from the planet, what an influence rumour takes or gives, and
// propaganda stirring an unrest that is already there instead of starting a second.
#include "definitions/QuestDefinition.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"
#include "tests/server/game/RulesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace testing_support;

namespace
{
// Vell's two bounds for a negative rumour are equal, so the draw between them is certain to give
// the 5 that the chance table expects.
const char* const entries = "Korr\n{\n\tType Covenant\n\tName Korr\n}\n"
                            "Vell\n{\n\tType Covenant\n\tName Vell\n\tRelationChangeMinNegativeRumor 5\n"
                            "\tRelationChangeMaxNegativeRumor 5\n}\n"
                            "Thar\n{\n\tType Covenant\n\tName Thar\n}\n"
                            "Tolv\n{\n\tType Covenant\n\tName Tolv\n}\n"
                            "QuestNeededItemUnrestUnlimitedDistance\n{\n\tType Quest\n\tQuestType NeededItem\n}\n"
                            "QuestNeededItemRiotUnlimitedDistance\n{\n\tType Quest\n\tQuestType NeededItem\n}\n"
                            "QuestNeededItemRebellionUnlimitedDistance\n{\n\tType Quest\n\tQuestType NeededItem\n}\n";

class GameInfluencePlanet : public Actor
{
public:
    bool isPlanet() const override { return true; }
};

// A computer covenant with spy factors the test sets, noting what its victims' side of an
// operation asks of it.
class Spied : public ActorCovenant
{
public:
    // A factor not set counts as 1, which changes nothing in the product the chance is made of, so
    // a row names only the factor it tests.
    float getFactor(int32_t multiplier) const override
    {
        const auto found = factors.find(multiplier);
        return found == factors.end() ? 1.0f : found->second;
    }
    // Notes the call and leaves the relation itself as it was, so one row cannot affect the next.
    // The words are subject, amount cut to a whole number, positive flag and cause: "relation 2 5
    // 0 7" is Vell turning against Thar by 5.
    void changeRelationBy(int32_t covenantIndex, float amount, bool positive, Entity*, int32_t cause) override
    {
        heard.push_back("relation " + std::to_string(covenantIndex) + " " + std::to_string(int(amount)) + " " +
                        std::to_string(positive) + " " + std::to_string(cause));
    }
    // Called on the victim when a rumour is caught: "caught rumour 0 0" names culprit 0, Korr, and
    // a rumour that is not positive.
    void onRumor(Covenant* culprit, bool positive) override
    {
        heard.push_back("caught rumour " + std::to_string(culprit->covenantIndex) + " " + std::to_string(positive));
    }
    void onPropaganda(Covenant* culprit) override
    {
        heard.push_back("caught propaganda " + std::to_string(culprit->covenantIndex));
    }
    std::map<int32_t, float> factors;
    std::vector<std::string> heard;
};

// Indices in the order the constructor adds the covenants. They also serve as subjects and treaty
// partners, and the first three index the spied list, so a change of that order has to be made
// here as well.
constexpr int32_t Korr = 0;
constexpr int32_t Vell = 1;
constexpr int32_t Thar = 2;
constexpr int32_t Tolv = 3;

class InfluenceTest : public RulesFixture
{
protected:
    // Korr acts against Vell, whose planet Hel stands 40 units east of the player Ada; Thar is a
    // rumour's subject; Tolv is Ada's side. Korr has met Tolv, so the news reach Ada.
    InfluenceTest()
    {
        // The enumerations come first, then the entries, then the registries; only after that is a
        // covenant given its definition by name.
        fillSettingsEnumerations();
        loadRules("", entries);
        settings.buildCovenantDefinitionRegistry();
        settings.buildQuestDefinitionRegistry();
        for (const char* name : {"Korr", "Vell", "Thar"})
        {
            auto* covenant = new Spied();
            game->addCovenant(covenant);
            covenant->setDefinitionByName(name);
            spied.push_back(covenant);
        }
        tolv = new PlayerCovenant();
        game->addCovenant(tolv);
        tolv->setDefinitionByName("Tolv");
        korr = spied[Korr];
        vell = spied[Vell];
        korr->setTreaty(Tolv, CovenantTreaty::Peace);
        vell->setTreaty(Thar, CovenantTreaty::Peace); // Vell knows of Thar
        // Prices are per level of the victim, so 3 turns a quick price of 11 into the 33 the cost
        // table starts from.
        vell->level = 3;
        ada = connectPlayer("Ada", 0, 10.0f, 10.0f);
        ada->covenantIndex = Tolv;
        hel = spawn<GameInfluencePlanet>(0, 50.0f, 10.0f);
        hel->name = "Hel";
        hel->covenantIndex = Vell;

        // Price growth 2 + x / 100 for a cost x: 1 + (x / 100 + 1) x 10 x (10 / 100).
        settings.intervalForPriceIncrease = 100.0f;
        settings.priceIncreaseEachInterval = 10.0f;
    }

    int32_t money(const Covenant* covenant) const { return covenant->stats.get(CovenantStat::Money); }
    std::vector<std::string> takeLines()
    {
        std::vector<std::string> lines = linesOf(ada);
        // Clears the queue after copying it, so that each check sees just the lines sent since the
        // last call.
        if (ServerClient* client = server.findClientOfPlayer(ada))
            client->commands.clear();
        return lines;
    }

    // Every operation's failure drawn from these weights, with the chance of each planning.
    void outcomes(float chance, const std::array<float, 5>& weights)
    {
        for (auto* c : {&settings.rumorChance, &settings.propagandaChance, &settings.espionageChance,
                        &settings.sabotageChance})
            c->fill(chance);
        // The five weights stand, in order, for partial failure, not caught, complete failure,
        // unknown backfire and complete backfire.
        for (auto* w : {&settings.rumorFailureChance, &settings.propagandaFailureChance,
                        &settings.espionageFailureChance, &settings.sabotageFailureChance})
            *w = weights;
    }

    std::vector<Spied*> spied;
    Spied* korr = nullptr;
    Spied* vell = nullptr;
    PlayerCovenant* tolv = nullptr;
    Player* ada = nullptr;
    GameInfluencePlanet* hel = nullptr;
};

// A single weight above 0 leaves the draw one possible result, which makes the kind of failure
// certain whatever the random number.
constexpr std::array<float, 5> NotCaught{0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
constexpr std::array<float, 5> Complete{0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
}

TEST_F(InfluenceTest, AnOperationCostsItsPlanningsPricePerLevelAndMoreFromAfar)
{
    // Against Vell's level 3 at 11, 23, 47 a level; from afar 2.5 times the base, priced up
    // by the growth of the larger base.
    struct Case
    {
        int32_t planning;
        bool atPlanet;
        int32_t cost;
    };
    // Prices are rounded up: 233.06 costs 234. From afar 33 becomes 33 x 2.5 = 82.5, and its
    // growth is 2 + 82.5 / 100 = 2.825 and not the 2.33 of the smaller base.
    const Case cases[] = {
        {RumorPlanning::Quick, true, 77},         // 33 x 2.33 = 76.89
        {RumorPlanning::Planned, true, 186},      // 69 x 2.69 = 185.61
        {RumorPlanning::WellCrafted, true, 481},  // 141 x 3.41 = 480.81
        {RumorPlanning::Quick, false, 234},       // 82.5 x 2.825 = 233.06
        {RumorPlanning::WellCrafted, false, 1948}, // 352.5 x 5.525 = 1947.56
    };
    // Both arrays are indexed by the CovertOperation value, so their order has to match it; a swap
    // would price the wrong operation and give a cost of 0.
    std::array<std::array<float, 3>*, 4> costs{&settings.rumorCostPerLevel, &settings.propagandaCostPerLevel,
                                               &settings.espionageCostPerLevel, &settings.sabotageCostPerLevel};
    std::array<float*, 4> away{&settings.rumorNotAtPlanetCostMult, &settings.propagandaNotAtPlanetCostMult,
                               &settings.espionageNotAtPlanetCostMult, &settings.sabotageNotAtPlanetCostMult};
    outcomes(0.0f, NotCaught); // nothing but the price
    for (int32_t operation = 0; operation < CovertOperation::Count; ++operation)
        for (const Case& c : cases)
        {
            // Only this operation has prices: reading another's settings costs nothing.
            for (size_t o = 0; o < costs.size(); ++o)
            {
                *costs[o] = {0.0f, 0.0f, 0.0f};
                *away[o] = 1.0f;
            }
            *costs[static_cast<size_t>(operation)] = {11.0f, 23.0f, 47.0f};
            *away[static_cast<size_t>(operation)] = 2.5f;
            // Filled up again for each row, since the dearest one takes 1948 and an operation that
            // cannot be paid would not be charged at all.
            korr->stats.set(CovenantStat::Money, 5000);
            // The null player in each call makes Korr act as a computer covenant, which pays from
            // its own stats. The rumour alone also needs a subject, here Thar, and a positive
            // flag.
            switch (operation)
            {
            case CovertOperation::Rumor:
                game->resolveRumor(hel, korr, nullptr, c.planning, false, Thar, c.atPlanet);
                break;
            case CovertOperation::Propaganda:
                game->resolvePropaganda(korr, nullptr, hel, c.planning, c.atPlanet);
                break;
            case CovertOperation::Espionage:
                game->resolveEspionage(korr, nullptr, hel, c.planning, c.atPlanet);
                break;
            default:
                game->resolveSabotage(korr, nullptr, hel, c.planning, c.atPlanet);
                break;
            }
            EXPECT_EQ(5000 - money(korr), c.cost) << "operation " << operation << " planning " << c.planning
                                                  << (c.atPlanet ? " at the planet" : " from afar");
        }

    // An influence rumour is always priced as at the planet.
    settings.rumorCostPerLevel = {11.0f, 23.0f, 47.0f};
    // The loop's last round left the rumour at 0 and 1, so its settings are filled in once more.
    // If the 2.5 counted here, the cost would be 1948 and not 481.
    settings.rumorNotAtPlanetCostMult = 2.5f;
    korr->stats.set(CovenantStat::Money, 5000);
    game->influenceRumor(korr, vell, RumorPlanning::WellCrafted);
    EXPECT_EQ(5000 - money(korr), 481);
}

TEST_F(InfluenceTest, WhoCannotPayDoesNothingAndAPlayerIsToldSo)
{
    settings.propagandaCostPerLevel = {11.0f, 23.0f, 47.0f};
    outcomes(0.0f, Complete); // a caught failure, had it been paid
    // One less than the 77 a quick operation costs against level 3. Failure is certain and would
    // be caught, so an empty record from Vell shows that the operation stopped before it had an
    // outcome.
    korr->stats.set(CovenantStat::Money, 76);
    game->resolvePropaganda(korr, nullptr, hel, RumorPlanning::Quick, true);
    EXPECT_EQ(money(korr), 76);
    EXPECT_TRUE(vell->heard.empty());

    tolv->stats.set(CovenantStat::Money, 1000);
    ada->setStat(CharacterStat::Money, 76);
    game->resolvePropaganda(tolv, ada, hel, RumorPlanning::Quick, true);
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"msg 4 \"$$NotEnoughMoney$$\" 1 0 -1 -1"}));
    EXPECT_EQ(ada->getStat(CharacterStat::Money), 76);
    EXPECT_EQ(money(tolv), 1000) << "a player pays with its own money";
    EXPECT_TRUE(vell->heard.empty());

    ada->setStat(CharacterStat::Money, 100);
    game->resolvePropaganda(tolv, ada, hel, RumorPlanning::Quick, true);
    // The price is taken even though the operation then fails: 100 - 77 = 23.
    EXPECT_EQ(ada->getStat(CharacterStat::Money), 23);
    EXPECT_EQ(vell->heard, (std::vector<std::string>{"caught propaganda 3"}));
}

TEST_F(InfluenceTest, TheChanceIsThePlanningsTimesTheAwayFactorAndBothCovenantsSpyFactors)
{
    // A sure chance unless one factor is 0; a failure is a caught one.
    struct Case
    {
        bool atPlanet;
        float awayChance;
        float spySuccess;
        float spyResistance;
        bool succeeds;
    };
    const Case cases[] = {
        {true, 0.0f, 1.0f, 1.0f, true},  // the away factor is for operations from afar only
        {false, 0.0f, 1.0f, 1.0f, false},
        {false, 1.0f, 1.0f, 1.0f, true},
        {true, 1.0f, 0.0f, 1.0f, false}, // the acting covenant's SpySuccessChance
        {true, 1.0f, 1.0f, 0.0f, false}, // the victim's SpyResistance
    };
    outcomes(1.0f, Complete);
    for (const Case& c : cases)
    {
        settings.rumorNotAtPlanetChanceMult = c.awayChance;
        korr->factors = {{CovenantMultiplier::SpySuccessChance, c.spySuccess}};
        vell->factors = {{CovenantMultiplier::SpyResistance, c.spyResistance}};
        vell->heard.clear();
        game->resolveRumor(hel, korr, nullptr, RumorPlanning::Planned, false, Thar, c.atPlanet);
        // A success sways Vell against Thar by its definition's 5; a failure is caught.
        EXPECT_EQ(vell->heard, (std::vector<std::string>{c.succeeds ? "relation 2 5 0 7" : "caught rumour 0 0"}))
            << c.atPlanet << " " << c.awayChance << " " << c.spySuccess << " " << c.spyResistance;
    }
}

TEST_F(InfluenceTest, OnlyAnOperationFromAfarIsHeldToTheRange)
{
    settings.sabotageTime = {4.0f, 8.0f, 16.0f};
    settings.maxSabotageDistance = 30.0f; // Hel is 40 away
    // From afar the target is given as a covenant, Vell; at the planet that index is -1 and the
    // player's actionTarget is used. 40 units are more than 30, so nothing is scheduled.
    game->startCovertOperation(*ada, CovertOperation::Sabotage, RumorPlanning::Planned, false, Vell, false, -1);
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"msg 4 \"$$TooFarSabotage~<Vell@@>~$$\" 1 0 -1 -1"}));
    EXPECT_EQ(game->countDelayedEvents(), 0);

    // At the planet the distance is not asked.
    ada->actionTarget = hel;
    // The limit is still 30 with Hel 40 away, so this start would be refused if the distance were
    // checked. Planned takes the second time, 8 s, which the timer line shows.
    game->startCovertOperation(*ada, CovertOperation::Sabotage, RumorPlanning::Planned, true, -1, false, -1);
    EXPECT_EQ(game->countDelayedEvents(), 1);
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"timer " + std::to_string(ada->entityNumber) + " 8.000000 13"}));

    // 45 covers the 40 units, so a start from afar now goes through, with the third time of 16 s.
    settings.maxSabotageDistance = 45.0f;
    ada->actionTarget = nullptr;
    game->startCovertOperation(*ada, CovertOperation::Sabotage, RumorPlanning::WellCrafted, false, Vell, false, -1);
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"timer " + std::to_string(ada->entityNumber) + " 16.000000 13"}));
}

TEST_F(InfluenceTest, ANewOperationEndsTheOneUnderWayButARumourRuns)
{
    settings.sabotageTime = {4.0f, 8.0f, 16.0f};
    settings.propagandaTime = {4.0f, 8.0f, 16.0f};
    settings.rumorTime = {4.0f, 8.0f, 16.0f};
    ada->actionTarget = hel;
    // Finds a pending event of this operation for Ada; a cancelled one is not found, even while
    // still listed.
    const auto pending = [&](int32_t operation) {
        return game->findDelayedEvent(Sentient::covertEvent(operation), ada) != nullptr;
    };
    game->startCovertOperation(*ada, CovertOperation::Sabotage, RumorPlanning::Planned, true, -1, false, -1);
    game->startCovertOperation(*ada, CovertOperation::Propaganda, RumorPlanning::Planned, true, -1, false, -1);
    // A pass of 0 s drops the cancelled event without bringing the 8 s of the other nearer, so the
    // count shows live events only.
    game->updateDelayedEvents(0.0f);
    EXPECT_EQ(game->countDelayedEvents(), 1);
    EXPECT_FALSE(pending(CovertOperation::Sabotage));
    EXPECT_TRUE(pending(CovertOperation::Propaganda));

    game->startCovertOperation(*ada, CovertOperation::Rumor, RumorPlanning::Planned, true, -1, false, Thar);
    game->startCovertOperation(*ada, CovertOperation::Sabotage, RumorPlanning::Planned, true, -1, false, -1);
    game->updateDelayedEvents(0.0f);
    EXPECT_EQ(game->countDelayedEvents(), 2);
    EXPECT_FALSE(pending(CovertOperation::Propaganda));
    EXPECT_TRUE(pending(CovertOperation::Rumor));
    EXPECT_TRUE(pending(CovertOperation::Sabotage));
}

TEST_F(InfluenceTest, AnInfluenceRumourMovesHalfTheAverageButNeverMoreThanTheTargetHas)
{
    // Korr 300, Thar and Tolv 0, Vell as the row says; half the integer average, rounded up.
    settings.rumorMinPercentChange = 0.5f;
    // Equal bounds fix the share at one half, so each row can be worked out without the random
    // draw.
    settings.rumorMaxPercentChange = 0.5f;
    settings.maxInfluence = 130;
    struct Case
    {
        const char* what;
        float chance;
        std::array<float, 5> weights;
        int32_t vellBefore;
        int32_t vellAfter;
        const char* line; // "" for none
        bool caught;
    };
    // A loss is reported as it was applied, 20 in the capped row. A gain is reported before the
    // cap: the unknown backfire names 50, yet Vell goes from 100 to 130 and gains only 30. A
    // partial failure moves as much as a success, but is caught.
    const Case cases[] = {
        // (300 + 20) / 4 = 80, half 40, but Vell has only 20.
        {"success, capped", 1.0f, Complete, 20, 0, "msg 3 \"$$RumorSuccess~<Vell@@20@@Korr@@>~$$\" 1 0 0 -1", false},
        // (300 + 100) / 4 = 100, half 50.
        {"success", 1.0f, Complete, 100, 50, "msg 3 \"$$RumorSuccess~<Vell@@50@@Korr@@>~$$\" 1 0 0 -1", false},
        {"partial", 0.0f, {1, 0, 0, 0, 0}, 100, 50, "msg 3 \"$$RumorPartialFailure~<Vell@@50@@Korr@@>~$$\" 1 0 0 -1",
         true},
        {"not caught", 0.0f, NotCaught, 100, 100, "", false},
        {"complete", 0.0f, Complete, 100, 100, "msg 3 \"$$RumorCompleteFailure~<Vell@@0@@Korr@@>~$$\" 1 0 0 -1", true},
        // A gain keeps Vell's influence at MaxInfluence 130.
        {"unknown backfire", 0.0f, {0, 0, 0, 1, 0}, 100, 130,
         "msg 3 \"$$RumorUnknownBackfire~<Vell@@50@@Korr@@>~$$\" 1 0 0 -1", false},
        // (300 + 60) / 4 = 90, half 45.
        {"complete backfire", 0.0f, {0, 0, 0, 0, 1}, 60, 105,
         "msg 3 \"$$RumorCompleteBackfire~<Vell@@45@@Korr@@>~$$\" 1 0 0 -1", true},
    };
    for (const Case& c : cases)
    {
        outcomes(c.chance, c.weights);
        // Both tallies start afresh for each row, or the transfers of the row before would change
        // the average. The cap of 1000 passed here lets Korr's 300 stand, above the maxInfluence
        // of 130.
        korr->influence = InfluenceTally();
        korr->influence.addCapped(InfluenceTally::Adventure, 300, 1000);
        vell->influence = InfluenceTally();
        vell->influence.addCapped(InfluenceTally::World, c.vellBefore, 1000);
        vell->heard.clear();
        takeLines();
        game->influenceRumor(korr, vell, RumorPlanning::Quick);
        EXPECT_EQ(vell->getInfluence(), c.vellAfter) << c.what;
        EXPECT_EQ(vell->influence.amount(InfluenceTally::World), c.vellBefore) << c.what << ": only transfers move";
        EXPECT_EQ(takeLines(), *c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{}) << c.what;
        EXPECT_EQ(vell->heard, c.caught ? std::vector<std::string>{"caught rumour 0 0"} : std::vector<std::string>{})
            << c.what;
    }

    // Ada's own side hears its rumour as a personal line.
    outcomes(1.0f, Complete);
    vell->influence = InfluenceTally();
    vell->influence.addCapped(InfluenceTally::World, 100, 1000);
    game->influenceRumor(tolv, vell, RumorPlanning::Quick);
    const std::vector<std::string> lines = takeLines();
    ASSERT_EQ(lines.size(), 1u);
    // Compared up to the amount only, which this case leaves open; the 2 in place of 3 is what
    // sets the line of Ada's own side apart.
    EXPECT_EQ(lines[0].rfind("msg 2 \"$$RumorSuccess~<Vell@@", 0), 0u) << lines[0];
}

TEST_F(InfluenceTest, TheInfluenceARumourMovesIsDrawnBetweenTheSettingsShares)
{
    // Average (300 + 100) / 4 = 100; the share is drawn from the second draw (after the chance).
    settings.rumorMinPercentChange = 0.1f;
    settings.rumorMaxPercentChange = 0.3f;
    outcomes(1.0f, Complete);
    korr->influence.addCapped(InfluenceTally::Adventure, 300, 1000);
    vell->influence.addCapped(InfluenceTally::World, 100, 1000);
    // Both generators get the same state, so replay gives the draws the game is about to make: the
    // first, for the chance, is thrown away and the second is the share. A further draw in the
    // game before the share would break this.
    random.setState(0, 1234u);
    RandomSystem replay(0);
    replay.setState(0, 1234u);
    replay.nextFloat();
    const float share = 0.1f + replay.nextFloat() * (0.3f - 0.1f);
    // Worked out in double since the result is rounded up: a share of 0.1f times 100 is slightly
    // above 10 and gives 11, whereas a float product would be exactly 10. The amount stays far
    // below Vell's 100, so the cap plays no part.
    const int32_t amount = static_cast<int32_t>(std::ceil(100.0 * double(share)));
    game->influenceRumor(korr, vell, RumorPlanning::Quick);
    EXPECT_GE(amount, 10);
    EXPECT_LE(amount, 30);
    EXPECT_EQ(vell->getInfluence(), 100 - amount);
}

TEST_F(InfluenceTest, PropagandaStirsAnUnrestThatIsThereInsteadOfStartingASecond)
{
    outcomes(1.0f, Complete);
    korr->stats.set(CovenantStat::Money, 100);
    QuestDefinition unrest;
    unrest.escalateOtherQuestTypeIndex = 1;
    auto* stirred = new Quest();
    stirred->definition = &unrest;
    stirred->level = 1;
    // This ties the unrest to Hel, the planet the propaganda is aimed at. The message to Ada is
    // the same whether an unrest is stirred or a new one starts, so the size of the quest list has
    // to tell the two apart.
    stirred->primaryEntity = hel;
    game->addQuest(stirred, nullptr);
    const int32_t before = game->getQuestListSize();

    game->resolvePropaganda(korr, nullptr, hel, RumorPlanning::Quick, true);
    EXPECT_EQ(game->getQuestListSize(), before) << "the unrest on Hel escalates";
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"msg 3 \"$$PropagandaSuccess~<Hel@@Korr@@>~$$\" 1 3 0 1"}));

    // A failed unrest stirs nothing: a new one starts.
    stirred->failed = true;
    game->resolvePropaganda(korr, nullptr, hel, RumorPlanning::Quick, true);
    // The failed quest stays in the list, so the new one makes before + 1.
    EXPECT_EQ(game->getQuestListSize(), before + 1);
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"msg 3 \"$$PropagandaSuccess~<Hel@@Korr@@>~$$\" 1 3 0 1"}));
}
