// The client reads a whole ServerData as the server writes it from a Game holding an entity of
// every kind the server sends: the world block, the removals and each kind's entity record are
// read in step, so that the player block and the sound events after them are reached and the
// player block applied. Both forms: the word form of this process's client, and the delta-coded
// form of a remote one over two messages (the second coded against what the first left on both
// sides, with a removal between them). With covenants the player covenant's block sits between the
// entities and the player block: it is read whole, and what comes after it still is.
#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "net/ClientSystem.h"
#include "net/server/ServerSystem.h"
#include "platform/win/WinNetworkSystem.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/objects/Chest.h"
#include "server/objects/Door.h"
#include "server/objects/Gate.h"
#include "server/objects/ItemGround.h"
#include "server/objects/Projectile.h"
#include "server/objects/Torch.h"
#include "server/objects/TrapGround.h"
#include "tests/core/CapturedLog.h"
#include "tests/net/client/ServerDataLink.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

namespace
{

class Reader : public ClientSystem
{
public:
    using ClientSystem::inGame;
    using ClientSystem::readServerData;
};

class ServerDataReadTest : public player_testing::PlayerFixture, public testing::WithParamInterface<bool>
{
protected:
    ServerDataReadTest() : savedClient(g_clientSystem), savedGameClient(g_gameClient), savedNetwork(g_networkSystem)
    {
        // A session with another machine: its messages are bit-packed unless its client is this
        // process's own.
        network.setLocalOnly(false);
        g_networkSystem = &network;
        settings.entitySendDistX = 60.0f;
        settings.entitySendDistY = 60.0f;
        g_clientSystem = &client;
        g_gameClient = &gameClient;
        client.inGame = true;
        client.localPlayer = &localPlayer;
    }
    ~ServerDataReadTest() override
    {
        g_clientSystem = savedClient;
        g_gameClient = savedGameClient;
        g_networkSystem = savedNetwork;
    }

    // One entity of every kind in view of the player, the player's record on the server, and
    // the baselines of the join on both sides.
    void setUpGame(bool local)
    {
        hero = player(0, 10.0f, 10.0f);
        hero->name = "Ann";
        actor = place<Actor>(nullptr, 0, 12.0f, 10.0f);
        place<Chest>(nullptr, 0, 14.0f, 10.0f);
        place<Door>(nullptr, 0, 16.0f, 10.0f);
        place<Gate>(nullptr, 0, 18.0f, 10.0f);
        place<ItemGround>(nullptr, 0, 20.0f, 10.0f);
        place<Projectile>(nullptr, 0, 22.0f, 10.0f);
        torch = place<Torch>(nullptr, 0, 24.0f, 10.0f);
        place<TrapGround>(nullptr, 0, 26.0f, 10.0f);
        place<Entity>(nullptr, 0, 28.0f, 10.0f);

        record = testing_support::addPlayingClient(server, hero, local);
        ASSERT_TRUE(testing_support::handOverBaselines(*game, gameClient));
    }

    // A computer covenant and the player's own, whose client holds its mirror: two recruits (one
    // the actor in view, one stored away), an item in the stash, a raid on the other covenant, a
    // damaged lifestone and the actor as the player's partner.
    void setUpCovenants()
    {
        ASSERT_TRUE(database.loadSubDatabaseText("items.gdb", "Blaster\n{\n\tType\t\t\tItem\n}\n", 6,
                                                 DatabaseEntryType::None, -1));
        settings.maxRecruits = 4;
        auto* other = new Covenant();
        game->addCovenant(other);
        own = new PlayerCovenant();
        game->addCovenant(own);
        own->name = "Crew";
        own->lifestonePosition = WorldPosition{0, 40.0f, 60.0f};
        own->stats.set(CovenantStat::Money, 300);
        own->raidTarget = other->covenantIndex;
        own->setLifestoneMaxHealth(80);
        own->setLifestoneHealth(50);
        auto* blaster = new Item();
        blaster->setEntry(entry("Blaster"));
        own->inventory->placeItem(1, InventoryGroupIndex::Stash, blaster, 0, true);
        own->members[0] = std::make_unique<Recruit>();
        own->members[0]->actor = actor;
        own->members[2] = std::make_unique<Recruit>();
        own->members[2]->stats.set(CharacterStat::Level, 3);
        own->partnerRecord->actor = actor;
        record->playerCovenant = own;
        client.playerCovenant = std::make_unique<PlayerCovenantClient>();
    }

    // The server's next ServerData, read by the client from the server's address; the bits the
    // read left over.
    int32_t sendOne() { return testing_support::deliverServerData(server, *record, *hero, client); }

