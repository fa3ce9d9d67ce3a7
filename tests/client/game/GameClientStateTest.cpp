// The client's mirror of the server's game, fed by the server's own writers: a server Game with a
// monster, a locked chest, a door, a gate and an item on the ground, and a client that reads the
// ServerData the server system writes for its player, in this process's word form and in the
// delta-coded form of a remote client. Then the delta cases on a bit-packed stream from the
// server's entity writers, the removal notices, the clock step and the quest table.
#include "client/game/GameClient.h"
#include "client/objects/CovenantClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/QuestClient.h"
#include "model/NetObjectKind.h"
#include "net/ClientSystem.h"
#include "net/server/ServerSystem.h"
#include "net/transport/GameMessages.h"
#include "platform/win/WinNetworkSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/objects/Chest.h"
#include "server/objects/Door.h"
#include "server/objects/Gate.h"
#include "server/objects/ItemGround.h"
#include "server/quests/Quest.h"
#include "tests/core/CapturedLog.h"
#include "tests/net/client/ServerDataLink.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

namespace
{
const char* const mirrorDefinitions = R"(
Drone
{
	Type			MonsterType
}
Crate
{
	Type			Chest
}
Hatch
{
	Type			Door
}
Portal
{
	Type			Object
	Gate			1
}
BaseItem
{
	Type			Item
	ItemType		Other
}
Blaster
{
	Type			Item
	ItemType		Other
	BaseValue		40
}
)";

class Reader : public ClientSystem
{
public:
    using ClientSystem::inGame;
    using ClientSystem::readServerData;
};

class MirrorFixture : public player_testing::PlayerFixture
{
protected:
    MirrorFixture()
        : PlayerFixture(mirrorDefinitions), savedClient(g_clientSystem), savedGameClient(g_gameClient),
          savedNetwork(g_networkSystem)
    {
        network.setLocalOnly(false);
        g_networkSystem = &network;
        settings.entitySendDistX = 60.0f;
        settings.entitySendDistY = 60.0f;
        g_clientSystem = &client;
        g_gameClient = &gameClient;
        client.inGame = true;
        client.localPlayer = &localPlayer;
    }
    ~MirrorFixture() override
    {
        if (ground)
            ground->showItem(nullptr);
        g_clientSystem = savedClient;
        g_gameClient = savedGameClient;
        g_networkSystem = savedNetwork;
    }

    // The player, a monster of covenant 0, a locked chest, a door, a gate and an item on the
    // ground in view, and the baselines of the join on both sides.
    void setUpGame(bool local)
    {
        game->addCovenant(new Covenant());
        hero = player(0, 10.0f, 10.0f);
        monster = place<Actor>("Drone", 0, 12.0f, 11.0f);
        monster->covenantIndex = 0;
        monster->maxHealth = 90;
        monster->health = 70;
        chest = place<Chest>("Crate", 0, 14.0f, 10.0f);
        chest->setTriggerName("CrateKey");
        door = place<Door>("Hatch", 0, 16.0f, 10.0f);
        place<Gate>("Portal", 0, 18.0f, 10.0f);
        ground = place<ItemGround>("Blaster", 0, 20.0f, 10.0f);
        blaster.setEntry(entry("Blaster"));
        blaster.rarity = 2;
        ground->showItem(&blaster);

        record = testing_support::addPlayingClient(server, hero, local);
        ASSERT_TRUE(testing_support::handOverBaselines(*game, gameClient));
    }

    // The server's next ServerData, read by the client from the server's address.
    void sendOne() { testing_support::deliverServerData(server, *record, *hero, client); }

    EntityClient* mirror(const Entity* entity) { return gameClient.getEntityClient(entity->entityNumber); }

    ClientSystem* savedClient;
    GameClient* savedGameClient;
    NetworkSystem* savedNetwork;
    WinNetworkSystem network;
    GameClient gameClient;
    PlayerClient localPlayer;
    Reader client;
    Item blaster;
    player_testing::TestPlayer* hero = nullptr;
    Actor* monster = nullptr;
    Chest* chest = nullptr;
    Door* door = nullptr;
    ItemGround* ground = nullptr;
    ServerClient* record = nullptr;
};

class ServerMessageMirrorTest : public MirrorFixture, public testing::WithParamInterface<bool>
{
};

