// Gates on a fixture world of eight levels: the world gate's first and second use, the table of
// travelling types (linked pairs, teleporters, level offsets, the way down), the teleporter pad
// that prefers its own level, the secret pair that populates once, the replacement after a use,
// the kind part and the save record.
#include "server/objects/Gate.h"

#include "core/BitStream.h"
#include "server/covenants/PlayerCovenant.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using testing_support::EntityFixture;
using testing_support::SmallWorld;

// Eight levels; level 5's first down link names level 6, whose area starts "Hatch" at (7, 9).
class GateWorld : public SmallWorld
{
public:
    // Levels run from 0 to 7 here, and the level-offset cases below depend on 7 being the last
    // one.
    int32_t getLevelCount() const override { return 8; }
    int32_t getParentLevel(int32_t level) const override { return level == 5 ? 6 : -1; }
    // The name is matched exactly, case included. Any other level or name gives (1, 1), so a gate
    // that looks up the wrong level or start misses the expected (7, 9) instead of passing by
    // chance.
    Vector2 getAreaStartPosition(int32_t level, std::string_view name) const override
    {
        return level == 6 && name == "Hatch" ? Vector2{7.0f, 9.0f} : Vector2{1.0f, 1.0f};
    }
    // Sets x and y and leaves the zone at the default of WorldPosition; the town case expects the
    // player to end on level 0.
    WorldPosition getPlayerGatePosition() const override
    {
        WorldPosition p;
        p.x = 40.0f;
        p.y = 41.0f;
        return p;
    }
};

// A player whose known gates the test keeps; level-ups and cleared keys are counted.
class Traveller : public Player
{
public:
    bool hasActivatedGate(int32_t level) const override { return activated.count(level) != 0; }
    // The set keeps one entry per level however often a gate is activated, and hasActivatedGate
    // reads the same set, so a first use changes what a gate sees on the next one.
    void activateGate(int32_t level, bool) override { activated.insert(level); }
    // Reports success but changes no level, so the counter is the sole trace of the call.
    bool levelUp(bool) override
    {
        ++levelUps;
        return true;
    }
    void clearKeys() override { ++keysCleared; }
    std::set<int32_t> activated;
    int levelUps = 0;
    int keysCleared = 0;
};

class GateTest : public EntityFixture
{
protected:
    GateTest()
    {
        // Gates must see the eight-level world, so the global pointer is swapped before anything
        // is placed. The member gateWorld is already constructed when this body runs.
        g_worldServices = &gateWorld;
        define(R"(
GateWorldEntry { Type Object ModelName gate ObjectType Gate }
GateJump { Type Object ModelName gate ObjectType Gate GateType JumpGate }
GatePlayer { Type Object ModelName gate ObjectType Gate GateType Player }
GateDungeon { Type Object ModelName gate ObjectType Gate GateType Dungeon }
GateSecret { Type Object ModelName gate ObjectType Gate GateType Secret }
GateTown { Type Object ModelName gate ObjectType Gate GateType Town }
GateHatch { Type Object ModelName gate ObjectType Gate GateType SimpleDown GateName Hatch }
PadStart { Type Object ModelName pad ObjectType Gate GateType TeleporterStart GateName Vault SoundName s.ogg }
PadEnd { Type Object ModelName pad ObjectType Gate GateType TeleporterEnd GateName vault }
PadOther { Type Object ModelName pad ObjectType Gate GateType TeleporterEnd GateName Elsewhere }
GateDeep { Type Object ModelName gate ObjectType Gate GateType TeleporterLevelOffset TeleportLevelOffset 10 }
GateShallow { Type Object ModelName gate ObjectType Gate GateType TeleporterLevelOffset TeleportLevelOffset -9 }
GateUnstable { Type Object ModelName gate ObjectType Gate GateType Player ReplaceWhenUsed Ruins }
Ruins { Type Object ModelName ruins }
)");
    }
    ~GateTest() override
    {
        // The order matters: the game is reset while gateWorld still exists, then the global goes
        // back to the base fixture's world. Members of this class are destroyed right after this
        // body, so a pointer left on gateWorld would dangle while the base fixture is torn down.
        game->reset();
        g_worldServices = &world;
    }

    Traveller* traveller(int32_t zone, float x, float y)
    {
        auto* player = spawn<Traveller>(zone, x, y);
        player->maxHealth = 10;
        player->health = 10;
        return player;
    }
    // Sets the link in both directions, which the secret test needs because it enters through one
    // gate and returns through the other.
    static void link(Gate* a, Gate* b)
    {
        a->setLinkedGate(b);
        b->setLinkedGate(a);
    }

    GateWorld gateWorld;
};

