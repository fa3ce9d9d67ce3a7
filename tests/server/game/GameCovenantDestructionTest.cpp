// Covenants losing members and dying: every covenant hears of a kill and a destroyed planet is
// news, a destroyed covenant's spoils go to whoever destroyed it (money, technology, influence, a
// reward chest, the destroy bonus), and the test of an allied victory. Two computer covenants with
// leaders, the player's covenant led by the player, and chests of the two reward entries.
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "server/objects/Chest.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace testing_support;

namespace
{
// Only Korr has a ColorName, and the bonus message is later expected to show it as "^c003Korr".
// ChestRewardMedium takes its type and both zero chances from ChestRewardSmall through Base.
// TechShield is a bare entry that serves as the technology to hand over.
const char* const gameCovenantDestructionDefinitions = R"(
Korr
{
	Type		Covenant
	Name		Korr
	ColorName	"^c003Korr"
}
Vashanis
{
	Type		Covenant
	Name		Vashanis
}
ChestRewardSmall
{
	Type			Chest
	TrapChance		0
	BasicKeyChance		0
}
ChestRewardMedium
{
	Base			ChestRewardSmall
}
TechShield
{
	Type			Info
}
)";

// A computer covenant that records what the Game tells it and hands over what the test gives it.
class SpoilsCovenant : public ActorCovenant
{
public:
    // Returns the field directly, so a test can take the leader away by setting it to null.
    Sentient* getLeader() const override { return leader; }
    // Stores the pair as victim first, killer second, and does not call the base class, so the
    // computer covenant's own reaction to a kill stays out of these tests.
    void onEntityKilled(Entity* victim, Entity* killer) override { kills.push_back({victim, killer}); }
    void onCovenantDestroyed(Covenant* destroyed) override { destroyedByMe.push_back(destroyed); }
    // Null unless a test sets it, which means the covenant has no technology to give.
    const DatabaseEntry* pickRandomTechItem() const override { return technology; }
    // The entry passed in is ignored; the flag alone decides whether this covenant accepts, and it
    // refuses by default.
    bool takeTechItem(const DatabaseEntry*) override { return takesTechnology; }
    // Keeps the entry name and not the pointer, so the check still works when the chest is no
    // longer in the world. A null chest is recorded as an empty name, which fails the comparison
    // without a crash.
    void collectChest(Entity* chest) override { collected.push_back(chest ? chest->getEntryName() : ""); }

    Sentient* leader = nullptr;
    const DatabaseEntry* technology = nullptr;
    bool takesTechnology = false;
    std::vector<std::pair<Entity*, Entity*>> kills;
    std::vector<Covenant*> destroyedByMe;
    std::vector<std::string> collected;
};

class PlayerSide : public PlayerCovenant
{
public:
    Sentient* getLeader() const override { return leader; }
    Sentient* leader = nullptr;
};

// A planet; or, with a recorded killer, a victim whose death is credited elsewhere.
class Victim : public Actor
{
public:
    bool isPlanet() const override { return planet; }
    // With null here the killer passed to the Game counts, as the planet cases show; any other
    // value takes precedence over it.
    Entity* getRecordedKiller() const override { return recorded; }
    bool planet = true;
    Entity* recorded = nullptr;
};

// Builds the same starting position for each test: Korr, Vashanis and the player's covenant, all
// at peace with one another. Tests change leaders, stats and treaties directly and then call the
// Game, reading results from the recorded fields, the chests in the world and the lines sent to
// the player.
class CovenantDestructionTest : public EntityFixture
{
protected:
    CovenantDestructionTest()
    {
        // The order matters: the definitions are loaded first and the registry is built from them,
        // so that addComputer can look up "Korr" and "Vashanis" by name.
        define(gameCovenantDestructionDefinitions);
        settings.buildCovenantDefinitionRegistry();
        settings.maxNumTakeTechTriesOnRaceConquer = 3;
        // The values here are the ones the expectations rest on: a leader of level 10 gives a
        // chest of level 10 + 2 = 12, fear rises by 4, legend by 6, and influence is halved. The
        // influence limit is far above any amount used, so it never cuts a result.
        settings.rewardChestLevelBonus = 2;
        settings.fearChangeDestroyedRace = 4.0f;
        settings.legendChangeDestroyedRace = 6.0f;
        settings.influenceMultDestroyedCovenant = 0.5f;
        settings.maxInfluence = 100000;

        korr = addComputer("Korr", 10.0f);
        vashanis = addComputer("Vashanis", 20.0f);
        own = new PlayerSide();
        game->addCovenant(own);
        player = connectPlayer("Ada", 1, 10.0f, 10.0f);
        // The index exists only once the covenant has been added to the game, so the player joins
        // after addCovenant.
        player->covenantIndex = own->covenantIndex;
        own->leader = player;
        // Each treaty is set from both sides, because the inner loop visits every ordered pair.
        // Peace matters for the news, which does not reach a player whose covenant is unknown to
        // the planet's owner.
        for (Covenant* a : game->getCovenants())
            for (Covenant* b : game->getCovenants())
                if (a != b)
                    a->setTreaty(b->covenantIndex, CovenantTreaty::Peace);
        // Kept well away from (30, 30), the place passed in as the scene of the destruction, so a
        // chest at the home can be told from one at the scene.
        vashanis->lifestonePosition = at(1, 40.0f, 40.0f);
    }

