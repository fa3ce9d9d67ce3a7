// A trade between two players in one process: two clients read the server's ServerData for their
// own players, and the lines each queues run on the server as that player's. A asks, B hears the
// request, the server pairs them and both open "TradeItems"; A agrees to the revision it was
// shown, a changed offer takes the agreement away, and taking it back withdraws it.
#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/ResourceSystem.h"
#include "core/WorldPosition3D.h"
#include "definitions/TradeOffer.h"
#include "graphics/sound/SoundServices.h"
#include "net/ClientSystem.h"
#include "net/server/ServerSystem.h"
#include "platform/win/WinNetworkSystem.h"
#include "tests/client/game/ClientGameFixture.h"
#include "tests/net/client/ServerDataLink.h"
#include "tests/server/player/PlayerFixture.h"
#include "ui/framework/UIServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class PlayerTradeScenarioReader : public ClientSystem
{
public:
    using ClientSystem::inGame;
    using ClientSystem::readServerData;
};

class MenuRecorder : public UIServices
{
public:
    void pushMenuByName(const std::string& name) override { pushed.push_back(name); }
    void popMenuByName(const std::string& name) override { popped.push_back(name); }
    std::vector<std::string> pushed;
    std::vector<std::string> popped;
};

class PlayerTradeScenarioSoundRecorder : public SoundServices
{
public:
    bool isSoundOn() const override { return true; }
    void playOwnedSound(const ResourceHandle& sound, int32_t owner, int32_t, bool, const WorldPosition3D&) override
    {
        played.emplace_back(sound.getName(), owner);
    }
    std::vector<std::pair<std::string, int32_t>> played;
};

// One client of the session: its game, session and local player.
struct Side
{
    GameClient game;
    PlayerTradeScenarioReader session;
    client_game_testing::TestPlayer local;
    ServerClient* record = nullptr;
    Player* hero = nullptr;
    size_t linesTaken = 0;
};

class PlayerTradeScenarioTest : public player_testing::PlayerFixture
{
protected:
    PlayerTradeScenarioTest()
        : savedClient(g_clientSystem), savedGameClient(g_gameClient), savedNetwork(g_networkSystem),
          savedUI(g_uiServices), savedSound(g_soundServices), savedResources(g_resourceSystem)
    {
        g_networkSystem = &network;
        g_uiServices = &menus;
        g_soundServices = &sound;
        resources = std::make_unique<ResourceSystem>();
        g_resourceSystem = resources.get();
        settings.entitySendDistX = 60.0f;
        settings.entitySendDistY = 60.0f;
        GameClient::registerCommandSet();
        for (Side* side : {&a, &b})
        {
            side->session.inGame = true;
            side->session.localPlayer = &side->local;
        }
        b.local.soundHandles[8].release();
        resources->request("Sounds/tradeRequest.wav", b.local.soundHandles[8]);
    }
    ~PlayerTradeScenarioTest() override
    {
        for (Side* side : {&a, &b})
            side->session.localPlayer = nullptr;
        g_clientSystem = savedClient;
        g_gameClient = savedGameClient;
        g_networkSystem = savedNetwork;
        g_uiServices = savedUI;
        g_soundServices = savedSound;
        for (Side* side : {&a, &b})
            for (ResourceHandle& handle : side->local.soundHandles)
                handle.release();
        resources.reset();
        g_resourceSystem = savedResources;
    }

    void connect(Side& side, float x)
    {
        side.hero = player(0, x, 10.0f);
        side.record = testing_support::addPlayingClient(server, side.hero, true);
        g_clientSystem = &side.session;
        g_gameClient = &side.game;
        ASSERT_TRUE(testing_support::handOverBaselines(*game, side.game));
        side.local.entityNumber = side.hero->entityNumber;
    }
    // The side's client reads the server's next ServerData for its player.
    void deliver(Side& side)
    {
        g_clientSystem = &side.session;
        g_gameClient = &side.game;
        testing_support::deliverServerData(server, *side.record, *side.hero, side.session);
    }
    // The lines the side queued since the last look, each run on the server as its player's.
    std::vector<std::string> sendToServer(Side& side)
    {
        std::vector<std::string> lines;
        const auto& queue = side.session.getCommandQueue();
        for (; side.linesTaken < queue.size(); ++side.linesTaken)
        {
            lines.push_back(queue[side.linesTaken].line);
            EXPECT_TRUE(commands.executeFromPeer(lines.back(), side.record, side.hero)) << lines.back();
        }
        return lines;
    }
    // The server's offer changed: both numbers move on, as every edit of the offer moves them.
    void offerChangesTo(int32_t revision)
    {
        a.hero->tradeSequence = revision;
        b.hero->tradeSequence = revision;
    }

    ClientSystem* savedClient;
    GameClient* savedGameClient;
    NetworkSystem* savedNetwork;
    UIServices* savedUI;
    SoundServices* savedSound;
    ResourceSystem* savedResources;
    WinNetworkSystem network;
    MenuRecorder menus;
    PlayerTradeScenarioSoundRecorder sound;
    std::unique_ptr<ResourceSystem> resources;
    Side a;
    Side b;
};