TEST_F(GateTest, AWorldGateIsFirstActivatedThenLeadsToTheCovenantsBase)
{
    auto* gate = place<Gate>("GateWorldEntry", 3, 20.0f, 20.0f);
    Traveller* player = traveller(3, 21.0f, 20.0f);
    auto* covenant = new PlayerCovenant();
    covenant->gatePosition = at(1, 50.0f, 52.0f);
    game->addCovenant(covenant);
    // Copied after addCovenant, so the player gets whatever index the covenant holds once it is
    // registered.
    player->covenantIndex = covenant->covenantIndex;

    gate->use(player);
    EXPECT_EQ(player->activated, std::set<int32_t>{3});
    EXPECT_EQ(player->position.zone, 3) << "the first use only activates";

    // Level 3 is now in the player's activated set, so the same call takes the other branch and
    // moves the player to the covenant's gatePosition.
    gate->use(player);
    EXPECT_EQ(player->position.zone, 1);
    EXPECT_FLOAT_EQ(player->position.x, 50.0f);
    EXPECT_FLOAT_EQ(player->position.y, 52.0f);

    // A creature that is no player changes nothing.
    auto* monster = spawn(3, 22.0f, 20.0f);
    gate->use(monster);
    EXPECT_EQ(monster->position.zone, 3);
}

TEST_F(GateTest, EachTypeTakesThePlayerWhereItLeads)
{
    // Level gates the offsets look for: a jump gate on 7 and a world gate on 1.
    place<Gate>("GateJump", 7, 30.0f, 31.0f);
    place<Gate>("GateWorldEntry", 1, 12.0f, 13.0f);
    auto* pairA = place<Gate>("GatePlayer", 2, 5.0f, 5.0f);
    auto* pairB = place<Gate>("GatePlayer", 3, 44.0f, 45.0f);
    link(pairA, pairB);
    auto* dungeonA = place<Gate>("GateDungeon", 2, 8.0f, 8.0f);
    auto* dungeonB = place<Gate>("GateDungeon", 6, 33.0f, 34.0f);
    link(dungeonA, dungeonB);
    struct Case
    {
        Gate* gate;
        int32_t zone; // where the player ends; its start is the gate's level
        float x;
        float y;
    };
    // The gates in the table are placed while it is initialized, so they all stand in the world
    // before the first one is used. The offsets work out as 3 + 10 = 13, past the last level 7,
    // and 3 - 9 = -6, which ends on level 1 and not on 0.
    const Case cases[] = {
        {pairA, 3, 44.0f, 45.0f},   // to the linked gate (level 3 has no built map)
        {dungeonA, 6, 33.0f, 34.0f},
        {place<Gate>("GateTown", 2, 9.0f, 9.0f), 0, 40.0f, 41.0f},  // the town's player gate
        {place<Gate>("GateDeep", 3, 9.0f, 9.0f), 7, 30.0f, 31.0f},  // 3 + 10 lowered to 7
        {place<Gate>("GateShallow", 3, 9.0f, 9.0f), 1, 12.0f, 13.0f}, // 3 - 9 raised to 1
        {place<Gate>("GateHatch", 5, 9.0f, 9.0f), 6, 7.0f, 9.0f},   // the parent level's "Hatch" start
    };
    for (const Case& c : cases)
    {
        // Each case gets a new player at (20, 20), a point no case expects as its result, so a
        // gate that does nothing fails the checks.
        Traveller* player = traveller(c.gate->position.zone, 20.0f, 20.0f);
        c.gate->use(player);
        // c refers into the array, so the pointer difference is the index of the failing case.
        EXPECT_EQ(player->position.zone, c.zone) << (&c - cases);
        EXPECT_FLOAT_EQ(player->position.x, c.x) << (&c - cases);
        EXPECT_FLOAT_EQ(player->position.y, c.y) << (&c - cases);
        // Taken out of the game before the delete, so the entity table keeps no pointer to a freed
        // player.
        game->removeEntity(player);
        delete player;
    }
}

TEST_F(GateTest, TheWayDownLevelsUpAndClearsKeysWhenTheSettingsSay)
{
    auto* hatch = place<Gate>("GateHatch", 5, 9.0f, 9.0f);
    Traveller* player = traveller(5, 10.0f, 10.0f);
    hatch->use(player);
    // Both counters can only rise, so a sum of 0 proves that neither call was made while the
    // settings were untouched.
    EXPECT_EQ(player->levelUps + player->keysCleared, 0);
    settings.levelUpOnDungeonDepth = true;
    settings.clearKeysOnDungeonDepth = true;
    // The first use sent the player to level 6; it is put back beside the hatch so that the second
    // use starts from the same place.
    player->position = at(5, 10.0f, 10.0f);
    hatch->use(player);
    EXPECT_EQ(player->levelUps, 1);
    EXPECT_EQ(player->keysCleared, 1);
}