    SpoilsCovenant* addComputer(const char* definition, float leaderX)
    {
        auto* covenant = new SpoilsCovenant();
        covenant->setDefinitionByName(definition);
        // Must come before the leader is given its covenant index, which is read from the covenant
        // two lines further down.
        game->addCovenant(covenant);
        covenant->leader = spawn<TestEntity>(2, leaderX, 10.0f);
        covenant->leader->covenantIndex = covenant->covenantIndex;
        return covenant;
    }
    // Reads and empties the player's lines in one go, so each call returns only what arrived since
    // the last one. Tests also call it just to discard earlier lines.
    std::vector<std::string> takeLines(Player* who)
    {
        std::vector<std::string> lines = linesOf(who);
        if (ServerClient* client = server.findClientOfPlayer(who))
            client->commands.clear();
        return lines;
    }
    // Counts lines, not occurrences: a line that holds the text twice still adds 1.
    static int count(const std::vector<std::string>& lines, const std::string& part)
    {
        int found = 0;
        for (const std::string& line : lines)
            found += line.find(part) != std::string::npos ? 1 : 0;
        return found;
    }
    std::vector<Chest*> chests() const
    {
        std::vector<Chest*> found;
        // Walks the whole entity table. Empty slots need no check of their own, as dynamic_cast
        // turns a null pointer into null.
        for (int32_t number = 0; number < Game::EntityTableSize; ++number)
            if (auto* chest = dynamic_cast<Chest*>(game->getEntity(number)))
                found.push_back(chest);
        return found;
    }

    SpoilsCovenant* korr = nullptr;
    SpoilsCovenant* vashanis = nullptr;
    PlayerSide* own = nullptr;
    Player* player = nullptr;
};

TEST_F(CovenantDestructionTest, EveryCovenantHearsOfAKillCreditedToTheRecordedKiller)
{
    auto* victim = spawn<Victim>(1, 20.0f, 20.0f);
    victim->planet = false;
    victim->covenantIndex = korr->covenantIndex;
    Entity* blow = spawn<TestEntity>(1, 22.0f, 20.0f);
    Entity* recorded = spawn<TestEntity>(1, 24.0f, 20.0f);
    victim->recorded = recorded;
    // The blow is passed in as the killer, yet both covenants must record the other entity. Korr
    // is the victim's covenant and Vashanis is not involved, so being told does not depend on
    // taking part.
    game->onCovenantMemberKilled(victim, blow);
    for (SpoilsCovenant* covenant : {korr, vashanis})
        EXPECT_EQ(covenant->kills, (std::vector<std::pair<Entity*, Entity*>>{{victim, recorded}}));
    EXPECT_TRUE(takeLines(player).empty()) << "no planet, no news";

    // Neither side in a covenant: nobody is told.
    victim->covenantIndex = -1;
    game->onCovenantMemberKilled(victim, blow);
    // The 1 is the entry from the first call; a second one would mean the kill had been reported.
    EXPECT_EQ(korr->kills.size(), 1u);
}

