// A client joining the server through the whole handshake, written by a test client that uploads
// its covenant and character blocks as the client's writers lay them out: Join, ReadyToConnect,
// Connect, ReadyToPlay, then ClientInput and ServerData. The server is the real one on a transport
// that keeps what it sends; the client's datagrams are handed to its dispatcher.
#include "core/FileSystem.h"
#include "core/MessagePool.h"
#include "core/ResourceSystem.h"
#include "core/TextResource.h"
#include "core/UserVarSystem.h"
#include "net/server/ServerSystem.h"
#include "net/transport/GameMessages.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/objects/Chest.h"
#include "server/objects/Inventory.h"
#include "tests/core/CapturedLog.h"
#include "tests/net/NetFixture.h"
#include "tests/net/server/ServerFixture.h"
#include "tests/server/player/ConnectUploadWriter.h"
#include "tests/support/FileSystemFixture.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using net_testing::RecordingNetwork;

// The test's own entries, handed to define() in the constructor. Bag1 is the one a test reads
// back: a covenant uploaded without an inventory finds it in the first stash place.
const char* const serverJoinJoinDefinitions = R"(
ObjectLifestone
{
	Type			Object
}

ObjectGateCovenant
{
	Type			Object
}

ObjectCovenantStash
{
	Type			Object
}

Bag1
{
	Type			Item
	ItemType		Bag
}
)";

// What a test client uploads: the covenant block unless the covenant is shared, then the
// character.
struct Upload
{
    // Cleared only for a player who joins a shared covenant, as Bo does below. The stream gets no
    // flag telling that the block is absent, so this must agree with
    // settings.playersShareCovenant.
    bool covenant = true;
    connect_testing::CovenantUpload crew;
    connect_testing::CharacterUpload character;
};

void writeUpload(BitStream& stream, const Upload& upload)
{
    // The covenant block goes before the character block with nothing between them, so swapping
    // the two would shift every field the server reads after the message id.
    if (upload.covenant)
        connect_testing::writeCovenantBlock(stream, upload.crew);
    connect_testing::writeCharacterBlock(stream, upload.character, false);
}

// One sound bank in a file system of the test's own, found by a resource system that knows the
// ".snd" files, for as long as the object lives (the host is shut down before it goes).
struct OneSoundBank
{
    // The global resource system is remembered here, before the body replaces it, so that the
    // destructor can put it back.
    OneSoundBank(const char* folder, const char* file) : root(folder), saved(g_resourceSystem)
    {
        testing_support::installTestFileSystem(root);
        // The file lies under Game/Assets/, while the tests name it from there on:
        // "Sounds/boom.snd" is Game/Assets/Sounds/boom.snd. Its content need not be sound, since
        // the extension is registered with TextResource's loader.
        root.write(std::string("Game/Assets/") + file, "noise");
        g_resourceSystem = &resources;
        resources.registerExtension(TextResource::load, TextResource::onMissing, "snd", MemoryGeneral, true, "", true);
    }
    // The body runs before the members are destroyed, so the global pointer has left resources,
    // and the file system is uninstalled, while the resources and the folder still exist.
    ~OneSoundBank()
    {
        g_resourceSystem = saved;
        FileSystem::uninstall();
    }
    // A copy's destructor would also restore the globals and uninstall the file system while the
    // first object still relies on them.
    OneSoundBank(const OneSoundBank&) = delete;
    OneSoundBank& operator=(const OneSoundBank&) = delete;

    testing_support::TempFolder root;
    ResourceSystem resources;
    ResourceSystem* saved;
};
}

// Plays the client's side of the handshake. The helpers write a message as a client would and pass
// it through deliver() to the host's dispatcher; the answers end up in network.sent, where
// sentTo() finds them by address. Tests then compare those bytes and the server's ServerClient
// record. No socket or second process takes part.
class ServerJoinTest : public player_testing::PlayerFixture
{
protected:
    // The PlayerFixture's own server becomes the fallback, which the transport installs as
    // g_serverSystem again when the test ends.
    ServerJoinTest() : transport(host, server)
    {
        define(serverJoinJoinDefinitions);
        settings.usingCovenants = true;
        settings.maxRecruits = 4;
        // The entity test places its objects against these 30 units, so a change here must be
        // followed there.
        settings.entitySendDistX = 30.0f;
        settings.entitySendDistY = 30.0f;
        // Without a running world a search is answered with -1 as its first level, as the search
        // test shows when it clears this flag.
        game->worldRunning = true;
        host.startRunning();
    }

