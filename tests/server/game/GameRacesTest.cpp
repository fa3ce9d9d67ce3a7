// Races changing through the Game: a race split by its rebels, a new race and a sub-race taking a
// destroyed covenant's slot, a planet falling to its killer's race or defecting, ships following a
// new leader, an overthrow, and covenant news with what holds it back. Korr (rebels KorrRebels,
// sub-race KorrHill) and Vex are computer covenants, a third slot lies destroyed for new races,
// and the player's covenant has met Korr and Vex. Money is the covenants' Money stat.
#include "definitions/MonsterType.h"
#include "definitions/PlanetType.h"
#include "definitions/QuestDefinition.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"
#include "tests/server/objects/EntityFixture.h"
#include "world/WorldServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace testing_support;

namespace
{
const char* const gameRacesDefinitions = R"(
Korr
{
	Type		Covenant
	Name		Korr
	RebelsVersion	KorrRebels
}
KorrRebels
{
	Type		Covenant
	Name		Rebels
	StartingRelation	35
	RelationForAlliance	60
}
KorrHill
{
	Base		Korr
	Name		Hillfolk
}
Vex
{
	Type		Covenant
	Name		Vex
}
RaceShadowSubraceZombie
{
	Type			Covenant
	Name			Zombies
	CanRecruitMonsters	1
}
InCivilWar
{
	Type			StatusEffect
	InCivilWar		1
	Forever			1
}
EnhancementNewUndead
{
	Type			MonsterEnhancement
	EffectType		OnlyOneExact
	Forever			1
}
PlanetRocky
{
	Type			PlanetType
	Name			Rocky
	MaxPopulationMult	2
}
)";

// A planet, or a monster, bearing the status effects the test names.
class RaceActor : public Actor
{
public:
    void bear(const std::set<std::string>& names)
    {
        for (const std::string& name : names)
            addStatusEffectByName(name, this, 1, 0);
    }
};

class RacesTest : public EntityFixture
{
protected:
    RacesTest()
    {
        define(gameRacesDefinitions);
        settings.buildCovenantDefinitionRegistry();
        settings.useCrystalsAsGold = true;
        settings.maxMoney = 1000000;
        settings.subraceStartingGoldMult = 0.25f;
        rocky.initFromDatabase(entry("PlanetRocky"));
        planetKind.planetType = &rocky;
        planetKind.planetSize = 3;

        korr = addComputer("Korr");
        vex = addComputer("Vex");
        spare = addComputer("Vex");
        spare->eliminated = true;
        spare->extra = true;
        own = new PlayerCovenant();
        game->addCovenant(own);
        player = connectPlayer("Ada", 0, 10.0f, 10.0f);
        player->covenantIndex = own->covenantIndex;
        meet(korr, vex, CovenantTreaty::Peace);
        meet(korr, own, CovenantTreaty::Peace);
        meet(vex, own, CovenantTreaty::Peace);
        korr->level = 7;
        korr->stats.set(CovenantStat::Money, 1000);
    }

    ActorCovenant* addComputer(const char* definition)
    {
        auto* covenant = new ActorCovenant();
        covenant->setDefinitionByName(definition);
        game->addCovenant(covenant);
        return covenant;
    }
    static void meet(Covenant* a, Covenant* b, int32_t treaty)
    {
        a->setTreaty(b->covenantIndex, treaty);
        b->setTreaty(a->covenantIndex, treaty);
    }
    // A planet of the covenant, alone on its level so that no home search finds another.
    RaceActor* planet(Covenant* owner, int32_t zone, std::set<std::string> effects = {})
    {
        auto* made = spawn<RaceActor>(zone, 20.0f, 20.0f);
        made->monsterType = &planetKind;
        made->bear(effects);
        made->covenantIndex = owner ? owner->covenantIndex : -1;
        return made;
    }
    // A quest of the game's list whose definition the test fills.
    Quest* quest(QuestDefinition& definition, Entity* primary = nullptr)
    {
        auto* made = new Quest();
        made->definition = &definition;
        made->primaryEntity = primary;
        game->addQuest(made, nullptr);
        return made;
    }
    std::vector<std::string> takeLines()
    {
        std::vector<std::string> lines = linesOf(player);
        if (ServerClient* client = server.findClientOfPlayer(player))
            client->commands.clear();
        return lines;
    }
    static int count(const std::vector<std::string>& lines, const std::string& part)
    {
        int found = 0;
        for (const std::string& line : lines)
            found += line.find(part) != std::string::npos ? 1 : 0;
        return found;
    }

