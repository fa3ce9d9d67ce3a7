// Where a new player starts, discovered planets and technologies, a great monster's attack on a
// planet, a covenant solving a needed item, and the questions about the quests: which quest states
// count, the quests that fail with a lost item or starbase, and enemies in sight behind a wall.
#include "core/PeerText.h"
#include "core/RandomSystem.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/GameSettingsTexts.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/objects/Gate.h"
#include "server/objects/Item.h"
#include "server/quests/Quest.h"
#include "tests/server/game/RulesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace testing_support;

namespace
{
// The smallest actor that answers yes to isPlanet. The rest comes from Actor, so a test sets the
// name and the covenant index by hand.
class GamePlanetQueriesPlanet : public Actor
{
public:
    bool isPlanet() const override { return true; }
};

// A station; its owner is its leader.
class Station : public Actor
{
public:
    // The answer comes from a plain field, so a test can ask about the same station twice, first
    // as no starbase and then as one, with its leader and the quests unchanged.
    bool isStarbase() const override { return starbase; }
    bool starbase = true;
};

// A computer covenant whose knowledge the test sets.
class KnowingCovenant : public ActorCovenant
{
public:
    // At most one planet is known. While known is null, no real planet matches and the covenant
    // counts as ignorant of each one it is asked about.
    bool knowsPlanet(const Entity* planet) const override { return planet == known; }
    // The check on technology comes first because wanted starts as null: without it a covenant
    // with no wish would answer yes to a null technology.
    bool wantsTechItem(const DatabaseEntry* technology) const override { return technology && technology == wanted; }
    // Every empty planet is worth settling, so knowledge of one is never stale.
    float ratePlanet(const Entity*, bool, const Entity*, bool) const override { return 1.0f; }
    // A survey is asked for at one of the covenant's own planets: each such pick is counted.
    Actor* getRandomPlanet(const Actor* excluded) const override
    {
        // The real pick is kept and only a non-null result is counted, so a covenant without
        // planets stays at 0 even when it is asked.
        Actor* giver = ActorCovenant::getRandomPlanet(excluded);
        asked += giver ? 1 : 0;
        return giver;
    }
    // Mutable because the count goes up inside getRandomPlanet, which is const.
    mutable int32_t asked = 0;
    const Entity* known = nullptr;
    const DatabaseEntry* wanted = nullptr;
};

class GatesPlayer : public Player
{
public:
    // Lets a test decide whether the last gate is known without placing gates in the world.
    bool hasActivatedAllGates() const override { return allGates; }
    bool allGates = false;
};

// Kept hidden, so that the quest needs no planet of a covenant the asker knows.
const char* const technologyQuest =
    "QuestTechnologyKnowledge\n{\n\tType Quest\n\tQuestType TechnologyKnowledge\n\tStayHidden 1\n}\n";
// Several entries come in pairs that differ in one flag, so a test can show that the flag alone
// decides: QuestNeed and QuestNeedForPlayers by CanCovenantSolve, QuestRaze and QuestRazeStation
// by StarbaseBuilding. QuestCarry and QuestKeep differ in whether breaking or moving the item
// fails them. LaserMk2 names Laser as its Base, which makes it the derived item of the lost item
// test.
const char* const gamePlanetQueriesEntries = "QuestPlanetKnowledge\n{\n\tType Quest\n\tQuestType PlanetKnowledge\n}\n"
                            "Laser\n{\n\tType Item\n\tName \"Laser\"\n\tItemLevel 4\n}\n"
                            "LaserMk2\n{\n\tType Item\n\tBase Laser\n\tName \"Laser Mk2\"\n}\n"
                            "Rations\n{\n\tType Item\n\tName \"Rations\"\n}\n"
                            "QuestNeed\n{\n\tType Quest\n\tQuestType NeededItem\n\tCanCovenantSolve 1\n}\n"
                            "QuestNeedForPlayers\n{\n\tType Quest\n\tQuestType NeededItem\n}\n"
                            "QuestGuard\n{\n\tType Quest\n\tQuestType GuardPlanet\n\tCanCovenantSolve 1\n}\n"
                            "QuestSettle\n{\n\tType Quest\n\tQuestType Colonize\n\tPickRandomCovenantPlanet 1\n}\n"
                            "QuestGates\n{\n\tType Quest\n\tQuestType ActivateAllGates\n}\n"
                            "QuestHunt\n{\n\tType Quest\n\tQuestType KillMonsters\n}\n"
                            "QuestHold\n{\n\tType Quest\n\tQuestType KillMonsters\n\tPreventsWin 1\n"
                            "\tPreventsWinMilitary 1\n\tLeadership 1\n}\n"
                            "QuestCarry\n{\n\tType Quest\n\tQuestType Delivery\n\tFailIfItemBreaks 1\n"
                            "\tDefaultItem Laser\n}\n"
                            "QuestKeep\n{\n\tType Quest\n\tQuestType Delivery\n\tFailIfItemMoves 1\n"
                            "\tDefaultItem Laser\n}\n"
                            "QuestRaze\n{\n\tType Quest\n\tQuestType DestroyPlanet\n\tStarbase 1\n"
                            "\tStarbaseBuilding 1\n}\n"
                            "QuestRazeStation\n{\n\tType Quest\n\tQuestType DestroyPlanet\n\tStarbase 1\n}\n";

// Loads the entries above and sets up one player, Ada, on level 1 in a player covenant. Further
// covenants, planets and quests are added by each test through the helpers.
class PlanetQueriesTest : public RulesFixture
{
protected:
    // With false the technology quest entry is left out of the loaded text. This has to be chosen
    // at construction, because the rules are loaded here.
    explicit PlanetQueriesTest(bool withTechnologyQuest = true)
    {
        fillSettingsEnumerations();
        loadRules("", std::string(gamePlanetQueriesEntries) + (withTechnologyQuest ? technologyQuest : ""));
        // Must follow loadRules, since the registry is built from the quest entries loaded there.
        settings.buildQuestDefinitionRegistry();
        // 2.5 has an exact float form, so the tests can compare the legend points with EXPECT_EQ.
        settings.legendChangePlanetDiscovered = 2.5f;
        own = new PlayerCovenant();
        game->addCovenant(own);
        player = connectPlayer("Ada", 1, 10.0f, 10.0f);
        // The index is read from the covenant after addCovenant, and it is what ties the player to
        // it. planetOf links planets the same way, so a covenant has to be added to the game
        // before it is given planets.
        player->covenantIndex = own->covenantIndex;
    }

