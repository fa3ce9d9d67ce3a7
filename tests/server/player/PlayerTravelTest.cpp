// The player's gates, discovered levels and pickups from the ground.
#include "server/covenants/PlayerCovenant.h"
#include "server/objects/Gate.h"
#include "server/objects/Inventory.h"
#include "server/objects/ItemGround.h"
#include "tests/server/player/PlayerFixture.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using player_testing::PlayerFixture;
using player_testing::TestPlayer;

// Checks gate pairs, level discovery and ground pickups against a small world of two levels that
// the fixture puts in g_world for the length of each test. The zone of a position picks the level,
// so where a player is made decides whether a gate may be opened there. Gate tests compare the
// player's stored pair with the entities made, and pickup tests drop an item near the player and
// then read its stats, bag and client lines. Distances and amounts in the tests are chosen around
// the reach and money cap set in the constructor.
const char* const groundDefinitions = R"(

Money
{
	Base			TestItemDefaults
	Type			Money
	MaxStack		1000000
}

ItemCell
{
	Base			TestItemDefaults
	MaxStack		5
	BaseValue		10
}

ObjectPlayerGate
{
	Type			Object
	ObjectType		Gate
	Radius			2
}
)";

class PlayerTravelTest : public PlayerFixture
{
protected:
    // savedWorld is taken in the initializer list, before the body points g_world at this
    // fixture's own levels. The destructor must put it back, or g_world would be left pointing at
    // a destroyed member.
    PlayerTravelTest() : PlayerFixture(std::string(player_testing::itemDefaults) + groundDefinitions), savedWorld(g_world)
    {
        // Level 0 may not take a player gate; level 1 may.
        closedArea.playerCanCreateGate = false;
        openArea.playerCanCreateGate = true;
        // Append order sets the zone number: the closed area becomes level 0 and the open one
        // level 1.
        levels.appendLevel(std::make_unique<Level>())->area = &closedArea;
        levels.appendLevel(std::make_unique<Level>())->area = &openArea;
        g_world = &levels;
        // The levels answer only for their areas; the small world keeps answering the rest.
        g_worldServices = &world;
        // With a reach of 5, an item at x 11 is within reach of a player at x 10, and one at x 25
        // is 15 away and out of reach.
        settings.nextToDistanceForItems = 5.0f;
        settings.maxMoney = 1000;
    }
    ~PlayerTravelTest() override { g_world = savedWorld; }

    // A player whose client hears from the start (lines before a client exists are dropped).
    TestPlayer* player(int32_t zone = 0, float x = 10.0f, float y = 10.0f)
    {
        // The qualified call reaches the fixture's own player(), which this one hides; without it
        // the method would call itself forever.
        TestPlayer* made = PlayerFixture::player(zone, x, y);
        clientLines(made);
        return made;
    }
    ItemGround* drop(const char* name, int32_t stack, float x, float y)
    {
        auto* item = new Item();
        item->setEntry(entry(name));
        item->validate();
        item->stackCount = stack;
        // A null result means nothing was dropped and the item still belongs to this method, which
        // then deletes it.
        ItemGround* ground = ItemGround::dropItem(at(0, x, y), false, item, true, false, false);
        if (!ground)
            delete item;
        return ground;
    }

    World* savedWorld;
    // The levels keep plain pointers to these areas. Members are destroyed in reverse order, so
    // declaring the areas before levels keeps them alive longer than the levels.
    AreaDefinition closedArea;
    AreaDefinition openArea;
    World levels;
};

TEST_F(PlayerTravelTest, APlayerGateWhereNoneMayBeMadeIsRefusedAndTheOldPairStays)
{
    TestPlayer* p = player(0, 10.0f, 10.0f);
    // A plain Entity will do as the old gate, since the test only compares the pointer.
    Entity* oldGate = spawn<Entity>(1, 5.0f, 5.0f);
    p->gates[0].first.assign(oldGate);
    EXPECT_FALSE(p->createGatePair(p->position, false, false));
    EXPECT_EQ(p->gates[0].first.get(), oldGate);
    bool told = false;
    for (const std::string& line : clientLines(p))
        told = told || line.find("$$CantCreateGateHere$$") != std::string::npos;
    EXPECT_TRUE(told);
}