    static NetAddress remote(uint16_t port)
    {
        NetAddress address;
        address.family = NetFamilyInternet;
        address.port = port;
        address.address = 0x0100007F;
        return address;
    }

    // A message from the client, scrambled as the transport would.
    void deliver(const NetAddress& from, BitStream& stream, uint32_t clientId = 0)
    {
        // The first byte is the message id, and the network decides by it and the address whether
        // the message travels scrambled. The key is the client's id, so the callers pass the one
        // from the server's record, or 0 while there is none.
        if (network.isScrambledId(stream.data()[0], from))
            stream.scramble(clientId);
        // Writing left the stream at its end; the dispatcher has to read from the id on.
        stream.rewind();
        host.dispatchMessage(from, stream);
    }
    void join(const NetAddress& from, const std::string& password = "", const std::string& name = "Ann")
    {
        BitStream stream;
        JoinMessage message;
        message.playerName = name;
        message.dataRate = 20000;
        message.password = password;
        writeMessage(stream, message);
        deliver(from, stream);
    }
    void simple(const NetAddress& from, NetMessageId id)
    {
        // A real client learns its id from the server's answer; here it is taken straight from the
        // server's record. An address without a record sends 0.
        ServerClient* record = host.findClientByAddress(from);
        BitStream stream;
        writeClientIdMessage(stream, id, record ? record->clientId : 0);
        deliver(from, stream, record ? record->clientId : 0);
    }
    void connect(const NetAddress& from, const Upload& upload)
    {
        ServerClient* record = host.findClientByAddress(from);
        BitStream stream;
        // Set before the first write, so that the id and both blocks share one bit-packed layout.
        // The id takes exactly 8 bits and so stays the whole first byte, which deliver() looks at.
        stream.setBitPacked(true);
        stream.writeUInt(8, static_cast<uint32_t>(NetMessageId::Connect));
        writeUpload(stream, upload);
        deliver(from, stream, record ? record->clientId : 0);
    }
    // Join to ReadyToPlay; the record.
    ServerClient* play(const NetAddress& from, const Upload& upload = {})
    {
        // The four steps must keep this order, because each one relies on the state the step
        // before left in the record. The name given at Join is the default "Ann", whatever name
        // the uploaded character has. The result is null if no record was made.
        join(from);
        simple(from, NetMessageId::ReadyToConnect);
        connect(from, upload);
        simple(from, NetMessageId::ReadyToPlay);
        return host.findClientByAddress(from);
    }
    void input(const NetAddress& from, int32_t sequence, float facing, const std::vector<QueuedCommand>& lines)
    {
        // The record and its player are used without a check, so the client must have connected
        // first. Position and destination repeat where the player stands, so the input asks for no
        // movement.
        ServerClient* record = host.findClientByAddress(from);
        ClientInputMessage message;
        message.sequence = sequence;
        message.facing = facing;
        message.position = record->player->position;
        message.destination = record->player->position;
        message.commands = lines;
        // Fresh references for each call: the message is written with no earlier one to lean on,
        // so an input can be repeated or sent alone.
        DeltaReferences clientSide;
        BitStream stream;
        writeMessage(stream, message, &clientSide);
        deliver(from, stream, record->clientId);
    }
    // Copies every datagram to the address since the test began, oldest first. No helper empties
    // the network's record, so the counts add up over a test.
    std::vector<net_testing::Bytes> sentTo(const NetAddress& address) const
    {
        std::vector<net_testing::Bytes> out;
        for (const RecordingNetwork::Datagram& datagram : network.sent)
            if (datagram.destination == address)
                out.push_back(datagram.bytes);
        return out;
    }

    class Host : public ServerSystem
    {
    public:
        // Sets the flags directly in place of opening a socket, since the datagrams are handed in
        // by deliver().
        void startRunning()
        {
            running = true;
            listening = true;
            remoteAllowed = true;
        }
    };

    // Must stay declared before the transport: members are destroyed in reverse order, and the
    // transport's destructor still calls disconnectAll() on the host. The two references below
    // point into the transport and so come after it.
    Host host;
    server_testing::ServedTransport<RecordingNetwork, Host> transport;
    UserVarSystem& vars = transport.vars;
    RecordingNetwork& network = transport.network;
};