TEST_P(ServerMessageMirrorTest, EveryServerEntityGetsAMirrorOfItsState)
{
    setUpGame(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    CapturedLog log;
    sendOne();

    for (const Entity* entity : {static_cast<Entity*>(monster), static_cast<Entity*>(chest),
                                 static_cast<Entity*>(door), static_cast<Entity*>(ground)})
    {
        SCOPED_TRACE(entity->getEntryName());
        const EntityClient* copy = mirror(entity);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getEntry(), entity->getEntry());
        EXPECT_EQ(copy->position.zone, entity->position.zone);
        EXPECT_FLOAT_EQ(copy->position.x, entity->position.x);
        EXPECT_FLOAT_EQ(copy->position.y, entity->position.y);
        EXPECT_EQ(copy->getCovenantIndex(), entity->getCovenantIndex());
        EXPECT_EQ(copy->health, entity->getHealth());
        EXPECT_EQ(copy->maxHealth, entity->getMaxHealth());
    }
    EXPECT_EQ(mirror(monster)->health, 70);
    EXPECT_TRUE(mirror(chest)->locked);
    EXPECT_FLOAT_EQ(mirror(chest)->lockPickChance, settings.lockPickChance(0, hero->getStat(CharacterStat::LockPicking)));
    EXPECT_FALSE(mirror(door)->locked);
    EXPECT_EQ(mirror(ground)->itemRarity, 2);
    EXPECT_EQ(mirror(ground)->itemPrice, blaster.getPrice(true));
    EXPECT_TRUE(mirror(ground)->isItemEntity());
    ASSERT_EQ(gameClient.getCovenantCount(), 1);
    EXPECT_NE(dynamic_cast<CovenantClient*>(gameClient.getCovenantClient(0)), nullptr);
    EXPECT_TRUE(gameClient.levelStarted);
    EXPECT_FALSE(log.contains("Damaged")) << log.text();
}