// Where the level allows it, a player's gate pair joins a spot beside the player to one beside the
// covenant's gate, each end leading to the other; a new pair takes the old one's place, whose
// gates are removed. Without a player covenant nothing is made.
TEST_F(PlayerTravelTest, AGatePairJoinsThePlayerToItsCovenantGateAndReplacesTheOldPair)
{
    TestPlayer* p = player(1, 10.0f, 10.0f);
    // The same call succeeds below once a covenant with a gate is set, so the covenant is what is
    // lacking here and not the level's permission.
    EXPECT_FALSE(p->createGatePair(p->position, false, false)) << "no covenant yet";
    EXPECT_EQ(p->gates[0].first.get(), nullptr);
    auto* covenant = new PlayerCovenant();
    game->addCovenant(covenant);
    p->covenantIndex = covenant->covenantIndex;
    // The covenant's gate stands in zone 0, where players may not open gates. The pair is still
    // made, so that ban applies to the player's end and not to the home end.
    covenant->covenantGate.assign(spawn<Entity>(0, 40.0f, 40.0f));

    ASSERT_TRUE(p->createGatePair(p->position, false, false));
    auto* near = p->gates[0].first.getAs<Gate>();
    auto* home = p->gates[0].second.getAs<Gate>();
    ASSERT_NE(near, nullptr);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(near->getEntry(), entry("ObjectPlayerGate"));
    EXPECT_EQ(near->gateType, GateType::Player);
    EXPECT_EQ(near->position.zone, 1);
    EXPECT_LT(WorldPosition::difference(near->position, p->position).length(), 100.0f);
    EXPECT_EQ(home->position.zone, 0);
    EXPECT_LT(WorldPosition::difference(home->position, at(0, 40.0f, 40.0f)).length(), 100.0f);
    EXPECT_EQ(near->getLinkedGate(), home);
    EXPECT_EQ(home->getLinkedGate(), near);
    // The pair also stores a position, which is that of the end beside the player.
    EXPECT_EQ(p->gates[0].position.zone, near->position.zone);
    EXPECT_FLOAT_EQ(p->gates[0].position.x, near->position.x);
    EXPECT_EQ(p->gates[1].first.get(), nullptr) << "the raid pair is apart";

    p->setPosition(at(1, 60.0f, 20.0f));
    ASSERT_TRUE(p->createGatePair(p->position, false, false));
    EXPECT_NE(p->gates[0].first.get(), near);
    EXPECT_NE(p->gates[0].second.get(), home);
    // The old gates are read after being replaced, which works because removal only marks them and
    // no game update runs in between.
    EXPECT_TRUE(near->isBeingRemoved());
    EXPECT_TRUE(home->isBeingRemoved());
    EXPECT_LT(WorldPosition::difference(p->gates[0].first.getAs<Gate>()->position, p->position).length(), 100.0f);
}

TEST_F(PlayerTravelTest, TheFirstVisitOfLevelZeroAwardsNothing)
{
    TestPlayer* p = player();
    p->levelBits.assign(2, false);
    const int32_t xp = p->getStat(CharacterStat::Xp);
    p->discoverLevel(0);
    EXPECT_TRUE(p->hasVisitedLevel(0));
    EXPECT_EQ(p->getStat(CharacterStat::Xp), xp);
    EXPECT_FALSE(p->hasVisitedLevel(1));
    // Only levels 0 and 1 exist, so 7 and -1 must be ignored, and asking about level 7 must simply
    // answer false.
    p->discoverLevel(7);
    p->discoverLevel(-1);
    EXPECT_FALSE(p->hasVisitedLevel(7));
}

TEST_F(PlayerTravelTest, MoneyIsCappedWhileGoldFoundCountsItAll)
{
    TestPlayer* p = player(0, 10.0f, 10.0f);
    p->setStat(CharacterStat::Money, 900);
    ItemGround* pile = drop("Money", 300, 11.0f, 10.0f);
    ASSERT_NE(pile, nullptr);
    p->pickUpEntity(pile->entityNumber);
    // 900 + 300 would be 1200, so the purse stops at the cap of 1000 and gains 100, while the
    // statistic and the message still say 300.
    EXPECT_EQ(p->getStat(CharacterStat::Money), 1000);
    EXPECT_EQ(p->getFunStat(CharacterFunStat::GoldFound), 300);
    bool told = false;
    for (const std::string& line : clientLines(p))
        told = told || line.find("+300$$CreditsPickup$$") != std::string::npos;
    EXPECT_TRUE(told);
}

TEST_F(PlayerTravelTest, ADeadOrDistantPlayerOrSomeoneElsesItemPicksNothingUp)
{
    TestPlayer* p = player(0, 10.0f, 10.0f);
    // Two free places make sure that an empty bag after a pickup means a refusal and not a lack of
    // room.
    p->getItems().setGroupSize(InventoryGroupIndex::Bag1, 2);
    TestPlayer* other = player(0, 40.0f, 40.0f);
    struct Case
    {
        const char* what;
        int32_t health;
        float x;
        Entity* owner;
    };
    // Each row breaks one condition and keeps the others good, so a pickup that goes through
    // points to the check that failed.
    const Case cases[] = {
        {"dead", 0, 11.0f, nullptr},
        {"far away", 100, 25.0f, nullptr},
        {"someone else's", 100, 11.0f, other},
    };
    for (const Case& c : cases)
    {
        p->health = c.health;
        ItemGround* ground = drop("ItemCell", 1, c.x, 10.0f);
        ASSERT_NE(ground, nullptr) << c.what;
        ground->setOwner(c.owner);
        p->pickUpEntity(ground->entityNumber);
        // The item must also still be in the game under its number; an empty bag alone would not
        // show that it was left lying.
        EXPECT_EQ(game->getEntity(ground->entityNumber), ground) << c.what;
        EXPECT_EQ(p->getItems().getItemAt(InventoryGroupIndex::Bag1, 0), nullptr) << c.what;
    }
    p->health = 100;
    // With health restored, the item in reach and no owner set, the pickup works, which shows that
    // the refusals above came from the broken conditions.
    ItemGround* near = drop("ItemCell", 1, 11.0f, 10.0f);
    ASSERT_NE(near, nullptr);
    p->pickUpEntity(near->entityNumber);
    EXPECT_NE(p->getItems().getItemAt(InventoryGroupIndex::Bag1, 0), nullptr) << "next to it, nobody's";
}
}