TEST_F(CovenantDestructionTest, ADestroyedPlanetNamesItsDestroyer)
{
    auto* planet = spawn<Victim>(1, 20.0f, 20.0f);
    planet->covenantIndex = korr->covenantIndex;
    // Has neither a name nor a covenant, so there is nothing to call the destroyer by and the news
    // uses a different text that leaves it out.
    auto* monster = spawn<TestEntity>(1, 22.0f, 20.0f);
    struct Case
    {
        const char* what;
        Entity* killer;
        const char* expected;
    };
    auto* member = spawn<TestEntity>(1, 24.0f, 20.0f);
    member->covenantIndex = vashanis->covenantIndex;
    auto* named = spawn<TestEntity>(1, 26.0f, 20.0f);
    named->name = "Grolm";
    const Case cases[] = {
        {"a player", player, "$$ADestroysBInC~<"},
        {"a covenant's member", member, "$$ADestroysBInC~<"},
        {"a named monster", named, "$$ADestroysBInC~<Grolm@@"},
        {"a nameless monster", monster, "$$AInBDestroyed~<"},
    };
    for (const Case& c : cases)
    {
        takeLines(player);
        game->onCovenantMemberKilled(planet, c.killer);
        const std::vector<std::string> lines = takeLines(player);
        ASSERT_EQ(lines.size(), 1u) << c.what;
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix of the line.
        EXPECT_EQ(lines[0].rfind("msg 3 \"", 0), 0u) << c.what;
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << c.what << ": " << lines[0];
    }
    // The covenant's member is named by its covenant, and the news carries both covenants.
    takeLines(player);
    game->onCovenantMemberKilled(planet, member);
    const std::vector<std::string> lines = takeLines(player);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Vashanis"), std::string::npos) << lines[0];
    // The planet's owner comes first and the destroyer second. The leading space keeps the first
    // number from matching the tail of a longer one.
    EXPECT_NE(lines[0].find(" " + std::to_string(korr->covenantIndex) + " " +
                            std::to_string(vashanis->covenantIndex)),
              std::string::npos)
        << lines[0];

    // Players whose covenant never met the planet's owner hear nothing.
    korr->setTreaty(own->covenantIndex, CovenantTreaty::Unknown);
    // Only Korr's side of the treaty was set to Unknown, and that is enough to keep the news from
    // the player.
    game->onCovenantMemberKilled(planet, monster);
    EXPECT_TRUE(takeLines(player).empty());
}

TEST_F(CovenantDestructionTest, ACovenantDestroyedByMonstersHandsOutNothing)
{
    // Money and a leader with a level are set so that there is something to hand out; without them
    // the empty results below would prove nothing.
    vashanis->stats.set(CovenantStat::Money, 900);
    vashanis->leader->setStat(CharacterStat::Level, 10);
    takeLines(player);

    game->onCovenantDestroyed(vashanis, nullptr, at(1, 30.0f, 30.0f));
    const std::vector<std::string> lines = takeLines(player);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("msg 3 \"$$XDestroyedByMonsters~<"), std::string::npos) << lines[0];
    EXPECT_TRUE(chests().empty()) << "no reward chest without a destroyer";
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), 0);
    EXPECT_FLOAT_EQ(game->fearPoints, 0.0f);
}

TEST_F(CovenantDestructionTest, AComputerConquerorTakesTheLeadersMoneyTechnologyAndTheChest)
{
    // The leader's 1234567 and the covenant's 55 differ clearly, so the amount Korr receives shows
    // which of the two was taken.
    vashanis->leader->setStat(CharacterStat::Money, 1234567);
    vashanis->stats.set(CovenantStat::Money, 55);
    vashanis->leader->setStat(CharacterStat::Level, 10);
    vashanis->technology = entry("TechShield");
    korr->takesTechnology = true;
    // The two amounts go into separate tallies and must be added together before halving. The odd
    // total of 141 is what makes the rounding visible.
    vashanis->influence.addCapped(InfluenceTally::Adventure, 100, 1000);
    vashanis->influence.addCapped(InfluenceTally::World, 41, 1000);
    takeLines(player);

    game->onCovenantDestroyed(vashanis, korr, at(1, 30.0f, 30.0f));
    EXPECT_EQ(korr->destroyedByMe, (std::vector<Covenant*>{vashanis}));
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), 1234567) << "the leader's money, not the stat";
    // (100 + 41) x 1 x 0.5 = 70.5, rounded up.
    EXPECT_EQ(korr->getInfluence(), 71);
    EXPECT_EQ(korr->collected, (std::vector<std::string>{"ChestRewardSmall"})) << "the chest goes to its stores";
    EXPECT_TRUE(chests().empty()) << "and is not left in the world";
    const std::vector<std::string> lines = takeLines(player);
    ASSERT_EQ(count(lines, "$$CovenantXDestroysCovenantY~<"), 1);
    // The message carries the rounded influence and then the money, grouped in thousands.
    EXPECT_EQ(count(lines, "@@71@@1,234,567@@3@@>"), 1) << lines[0];
    EXPECT_FLOAT_EQ(game->fearPoints, 0.0f) << "not the player's doing";

    // With crystals as gold the covenant's own Money is taken.
    settings.useCrystalsAsGold = true;
    // Emptied first, since the money is added to what Korr already holds: without this the result
    // would be 1234567 + 55.
    korr->stats.set(CovenantStat::Money, 0);
    game->onCovenantDestroyed(vashanis, korr, at(1, 30.0f, 30.0f));
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), 55);
}