// The second update changes only the monster's health: every other field stays as the first
// update set it; the third moves it and keeps the second's health.
TEST_P(ServerMessageMirrorTest, AnUpdateChangingOnlyHealthLeavesTheRest)
{
    setUpGame(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    sendOne();
    const EntityClient* copy = mirror(monster);
    ASSERT_NE(copy, nullptr);

    monster->health = 40;
    sendOne();
    ASSERT_EQ(mirror(monster), copy) << "the same mirror follows the entity";
    EXPECT_EQ(copy->health, 40);
    EXPECT_EQ(copy->maxHealth, 90);
    EXPECT_EQ(copy->getCovenantIndex(), 0);
    EXPECT_FLOAT_EQ(copy->position.x, 12.0f);
    EXPECT_FLOAT_EQ(copy->position.y, 11.0f);
    EXPECT_EQ(copy->getEntry(), entry("Drone"));

    monster->setPosition(at(0, 13.0f, 11.0f));
    sendOne();
    EXPECT_FLOAT_EQ(copy->interpTarget.x, 13.0f);
    // The mirror glides there within the time between two world states (at most a second).
    const_cast<EntityClient*>(copy)->update(1.0f);
    EXPECT_FLOAT_EQ(copy->position.x, 13.0f);
    EXPECT_EQ(copy->health, 40);
    EXPECT_EQ(copy->maxHealth, 90);
}

TEST_P(ServerMessageMirrorTest, ARemovedEntityLosesItsMirror)
{
    setUpGame(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    sendOne();
    const int32_t number = door->entityNumber;
    ASSERT_NE(gameClient.getEntityClient(number), nullptr);
    game->deleteEntity(door, true);
    sendOne();
    EXPECT_EQ(gameClient.getEntityClient(number), nullptr);
    EXPECT_FALSE(client.getReferences().contains(NetObjectKind::Door, number));
    EXPECT_NE(mirror(chest), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Forms, ServerMessageMirrorTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Local" : "Remote"; });

// ---------------------------------------------------------------------------------------------
// The entity list on a bit-packed stream from the server's writers, against both sides' references

class EntityListTest : public MirrorFixture
{
protected:
    EntityListTest()
    {
        serverReferences.setBaselines([this](int32_t kind) { return game->getBaseline(kind); });
        clientReferences.setBaselines([this](int32_t kind) { return gameClient.getBaseline(kind); });
    }

    // One message: the removals, then the updates, each written by its entity's writers.
    bool send(const std::vector<int32_t>& removals, const std::vector<std::pair<int32_t, Entity*>>& updates)
    {
        BitStream stream;
        stream.setBitPacked(true);
        MessageFieldWriter writer(stream, &serverReferences);
        writer.removals(removals);
        std::vector<EntityUpdate> list;
        for (const auto& [number, entity] : updates)
            list.push_back({number, entity->getKind(), [entity, this](BitStream& s) {
                                entity->writeNetworkState(s, false, hero);
                                entity->writeKindState(s, hero);
                            }});
        writer.entityUpdates(list, {});
        stream.rewind();
        clientReferences.dropStaged();
        MessageFieldReader reader(stream, &clientReferences);
        std::vector<int32_t> removed;
        reader.removals(removed);
        gameClient.readRemovedEntities(removed);
        std::vector<EntityUpdate> read;
        reader.entityUpdates(read, [this](int32_t number, int32_t kind, BitStream& s) {
            return gameClient.readEntityUpdate(number, kind, s);
        });
        if (stream.hasFailed())
            return false;
        clientReferences.commitStaged();
        return true;
    }

    DeltaReferences serverReferences;
    DeltaReferences clientReferences;
};

// Number 12 is a monster, then a plain entity: the second update is read against the plain
// entity's baseline into the same mirror; removing 12 empties the entry and both sides forget
// the number's references alike.
TEST_F(EntityListTest, AKindChangeIsReadAgainstTheNewKindsBaseline)
{
    setUpGame(false);
    ASSERT_FALSE(HasFatalFailure());
    Entity* plain = place<Entity>("Portal", 0, 30.0f, 12.0f);
    plain->maxHealth = 5;
    plain->health = 5;

    ASSERT_TRUE(send({}, {{12, monster}}));
    EntityClient* twelve = gameClient.getEntityClient(12);
    ASSERT_NE(twelve, nullptr);
    EXPECT_EQ(twelve->getEntry(), entry("Drone"));
    EXPECT_EQ(gameClient.lastKindRead, NetObjectKind::Actor);

    ASSERT_TRUE(send({}, {{12, plain}}));
    EXPECT_EQ(gameClient.getEntityClient(12), twelve) << "the same object takes the new kind";
    EXPECT_EQ(twelve->getEntry(), entry("Portal"));
    EXPECT_FLOAT_EQ(twelve->position.x, 30.0f);
    EXPECT_EQ(twelve->health, 5);
    EXPECT_EQ(gameClient.lastKindRead, NetObjectKind::Entity);
    EXPECT_TRUE(clientReferences.contains(NetObjectKind::Actor, 12)) << "the older kind's reference stays";

    ASSERT_TRUE(send({12}, {}));
    EXPECT_EQ(gameClient.getEntityClient(12), nullptr);
    for (int32_t kind : {NetObjectKind::Actor, NetObjectKind::Entity})
    {
        EXPECT_EQ(clientReferences.contains(kind, 12), serverReferences.contains(kind, 12)) << kind;
        EXPECT_FALSE(clientReferences.contains(kind, 12)) << kind;
    }
    // Coded against the baseline again on both sides.
    ASSERT_TRUE(send({}, {{12, monster}}));
    EXPECT_EQ(gameClient.getEntityClient(12)->health, 70);
}

TEST_F(EntityListTest, RemovalNoticesRemoveOnlyTheServersMirrors)
{
    setUpGame(false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(send({}, {{5, monster}, {6, chest}}));
    auto local = std::make_unique<EntityClient>();
    EntityClient* own = local.get();
    gameClient.entities[4010] = std::move(local);

    struct Case
    {
        const char* what;
        std::vector<int32_t> removals;
        bool fiveStays;
    };
    const Case cases[] = {
        {"no notices", {}, true},
        {"an empty entry", {7}, true},
        {"the client's own entity", {4010}, true},
        {"number five", {5}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(send(c.removals, {}));
        EXPECT_EQ(gameClient.getEntityClient(5) != nullptr, c.fiveStays);
        EXPECT_NE(gameClient.getEntityClient(6), nullptr);
        EXPECT_EQ(gameClient.getEntityClient(4010), own);
    }
}

// An update the server sends for the number of one of the client's own entities is read (the
// stream stays in step) into the scratch mirror; the local entity keeps its state.
TEST_F(EntityListTest, AnUpdateForALocalEntityNumberLeavesTheLocalEntity)
{
    setUpGame(false);
    ASSERT_FALSE(HasFatalFailure());
    auto local = std::make_unique<EntityClient>();
    local->health = 3;
    EntityClient* own = local.get();
    gameClient.entities[4010] = std::move(local);

    ASSERT_TRUE(send({}, {{4010, monster}, {7, chest}}));
    EXPECT_EQ(gameClient.getEntityClient(4010), own);
    EXPECT_EQ(own->health, 3);
    EXPECT_EQ(own->getEntry(), nullptr);
    ASSERT_NE(gameClient.getEntityClient(7), nullptr) << "the update after it was read in step";
    EXPECT_TRUE(gameClient.getEntityClient(7)->locked);
}

// ---------------------------------------------------------------------------------------------
// The world block

class WorldStateTest : public MirrorFixture
{
protected:
    // The server's world block in the word form, read by the client.
    bool readWorld()
    {
        BitStream stream;
        game->writeWorldState(stream, hero);
        stream.rewind();
        return gameClient.readGameState(stream);
    }
};

TEST_F(WorldStateTest, TheClockStepIsTheGameTimeBetweenTwoStates)
{
    hero = player();
    struct Case
    {
        const char* what;
        TimeSpan before;
        TimeSpan after;
        float step;
    };
    const Case cases[] = {
        {"over midnight", {2, 23, 59, 59.5f}, {3, 0, 0, 0.0f}, 0.5f},
        {"the clock stood", {3, 4, 5, 6.0f}, {3, 4, 5, 6.0f}, 1.0f},
        {"a jump", {0, 0, 0, 0.0f}, {1, 2, 3, 4.0f}, 1.0f},
        {"a quarter second", {0, 0, 1, 59.75f}, {0, 0, 2, 0.0f}, 0.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        game->clock = c.before;
        ASSERT_TRUE(readWorld());
        game->clock = c.after;
        ASSERT_TRUE(readWorld());
        EXPECT_FLOAT_EQ(gameClient.clockStep, c.step);
        EXPECT_EQ(gameClient.gameTime.days, c.after.days);
    }
}

// A world block whose quest list is shorter than the table rebuilds every record from the message.
TEST_F(WorldStateTest, AShorterQuestListRebuildsTheRecords)
{
    hero = player();
    std::vector<const QuestBase*> old;
    for (int i = 0; i < 4; ++i)
    {
        gameClient.quests.push_back(std::make_unique<QuestClient>());
        old.push_back(gameClient.quests.back().get());
    }
    game->addQuest(new Quest(), nullptr);
    game->addQuest(new Quest(), nullptr);
    ASSERT_TRUE(readWorld());
    ASSERT_EQ(gameClient.getQuestCount(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        const QuestBase* quest = gameClient.getQuest(i);
        ASSERT_NE(quest, nullptr);
        EXPECT_EQ(std::find(old.begin(), old.end(), quest), old.end()) << "a record rebuilt from the message";
        EXPECT_EQ(quest->questId, i);
    }
}

// Counts from the network are held to what a game can hold: a bad one refuses the block, logged.
TEST(WorldStateCountsTest, ABadCovenantCountRefusesTheBlock)
{
    for (int32_t count : {-1, 33})
    {
        SCOPED_TRACE(count);
        BitStream stream;
        for (int i = 0; i < 3; ++i)
            stream.writeInt(32, 0);
        stream.writeFloat(0.0f);
        stream.writeInt(32, 1);
        stream.writeBool(false);
        stream.writeBool(false);
        stream.writeBool(false);
        stream.writeFloat(0.0f);
        for (int i = 0; i < 4; ++i)
            stream.writeInt(32, -1);
        stream.writeInt(32, count);
        for (int i = 0; i < 40; ++i)
            stream.writeInt(32, 0);
        stream.rewind();
        GameClient client;
        CapturedLog log;
        EXPECT_FALSE(client.readGameState(stream));
        EXPECT_TRUE(stream.hasFailed());
        EXPECT_TRUE(log.contains("Bad covenant count")) << log.text();
        EXPECT_EQ(client.getCovenantCount(), 0);
    }
}

TEST(GameClientTableTest, CreatingACovenantAppendsAtTheTablesEnd)
{
    GameClient client;
    CovenantBase* made = client.getCovenantClient(true, 7);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->covenantIndex, 0);
    EXPECT_EQ(client.getCovenantClient(0), made);
    EXPECT_EQ(client.getCovenantClient(false, 7), nullptr);
    EXPECT_EQ(client.getCovenantClient(7), nullptr);
}

TEST(GameClientTableTest, AResetKeepsTheClientsOwnEntities)
{
    GameClient client;
    client.entities[12] = std::make_unique<EntityClient>();
    auto own = std::make_unique<EntityClient>();
    EntityClient* kept = own.get();
    client.entities[4050] = std::move(own);
    client.reset();
    EXPECT_EQ(client.getEntityClient(12), nullptr);
    EXPECT_EQ(client.getEntityClient(4050), kept);
}
}

namespace
{
TEST(GameClientTableTest, FakeEntitiesTakeTheFreeLocalSlotsAndComeBackAsSpares)
{
    GameClient client;
    EXPECT_EQ(client.createFakeEntity(), 4000);
    EXPECT_EQ(client.createFakeEntity(), 4001);
    EntityClient* first = client.getEntityClient(4000);
    ASSERT_NE(first, nullptr);
    client.releaseFakeEntity(4000);
    EXPECT_EQ(client.getEntityClient(4000), nullptr);
    client.releaseFakeEntity(12); // not a local slot: nothing
    EXPECT_EQ(client.createFakeEntity(), 4000);
    EXPECT_EQ(client.getEntityClient(4000), first) << "the spare is taken again";
    for (int32_t i = 4002; i < GameClient::entityTableSize; ++i)
        EXPECT_EQ(client.createFakeEntity(), i);
    EXPECT_EQ(client.createFakeEntity(), -1) << "all hundred are used";
}
}