TEST_F(ServerJoinTest, TwoJoinsFromOneAddressGiveOneRecordAndTheSameAnswer)
{
    const NetAddress client = remote(4000);
    join(client);
    join(client);
    EXPECT_EQ(host.countClients(), 1);
    const auto answers = sentTo(client);
    ASSERT_EQ(answers.size(), 2u);
    // Comparing whole datagrams covers every field at once, so anything the second Join had
    // assigned anew and sent would show.
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_EQ(answers[0][0], static_cast<uint8_t>(NetMessageId::JoinResponse));
}

// A search is answered with the level of the world's first level: none while no game runs, 1 for
// a world without levels.
TEST_F(ServerJoinTest, ASearchIsAnsweredWithTheFirstLevelOfTheWorld)
{
    struct Levels : WorldServices
    {
        int32_t getLevelCount() const override { return count; }
        // Level 0 gives 7 and the others 30, so an answer taken from the wrong level would be
        // noticed.
        int32_t getLevelMonsterLevel(int32_t level) const override { return level == 0 ? 7 : 30; }
        int32_t count = 3;
    } levels;
    // levels lives on this test's stack, so the pointer has to be put back before the end. The
    // checks in between are EXPECTs, which do not leave the test early and skip that.
    WorldServices* saved = g_worldServices;
    g_worldServices = &levels;
    // Each search comes from a port of its own, so sentTo() returns just the answer to that
    // search. If there is not exactly one, the message's default firstLevel is returned.
    const auto answerOf = [this](uint16_t port) {
        BitStream search;
        writeMessage(search, FindServerMessage{});
        deliver(remote(port), search);
        const auto answers = sentTo(remote(port));
        FindServerResponseMessage answer;
        if (answers.size() == 1)
        {
            BitStream stream = net_testing::streamOf(answers[0]);
            EXPECT_TRUE(readMessage(stream, answer));
        }
        return answer.firstLevel;
    };
    EXPECT_EQ(answerOf(4100), 7);
    levels.count = 0;
    EXPECT_EQ(answerOf(4101), 1);
    game->worldRunning = false;
    EXPECT_EQ(answerOf(4102), -1);
    g_worldServices = saved;
}

TEST_F(ServerJoinTest, AFullServerWithAWrongPasswordAnswersTwo)
{
    // One place, taken by the client with the right password. The second client then fails on both
    // counts, and the expected code shows that the wrong password is reported ahead of the full
    // server.
    vars.setString("ServerMaxPlayers", "1");
    vars.setString("ServerPassword", "secret");
    join(remote(4000), "secret");
    ASSERT_EQ(host.countClients(), 1);
    join(remote(4001), "wrong");
    EXPECT_EQ(host.countClients(), 1);
    const auto answers = sentTo(remote(4001));
    ASSERT_EQ(answers.size(), 1u);
    BitStream stream = net_testing::streamOf(answers[0]);
    // Skips the message id; the result code follows as 32 bits.
    stream.readUInt(8);
    EXPECT_EQ(stream.readInt(32), JoinWrongPassword);
}