TEST_F(CovenantDestructionTest, APlayerConquerorFindsTheRewardChestAtTheFallenHome)
{
    vashanis->leader->setStat(CharacterStat::Level, 10);
    vashanis->leader->setStat(CharacterStat::Money, 500);
    takeLines(player);

    game->onCovenantDestroyed(vashanis, own, at(1, 30.0f, 30.0f));
    const std::vector<Chest*> placed = chests();
    // Stops the test if there is no chest, because the lines below read element 0.
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0]->getEntryName(), "ChestRewardSmall");
    EXPECT_EQ(placed[0]->getItemLevel(), 12) << "2 above the leader's 10";
    EXPECT_EQ(placed[0]->position.zone, 1);
    // Allows 36 to 44 on each axis, as the chest may be set down a little to the side. A chest at
    // the scene of the destruction, at 30, would fail.
    EXPECT_LE(std::abs(placed[0]->position.x - 40.0f), 4.0f) << "near the home";
    EXPECT_LE(std::abs(placed[0]->position.y - 40.0f), 4.0f);
    EXPECT_EQ(own->stats.get(CovenantStat::Money), 0) << "money goes only between computer covenants";
    EXPECT_FLOAT_EQ(game->fearPoints, 4.0f);
    EXPECT_FLOAT_EQ(game->legendPoints, 6.0f);
    const std::vector<std::string> lines = takeLines(player);
    // The player's victory uses the "Simple" text, where a victory between computer covenants uses
    // the longer one with the amounts.
    EXPECT_EQ(count(lines, "msg 3 \"$$CovenantXDestroysCovenantYSimple~<"), 1);
    // "Vashanis" ends in s: no possessive ending.
    ASSERT_EQ(count(lines, "$$RewardChestAvailableInHouse~<12@@"), 1);
    for (const std::string& line : lines)
    {
        if (line.find("RewardChestAvailableInHouse") != std::string::npos)
        {
            EXPECT_NE(line.find("Vashanis^c145@@>"), std::string::npos) << line;
        }
    }

    // Korr gets the ending; a destroyed covenant without a leader gives no chest.
    korr->leader->setStat(CharacterStat::Level, 10);
    // The fixture gives only Vashanis a home, so Korr needs one before its chest can be placed.
    korr->lifestonePosition = at(1, 50.0f, 50.0f);
    game->onCovenantDestroyed(korr, own, at(1, 30.0f, 30.0f));
    EXPECT_EQ(count(takeLines(player), "Korr^c145's@@>"), 1);
    // The first chest is still in the world, so 2 means one more; after the leader is removed the
    // number must stay at 2.
    EXPECT_EQ(chests().size(), 2u);
    korr->leader = nullptr;
    game->onCovenantDestroyed(korr, own, at(1, 30.0f, 30.0f));
    EXPECT_EQ(chests().size(), 2u);
}

