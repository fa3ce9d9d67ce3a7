// In one process: the server's player holds two quests; the server completes one and fails the
// other, its ServerData carries the player's quest slots to the client, and the client's step
// announces each once on screen.
#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/QuestClient.h"
#include "graphics/render/RendererServices.h"
#include "net/ClientSystem.h"
#include "platform/win/WinNetworkSystem.h"
#include "tests/net/client/ServerDataLink.h"
#include "tests/server/quests/QuestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Points the four global system pointers at the fixture's own members, so one process holds both
// the server's game and a client fed from it. A quest changed on the server's player reaches the
// client when step() delivers a ServerData, and QuestClient::updateSlots then works on the local
// player's slots. What it shows passes through g_rendererServices into RecordingScreen, whose list
// the test compares. Baselines are handed over in the constructor, before the first delivery.
const char* const questAnnouncementsQuestEntries =
    "QuestPlain\n{\n\tType Quest\n\tQuestType KillMonsters\n\tDuplicatesAllowed 1\n\tTitleText \"Rats\"\n}\n";

class QuestAnnouncementsReader : public ClientSystem
{
public:
    using ClientSystem::inGame;
    using ClientSystem::readServerData;
};

class RecordingScreen : public RendererServices
{
public:
    // Other kinds of text event are dropped, so they can't shift the indexes or the count the test
    // checks.
    void showTextEvent(const std::string& text, float, float, float, int32_t kind, bool) override
    {
        if (kind == QuestClient::AnnouncementEvent)
            texts.push_back(text);
    }
    std::vector<std::string> texts;
};

class QuestAnnouncementsTest : public testing_support::QuestFixture
{
protected:
    // The old pointers are copied after the QuestFixture base is built and before the body
    // replaces them, so the destructor puts back what the base left.
    QuestAnnouncementsTest()
        : savedClient(g_clientSystem), savedGameClient(g_gameClient), savedNetwork(g_networkSystem),
          savedScreen(g_rendererServices)
    {
        setUpGame(questAnnouncementsQuestEntries, 1);
        network.setLocalOnly(false);
        g_networkSystem = &network;
        g_clientSystem = &client;
        g_gameClient = &gameClient;
        g_rendererServices = &screen;
        client.inGame = true;
        client.localPlayer = &localPlayer;
        hero = players[0];
        record = server.findClientOfPlayer(hero);
        // No connection sequence runs here, so the record is put into the playing state by hand.
        record->state = ServerClientPlaying;
        record->address.family = NetFamilyLocal;
        EXPECT_TRUE(testing_support::handOverBaselines(*game, gameClient));
    }
    ~QuestAnnouncementsTest() override
    {
        // Runs while client and localPlayer still exist; the members are destroyed right after
        // this body, so no global may point at them by then.
        client.localPlayer = nullptr;
        g_clientSystem = savedClient;
        g_gameClient = savedGameClient;
        g_networkSystem = savedNetwork;
        g_rendererServices = savedScreen;
    }

    // The server's next ServerData read by the client, then the client's step.
    void step()
    {
        // Delivery comes first because updateSlots works on what it has put into localPlayer.
        testing_support::deliverServerData(server, *record, *hero, client);
        QuestClient::updateSlots(localPlayer);
    }

    ClientSystem* savedClient;
    GameClient* savedGameClient;
    NetworkSystem* savedNetwork;
    RendererServices* savedScreen;
    WinNetworkSystem network;
    GameClient gameClient;
    PlayerClient localPlayer;
    QuestAnnouncementsReader client;
    RecordingScreen screen;
    Player* hero = nullptr;
    ServerClient* record = nullptr;
};

TEST_F(QuestAnnouncementsTest, TheServersCompletionAndFailureAreAnnouncedOnce)
{
    const int32_t won = addQuest("QuestPlain")->questId;
    const int32_t lost = addQuest("QuestPlain")->questId;
    ASSERT_NE(hero->acceptQuest(won), nullptr);
    ASSERT_NE(hero->acceptQuest(lost), nullptr);
    step();
    ASSERT_NE(localPlayer.findQuest(won), nullptr);
    // Drops whatever accepting the quests announced, so the counts below start from zero.
    screen.texts.clear();

    slotOf(hero, won).complete();
    step();
    // Nothing changed on the server since the last step, so a repeated announcement would show up
    // here as a second text.
    step();
    EXPECT_EQ(screen.texts, std::vector<std::string>{"$$AnnounceQuestCompleted$$"});

    slotOf(hero, lost).fail(false, 0);
    step();
    step();
    // The list was not cleared after the completion, so that text is still at index 0 and the
    // failure must be at index 1.
    ASSERT_EQ(screen.texts.size(), 2u);
    const std::string failed = " $$AnnounceQuestFailed$$";
    EXPECT_EQ(screen.texts[1].substr(screen.texts[1].size() - failed.size()), failed) << screen.texts[1];
}
}