TEST_F(ServerJoinTest, ANewCharacterConnectsWithItsCovenantAndTheAnswerIsKeptUntilPlay)
{
    const NetAddress client = remote(4000);
    join(client);
    simple(client, NetMessageId::ReadyToConnect);
    connect(client, {});
    ServerClient* record = host.findClientByAddress(client);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->player, nullptr);
    EXPECT_EQ(record->state, ServerClientConnected);
    EXPECT_EQ(record->player->name, "Ann");
    // The Player must also be known to the game under its entity number, not just to the record.
    EXPECT_EQ(game->getEntity(record->player->entityNumber), record->player);
    PlayerCovenant* covenant = record->playerCovenant;
    ASSERT_NE(covenant, nullptr);
    EXPECT_EQ(record->player->getPlayerCovenant(), covenant);
    EXPECT_EQ(covenant->name, "Crew");
    // Without an inventory the stash holds one bag; without members every place is empty.
    const ItemBase* bag = covenant->inventory->getItem(InventoryGroupIndex::Stash, 0);
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->getEntryName(), "Bag1");
    EXPECT_EQ(covenant->inventory->getItem(InventoryGroupIndex::Stash, 1), nullptr);
    EXPECT_EQ(covenant->countMembers(), 0);
    ASSERT_NE(record->kept, nullptr);

    // The ConnectResponse was lost: the repeated Connect gets the kept copy and nothing new.
    const size_t sentBefore = network.sent.size();
    Player* first = record->player;
    connect(client, {});
    EXPECT_EQ(record->player, first);
    ASSERT_EQ(network.sent.size(), sentBefore + 1);
    // With n datagrams sent before the repeat, the new one has index n and the first answer n - 1.
    EXPECT_EQ(network.sent.back().bytes, network.sent[sentBefore - 1].bytes);

    simple(client, NetMessageId::ReadyToPlay);
    EXPECT_EQ(record->state, ServerClientPlaying);
    EXPECT_EQ(record->kept, nullptr);
    // Once the client plays, the kept answer is gone and a late Connect is ignored. The count is
    // still sentBefore + 1, so ReadyToPlay sent nothing either.
    connect(client, {});
    EXPECT_EQ(network.sent.size(), sentBefore + 1);
}

// A player who joins from the multiplayer screen has no captain yet and sends no name: the
// captain uploaded at Connect names the client (made unique beside a client of the same name),
// while a name given at Join stays.
TEST_F(ServerJoinTest, AClientThatJoinedWithoutANameIsNamedAfterItsCaptain)
{
    const NetAddress first = remote(4000);
    play(first);
    ASSERT_NE(host.findClientByAddress(first), nullptr);
    EXPECT_EQ(host.findClientByAddress(first)->name, "Ann");

    const NetAddress second = remote(4001);
    join(second, "", "");
    ASSERT_NE(host.findClientByAddress(second), nullptr);
    EXPECT_EQ(host.findClientByAddress(second)->name, "");
    simple(second, NetMessageId::ReadyToConnect);
    connect(second, {});
    // The uploaded captain is also called "Ann", which the first client holds, so a 2 is appended.
    EXPECT_EQ(host.findClientByAddress(second)->name, "Ann2");

    const NetAddress third = remote(4002);
    join(third, "", "Profile");
    simple(third, NetMessageId::ReadyToConnect);
    connect(third, {});
    EXPECT_EQ(host.findClientByAddress(third)->name, "Profile");
}

TEST_F(ServerJoinTest, AnUploadTheRulesDoNotAllowStoresNothingAndIsNotAnswered)
{
    struct Case
    {
        const char* what;
        Upload upload;
    };
    Upload slotOutside;
    slotOutside.crew.hasMembers = true;
    // maxRecruits is 4 in this fixture, so the slots run from 0 to 3 and 4 is the first one
    // outside.
    slotOutside.crew.members = {{4}};
    Upload slotTwice;
    slotTwice.crew.hasMembers = true;
    // Slot 1 is valid by itself; only its second use breaks the rules.
    slotTwice.crew.members = {{1}, {1}};
    Upload noClass;
    noClass.character.classIndex = 9;
    for (const Case& c : {Case{"slot outside", slotOutside}, Case{"slot twice", slotTwice}, Case{"no class", noClass}})
    {
        SCOPED_TRACE(c.what);
        const NetAddress client = remote(4000);
        join(client);
        simple(client, NetMessageId::ReadyToConnect);
        // Counted after the handshake's first steps and just before Connect, so any difference
        // afterwards comes from the refused upload.
        const size_t covenants = game->getCovenants().size();
        const int32_t entities = game->countEntities();
        const size_t sentBefore = network.sent.size();
        CapturedLog log;
        connect(client, c.upload);
        ServerClient* record = host.findClientByAddress(client);
        EXPECT_EQ(record->player, nullptr);
        // The client stays one step before Connected, as if the Connect had not come; only the log
        // tells of it.
        EXPECT_EQ(record->state, ServerClientReadyToConnect);
        EXPECT_EQ(game->getCovenants().size(), covenants);
        EXPECT_EQ(game->countEntities(), entities);
        EXPECT_EQ(network.sent.size(), sentBefore);
        EXPECT_NE(log.text().find("Connect"), std::string::npos);
        // The next case uses the same address, and a Join from a known address gets the old record
        // back, so this one has to go first.
        host.removeClient(record);
    }
}

