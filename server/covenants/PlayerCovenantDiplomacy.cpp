// The player's side in diplomacy: the answers of computer covenants to its offers reach its
// player ("dipRes"), relation changes float over every player ("dmg"), a first contact is
// announced, and every 27 to 33 seconds the side offers what it knows (hidden technologies,
// introductions, planets) to the covenants it knows, asking for payment only over a trade route
// of size 1.
#include "core/LocalizationText.h"
#include "core/NumericUtil.h"
#include "core/PeerText.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "definitions/TradeOffer.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <string>
#include <vector>

namespace
{
constexpr float AutoOfferMinSeconds = 27.0f;
constexpr float AutoOfferMaxSeconds = 33.0f;
// The kind of offer that the player sees once more when the other side found it good.
constexpr int32_t CounterOfferKind = 3;
constexpr int32_t MoneySide = 1;
// Only over the smallest trade route does the partner pay for what it is told.
constexpr int32_t PayingRouteSize = 1;

bool isLive(const Covenant* covenant)
{
    return covenant && !covenant->eliminated;
}

// The quests of the Game's list that a knowledge offer may name, by position.
bool isOfferableQuest(const Quest* quest, int32_t questType, int32_t giverIndex)
{
    return quest && quest->level != -1 && quest->definition && quest->questType == questType &&
           quest->covenantIndex == giverIndex;
}
}

std::string PlayerCovenant::nameInLine(const Covenant* covenant)
{
    if (!covenant)
        return std::string();
    if (covenant->isPlayerCovenant())
        return escapePeerText(covenant->name);
    std::string name;
    return g_game ? g_game->getCovenantName(name, covenant->covenantIndex) : name;
}

void PlayerCovenant::onOfferAnswered(Covenant* other, const TradeOffer& offer, bool accepted, int32_t response,
                                     Player* answeringPlayer)
{
    if (!answeringPlayer)
        return;
    if (accepted && g_game)
    {
        TradeOffer executed = offer;
        g_game->executeOffer(executed, this, other, answeringPlayer);
    }
    if (autoOffersRunning)
        return;
    if (offer.offerKind == CounterOfferKind && response == CovenantResponse::OfferGood)
        receiveOffer(other, offer, answeringPlayer);
    if (g_game && other)
        g_game->sendToClientOf(answeringPlayer, formatString("dipRes %d %d", response, other->covenantIndex));
}

void PlayerCovenant::printRelationChange(Covenant* by, float amount, const std::string& text)
{
    if (!isLive(by) || amount == 0.0f || !g_game)
        return;
    const std::string format = formatString("%%+.%df %%s %%s", decimalsToShow(amount, 0));
    const std::string line = makeLocKey("RelationPrint", format.c_str(), static_cast<double>(amount), text.c_str(),
                                        PlayerCovenant::nameInLine(by).c_str());
    std::vector<Player*> players;
    g_game->collectPlayers(players);
    for (Player* each : players)
        if (each)
            g_game->sendToClientOf(each, formatString("dmg %d %s", each->entityNumber, line.c_str()));
}

void PlayerCovenant::onFirstContact(Covenant* other)
{
    if (!g_game || !g_gameSettings)
        return;
    if (!g_gameSettings->sendOnlyChatMessages)
        g_game->sendToAllPlayers(Game::buildMessageLine(
            MessageType::Announcement, makeLocKey("DiscoveredRaceA", "%s", PlayerCovenant::nameInLine(other).c_str()), 1, 0, -1, -1));
    g_game->legendPoints += g_gameSettings->legendChangeCovenantDiscovered;
}

void PlayerCovenant::updateAutoOffers(float dt)
{
    if (!autoOfferTimer.active)
    {
        autoOfferTimer.minTime = AutoOfferMinSeconds;
        autoOfferTimer.maxTime = AutoOfferMaxSeconds;
        autoOfferTimer.start();
        return;
    }
    autoOfferTimer.update(dt);
    if (!autoOfferTimer.isExpired())
        return;
    autoOfferTimer.start();
    if (!g_game)
        return;
    autoOffersRunning = true;
    Covenant::beginContactRound();
    const int32_t count = g_game->getCovenantCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Covenant* partner = g_game->getCovenant(i);
        if (!isLive(partner) || partner == this || !partner->ensureRelation(covenantIndex))
            continue;
        const int32_t route = partner->getTradeRoute(covenantIndex);
        if (route == TradeRoute::None)
            continue;
        makeAutoOffers(*partner, route);
    }
    Covenant::endContactRound();
    autoOffersRunning = false;
}

void PlayerCovenant::makeAutoOffers(Covenant& partner, int32_t route)
{
    const int32_t i = partner.covenantIndex;
    // Built and sent one at a time; the partner's answers come back while the loop runs.
    auto send = [&](int32_t kind, int32_t amount) {
        TradeOffer offer;
        offer.addItem(kind, amount, 0);
        if (route == PayingRouteSize)
        {
            const float value = partner.rateOfferItem(MoneySide, offer.getItems().front(), this, 0);
            const int32_t payment = partner.findBalancingPayment(offer, this, value);
            if (payment <= 0)
                return;
            if (payment > 1)
                offer.addItem(TradeOfferKind::Gold, payment - 1, MoneySide);
        }
        partner.receiveOffer(this, offer, g_game->getRandomPlayer());
    };
    const int32_t questCount = g_game->getQuestListSize();
    for (int32_t id = 0; id < questCount; ++id)
    {
        const Quest* quest = g_game->getQuest(id);
        if (isOfferableQuest(quest, QuestType::TechnologyKnowledge, i) && quest->questItem &&
            quest->definition->stayHidden)
            send(TradeOfferKind::TechnologyKnowledge, id);
    }
    const int32_t count = g_game->getCovenantCount();
    for (int32_t j = 0; j < count; ++j)
    {
        Covenant* third = g_game->getCovenant(j);
        if (j == i || third == this || !isLive(third))
            continue;
        if (partner.getTreaty(j) == CovenantTreaty::Unknown && third->getTreaty(covenantIndex) != CovenantTreaty::Unknown)
            send(TradeOfferKind::Contact, j);
    }
    for (int32_t id = 0; id < questCount; ++id)
    {
        const Quest* quest = g_game->getQuest(id);
        if (isOfferableQuest(quest, QuestType::PlanetKnowledge, i) && quest->getMoneyReward(false) <= 0)
            send(TradeOfferKind::PlanetKnowledge, id);
    }
}