    ClientSystem* savedClient;
    GameClient* savedGameClient;
    NetworkSystem* savedNetwork;
    WinNetworkSystem network;
    GameClient gameClient;
    PlayerClient localPlayer;
    Reader client;
    player_testing::TestPlayer* hero = nullptr;
    Torch* torch = nullptr;
    Actor* actor = nullptr;
    ServerClient* record = nullptr;
    PlayerCovenant* own = nullptr;
};

TEST_P(ServerDataReadTest, ReadsTheWholeMessageAndAppliesThePlayerBlock)
{
    const bool local = GetParam();
    setUpGame(local);
    ASSERT_FALSE(HasFatalFailure());
    CapturedLog log;

    SoundEvent sound;
    sound.owner = hero->entityNumber;
    sound.position = hero->position;
    record->soundEvents.push_back(sound);
    EXPECT_LT(sendOne(), 8) << "the stream is read to its end";
    EXPECT_EQ(localPlayer.entityNumber, hero->entityNumber) << "the player block was applied";
    EXPECT_EQ(localPlayer.getName(), "Ann");
    EXPECT_FALSE(gameClient.isGameWon());
    EXPECT_EQ(client.getSessionPlayerCount(), 1);

    // The second message: one entity gone (a removal notice), the world and the player changed.
    game->deleteEntity(torch, true);
    game->gameWon = true;
    hero->name = "Bea";
    EXPECT_LT(sendOne(), 8);
    EXPECT_EQ(localPlayer.getName(), "Bea");
    EXPECT_TRUE(gameClient.isGameWon()) << "the world block was applied";
    EXPECT_FALSE(log.contains("Damaged")) << log.text();
}

TEST_P(ServerDataReadTest, WithCovenantsThePlayerCovenantBlockIsReadAndWhatFollowsIt)
{
    setUpGame(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    setUpCovenants();
    ASSERT_FALSE(HasFatalFailure());
    CapturedLog log;

    EXPECT_LT(sendOne(), 8) << "the stream is read to its end";
    const PlayerCovenantClient& mirror = *client.playerCovenant;
    EXPECT_EQ(mirror.name, "Crew");
    EXPECT_EQ(mirror.covenantIndex, own->covenantIndex);
    EXPECT_FLOAT_EQ(mirror.lifestonePosition.y, 60.0f);
    EXPECT_EQ(mirror.recruitCount, 2);
    EXPECT_EQ(mirror.stats.get(CovenantStat::Money), 300);
    EXPECT_TRUE(mirror.raiding);
    EXPECT_FALSE(mirror.beingRaided);
    EXPECT_EQ(mirror.raidTarget, 0);
    EXPECT_EQ(mirror.getLifestoneHealth(), 50);
    EXPECT_EQ(mirror.getLifestoneMaxHealth(), 80);
    const ItemBase* item = mirror.inventory->getItem(InventoryGroupIndex::Stash, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getEntryName(), "Blaster");
    EXPECT_EQ(localPlayer.getName(), "Ann") << "the player block after it was applied";

    // The second message, the player block again delta-coded against the first.
    own->stats.set(CovenantStat::Money, 120);
    own->raidTarget = -1;
    hero->name = "Bea";
    EXPECT_LT(sendOne(), 8);
    EXPECT_EQ(mirror.stats.get(CovenantStat::Money), 120);
    EXPECT_FALSE(mirror.raiding);
    EXPECT_EQ(mirror.raidTarget, -1);
    EXPECT_EQ(localPlayer.getName(), "Bea");
    EXPECT_FALSE(log.contains("Damaged")) << log.text();
}

// Another player's ship in view: the client mirrors it where the server has it, glides it to
// where the other player flies, a step of a fraction of a unit included, and forgets it once it
// has flown out of view.
TEST_P(ServerDataReadTest, AnotherPlayersShipIsMirroredAndFollowsItsFlight)
{
    setUpGame(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    player_testing::TestPlayer* other = player(0, 30.0f, 10.0f);
    other->name = "Bo";
    CapturedLog log;

    EXPECT_LT(sendOne(), 8);
    EntityClient* mirror = gameClient.getEntityClient(other->entityNumber);
    ASSERT_NE(mirror, nullptr) << "the other ship is not mirrored";
    EXPECT_NE(mirror, static_cast<EntityClient*>(&localPlayer));
    EXPECT_FLOAT_EQ(mirror->position.x, 30.0f);
    EXPECT_FLOAT_EQ(mirror->position.y, 10.0f);

    struct Step
    {
        float x;
        float y;
    };
    for (const Step step : {Step{40.0f, 22.0f}, Step{40.25f, 22.0f}, Step{12.0f, 35.5f}})
    {
        other->setPosition(WorldPosition{0, step.x, step.y});
        EXPECT_LT(sendOne(), 8);
        ASSERT_EQ(gameClient.getEntityClient(other->entityNumber), mirror);
        for (int frame = 0; frame < 40; ++frame)
            mirror->update(0.05f);
        EXPECT_NEAR(mirror->position.x, step.x, 0.01f) << step.x << " " << step.y;
        EXPECT_NEAR(mirror->position.y, step.y, 0.01f) << step.x << " " << step.y;
    }

    other->setPosition(WorldPosition{0, 90.0f, 10.0f});
    EXPECT_LT(sendOne(), 8);
    EXPECT_EQ(gameClient.getEntityClient(other->entityNumber), nullptr) << "the ship out of view is still mirrored";
    EXPECT_FALSE(log.contains("Damaged")) << log.text();
}

INSTANTIATE_TEST_SUITE_P(Forms, ServerDataReadTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Local" : "Remote"; });

// A player covenant block whose recruit list is damaged is refused whole: the stream fails and the
// mirror keeps what it had. (No settings: the slots' ceiling is the reader's own, 1024.)
TEST(PlayerCovenantBlockTest, ADamagedRecruitListIsRefused)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> list; // the count, then the slots
    };
    const Case cases[] = {
        {"a negative count", {-1}},
        {"more recruits than slots", {1025}},
        {"more recruits than the stream holds", {3}},
        {"a slot past the last", {1, 1024}},
        {"a negative slot", {1, -1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BitStream stream;
        stream.setBitPacked(true);
        stream.writeString("Crew");
        stream.writeInt(32, 0); // home
        stream.writeFloat(1.0f);
        stream.writeFloat(2.0f);
        stream.writeInt(32, 1);
        stream.writeInt(32, 0); // an inventory of no groups
        for (int32_t value : c.list)
            stream.writeInt(32, value);
        stream.rewind();
        PlayerCovenantClient mirror;
        EXPECT_FALSE(mirror.readNetworkState(stream));
        EXPECT_TRUE(stream.hasFailed());
        EXPECT_EQ(mirror.name, "");
        EXPECT_EQ(mirror.covenantIndex, -1);
    }
}
}