TEST_F(PlayerTradeScenarioTest, TwoPlayersAreAskedPairedAgreeAndWithdraw)
{
    connect(a, 10.0f);
    connect(b, 14.0f);
    deliver(a);
    deliver(b);

    // A asks the player it targets.
    a.hero->actionTarget.assign(b.hero);
    g_clientSystem = &a.session;
    a.local.requestTrade();
    a.local.requestTrade();
    EXPECT_EQ(sendToServer(a), (std::vector<std::string>{"requestTrade", "requestTrade"}))
        << "no partner yet: each asks again";
    EXPECT_TRUE(a.local.requestingTrade);
    EXPECT_EQ(b.hero->tradeRequestFrom.get(), a.hero);

    // B hears the request, once.
    deliver(b);
    EXPECT_EQ(b.local.requestingPlayer, a.hero->entityNumber);
    deliver(b);
    EXPECT_EQ(sound.played, (std::vector<std::pair<std::string, int32_t>>{{"Sounds/tradeRequest.wav", b.hero->entityNumber}}));

    EXPECT_EQ(menus.pushed, (std::vector<std::string>{"TradeRequest"})) << "B is asked in its own menu";

    // B accepts from that menu: the server pairs them and both open the trade screen.
    g_clientSystem = &b.session;
    b.local.acceptTradeRequest();
    EXPECT_EQ(sendToServer(b), (std::vector<std::string>{"startTrade"}));
    deliver(a);
    deliver(b);
    EXPECT_EQ(a.local.tradePartner, b.hero->entityNumber);
    EXPECT_EQ(b.local.tradePartner, a.hero->entityNumber);
    EXPECT_EQ(menus.pushed, (std::vector<std::string>{"TradeRequest", "TradeItems", "TradeItems"}));
    g_clientSystem = &b.session;
    b.local.acceptTradeRequest();
    EXPECT_TRUE(sendToServer(b).empty()) << "nothing left to accept";
    EXPECT_FALSE(a.local.requestingTrade) << "the request is answered";
    EXPECT_EQ(b.local.requestingPlayer, -1);
    g_clientSystem = &a.session;
    a.local.requestTrade();
    EXPECT_TRUE(sendToServer(a).empty()) << "a partner is set";

    // A agrees to the revision it was shown.
    offerChangesTo(3);
    deliver(a);
    EXPECT_FLOAT_EQ(a.local.tradeConfirmDelay, 2.0f);
    a.local.finalizeTrade();
    EXPECT_EQ(sendToServer(a), (std::vector<std::string>{"finalizeTrade 3"}));
    EXPECT_EQ(a.hero->tradeState, 3);
    EXPECT_TRUE(a.local.isTradeFinalized());
    deliver(b);
    EXPECT_TRUE(b.local.isTradeFinalizedByPartner());

    // The offer changes: the agreement no longer holds, and taking it back sends nothing.
    offerChangesTo(4);
    deliver(a);
    EXPECT_FALSE(a.local.isTradeFinalized());
    a.local.changeMindAboutTrade();
    EXPECT_TRUE(sendToServer(a).empty());

    // Agreed at 4, then withdrawn.
    a.local.finalizeTrade();
    a.local.changeMindAboutTrade();
    EXPECT_EQ(sendToServer(a), (std::vector<std::string>{"finalizeTrade 4", "finalizeTrade -1"}));
    EXPECT_EQ(a.hero->tradeState, -1);
    EXPECT_EQ(a.local.ownFinalizeMark, -1);

    // The trade ends on the server: both screens close.
    a.hero->endTrade(true);
    deliver(a);
    deliver(b);
    EXPECT_EQ(a.local.tradePartner, -1);
    EXPECT_EQ(menus.popped, (std::vector<std::string>{"TradeRequest", "TradeRequest", "TradeItems", "TradeItems"}));
}

// The message that names B's partner was lost: the next one names it and carries A's first offer
// as well. Naming the partner empties B's offer; the offer's line runs after it, so B sees A's item.
TEST_F(PlayerTradeScenarioTest, AnOfferInTheMessageThatNamesThePartnerIsKept)
{
    connect(a, 10.0f);
    connect(b, 14.0f);
    deliver(a);
    deliver(b);
    a.hero->actionTarget.assign(b.hero);
    g_clientSystem = &a.session;
    a.local.requestTrade();
    sendToServer(a);
    deliver(b);
    g_clientSystem = &b.session;
    b.local.acceptTradeRequest();
    EXPECT_EQ(sendToServer(b), (std::vector<std::string>{"startTrade"}));
    deliver(a);
    ASSERT_EQ(a.local.tradePartner, b.hero->entityNumber);

    TradeOffer working;
    working.getItems().push_back({0, TradeOfferKind::Gold, 25});
    a.hero->editTradeOffer(working);
    deliver(b);
    EXPECT_EQ(b.local.tradePartner, a.hero->entityNumber);
    EXPECT_TRUE(b.game.offerContains(1, TradeOfferKind::Gold, 25));
}

TEST_F(PlayerTradeScenarioTest, ACancelledRequestReachesTheServerOnce)
{
    connect(a, 10.0f);
    connect(b, 14.0f);
    a.hero->actionTarget.assign(b.hero);
    g_clientSystem = &a.session;
    a.local.cancelTradeRequest();
    a.local.requestTrade();
    a.local.cancelTradeRequest();
    a.local.cancelTradeRequest();
    EXPECT_EQ(sendToServer(a), (std::vector<std::string>{"requestTrade", "cancelTradeRequest"}));
    EXPECT_EQ(b.hero->tradeRequestFrom.get(), nullptr);
    EXPECT_FALSE(a.local.requestingTrade);
}

TEST_F(PlayerTradeScenarioTest, WithoutAPartnerNoRevisionIsAgreedTo)
{
    connect(a, 10.0f);
    deliver(a);
    g_clientSystem = &a.session;
    a.local.finalizeTrade();
    EXPECT_TRUE(sendToServer(a).empty());
    EXPECT_EQ(a.local.ownFinalizeMark, -1);
}
}