    PlanetType rocky;
    MonsterType planetKind;
    ActorCovenant* korr = nullptr;
    ActorCovenant* vex = nullptr;
    ActorCovenant* spare = nullptr;
    PlayerCovenant* own = nullptr;
    Player* player = nullptr;
};

TEST_F(RacesTest, ARaceSplitsIntoItsRebelsOnItsCivilWarPlanets)
{
    RaceActor* calm = planet(korr, 0);
    RaceActor* burning = planet(korr, 1, {"InCivilWar"});
    planet(korr, 2);
    RaceActor* rioting = planet(korr, 3, {"InCivilWar"});
    QuestDefinition splitting;
    splitting.covenantSplitChance = 0.5f;
    QuestDefinition unrelated;
    const int32_t splitQuest = quest(splitting)->questId;
    Quest* other = quest(unrelated);
    takeLines();

    // The split planet is one of the two in civil war, drawn uniformly; the other follows on a
    // draw below 0.75.
    RandomSystem replay = random;
    RaceActor* const civil[] = {burning, rioting};
    const int32_t pick = replay.randomInt(2, 0);
    replay.nextFloat(0); // the rebels' difficulty modifier, drawn at their set-up
    replay.nextFloat(0); // the split planet's starting population, rounded randomly
    const bool otherFollows = replay.nextFloat(0) < 0.75f;
    if (otherFollows)
        replay.nextFloat(0); // the follower's starting population
    RaceActor* split = civil[pick];
    RaceActor* second = civil[1 - pick];
    spare->stats.set(CovenantStat::Money, 600); // left by the destroyed covenant: not the rebels'

    ASSERT_TRUE(game->splitRace(korr));
    EXPECT_EQ(random.getState(0), replay.getState(0)) << "three draws of stream 0 and one per planet taken";
    Covenant* rebels = game->getCovenant(spare->covenantIndex);
    EXPECT_EQ(rebels->getDefinitionName(), "Rebels") << "the destroyed slot takes the rebels";
    EXPECT_FALSE(rebels->eliminated);
    EXPECT_EQ(rebels->getLevel(), 7) << "the parent's level";
    EXPECT_EQ(split->covenantIndex, rebels->covenantIndex);
    EXPECT_EQ(second->covenantIndex, otherFollows ? rebels->covenantIndex : korr->covenantIndex);
    EXPECT_EQ(calm->covenantIndex, korr->covenantIndex) << "a planet at peace stays";
    // One planet of four is a quarter of the money, two are half, rounded up.
    const int32_t share = otherFollows ? 500 : 250;
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), 1000 - share);
    EXPECT_EQ(rebels->stats.get(CovenantStat::Money), share);
    // The rebels know whom the parent knew.
    EXPECT_EQ(rebels->getTreaty(vex->covenantIndex), CovenantTreaty::Peace);
    EXPECT_EQ(vex->getTreaty(rebels->covenantIndex), CovenantTreaty::Peace);
    EXPECT_EQ(rebels->getTreaty(own->covenantIndex), CovenantTreaty::Peace);
    EXPECT_FALSE(korr->eliminated);

    const std::vector<std::string> lines = takeLines();
    EXPECT_EQ(count(lines, "msg 3 \"$$RaceSplitInto2"), 1);
    EXPECT_EQ(game->getQuest(splitQuest), nullptr) << "a quest about a split ends";
    EXPECT_FALSE(other->failed);

    // Once the rebels exist, and for a race without rebels, nothing happens.
    const int32_t money = korr->stats.get(CovenantStat::Money);
    EXPECT_FALSE(game->splitRace(korr));
    EXPECT_FALSE(game->splitRace(vex));
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), money);
    EXPECT_EQ(calm->covenantIndex, korr->covenantIndex);
}