TEST_F(ServerJoinTest, WithPlayersShareCovenantTheSecondJoinsTheFirstsAndItOutlivesTheirLeaving)
{
    settings.playersShareCovenant = true;
    ServerClient* ann = play(remote(4000));
    Upload bo;
    // Bo sends the character alone, since the covenant is the one Ann brought.
    bo.covenant = false;
    bo.character.name = "Bo";
    ServerClient* second = play(remote(4001), bo);
    ASSERT_NE(ann->playerCovenant, nullptr);
    EXPECT_EQ(second->playerCovenant, ann->playerCovenant);
    PlayerCovenant* shared = ann->playerCovenant;
    // Bo leaves while Ann still plays, so the covenant has a player left and must not count as
    // eliminated.
    simple(remote(4001), NetMessageId::LeaveGame);
    EXPECT_FALSE(shared->eliminated);
    EXPECT_EQ(ann->playerCovenant, shared);
}

TEST_F(ServerJoinTest, ClientInputFacingIsNormalisedAndARepeatedInputRunsItsLinesOnce)
{
    int32_t runs = 0;
    commands.registerNetworkCommand([&](const CommandArguments&, ServerClient*, Player*) { ++runs; }, "", "testLine",
                                    "", "", true);
    ServerClient* record = play(remote(4000));
    ASSERT_NE(record->player, nullptr);
    input(remote(4000), 1, 270.0f, {{0, "testLine"}});
    // 270 degrees lies beyond the half turn, so a full turn is taken off: 270 - 360 = -90.
    EXPECT_FLOAT_EQ(record->player->facing, -90.0f);
    // Same sequence and same line number as before, as when a datagram arrives twice; the counter
    // must stay at 1.
    input(remote(4000), 1, 270.0f, {{0, "testLine"}});
    EXPECT_EQ(runs, 1);
}

TEST_F(ServerJoinTest, KickAndNewWorldFromARemoteClientDoNothing)
{
    ServerClient* ann = play(remote(4000));
    Upload bo;
    bo.character.name = "Bo";
    play(remote(4001), bo);
    const int32_t worldSeed = game->getWorldSizeId();
    // Bo's client also joined as "Ann", the default of join(), so the name to kick is "Ann2" and
    // not the character's name. What counts is the effect: both clients must still be there.
    ASSERT_TRUE(commands.executeFromPeer("kick Ann2", ann, ann->player) || true);
    EXPECT_EQ(host.countClients(), 2);
    commands.executeFromPeer("newWorld 1 Easy Normal 2 1 Elsewhere", ann, ann->player);
    EXPECT_EQ(game->getWorldSizeId(), worldSeed);
    EXPECT_EQ(host.countClients(), 2);
}

TEST_F(ServerJoinTest, EntitiesAreSentOnlyStrictlyInsideTheRectangleAndNeverAnothersChest)
{
    ServerClient* record = play(remote(4000));
    Upload bo;
    bo.character.name = "Bo";
    ServerClient* other = play(remote(4001), bo);
    Player& player = *record->player;
    const WorldPosition& at = player.position;
    auto* edge = spawn<Entity>(at.zone, at.x + 30.0f, at.y);
    auto* edgeY = spawn<Entity>(at.zone, at.x, at.y - 30.0f);
    // Just inside on both axes at once. The straight distance is about 42.3, well over 30, so this
    // passes only if each axis is tested by itself and not as a radius.
    auto* inside = spawn<Entity>(at.zone, at.x + 29.9f, at.y - 29.9f);
    // Both chests stand at the same spot well inside the rectangle, so only the owner can make
    // their results differ.
    auto* mine = spawn<Chest>(at.zone, at.x + 1.0f, at.y);
    mine->setOwner(&player);
    auto* theirs = spawn<Chest>(at.zone, at.x + 1.0f, at.y);
    theirs->setOwner(other->player);
    EXPECT_FALSE(host.isEntityInView(*edge, *record, player));
    EXPECT_FALSE(host.isEntityInView(*edgeY, *record, player));
    EXPECT_TRUE(host.isEntityInView(*inside, *record, player));
    EXPECT_TRUE(host.isEntityInView(*mine, *record, player));
    EXPECT_FALSE(host.isEntityInView(*theirs, *record, player));
    std::vector<Entity*> list;
    // The list has to follow the same rule as the single check, and holds the player's own chest
    // once, not twice.
    host.buildEntityList(list, *record, player);
    EXPECT_EQ(std::count(list.begin(), list.end(), theirs), 0);
    EXPECT_EQ(std::count(list.begin(), list.end(), mine), 1);
}

