// Trade between two players as the local player sees it: the server pairs the players and numbers
// every change of the shared offer; the client keeps who asks and who trades, agrees to the
// revision it was shown, takes the agreement back, and opens or closes the "TradeItems" screen as
// the server names a partner. Main thread only.
#include "client/objects/PlayerClient.h"

#include "client/game/GameClient.h"
#include "core/StringUtil.h"
#include "core/WorldPosition3D.h"
#include "graphics/sound/SoundServices.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIServices.h"

namespace
{
constexpr const char* TradeMenu = "TradeItems";
// Where the asked player sees who asks and accepts or declines.
constexpr const char* TradeRequestMenu = "TradeRequest";
// Seconds the trade screen waits after each change of the offer before it may be agreed to.
constexpr float TradeConfirmSeconds = 2.0f;
// The place of the trade-request sound among the player's sounds (SoundNameTradeRequest).
constexpr size_t TradeRequestSound = 8;

void tradeSend(const std::string& line)
{
    if (g_clientSystem)
        g_clientSystem->queueServerCommand(line);
}
}

void PlayerClient::setTradeRequester(int32_t number)
{
    if (number == requestingPlayer)
        return;
    requestingPlayer = number;
    if (g_uiServices)
    {
        if (number == -1)
            g_uiServices->popMenuByName(TradeRequestMenu);
        else if (!g_uiServices->isMenuShown(TradeRequestMenu))
            g_uiServices->pushMenuByName(TradeRequestMenu);
    }
    if (number == -1 || !g_soundServices || !g_soundServices->isSoundOn())
        return;
    const ResourceHandle& sound = soundHandles[TradeRequestSound];
    if (sound.isSet())
        g_soundServices->playOwnedSound(sound, entityNumber, 0, false, WorldPosition3D());
}

void PlayerClient::setTradePartner(int32_t number)
{
    if (number == tradePartner)
        return;
    tradePartner = number;
    if (number == -1)
    {
        if (g_uiServices)
            g_uiServices->popMenuByName(TradeMenu);
        return;
    }
    if (g_gameClient)
        g_gameClient->clearCurrentOffer();
    if (g_uiServices)
        g_uiServices->pushMenuByName(TradeMenu);
    requestingTrade = false;
}

void PlayerClient::setTradeRevision(int32_t revision)
{
    if (revision == tradeStateNumber)
        return;
    tradeStateNumber = revision;
    tradeConfirmDelay = TradeConfirmSeconds;
}

void PlayerClient::finalizeTrade()
{
    // Only a revision the server has shown with a partner is agreed to.
    if (tradePartner == -1)
        return;
    tradeSend(formatString("finalizeTrade %d", tradeStateNumber));
    ownFinalizeMark = tradeStateNumber;
}

void PlayerClient::changeMindAboutTrade()
{
    if (ownFinalizeMark != tradeStateNumber)
        return;
    tradeSend("finalizeTrade -1");
    ownFinalizeMark = -1;
}

void PlayerClient::requestTrade()
{
    if (tradePartner != -1)
        return;
    tradeSend("requestTrade");
    requestingTrade = true;
}

// The server pairs the two players with the one who asked; the request's menu goes, whatever the
// server decides.
void PlayerClient::acceptTradeRequest()
{
    if (requestingPlayer == -1 || tradePartner != -1)
        return;
    tradeSend("startTrade");
    if (g_uiServices)
        g_uiServices->popMenuByName(TradeRequestMenu);
}

void PlayerClient::cancelTradeRequest()
{
    if (!requestingTrade)
        return;
    tradeSend("cancelTradeRequest");
    requestingTrade = false;
}