TEST_F(RacesTest, ASplitThatTakesTheLastPlanetDestroysTheRaceSilently)
{
    RaceActor* only = planet(korr, 1);
    korr->opinionOf(vex->covenantIndex)->grievance = 10.0f;
    QuestDefinition splitting;
    splitting.covenantSplitChance = 0.5f;
    const int32_t splitQuest = quest(splitting)->questId;
    takeLines();

    ASSERT_TRUE(game->splitRace(korr));
    EXPECT_EQ(only->covenantIndex, spare->covenantIndex);
    EXPECT_TRUE(korr->eliminated);
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), 0) << "one planet of one takes all";
    EXPECT_FLOAT_EQ(korr->getGrievance(spare), 1.1f * 10.0f + 1.0f) << "the rebels are its main enemy";
    EXPECT_EQ(count(takeLines(), "RaceSplitInto2"), 0);
    EXPECT_EQ(game->getQuest(splitQuest), nullptr) << "the quests still end";
}

TEST_F(RacesTest, ANewRaceTakesADestroyedSlotAndTheParentsGold)
{
    RaceActor* settled = planet(nullptr, 2);
    spare->stats.set(CovenantStat::Money, 600); // left by the destroyed covenant: not the new race's
    takeLines();
    Covenant* made = game->spawnNewRace(settled, "KorrHill", 5.0f, korr);
    ASSERT_EQ(made, spare);
    EXPECT_EQ(made->getDefinitionName(), "Hillfolk");
    EXPECT_FALSE(made->eliminated);
    EXPECT_EQ(made->getLevel(), 7);
    EXPECT_EQ(settled->covenantIndex, made->covenantIndex) << "it colonises the planet";
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), 750) << "a quarter of 1000";
    EXPECT_EQ(made->stats.get(CovenantStat::Money), 250);
    EXPECT_FLOAT_EQ(made->getRelation(own->covenantIndex), 50.0f)
        << "fresh 50: the boost toward a player covenant it has not met is dropped";
    EXPECT_EQ(made->getTreaty(vex->covenantIndex), CovenantTreaty::Unknown) << "it has met nobody";
    EXPECT_EQ(count(takeLines(), "msg 3 \"$$NewRaceX"), 1);

    // A race in play, or no destroyed slot left: nothing.
    RaceActor* another = planet(nullptr, 3);
    EXPECT_EQ(game->spawnNewRace(another, "Vex", 5.0f, korr), nullptr);
    EXPECT_EQ(game->spawnNewRace(another, "KorrRebels", 5.0f, korr), nullptr) << "no slot";
    EXPECT_EQ(game->spawnNewRace(another, "Nobody", 5.0f, korr), nullptr);
    EXPECT_EQ(another->covenantIndex, -1);
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), 750);
}

// Money held by the leaders ("UseCrystalsAsGold" off): a parent without a leader gives a share of
// its own purse, one with a leader a share of the leader's money; the new race has no leader yet
// and keeps its share in its purse.
TEST_F(RacesTest, WithoutCrystalsAsGoldTheNewRaceKeepsItsShareInItsPurse)
{
    settings.useCrystalsAsGold = false;
    RaceActor* settled = planet(nullptr, 2);
    Covenant* made = game->spawnNewRace(settled, "KorrHill", 5.0f, korr);
    ASSERT_EQ(made, spare);
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), 750) << "a quarter of the purse";
    EXPECT_EQ(made->stats.get(CovenantStat::Money), 250);
    EXPECT_EQ(made->getLeader(), nullptr);

    // Once more, from a parent whose leader holds 400 and whose purse stays as it is.
    spare->eliminated = true;
    spare->stats.set(CovenantStat::Money, 0);
    auto* leader = spawn<RaceActor>(0, 40.0f, 40.0f);
    leader->setStat(CharacterStat::Money, 400);
    korr->members.push_back(std::make_unique<Recruit>());
    korr->members.back()->leader = true;
    korr->members.back()->actor = leader;
    ASSERT_EQ(korr->getLeader(), leader);
    made = game->spawnNewRace(planet(nullptr, 3), "KorrHill", 5.0f, korr);
    ASSERT_EQ(made, spare);
    EXPECT_EQ(leader->getStat(CharacterStat::Money), 300);
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), 750);
    EXPECT_EQ(made->stats.get(CovenantStat::Money), 100);
}