TEST_F(CovenantDestructionTest, TheDestroyBonusGivesEveryPlayerAChestAnnouncedOnlyToItsOwner)
{
    Player* second = connectPlayer("Bo", 1, 30.0f, 30.0f);
    Player* third = connectPlayer("Cy", 2, 30.0f, 30.0f);
    // The bonus is tied to a covenant's definition entry, so it is paid when the covenant with
    // this definition falls.
    game->winBonusDestroy = korr->getDefinitionEntry();
    korr->level = 9;
    // Without a leader there is no ordinary reward chest, and the level of 9 can come only from
    // the covenant. Each chest found below is therefore a bonus chest.
    korr->leader = nullptr;
    for (Player* who : {player, second, third})
        takeLines(who);

    // No destroyer is named, which shows that the bonus does not depend on who brought the
    // covenant down.
    game->onCovenantDestroyed(korr, nullptr, at(1, 30.0f, 30.0f));
    std::vector<Chest*> placed = chests();
    ASSERT_EQ(placed.size(), 3u);
    for (Player* who : {player, second, third})
    {
        int owned = 0;
        for (Chest* chest : placed)
            if (chest->getOwner() == who)
            {
                ++owned;
                EXPECT_EQ(chest->getEntryName(), "ChestRewardMedium");
                EXPECT_EQ(chest->getItemLevel(), 9) << "the destroyed covenant's level";
            }
        EXPECT_EQ(owned, 1) << who->name;
        // Three chests are placed but each player is told of one. If the announcement went to
        // everybody, the count would be 3.
        EXPECT_EQ(count(takeLines(who), "$$BonusChestForDestroyingCovenant~<^c003Korr@@>"), 1) << who->name;
    }

    // Another covenant's destruction earns no bonus.
    game->onCovenantDestroyed(vashanis, nullptr, at(1, 30.0f, 30.0f));
    EXPECT_EQ(chests().size(), 3u);
}

TEST_F(CovenantDestructionTest, AnAlliedVictoryIsOfferedWhenTheAlliancesMeetInOneCovenant)
{
    server.findClientOfPlayer(player)->address.family = NetFamilyLocal;
    // Gives House a weight in a covenant's power, so the cases can choose the strongest covenant
    // by changing that one stat.
    settings.covenantPowerMult[CovenantPower::House] = 1.0f;
    using T = CovenantTreaty::Value;
    auto both = [](Covenant* a, Covenant* b, int32_t treaty) {
        a->setTreaty(b->covenantIndex, treaty);
        b->setTreaty(a->covenantIndex, treaty);
    };
    struct Case
    {
        const char* what;
        // The three pairs in order: Korr with the player's covenant, Vashanis with the player's
        // covenant, Korr with Vashanis.
        int32_t korrOwn, vashanisOwn, korrVashanis;
        int32_t leaderHouse; // Korr's House; the others have 10
        bool allAlliedIsVictory;
        bool available;
    };
    // In the second case Korr leads with 50 against 10 and is allied with both others, so the
    // victory is available although the player lacks Vashanis. The third case drops that last
    // alliance and the offer goes with it.
    const Case cases[] = {
        {"everyone allied with the player", T::Alliance, T::Alliance, T::War, 50, false, true},
        {"the leader allied with all", T::Alliance, T::Peace, T::Alliance, 50, false, true},
        {"the leader lacks one alliance", T::Alliance, T::Peace, T::Peace, 50, false, false},
        {"the player leads", T::Peace, T::Peace, T::Alliance, 5, false, false},
        {"the player allied with all, but that is a victory of its own", T::Alliance, T::Alliance, T::Alliance, 50,
         true, false},
        {"nobody allied", T::Peace, T::Peace, T::Peace, 50, false, false},
    };
    own->stats.set(CovenantStat::House, 10);
    vashanis->stats.set(CovenantStat::House, 10);
    for (const Case& c : cases)
    {
        // All three pairs are written again for each case, so no treaty carries over from the one
        // before.
        both(korr, own, c.korrOwn);
        both(vashanis, own, c.vashanisOwn);
        both(korr, vashanis, c.korrVashanis);
        korr->stats.set(CovenantStat::House, c.leaderHouse);
        // A value of 5 marks the case where the player should lead: own rises to 60, against 5 for
        // Korr and 10 for Vashanis. It is put back to 10 at the end of the pass.
        if (c.leaderHouse < 10)
            own->stats.set(CovenantStat::House, 60);
        settings.winConditionAllCovenantsAllied = c.allAlliedIsVictory;
        EXPECT_EQ(game->isAlliedVictoryAvailable(), c.available) << c.what;
        own->stats.set(CovenantStat::House, 10);
    }

    // A destroyed covenant does not count, nor does a world without the player's covenant.
    both(korr, own, T::Alliance);
    both(vashanis, own, T::War);
    settings.winConditionAllCovenantsAllied = false;
    // Vashanis is at war with the player and would block the alliance. Once it is eliminated, only
    // Korr remains to be allied with, and it is.
    vashanis->eliminated = true;
    EXPECT_TRUE(game->isAlliedVictoryAvailable());
    own->eliminated = true;
    EXPECT_FALSE(game->isAlliedVictoryAvailable());
}
}