TEST_F(GateTest, ATeleporterPadPrefersTheEndOnItsOwnLevelThenTheNearer)
{
    auto* start = place<Gate>("PadStart", 2, 10.0f, 10.0f);
    place<Gate>("PadEnd", 1, 11.0f, 10.0f);  // near, but on another level
    auto* far = place<Gate>("PadEnd", 2, 60.0f, 60.0f);
    place<Gate>("PadOther", 2, 12.0f, 10.0f); // another name
    EXPECT_EQ(start->findTeleporterEnd("VAULT"), far) << "names compare without case";
    // Placed after the far pad, yet expected to win: it is 30 units from the start pad, the other
    // about 70.7. The choice therefore follows distance, not the order of placing.
    auto* nearer = place<Gate>("PadEnd", 2, 40.0f, 10.0f);
    EXPECT_EQ(start->findTeleporterEnd("Vault"), nearer);
    EXPECT_EQ(start->findTeleporterEnd("Nowhere"), nullptr);

    Traveller* player = traveller(2, 10.5f, 10.0f);
    // The pad searches by its own GateName, "Vault", and reaches the end defined as "vault".
    start->use(player);
    EXPECT_FLOAT_EQ(player->position.x, 40.0f);
    nearer->use(player); // an end pad goes nowhere
    EXPECT_FLOAT_EQ(player->position.x, 40.0f);
}

TEST_F(GateTest, ASecretPairPopulatesItsLevelOnce)
{
    // With 1 point for a find, a second award on the way back would show as 2.
    settings.legendChangeSecretFound = 1.0f;
    auto* entrance = place<Gate>("GateSecret", 2, 5.0f, 5.0f);
    auto* inside = place<Gate>("GateSecret", 3, 30.0f, 30.0f);
    link(entrance, inside);
    Traveller* player = traveller(2, 6.0f, 5.0f);
    entrance->use(player);
    EXPECT_EQ(player->position.zone, 3);
    // One passage marks both ends, which is why returning through the inside gate earns nothing
    // more.
    EXPECT_TRUE(entrance->used);
    EXPECT_TRUE(inside->used);
    EXPECT_EQ(game->legendPoints, 1.0f) << "the find of a secret";
    inside->use(player);
    EXPECT_EQ(player->position.zone, 2);
    EXPECT_EQ(game->legendPoints, 1.0f) << "the second use only teleports";
}

TEST_F(GateTest, AGateReplacedWhenUsedGivesWayToItsSuccessor)
{
    auto* gate = place<Gate>("GateUnstable", 2, 5.0f, 5.0f);
    gate->facing = 45.0f;
    Traveller* player = traveller(2, 6.0f, 5.0f);
    // Kept before the use, because the gate is gone after the next step and its pointer must not
    // be read then.
    const int32_t number = gate->entityNumber;
    gate->use(player); // no linked gate: no passage, but replaced all the same
    EXPECT_EQ(spawner.spawned, std::vector<std::string>{"Ruins"});
    Entity* ruins = nullptr;
    // The successor's number is not known, so the whole table is searched; slots may be empty and
    // entities may lack a definition, hence the checks before the name is read.
    for (int32_t other = 0; other < Game::EntityTableSize; ++other)
        if (Entity* entity = game->getEntity(other); entity && entity->getEntry() && entity->getEntry()->name() == "Ruins")
            ruins = entity;
    ASSERT_NE(ruins, nullptr);
    EXPECT_EQ(ruins->facing, 45.0f);
    runSteps(1);
    EXPECT_EQ(game->getEntity(number), nullptr) << "the gate deleted itself";
}

TEST_F(GateTest, KindPartAndSaveRecord)
{
    auto* a = place<Gate>("GatePlayer", 2, 5.0f, 6.0f);
    auto* b = place<Gate>("GatePlayer", 3, 44.0f, 45.0f);
    BitStream lone;
    // Without a link the level is written as -1 and both coordinates as 0, so the part keeps its
    // three values either way.
    a->writeKindState(lone, nullptr);
    lone.rewind();
    EXPECT_EQ(lone.readInt(32), -1);
    EXPECT_EQ(lone.readFloat(), 0.0f);
    EXPECT_EQ(lone.readFloat(), 0.0f);

    link(a, b);
    BitStream linked;
    a->writeKindState(linked, nullptr);
    linked.rewind();
    // These are the level and position of the gate at the other end, not of the writer, which
    // stands on level 2 at (5, 6).
    EXPECT_EQ(linked.readInt(32), 3);
    EXPECT_EQ(linked.readFloat(), 44.0f);
    EXPECT_EQ(linked.readFloat(), 45.0f);

    // Saved: type, used, the linked gate's number; read back through the saved ids.
    a->used = true;
    BitStream record;
    a->writeSave(record);
    // The record names b by its entity number, and loading looks for a gate whose savedId matches;
    // without this line the copy could not find its link.
    b->savedId = b->entityNumber;
    // Placed without a definition, so the Player type checked below has to come from the record.
    auto* copy = place<Gate>(nullptr, 2, 0.0f, 0.0f);
    record.rewind();
    copy->readSave(1, record);
    EXPECT_EQ(copy->gateType, GateType::Player);
    EXPECT_TRUE(copy->used);
    EXPECT_EQ(copy->getLinkedGate(), b);

    EXPECT_FALSE(place<Gate>("GateWorldEntry", 1, 1.0f, 1.0f)->isSaved()) << "world creation makes it again";
    EXPECT_FALSE(place<Gate>("GateJump", 1, 2.0f, 1.0f)->isSaved());
    EXPECT_TRUE(a->isSaved());
}
}