TEST_F(RacesTest, ASubraceJoiningARaceInPlayMovesOnlyThatPlanet)
{
    RaceActor* leaving = planet(korr, 1);
    RaceActor* staying = planet(korr, 2);
    QuestDefinition unrest;
    Quest* cause = quest(unrest, leaving);
    const int32_t causeId = cause->questId;
    takeLines();

    ASSERT_TRUE(game->splitSubrace(leaving, "Vex", cause, 1.0f, 0.0f));
    EXPECT_EQ(leaving->covenantIndex, vex->covenantIndex);
    EXPECT_EQ(staying->covenantIndex, korr->covenantIndex);
    EXPECT_TRUE(spare->eliminated) << "no new slot";
    EXPECT_EQ(game->getQuest(causeId), nullptr) << "the quest that caused it ends";
    const std::vector<std::string> lines = takeLines();
    ASSERT_EQ(count(lines, "msg 3 \"$$PlanetXLeftYForZ"), 1);
    EXPECT_EQ(count(lines, korr->getName()), 1);
    EXPECT_EQ(count(lines, vex->getName()), 1);

    // A race that is not of the owner's line never breaks away.
    EXPECT_FALSE(game->splitSubrace(staying, "RaceShadowSubraceZombie", nullptr, 1.0f, 0.0f));
    EXPECT_EQ(staying->covenantIndex, korr->covenantIndex);
}

TEST_F(RacesTest, ANewSubraceTakesTheQuestPlanetsOfItsName)
{
    RaceActor* origin = planet(korr, 0);
    RaceActor* first = planet(korr, 1);
    RaceActor* secondQuestPlanet = planet(korr, 2);
    RaceActor* kept = planet(korr, 3);
    QuestDefinition hill;
    hill.subraceSplitChance = 0.5f;
    hill.subraceName = "KorrHill";
    QuestDefinition otherRace = hill;
    otherRace.subraceName = "KorrValley";
    const int32_t causeId = quest(hill, origin)->questId;
    Quest* cause = game->getQuest(causeId);
    const int32_t firstId = quest(hill, first)->questId;
    const int32_t secondId = quest(hill, secondQuestPlanet)->questId;
    Quest* elsewhere = quest(otherRace, kept);
    takeLines();

    ASSERT_TRUE(game->splitSubrace(origin, "KorrHill", cause, 1.0f, 0.0f));
    Covenant* hillfolk = spare;
    EXPECT_EQ(hillfolk->getDefinitionName(), "Hillfolk");
    for (const RaceActor* moved : {origin, first, secondQuestPlanet})
        EXPECT_EQ(moved->covenantIndex, hillfolk->covenantIndex);
    EXPECT_EQ(kept->covenantIndex, korr->covenantIndex) << "a quest of another sub-race";
    EXPECT_FALSE(elsewhere->failed);
    EXPECT_EQ(game->getQuest(causeId), nullptr) << "the cause is a quest of the kind too";
    EXPECT_EQ(game->getQuest(firstId), nullptr);
    EXPECT_EQ(game->getQuest(secondId), nullptr);
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), 750);
    EXPECT_EQ(hillfolk->stats.get(CovenantStat::Money), 250);
    EXPECT_EQ(hillfolk->getTreaty(vex->covenantIndex), CovenantTreaty::Peace) << "it knows whom Korr knew";
    // Two further planets (the cause's planet moved first and is not counted again), without a
    // plural ending (no language adds one here).
    const std::vector<std::string> lines = takeLines();
    ASSERT_EQ(count(lines, "msg 3 \"$$SubraceSplit~<"), 1);
    EXPECT_EQ(count(lines, "@@2@@@@>"), 1);
}

TEST_F(RacesTest, APlanetKilledByTheUndeadFallsToTheZombiesWhoKeepTheKiller)
{
    RaceActor* victim = planet(korr, 1);
    planet(korr, 2);
    auto* killer = spawn<RaceActor>(1, 30.0f, 20.0f);
    killer->bear({"EnhancementNewUndead"});
    takeLines();

    game->givePlanetToKillerRace(victim, korr, killer);
    Covenant* zombies = spare;
    EXPECT_EQ(zombies->getDefinitionName(), "Zombies") << "the first destroyed slot";
    EXPECT_EQ(victim->covenantIndex, zombies->covenantIndex);
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), 500) << "half: one planet of two";
    EXPECT_EQ(zombies->stats.get(CovenantStat::Money), 500);
    EXPECT_EQ(korr->getTreaty(zombies->covenantIndex), CovenantTreaty::War);
    EXPECT_EQ(zombies->getTreaty(korr->covenantIndex), CovenantTreaty::War);
    EXPECT_EQ(victim->getFirstFollower(), killer) << "the zombies recruit monsters";
    EXPECT_EQ(killer->covenantIndex, zombies->covenantIndex);
    EXPECT_EQ(count(takeLines(), "msg 3 \"$$PlanetXTakenFromYToZ"), 1);
    EXPECT_FALSE(korr->eliminated);
}