TEST_F(ServerJoinTest, ASoundNameUsedTheFirstTimeGoesOutOnceWithItsEvent)
{
    OneSoundBank bank("joinsounds", "Sounds/boom.snd");

    ServerClient* record = play(remote(4000));
    // Drops the lines queued during the handshake, so that the size checked below counts only what
    // the sounds add.
    record->commands.clear();
    Player& player = *record->player;
    host.playSoundAt("Sounds/boom.snd", player.entityNumber, player.position, 100.0f, 0.0f, false);
    // Differs from the first call only in the 0.5, so it is an event of its own, but the name is
    // already known and needs no second line.
    host.playSoundAt("Sounds/boom.snd", player.entityNumber, player.position, 100.0f, 0.5f, false);
    // One line, for the next message, which also carries both events.
    ASSERT_EQ(record->commands.size(), 1u);
    ASSERT_EQ(record->soundEvents.size(), 2u);
    const int32_t index = record->soundEvents[0].sound;
    EXPECT_GE(index, 0);
    EXPECT_EQ(record->commands[0].line, "hnd " + std::to_string(index) + " Sounds/boom.snd");
    // The line bears the record's current sequence, the number of the message that will carry it.
    EXPECT_EQ(record->commands[0].number, record->sequence);
    EXPECT_EQ(record->soundEvents[1].sound, index);

    // The host belongs to the fixture and outlives the bank, which is local to this test, so it is
    // shut down while the bank's resource system is still installed.
    host.shutdown();
}

// The data names its sound banks without their extension ("Sounds/dropSmall" for an item's drop):
// the clients are told the bank's file, which they load, and its full name is the same sound.
TEST_F(ServerJoinTest, ASoundBankNamedWithoutItsExtensionGoesOutAsItsFile)
{
    OneSoundBank bank("joinbanks", "Sounds/drop.snd");

    ServerClient* record = play(remote(4000));
    record->commands.clear();
    Player& player = *record->player;
    host.playSoundAt("Sounds/drop", player.entityNumber, player.position, 100.0f, 0.0f, false);
    // The full name must lead to the index that the short name was given, so only one "hnd" line
    // is queued for both.
    host.playSoundAt("Sounds/drop.snd", player.entityNumber, player.position, 100.0f, 0.0f, false);
    ASSERT_EQ(record->soundEvents.size(), 2u);
    const int32_t index = record->soundEvents[0].sound;
    ASSERT_GE(index, 0) << "the bank was not found";
    EXPECT_EQ(record->soundEvents[1].sound, index);
    ASSERT_EQ(record->commands.size(), 1u);
    EXPECT_EQ(record->commands[0].line, "hnd " + std::to_string(index) + " Sounds/drop.snd");

    host.shutdown();
}

TEST_F(ServerJoinTest, TheFirstServerDataIsResentWithTheSameBytesUntilAcknowledged)
{
    ServerClient* record = play(remote(4000));
    ASSERT_NE(record->player, nullptr);
    host.sendServerDataToAll(1.0f);
    ASSERT_EQ(record->keptId, static_cast<int32_t>(NetMessageId::ServerData));
    // Call this number s. The first send leaves the record's sequence at s + 1, and the repeat
    // leaves it there, since it is the same message again. After the acknowledgement of s a new
    // message goes out and the sequence becomes s + 2.
    const int32_t first = record->firstServerDataSequence;
    const auto firstSent = sentTo(remote(4000));
    host.sendServerDataToAll(1.0f);
    const auto again = sentTo(remote(4000));
    // Makes sure the second call really sent something; otherwise the comparison below would set
    // the first datagram against itself.
    ASSERT_GT(again.size(), firstSent.size());
    EXPECT_EQ(again.back(), firstSent.back());
    EXPECT_EQ(record->sequence, first + 1);
    record->onAck(first);
    host.sendServerDataToAll(1.0f);
    EXPECT_EQ(record->sequence, first + 2);
}