    // The new covenant knows no planet, wants nothing and owns nothing. A test that needs it to
    // have a planet to ask at must also call planetOf for it.
    KnowingCovenant* addRace()
    {
        auto* race = new KnowingCovenant();
        game->addCovenant(race);
        return race;
    }
    // A null covenant gives the index -1, which is a planet without an owner. The planets of one
    // level share the position 20, 20, so tests tell them apart by pointer or by level.
    GamePlanetQueriesPlanet* planetOf(Covenant* covenant, int32_t zone = 1)
    {
        auto* planet = spawn<GamePlanetQueriesPlanet>(zone, 20.0f, 20.0f);
        planet->name = "Vesta";
        planet->covenantIndex = covenant ? covenant->covenantIndex : -1;
        return planet;
    }
    // A registered quest of the entry, about the entities.
    Quest* addQuest(const char* entryName, Entity* primary = nullptr, Entity* secondary = nullptr)
    {
        // addQuest hands the quest to the game, which may release it while a test still has the
        // pointer. A test that expects a release therefore saves questId first and asks getQuest
        // with it afterwards.
        auto* quest = new Quest();
        EXPECT_TRUE(quest->initialize(game->clock, 1, 5, entry(entryName), 0)) << entryName;
        quest->primaryEntity.assign(primary);
        quest->secondaryEntity.assign(secondary);
        game->addQuest(quest, nullptr);
        return quest;
    }
    static bool same(const WorldPosition& a, const WorldPosition& b)
    {
        // The floats are compared exactly, which works because the expected positions are copied
        // or are whole numbers that a float holds exactly.
        return a.zone == b.zone && a.x == b.x && a.y == b.y;
    }
    int32_t countQuests() const
    {
        int32_t count = 0;
        // Ids run from 0 to the list size, and the slot of a released quest gives null, so the
        // size alone would count too many.
        for (int32_t id = 0; id < game->getQuestListSize(); ++id)
            count += game->getQuest(id) ? 1 : 0;
        return count;
    }
    int32_t countLines(const std::string& part) const
    {
        // Lines sent earlier in the test are still among these, so the result is a running total.
        // Callers compare it with the sum so far, not with what the last call sent.
        const std::vector<std::string> lines = linesOf(player);
        return static_cast<int32_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }

    PlayerCovenant* own = nullptr;
    Player* player = nullptr;
};

// Each step adds one source of the start position and checks that it takes precedence over the
// ones before, or that it is passed over.
TEST_F(PlanetQueriesTest, TheStartPositionFallsFromAdventureToJumpGateToSettings)
{
    settings.startPosition = {3.0f, 4.0f};
    const WorldPosition fromSettings = settings.getStartPosition();
    EXPECT_TRUE(same(game->getStartPosition(), fromSettings)) << "no jump gate on the first level";

    auto* worldGate = spawn<Gate>(0, 30.0f, 250.0f);
    worldGate->gateType = GateType::World;
    EXPECT_TRUE(same(game->getStartPosition(), fromSettings)) << "a world gate is no jump gate";
    // The gate leaves the game before it is deleted, so the game keeps no pointer to freed memory.
    // It also leaves the jump gate as the only gate for the next check.
    game->removeEntity(worldGate);
    delete worldGate;

    auto* jumpGate = spawn<Gate>(0, 30.0f, 250.0f);
    jumpGate->gateType = GateType::JumpGate;
    // Up means a smaller y: the gate stands at y 250, and 250 - 200 = 50, with x unchanged at 30.
    EXPECT_TRUE(same(game->getStartPosition(), at(0, 30.0f, 50.0f))) << "200 up from the gate";

    AdventureParams adventure;
    adventure.adventureMode = true;
    game->startAdventure(adventure);
    KnowingCovenant* race = addRace();
    EXPECT_EQ(game->getStartPosition().zone, 0) << "a covenant without planets: the jump gate";
    // The home is on level 2 while the jump gate is on level 0, so the two answers cannot be
    // confused.
    GamePlanetQueriesPlanet* home = planetOf(race, 2);
    EXPECT_TRUE(same(game->getStartPosition(), home->position));
}

TEST_F(PlanetQueriesTest, ADiscoveredPlanetAsksTheCovenantsThatDoNotKnowItAndAddsLegend)
{
    KnowingCovenant* knowing = addRace();
    KnowingCovenant* ignorant = addRace();
    KnowingCovenant* gone = addRace();
    addRace(); // without planets: asks nobody
    GamePlanetQueriesPlanet* found = planetOf(nullptr, 2);
    planetOf(knowing);
    planetOf(ignorant);
    // The destroyed covenant gets a planet too. Otherwise it would stay at 0 for lack of one, and
    // the test would not show that elimination keeps it from asking.
    planetOf(gone);
    knowing->known = found;
    gone->eliminated = true;

    // With false as the second argument, or with a null planet, the call must change nothing: no
    // quest and no legend points.
    game->onPlanetDiscovered(found, false);
    game->onPlanetDiscovered(nullptr, true);
    EXPECT_EQ(countQuests(), 0);
    EXPECT_EQ(game->legendPoints, 0.0f);

    // The sum over the three covenants is 1 and the ignorant one has 1, so the knowing and the
    // destroyed covenant must both be at 0.
    game->onPlanetDiscovered(found, true);
    // (The survey quest itself needs a world to target; this one has none, so none is listed.)
    EXPECT_EQ(knowing->asked + ignorant->asked + gone->asked, 1);
    EXPECT_EQ(ignorant->asked, 1) << "only the covenant that neither knows it nor is destroyed";
    EXPECT_EQ(game->legendPoints, 2.5f);
}

// Goes through the refused inputs first (no player, no item, an item without an entry), then an
// accepted discovery, then one with messages limited to chat.
TEST_F(PlanetQueriesTest, ATechnologyIsAnnouncedAndAskedForOnlyWithItsQuestEntry)
{
    KnowingCovenant* wanting = addRace();
    KnowingCovenant* other = addRace();
    planetOf(wanting);
    planetOf(other);
    wanting->wanted = entry("Laser");
    Item laser;
    laser.setEntry(entry("Laser"));

    EXPECT_FALSE(game->onTechnologyDiscovered(nullptr, &laser));
    EXPECT_FALSE(game->onTechnologyDiscovered(player, nullptr));
    Item blank;
    EXPECT_FALSE(game->onTechnologyDiscovered(player, &blank)) << "an item without a definition";

    ASSERT_TRUE(game->onTechnologyDiscovered(player, &laser));
    // Both covenants have a planet, so the single quest shows that the wish decides and not the
    // ownership of a planet.
    EXPECT_EQ(countQuests(), 1) << "one covenant wants it";
    // The news carries the item's name and its level, here the ItemLevel 4 of the Laser entry.
    EXPECT_EQ(countLines("msg 3 \"$$DiscoveredXTechnology~<Laser@@4@@>~$$\" 1 0 -1 -1"), 1);

    settings.sendOnlyChatMessages = true;
    EXPECT_TRUE(game->onTechnologyDiscovered(player, &laser)) << "counted, though only chat goes out";
    // Still 1 from the first discovery: the second call returned true but added no line.
    EXPECT_EQ(countLines("DiscoveredXTechnology"), 1);
}

// A fixture of its own, because TEST_F builds the fixture without arguments and the entry has to
// be absent when the rules load.
class NoTechnologyQuestTest : public PlanetQueriesTest
{
protected:
    NoTechnologyQuestTest() : PlanetQueriesTest(false) {}
};

TEST_F(NoTechnologyQuestTest, WithoutTheQuestEntryATechnologyIsNeitherAskedForNorAnnounced)
{
    // The covenant has a planet and the same wish as in the test before, so only the absent quest
    // entry can explain that nothing happens.
    KnowingCovenant* wanting = addRace();
    planetOf(wanting);
    wanting->wanted = entry("Laser");
    Item laser;
    laser.setEntry(entry("Laser"));
    EXPECT_FALSE(game->onTechnologyDiscovered(player, &laser));
    EXPECT_EQ(countQuests(), 0);
    EXPECT_EQ(countLines("DiscoveredXTechnology"), 0);
}

TEST_F(PlanetQueriesTest, ACovenantTakesAHeldNeededItemOnlyByTheChance)
{
    KnowingCovenant* race = addRace();
    GamePlanetQueriesPlanet* planet = planetOf(race);
    auto* solver = spawn<Actor>(1, 30.0f, 30.0f);
    solver->covenantIndex = race->covenantIndex;
    // Only this first quest fits. The second may not be solved by covenants, the third is of
    // another type, and the fourth is about the solver instead of the planet. That leaves one
    // candidate, so the returned id is certain.
    Quest* needed = addQuest("QuestNeed", planet);
    addQuest("QuestNeedForPlayers", planet);
    addQuest("QuestGuard", planet);
    addQuest("QuestNeed", solver);

    const int32_t neededId = needed->questId;
    // The chance is 0 and the quest is solved all the same: while nobody holds it, the chance does
    // not decide.
    EXPECT_EQ(game->letCovenantSolveNeededItem(planet, solver, 0.0f), neededId) << "nobody holds it";
    EXPECT_EQ(game->getQuest(neededId), nullptr) << "solved by the covenant and released";
    needed = addQuest("QuestNeed", planet);
    ASSERT_TRUE(player->giveQuest(needed->questId));
    // Repeated because the outcome depends on a random draw. A chance of 0 has to fail on each
    // draw, not just on a lucky one.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(game->letCovenantSolveNeededItem(planet, solver, 0.0f), -1) << "held, chance 0";
    EXPECT_EQ(game->letCovenantSolveNeededItem(planet, solver, -1.0f), -1);
    // 1.01 lies above the range of the draws, so this call wins whatever is drawn.
    EXPECT_EQ(game->letCovenantSolveNeededItem(planet, solver, 1.01f), needed->questId) << "held, the draw wins";
    EXPECT_TRUE(needed->failed) << "held: it stays, failed for the players";
    // The quest before this one is still registered but failed, so it is no candidate and the new
    // one is again the only choice.
    needed = addQuest("QuestNeed", planet);
    ASSERT_TRUE(player->giveQuest(needed->questId));

    // With one candidate the pick's draw and the chance's draw follow each other.
    RandomSystem replay;
    // The copy starts from the state the game's generator has now, so its first draw matches the
    // one spent on the pick and its second the one compared with the chance. A second draw of 0.3
    // would give the quest's id for a chance of 0.5, and one of 0.7 would give -1. An added or
    // dropped draw in the game would break this match.
    replay.setState(0, random.getState(0));
    replay.nextFloat(0);
    const float draw = replay.nextFloat(0);
    EXPECT_EQ(game->letCovenantSolveNeededItem(planet, solver, 0.5f), draw < 0.5f ? needed->questId : -1);

    // Set by hand because the call above may have gone either way. From here the quest is failed
    // in both cases, and even a certain chance finds no candidate.
    needed->failed = true;
    EXPECT_EQ(game->letCovenantSolveNeededItem(planet, solver, 1.01f), -1);
}

TEST_F(PlanetQueriesTest, OnlyMonstersAboveVeryRareAttackingAKnownCovenantsPlanetAreNews)
{
    // The planet stands on level 1, so this is the name expected as the third argument of the
    // news.
    rules.levelNames[1] = "Orion";
    KnowingCovenant* race = addRace();
    // The treaty is set on both sides, so the two covenants know each other whichever of them is
    // asked.
    own->setTreaty(race->covenantIndex, CovenantTreaty::Peace);
    race->setTreaty(own->covenantIndex, CovenantTreaty::Peace);
    GamePlanetQueriesPlanet* planet = planetOf(race);
    MonsterType type;
    auto* monster = spawn<Actor>(1, 25.0f, 25.0f);
    monster->name = "Grendel";
    monster->monsterType = &type;
    const std::string line = "msg 3 \"$$XMonsterAttackingPlanetYInZ~<Grendel@@Vesta@@Orion@@>~$$\"";

    const struct
    {
        int32_t rarity;
        int32_t announced;
    } cases[] = {{MonsterRarity::Normal, 0}, {MonsterRarity::VeryRare, 0}, {MonsterRarity::Unique, 1},
                 {MonsterRarity::Legend, 1}, {MonsterRarity::Boss, 1}};
    // A running total, as countLines counts the whole test: it goes 0, 0, 1, 2, 3 over the five
    // rows.
    int32_t expected = 0;
    // The rarity the monster was spawned with counts, not its kind's: a boss of an ordinary kind
    // is news.
    for (const auto& c : cases)
    {
        // Only the monster's own rarity changes between the rows, while its type stays as
        // constructed. This shows which of the two is read.
        monster->rarity = c.rarity;
        game->announceMonsterAttackingPlanet(planet, monster);
        expected += c.announced;
        EXPECT_EQ(countLines(line), expected) << "rarity " << c.rarity;
    }
    // An unowned planet and a missing monster must both stay silent, so the total remains at the 3
    // of the loop.
    GamePlanetQueriesPlanet* wild = planetOf(nullptr);
    game->announceMonsterAttackingPlanet(wild, monster);
    game->announceMonsterAttackingPlanet(planet, nullptr);
    EXPECT_EQ(countLines("XMonsterAttackingPlanetYInZ"), expected) << "no covenant, no monster";
}

// The names in that news are escaped one by one, so a monster, planet or covenant name holding
// quotes, tokens or codes stays one argument shown as written; a monster's name from its type in
// the data (a token too) and the covenant's colour codes stay as they are.
TEST_F(PlanetQueriesTest, NamesInTheMonsterAttackNewsShowAsWritten)
{
    rules.levelNames[1] = "Orion";
    KnowingCovenant* race = addRace();
    own->setTreaty(race->covenantIndex, CovenantTreaty::Peace);
    race->setTreaty(own->covenantIndex, CovenantTreaty::Peace);
    GamePlanetQueriesPlanet* planet = planetOf(race);
    // The name holds the marks that open and separate the arguments of a message. Unescaped, it
    // would split into more arguments than the text expects.
    planet->name = "Vesta~<x@@";
    MonsterType type;
    type.displayName = "$$MonsterTornado$$";
    auto* monster = spawn<Actor>(1, 25.0f, 25.0f);
    monster->monsterType = &type;
    monster->rarity = MonsterRarity::Boss;
    // This name covers the other cases: a quote that would end the string, a colour code, and a
    // token that would be replaced by a text.
    monster->name = "Gren\"del^c003$$Boss$$";
    game->announceMonsterAttackingPlanet(planet, monster);
    // The expected line uses the same escape function, so the check is about where escaping is
    // applied: to each name on its own, with the separators between them left alone.
    EXPECT_EQ(countLines("msg 3 \"$$XMonsterAttackingPlanetYInZ~<" + escapePeerText(monster->name) + "@@" +
                         escapePeerText(planet->name) + "@@Orion@@>~$$\""),
              1);

    // A monster of the data keeps its type's name; its covenant's own name is escaped in colour.
    monster->name = type.displayName;
    monster->covenantIndex = race->covenantIndex;
    race->name = "Raiders^c003";
    game->announceMonsterAttackingPlanet(planet, monster);
    // Because the name equals the type's displayName, the token must arrive unescaped. The
    // covenant follows in brackets.
    EXPECT_EQ(countLines("~<$$MonsterTornado$$ (" + coloredCovenantNameInLine(race) + ")@@"), 1);
    // Without this the line above would pass even if the colouring helper let the code of the
    // covenant's name through, since both sides use that helper.
    EXPECT_EQ(coloredCovenantNameInLine(race).find("^c003"), std::string::npos);
}

// Each query over one quest of its type about the planet, in each state the quest can be in.
TEST_F(PlanetQueriesTest, FailedAndCompletedQuestsAnswerNoQuery)
{
    KnowingCovenant* race = addRace();
    GamePlanetQueriesPlanet* planet = planetOf(race);
    struct Query
    {
        const char* what;
        const char* entryName;
        std::function<bool()> ask;
    };
    // The lambdas capture by reference and run only within this test. The question about
    // leadership compares with 1, so it holds only while no other such quest is open.
    const Query queries[] = {
        {"win prevented", "QuestHold", [&] { return game->isWinPreventedByQuest(); }},
        {"military win prevented", "QuestHold", [&] { return game->isWinTypePreventedByQuest(39); }},
        {"leadership", "QuestHold", [&] { return game->countLeadershipQuests() == 1; }},
        {"needed item", "QuestNeedForPlayers", [&] { return game->isPlanetInNeededItemQuest(planet); }},
        {"guarded", "QuestGuard", [&] { return game->isGuardPlanetTarget(planet); }},
    };
    for (const Query& query : queries)
    {
        // State 0 is an open quest, 1 a failed one and 2 a completed one. Only the open one may
        // answer yes.
        for (int state = 0; state < 3; ++state)
        {
            Quest* quest = addQuest(query.entryName, planet);
            quest->failed = state == 1;
            quest->completed = state == 2;
            EXPECT_EQ(query.ask(), state == 0) << query.what << ", state " << state;
            // Removed before the next round, or an open quest left over from state 0 would answer
            // for the failed and the completed one.
            game->removeQuest(quest->questId);
        }
    }
    // Asked once before a quest exists and again with one that prevents only the military win, so
    // a yes could come from neither state.
    EXPECT_FALSE(game->isWinTypePreventedByQuest(40));
    addQuest("QuestHold", planet);
    EXPECT_FALSE(game->isWinTypePreventedByQuest(40)) << "economic is not prevented";
    // Of the same type as QuestHold but without its flags: the count stays at 1 because Leadership
    // is read, not the quest type.
    addQuest("QuestHunt", planet);
    EXPECT_EQ(game->countLeadershipQuests(), 1);
    EXPECT_FALSE(game->isGuardPlanetTarget(nullptr));
}

TEST_F(PlanetQueriesTest, AnItemLostOrGivenAwayFailsOnlyTheQuestsOfItsKindThatItsOwnerHolds)
{
    Item laser;
    laser.setEntry(entry("Laser"));
    Item mk2;
    mk2.setEntry(entry("LaserMk2"));
    Item rations;
    rations.setEntry(entry("Rations"));
    Player* stranger = connectPlayer("Bo", 1, 12.0f, 10.0f);

    // Each row changes one thing against a row that fails the quest: the item, the way it was
    // lost, the holder or the owner. A null owner stands for the fixture's player.
    const struct
    {
        const char* what;
        const char* entryName;
        bool held;
        const Item* item;
        bool moved;
        const Entity* owner;
        bool fails;
    } cases[] = {
        {"the quest's item broke", "QuestCarry", true, &laser, false, nullptr, true},
        {"an item built on it broke", "QuestCarry", true, &mk2, false, nullptr, true},
        {"another item broke", "QuestCarry", true, &rations, false, nullptr, false},
        {"its item given away, but only breaking counts", "QuestCarry", true, &laser, true, nullptr, false},
        {"its item given away", "QuestKeep", true, &laser, true, nullptr, true},
        {"its item broke, but only moving counts", "QuestKeep", true, &laser, false, nullptr, false},
        {"the owner does not hold the quest", "QuestCarry", false, &laser, false, nullptr, false},
        {"another player's item", "QuestCarry", true, &laser, false, stranger, false},
    };
    for (const auto& c : cases)
    {
        Quest* quest = addQuest(c.entryName);
        const int32_t id = quest->questId;
        if (c.held)
        {
            ASSERT_TRUE(player->giveQuest(id));
        }
        const Entity* owner = c.owner ? c.owner : player;
        // The call for a moved item takes a Player, hence the cast. In the rows with moved set the
        // owner is the fixture's player, so the cast does not give null.
        if (c.moved)
            game->failQuestsForMovedItem(c.item, dynamic_cast<const Player*>(owner));
        else
            game->failQuestsForLostItem(c.item, owner);
        EXPECT_EQ(quest->failed, c.fails) << c.what;
        const int32_t slot = player->findQuestSlot(id);
        if (slot >= 0)
        {
            // The player's slot has a failed flag of its own, which must agree with the game's
            // quest.
            EXPECT_EQ(player->questSlots[static_cast<size_t>(slot)]->failed, c.fails) << c.what;
            // The slot is cleared and the quest removed below, so no row sees a quest of the row
            // before.
            player->questSlots[static_cast<size_t>(slot)]->clear();
        }
        EXPECT_EQ(game->getQuest(id), quest) << c.what << ": the quest stays until its holder lets it go";
        game->removeQuest(id);
    }
}

TEST_F(PlanetQueriesTest, ALostStarbaseFailsTheQuestsAgainstItsOwnersBuilding)
{
    KnowingCovenant* race = addRace();
    GamePlanetQueriesPlanet* owner = planetOf(race);
    // A second planet of the same covenant: its quest must survive, which shows that the match is
    // by the station's leader and not by the covenant.
    GamePlanetQueriesPlanet* elsewhere = planetOf(race);
    Quest* held = addQuest("QuestRaze", nullptr, owner);
    ASSERT_TRUE(player->giveQuest(held->questId));
    Quest* unheld = addQuest("QuestRaze", nullptr, owner);
    // Saved now, because the unheld quest is released by the loss and its pointer must not be read
    // after that.
    const int32_t unheldId = unheld->questId;
    Quest* notBuilding = addQuest("QuestRazeStation", nullptr, owner);
    Quest* otherOwner = addQuest("QuestRaze", nullptr, elsewhere);
    auto* station = spawn<Station>(1, 22.0f, 22.0f);
    station->setLeader(owner);

    // The call with no starbase comes first, while the quests are still untouched. After a real
    // loss it could no longer show that nothing happens.
    station->starbase = false;
    game->notifyQuestsOfStarbaseLoss(station);
    EXPECT_FALSE(held->failed) << "no starbase";

    station->starbase = true;
    game->notifyQuestsOfStarbaseLoss(station);
    EXPECT_TRUE(held->failed);
    EXPECT_EQ(held->failReason, 9);
    EXPECT_EQ(game->getQuest(held->questId), held) << "held: it stays";
    EXPECT_EQ(game->getQuest(unheldId), nullptr) << "not held: it goes";
    EXPECT_FALSE(notBuilding->failed);
    EXPECT_FALSE(otherOwner->failed);
}

TEST_F(PlanetQueriesTest, ActivatingAGateCompletesTheAllGatesQuestOnceEveryGateIsKnown)
{
    auto* explorer = spawn<GatesPlayer>(1, 14.0f, 10.0f);
    Quest* quest = addQuest("QuestGates");
    Quest* other = addQuest("QuestHunt");
    // Both calls name the same gate and the same player. Only the player's knowledge of the gates
    // changes between them, so that alone completes the quest.
    game->activateGateForPlayers(2, explorer);
    EXPECT_FALSE(quest->completed);
    explorer->allGates = true;
    game->activateGateForPlayers(2, explorer);
    EXPECT_TRUE(quest->completed);
    EXPECT_FALSE(other->completed);
}

TEST_F(PlanetQueriesTest, QuestionsAboutPlanetsLevelsFollowersAndHeldQuests)
{
    KnowingCovenant* race = addRace();
    GamePlanetQueriesPlanet* planet = planetOf(race, 0);
    // The giver is on level 3, away from the position asked about, so only the quest's secondary
    // planet on level 0 can match.
    GamePlanetQueriesPlanet* giver = planetOf(race, 3);

    // A held Colonize quest of the covenant (given by its planet) about the planet near the position.
    Quest* colonize = addQuest("QuestSettle", giver, planet);
    colonize->covenantIndex = race->covenantIndex;
    // On the planet's level, 40 units off on both axes: the position need not be the planet's own
    // to count.
    const WorldPosition near = at(0, 60.0f, 60.0f);
    EXPECT_FALSE(game->hasColonizeQuestAt(near, race)) << "nobody holds it";
    ASSERT_TRUE(player->giveQuest(colonize->questId));
    EXPECT_TRUE(game->hasColonizeQuestAt(near, race));
    EXPECT_FALSE(game->hasColonizeQuestAt(near, own));
    EXPECT_FALSE(game->hasColonizeQuestAt(at(2, 20.0f, 20.0f), race)) << "no planet there";

    // Technology quests in the players' slots, and the covenants' wishes.
    Quest* blueprint = addQuest("QuestTechnologyKnowledge");
    blueprint->questItem = entry("Laser");
    EXPECT_FALSE(game->isTechnologyQuestHeld(entry("Laser")));
    ASSERT_TRUE(player->giveQuest(blueprint->questId));
    EXPECT_TRUE(game->isTechnologyQuestHeld(entry("Laser")));
    // Here an item built on Laser does not count as Laser, unlike in the quests that fail with a
    // lost item.
    EXPECT_FALSE(game->isTechnologyQuestHeld(entry("LaserMk2")));
    EXPECT_FALSE(game->isTechnologyQuestHeld(nullptr));
    EXPECT_FALSE(game->doesAnyCovenantWantTech(entry("Laser")));
    race->wanted = entry("Laser");
    EXPECT_TRUE(game->doesAnyCovenantWantTech(entry("Laser")));
    EXPECT_FALSE(game->doesAnyCovenantWantTech(nullptr));

    // The player stands on level 1, east of level 0.
    EXPECT_TRUE(game->isLevelNearAnyPlayer(1));
    EXPECT_TRUE(game->isLevelNearAnyPlayer(0));
    EXPECT_FALSE(game->isLevelNearAnyPlayer(2));
    EXPECT_FALSE(game->isLevelNearAnyPlayer(-1));

    // The only planet of level 0, with one draw; none on level 2.
    const uint32_t before = random.getState(0);
    EXPECT_EQ(game->pickRandomPlanetInLevel(0), planet);
    EXPECT_NE(random.getState(0), before);
    EXPECT_EQ(game->pickRandomPlanetInLevel(2), nullptr);

    // Followers on the guard mission (3).
    const int32_t missions[] = {3, 3, 11};
    for (int32_t mission : missions)
    {
        auto* ship = spawn<Actor>(0, 30.0f, 30.0f);
        ship->maxHealth = ship->health = 5;
        ship->shipMission = mission;
        Sentient::addFollower(-1, ship, planet);
        // Asserted because the counts below mean nothing if a ship did not join the planet's
        // group.
        ASSERT_EQ(ship->Sentient::getLeader(), planet);
    }
    EXPECT_EQ(game->countGroupMembersOfType(planet, 3), 2);
    EXPECT_EQ(game->countGroupMembersOfType(planet, 11), 1);
    EXPECT_EQ(game->countGroupMembersOfType(nullptr, 3), 0);
}

// The small world of the Game's queries has a wall at x 30..32 on level 0.
class VisibleEnemiesTest : public GameFixture
{
};

TEST_F(VisibleEnemiesTest, OnlyEnemiesInSightThatShowAndCanMoveCount)
{
    MonsterArchetype mobile;
    mobile.canMove = true;
    // Left as constructed: the row of the turret relies on canMove being false by default.
    MonsterArchetype rooted;
    MonsterType walker;
    walker.archetype = &mobile;
    MonsterType turret;
    turret.archetype = &rooted;
    TestEntity* watcher = spawn(0, 20.0f, 20.0f);
    // The watcher stands at x 20 and looks 8 units far. An actor at 25 is 5 away and in reach,
    // while one at 28.5 is 8.5 away and just outside, still on the near side of the wall.
    const struct
    {
        const char* what;
        float x;
        float alpha;
        const MonsterType* type;
        bool enemy;
        bool seen;
    } cases[] = {
        {"an enemy in the open", 25.0f, 1.0f, &walker, true, true},
        {"one without a monster type", 25.0f, 1.0f, nullptr, true, true},
        {"one behind the wall", 40.0f, 1.0f, &walker, true, false},
        {"a fully transparent one", 25.0f, 0.0f, &walker, true, false},
        {"one that cannot move", 25.0f, 1.0f, &turret, true, false},
        {"no enemy", 25.0f, 1.0f, &walker, false, false},
        {"beyond the radius", 28.5f, 1.0f, &walker, true, false},
    };
    for (const auto& c : cases)
    {
        auto* actor = spawn<Actor>(0, c.x, 20.0f);
        actor->maxHealth = actor->health = 5;
        actor->alpha = c.alpha;
        actor->monsterType = c.type;
        if (c.enemy)
            watcher->enemies.insert(actor);
        EXPECT_EQ(game->countVisibleEnemies(watcher, 8.0f), c.seen) << c.what;
        // The watcher's set holds a plain pointer to the actor, so it is emptied before the actor
        // is deleted. Removing the actor as well leaves one candidate at most for each row.
        watcher->enemies.clear();
        game->removeEntity(actor);
        delete actor;
    }
    EXPECT_FALSE(game->countVisibleEnemies(nullptr, 8.0f));
}
}