TEST_F(RacesTest, AKillerSentToEveryoneIsNoPlanetGuard)
{
    RaceActor* victim = planet(korr, 1);
    auto* killer = spawn<RaceActor>(1, 30.0f, 20.0f);
    killer->bear({"EnhancementNewUndead"});
    killer->alwaysReadyToSend = true;
    game->givePlanetToKillerRace(victim, korr, killer);
    EXPECT_EQ(victim->covenantIndex, spare->covenantIndex);
    EXPECT_EQ(victim->getFirstFollower(), nullptr);
    EXPECT_EQ(killer->covenantIndex, -1);
    EXPECT_TRUE(korr->eliminated) << "its last planet";
}

TEST_F(RacesTest, ADefectingPlanetGoesToAnotherComputerCovenant)
{
    // With Korr gone, Vex is the only covenant the defection can draw.
    korr->eliminated = true;
    RaceActor* defecting = planet(own, 1);
    RaceActor* loyal = planet(own, 2);
    QuestDefinition leaving;
    leaving.planetLeavesCovenantChance = 0.3f;
    const int32_t leavingId = quest(leaving)->questId;
    own->setRegard(vex->covenantIndex, 4.0f);
    takeLines();

    game->defectPlanet(defecting);
    EXPECT_EQ(defecting->covenantIndex, vex->covenantIndex);
    EXPECT_EQ(loyal->covenantIndex, own->covenantIndex);
    EXPECT_FALSE(own->eliminated);
    EXPECT_FLOAT_EQ(own->getRegard(vex->covenantIndex), 1.1f * 4.0f + 1.0f);
    EXPECT_EQ(count(takeLines(), "msg 3 \"$$PlanetXLeftYForZ"), 1);
    EXPECT_EQ(game->getQuest(leavingId), nullptr);

    // A planet of the only computer covenant has nowhere to go.
    game->defectPlanet(defecting);
    EXPECT_EQ(defecting->covenantIndex, vex->covenantIndex);
}

TEST_F(RacesTest, OnlyShipsFollowTheNewLeaderHome)
{
    auto* oldLeader = spawn<TestEntity>(0, 10.0f, 10.0f);
    auto* newLeader = spawn<TestEntity>(2, 40.0f, 30.0f);
    auto* shipA = spawn<TestEntity>(0, 12.0f, 10.0f);
    auto* shipB = spawn<TestEntity>(0, 14.0f, 10.0f);
    auto* guard = spawn<TestEntity>(0, 16.0f, 10.0f);
    shipA->shipKind = 3;
    shipB->shipKind = 3;
    for (TestEntity* follower : {shipA, shipB, guard})
        Sentient::addFollower(-1, follower, oldLeader);

    game->transferShips(newLeader, oldLeader);
    std::vector<Sentient*> followers;
    newLeader->getFollowers(followers);
    EXPECT_EQ(followers, (std::vector<Sentient*>{shipA, shipB}));
    oldLeader->getFollowers(followers);
    EXPECT_EQ(followers, (std::vector<Sentient*>{guard}));
    for (TestEntity* ship : {shipA, shipB})
    {
        EXPECT_TRUE(ship->hasHome());
        EXPECT_EQ(ship->home.zone, 2);
        EXPECT_FLOAT_EQ(ship->home.x, 40.0f);
        EXPECT_FLOAT_EQ(ship->home.y, 30.0f);
    }
    EXPECT_FALSE(guard->hasHome());
}

TEST_F(RacesTest, AnOverthrownRaceDropsItsPactsAndVisitsOnePlacePastTheLast)
{
    meet(korr, vex, CovenantTreaty::Alliance);
    korr->setRelation(vex->covenantIndex, 90.0f);
    QuestDefinition splitting;
    splitting.covenantSplitChance = 0.5f;
    const int32_t splitQuest = quest(splitting)->questId;
    ASSERT_LE(korr->getRelationCount(), game->getCovenantCount());
    takeLines();

    game->overthrowCovenant(korr);
    EXPECT_EQ(korr->getDefinitionName(), "Rebels") << "in its own slot";
    EXPECT_TRUE(spare->eliminated);
    EXPECT_EQ(korr->getTreaty(vex->covenantIndex), CovenantTreaty::Peace);
    EXPECT_EQ(vex->getTreaty(korr->covenantIndex), CovenantTreaty::Peace);
    EXPECT_FLOAT_EQ(korr->getRelation(vex->covenantIndex), 35.0f)
        << "the new definition's start, below what the broken alliance leaves (60 - 1)";
    // The walk takes in the place one past the last covenant, and no further.
    EXPECT_EQ(korr->getRelationCount(), game->getCovenantCount() + 1);
    EXPECT_EQ(count(takeLines(), "msg 3 \"$$RaceOverthrow"), 1);
    EXPECT_EQ(game->getQuest(splitQuest), nullptr);

    game->overthrowCovenant(vex); // no rebels of its own
    EXPECT_EQ(vex->getDefinitionName(), "Vex");
}

TEST_F(RacesTest, NewsReachesOnlyPlayersWhoKnowACovenantAndNeverOnlyChat)
{
    takeLines();
    game->announceCovenantNews(korr, nullptr, nullptr, "$$Known$$", 4);
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"msg 3 \"$$Known$$\" 1 4 " + std::to_string(korr->covenantIndex) +
                                                     " -1"}));
    spare->eliminated = false;
    game->announceCovenantNews(spare, nullptr, nullptr, "$$Unknown$$", 0);
    EXPECT_TRUE(takeLines().empty()) << "never met";
    game->announceCovenantNews(spare, vex, nullptr, "$$EitherKnown$$", 0);
    EXPECT_EQ(takeLines().size(), 1u) << "one known covenant is enough";

    // A first contact makes the spare slot known both ways, and the player's covenant is told.
    game->makeFirstContact(spare, own);
    EXPECT_EQ(spare->getTreaty(own->covenantIndex), CovenantTreaty::Peace);
    EXPECT_EQ(own->getTreaty(spare->covenantIndex), CovenantTreaty::Peace);
    EXPECT_EQ(count(takeLines(), "DiscoveredRaceA"), 1);
    game->announceCovenantNews(spare, nullptr, nullptr, "$$NowKnown$$", 0);
    EXPECT_EQ(takeLines().size(), 1u);

    settings.sendOnlyChatMessages = true;
    game->announceCovenantNews(korr, vex, nullptr, "$$Known$$", 0);
    spare->eliminated = true;
    planet(korr, 1);
    planet(korr, 2);
    EXPECT_TRUE(game->splitRace(korr)) << "the split itself happens";
    EXPECT_TRUE(takeLines().empty());
}
}

// A point of the sector map lies in no level: the nearest star system with a free planet that
// suits the covenant gives it, nearer systems without one are passed over.
TEST_F(RacesTest, ASectorMapPointTakesAPlanetOfTheNearestSystemThatHasOne)
{
    struct Galaxy : WorldServices
    {
        int32_t getLevelCount() const override { return 4; }
        float getGalaxyWidth() const override { return 600.0f; }
        void listSystemsNearestFirst(float, float, std::vector<int32_t>& levels) const override { levels = {2, 0, 3, 1}; }
    } galaxy;
    RaceActor* farther = planet(nullptr, 1);
    RaceActor* nearer = planet(nullptr, 3);
    WorldServices* kept = g_worldServices;
    g_worldServices = &galaxy;
    WorldPosition point;
    point.x = 100.0f;
    point.y = 100.0f;
    EXPECT_EQ(game->findBestFreePlanet(point, korr), nearer) << "systems 2 and 0 have no planet";
    nearer->covenantIndex = vex->covenantIndex;
    EXPECT_EQ(game->findBestFreePlanet(point, korr), farther) << "an owned planet is not free";
    farther->covenantIndex = vex->covenantIndex;
    EXPECT_EQ(game->findBestFreePlanet(point, korr), nullptr);
    g_worldServices = kept;
}
