// Deals: offers between the players' covenants and the computer covenants are read from the
// clients' lines, netted, checked for what each side can still deliver and carried out item by
// item, treaties first; and the exchange of a trade between two players. The handlers of the
// deal commands live here too.
//
// A client answers a covenant's offer with the offer's items; those numbers are never trusted: the
// answer counts only for the offer the covenant put to that player, whose stored items are acted
// on.
#include "server/game/Game.h"

#include "core/DatabaseEntry.h"
#include "core/LocalizationText.h"
#include "core/Log.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/TradeOffer.h"
#include "net/server/ServerSystem.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/game/GameCommandArguments.h"
#include "server/game/GameDealCommands.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace
{
using Arguments = const CommandArguments&;
using CommandArgument::number;

namespace OfferKind = TradeOfferKind;

// The offer kinds a player may send.
constexpr int32_t OfferTrade = TradeOffer::Trade;
constexpr int32_t OfferDemand = TradeOffer::Demand;
constexpr int32_t OfferGift = TradeOffer::Gift;
// A side of its own besides 0 and 1, for items that concern both parties, such as the peace item
// executeOffer builds. Code that tests only for side 0 or not counts it with the other side.
constexpr int32_t SideShared = 2;
// The largest trade route amount parseOffer accepts from a client.
constexpr int32_t MaxTradeRouteSize = 5;
const char* const TradeSound = "Sounds/gamblingSuccess.ogg";

// Some item amounts pack two numbers of 16 bits. 196610 is 3 * 65536 + 2, so low16 gives 2 and
// high16 gives 3. Which number is which depends on the item kind.
int32_t low16(int32_t amount)
{
    return amount & 0xFFFF;
}
// The shift is done unsigned, so the result lies between 0 and 65535 even for a negative amount:
// -1 gives 65535. Range checks on it need only an upper bound.
int32_t high16(int32_t amount)
{
    return static_cast<int32_t>((static_cast<uint32_t>(amount) >> 16) & 0xFFFFu);
}

bool dealsIsAlive(const Covenant* covenant)
{
    return covenant && !covenant->eliminated;
}

// Keeps a sum of money between 0 and the configured maximum; with no settings, or a maximum of 0
// or less, the limit is the largest int32_t. The 64-bit parameter lets callers add first and clamp
// afterwards without overflow.
int32_t capMoney(int64_t value)
{
    const int64_t cap = g_gameSettings ? g_gameSettings->maxMoney : std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, cap > 0 ? cap : std::numeric_limits<int32_t>::max()));
}

int32_t moneyOf(const Sentient* sentient)
{
    return sentient ? sentient->getStat(CharacterStat::Money) : 0;
}

// Stops at 0: taking 150 from 100 leaves 0. Nothing reports the shortfall, so whether the amount
// is covered has to be checked before the deal is carried out.
void takeMoney(Sentient* sentient, int32_t amount)
{
    if (sentient)
        sentient->setStat(CharacterStat::Money, capMoney(int64_t(moneyOf(sentient)) - amount));
}

// With a maximum of 1000, giving 200 to someone who has 900 leaves 1000 and the rest is lost. A
// null receiver gets nothing.
void giveMoney(Sentient* sentient, int32_t amount)
{
    if (sentient)
        sentient->setStat(CharacterStat::Money, capMoney(int64_t(moneyOf(sentient)) + amount));
}

// Added to the transferred influence, the four sources together kept at "MaxInfluence".
void addInfluence(Covenant* covenant, int32_t amount)
{
    covenant->influence.addCapped(InfluenceTally::Transferred, amount);
}

// Taken from the transferred influence with no floor.
void takeInfluence(Covenant* covenant, int32_t amount)
{
    covenant->influence.addCapped(InfluenceTally::Transferred, -amount, std::numeric_limits<int32_t>::max());
}

std::string announcementText(const char* key, const std::string& a, const std::string& b, const std::string& c)
{
    return makeLocKey(key, "%s %s %s", a.c_str(), b.c_str(), c.c_str());
}

// ---- Handlers

PlayerCovenant* playerCovenantOf(const Player& p)
{
    // Null when the player has no covenant or one of another kind.
    return dynamic_cast<PlayerCovenant*>(p.getCovenant());
}

void offer(Game& g, Arguments a, Player& p) { g.commandOffer(p, a); }
// Accepting and rejecting share one path and differ only in the flag, so both use up the stored
// offer in the same way.
void acceptOffer(Game& g, Arguments a, Player& p) { g.commandAnswerOffer(p, a, true); }
void rejectOffer(Game& g, Arguments a, Player& p) { g.commandAnswerOffer(p, a, false); }

// Ending a treaty means setting the relation to Peace, the same step executeOffer takes for a
// BreakTreaty action.
void cancelTreaty(Game& g, Arguments a, Player& p)
{
    const Covenant* own = p.getCovenant();
    const Covenant* other = g.getCovenant(number(a, 0));
    if (own && other)
        g.setCovenantRelation(own->covenantIndex, other->covenantIndex, CovenantTreaty::Peace, false, &p);
}

void cancelTradeRoute(Game& g, Arguments a, Player& p)
{
    Covenant* other = g.getCovenant(number(a, 0));
    if (p.getCovenant() && other)
        g.setTradeRoute(p.getCovenant(), other, TradeRoute::None, false);
}

void declareWar(Game& g, Arguments a, Player& p)
{
    const Covenant* own = p.getCovenant();
    const Covenant* other = g.getCovenant(number(a, 0));
    if (own && other)
        g.setCovenantRelation(own->covenantIndex, other->covenantIndex, CovenantTreaty::War, false, nullptr);
}

// The partner is the covenant the player is in talks with, as the server remembers it; the
// command's arguments are not looked at.
void suggestTrade(Game& g, Arguments, Player& p)
{
    if (Covenant* partner = g.getCovenant(p.diplomacyPartner))
        partner->proposeTrade(p.getCovenant());
}

void stopSharedAdventure(Game&, Arguments, Player& p)
{
    if (Covenant* own = playerCovenantOf(p))
        own->stopAdventuringWith(own);
}

void requestTrade(Game&, Arguments, Player& p) { p.requestTrade(); }
void cancelTradeRequest(Game&, Arguments, Player& p) { p.cancelTradeRequest(); }
void startTrade(Game&, Arguments, Player& p) { p.startTrade(); }
// Refusing needs no more than forgetting who asked.
void rejectTrade(Game&, Arguments, Player& p) { p.tradeRequestFrom.assign(nullptr); }
void cancelTrade(Game&, Arguments, Player& p) { p.endTrade(true); }
void finalizeTrade(Game&, Arguments a, Player& p) { p.finalizeTrade(number(a, 0)); }
void teleportStone(Game&, Arguments, Player& p) { p.useTeleportStone(); }

void startInfluenceRumor(Game& g, Arguments a, Player& p)
{
    // The number comes from the client, so it is held to the known plannings before it is passed
    // on. One outside the range drops the command without a message.
    const int32_t planning = number(a, 1);
    if (planning >= 0 && planning < RumorPlanning::Count)
        g.influenceRumor(p.getCovenant(), g.getCovenant(number(a, 0)), planning);
}
// The arguments are laid out differently from the other three operations. A rumor carries two
// values of its own in places 1 and 2, so the flag and number the others read from 1 and 2 stand
// in 3 and 4 here.
void startRumor(Game& g, Arguments a, Player& p)
{
    g.startCovertOperation(p, CovertOperation::Rumor, number(a, 0), number(a, 3) != 0, number(a, 4),
                           number(a, 1) != 0, number(a, 2));
}
// The two last parameters are used by rumors alone; this and the two operations below pass false
// and -1 for them.
void startPropaganda(Game& g, Arguments a, Player& p)
{
    g.startCovertOperation(p, CovertOperation::Propaganda, number(a, 0), number(a, 1) != 0, number(a, 2), false, -1);
}
void startEspionage(Game& g, Arguments a, Player& p)
{
    g.startCovertOperation(p, CovertOperation::Espionage, number(a, 0), number(a, 1) != 0, number(a, 2), false, -1);
}
void startSabotage(Game& g, Arguments a, Player& p)
{
    g.startCovertOperation(p, CovertOperation::Sabotage, number(a, 0), number(a, 1) != 0, number(a, 2), false, -1);
}


struct DealCommandRow
{
    const char* name;
    Game::PlayerCommandFunction handler;
};

// A new deal command needs its handler and a row here. The names are compared without regard to
// case, so two rows must differ in more than that, or the first one hides the second.
const DealCommandRow dealCommandRows[] = {
    {"offer", &offer},
    {"acceptOffer", &acceptOffer},
    {"rejectOffer", &rejectOffer},
    {"cancelTreaty", &cancelTreaty},
    {"cancelTradeRoute", &cancelTradeRoute},
    {"declareWar", &declareWar},
    {"suggestTrade", &suggestTrade},
    {"stopSharedAdventure", &stopSharedAdventure},
    {"startInfluenceRumor", &startInfluenceRumor},
    {"startRumor", &startRumor},
    {"startPropaganda", &startPropaganda},
    {"startEspionage", &startEspionage},
    {"startSabotage", &startSabotage},
    {"requestTrade", &requestTrade},
    {"cancelTradeRequest", &cancelTradeRequest},
    {"startTrade", &startTrade},
    {"rejectTrade", &rejectTrade},
    {"cancelTrade", &cancelTrade},
    {"finalizeTrade", &finalizeTrade},
    {"teleportStone", &teleportStone},
};
}

// A linear search over the table. Null tells the caller that the command is not a deal command.
Game::PlayerCommandFunction findDealCommand(std::string_view name)
{
    for (const DealCommandRow& row : dealCommandRows)
        if (compareNoCase(row.name, name) == 0)
            return row.handler;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Reading offers

bool Game::parseOffer(const CommandArguments& arguments, int32_t& covenantIndex, TradeOffer& out) const
{
    // The line holds the offer kind, the covenant and then three numbers per item: side, kind and
    // amount. The offer is built in a local and copied out only when every item passed, so a
    // refused line leaves out as it was. covenantIndex is written in either case.
    TradeOffer read;
    read.offerKind = number(arguments, 0);
    covenantIndex = number(arguments, 1);
    const int32_t levelCount = g_worldServices ? g_worldServices->getLevelCount() : 0;
    // Only complete triples are read. With 9 arguments the items start at 2 and 5, and the lone
    // number at 8 is ignored.
    for (size_t first = 2; first + 2 < arguments.size(); first += 3)
    {
        TradeOfferItem item;
        item.side = number(arguments, first);
        item.kind = number(arguments, first + 1);
        item.amount = number(arguments, first + 2);
        // The kind must lie in the known range before the switch judges the amount. One bad item
        // refuses the whole offer rather than being left out, as the rest would be a different
        // deal from the one the player sent.
        bool valid = item.side >= 0 && item.side <= SideShared && item.kind >= OfferKind::Influence &&
                     item.kind <= OfferKind::TechnologyKnowledge;
        if (valid)
        {
            switch (item.kind)
            {
            case OfferKind::Influence:
            case OfferKind::Gold:
            case OfferKind::Crystals:
                // A negative amount would reverse the transfer and take from the receiver instead.
                valid = item.amount >= 0;
                break;
            case OfferKind::TradeRoute:
                valid = item.amount >= 0 && item.amount <= MaxTradeRouteSize;
                break;
            case OfferKind::CovenantAction:
                // The high half is the covenant acted against, the low half the action. Covenant 3
                // with action 2 is sent as 196610.
                valid = high16(item.amount) < getCovenantCount();
                break;
            case OfferKind::Contact:
                valid = item.amount < getCovenantCount();
                break;
            case OfferKind::JumpGate:
                valid = item.amount >= 0 && item.amount < levelCount;
                break;
            case OfferKind::PlanetKnowledge:
            case OfferKind::TechnologyKnowledge:
                // The amount is the index of the quest that holds the knowledge, so that quest has
                // to exist.
                valid = getQuest(item.amount) != nullptr;
                break;
            // Kinds without a rule of their own pass here. validateOffer still looks at what they
            // need, for instance whether a stash item exists.
            default:
                break;
            }
        }
        if (!valid)
        {
            logPrint(LogWarning, "Refused offer item %d %d %d\n", item.side, item.kind, item.amount);
            return false;
        }
        read.getItems().push_back(item);
    }
    // Worked out from the items that were read; the client's line has no field for it.
    read.goodsOnly = isOfferGoodsOnly(read);
    out = read;
    return true;
}

// True when the offer holds nothing but gold and items. An offer without any items counts as goods
// only too.
bool Game::isOfferGoodsOnly(const TradeOffer& offer)
{
    for (const TradeOfferItem& item : offer.getItems())
        if (item.kind != OfferKind::Gold && item.kind != OfferKind::Item)
            return false;
    return true;
}

// Cancels what both sides give of the same currency, so only the difference changes hands. 300
// gold against 100 becomes 200 against 0. Emptied items stay in the offer with amount 0, which
// keeps the positions of all items unchanged.
void Game::netOfferAmounts(TradeOffer& offer)
{
    for (const int32_t kind : {int32_t(OfferKind::Influence), int32_t(OfferKind::Gold), int32_t(OfferKind::Crystals)})
    {
        // Summed in 64 bits, since several large amounts of one kind could overflow 32.
        int64_t given[2] = {0, 0}; // by side 0, by the other side
        for (const TradeOfferItem& item : offer.getItems())
            if (item.kind == kind)
                given[item.side == 0 ? 0 : 1] += item.amount;
        int64_t left[2];
        // Both sides lose the smaller of the two sums. If one side gives nothing of this kind,
        // that is 0 and the kind is left alone.
        left[0] = left[1] = std::min(given[0], given[1]);
        if (left[0] <= 0)
            continue;
        for (TradeOfferItem& item : offer.getItems())
        {
            if (item.kind != kind)
                continue;
            // A reference, so the rest to be cancelled runs down over several items of one side.
            // If a side gives 50 and 100 against 120, its first item falls to 0 and its second to
            // 30.
            int64_t& remaining = left[item.side == 0 ? 0 : 1];
            const int64_t used = std::min<int64_t>(remaining, item.amount);
            item.amount = static_cast<int32_t>(item.amount - used);
            remaining -= used;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Checking and carrying out a deal

bool Game::validateOffer(const TradeOffer& offer, Covenant* a, Covenant* b, Player* player)
{
    // Covenant a is side 0 and b the other side. A covenant that is missing or eliminated makes
    // the whole offer void; after that the first item that cannot be delivered decides.
    if (!dealsIsAlive(a) || !dealsIsAlive(b))
        return false;
    // The treaty items are judged by the computer covenant's treaty with the player's side.
    const int32_t treaty = a->isPlayerCovenant() ? b->getTreaty(a->covenantIndex) : a->getTreaty(b->covenantIndex);
    const bool hostile = treaty == CovenantTreaty::War || treaty == CovenantTreaty::Raid;
    for (const TradeOfferItem& item : offer.getItems())
    {
        Covenant* giver = item.side != 0 ? b : a;
        // Set only when the player belongs to the giving covenant. It decides whose purse the gold
        // is checked against, and executeOffer uses the same rule when it pays.
        Player* givingPlayer = player && player->getCovenant() == giver ? player : nullptr;
        bool deliverable = true;
        switch (item.kind)
        {
        case OfferKind::Influence:
            deliverable = giver->influence.total() >= item.amount;
            break;
        case OfferKind::Peace:
            // Peace can only end a war, a raid or a ceasefire; with any other treaty there is
            // nothing to make peace about.
            deliverable = treaty == CovenantTreaty::War || treaty == CovenantTreaty::Raid ||
                          treaty == CovenantTreaty::Ceasefire;
            break;
        // A pact is never signed straight out of a war or raid, whatever the treaty's number says.
        case OfferKind::NonAggressionPact:
            deliverable = treaty <= CovenantTreaty::Ceasefire && !hostile;
            break;
        case OfferKind::MutualProtectionPact:
            deliverable = treaty <= CovenantTreaty::NonAggressionPact && !hostile;
            break;
        case OfferKind::Alliance:
            deliverable = treaty <= CovenantTreaty::MutualProtectionPact && !hostile;
            break;
        case OfferKind::Gold:
            // A player pays gold from their own money, while a covenant without the player is
            // asked for its own amount.
            deliverable = (givingPlayer ? moneyOf(givingPlayer) : giver->getMoney()) >= item.amount;
            break;
        case OfferKind::Item:
            deliverable = giver->getStashItem(item.amount) != nullptr;
            break;
        case OfferKind::Crystals:
            // Crystals come from the covenant's stat even when a player makes the deal, unlike
            // gold.
            deliverable = giver->stats.get(CovenantStat::Money) >= item.amount;
            break;
        case OfferKind::CovenantAction:
            // The third covenant may have been eliminated since the offer was made.
            deliverable = dealsIsAlive(getCovenant(high16(item.amount)));
            break;
        default:
            break;
        }
        if (!deliverable)
            return false;
    }
    return true;
}

// Carries out an agreed offer, with offering as side 0 and answering as side 1. The order is
// fixed: net the amounts, report the trade, sign the treaties, tell both covenants and then move
// the items. It does not call validateOffer, so the caller has to, and the caller's offer is
// changed by the netting.
void Game::executeOffer(TradeOffer& offer, Covenant* offering, Covenant* answering, Player* player)
{
    if (!offering || !answering)
        return;
    netOfferAmounts(offer);
    notifyTradeWithEnemy(&offer, offering->covenantIndex, answering->covenantIndex, 0);
    // A pass of its own for the treaties, so the items handled below already take effect under the
    // new treaty wherever they stand in the offer.
    for (const TradeOfferItem& item : offer.getItems())
    {
        // Indexed by the distance of the item kind from Peace: the kind two above it gives
        // MutualProtectionPact. The four kinds must stay consecutive and in this order.
        static constexpr int32_t treaties[] = {CovenantTreaty::Peace, CovenantTreaty::NonAggressionPact,
                                               CovenantTreaty::MutualProtectionPact, CovenantTreaty::Alliance};
        if (item.kind >= OfferKind::Peace && item.kind <= OfferKind::Alliance)
            setCovenantRelation(answering->covenantIndex, offering->covenantIndex,
                                treaties[item.kind - OfferKind::Peace], false, nullptr);
    }
    // Both covenants hear of the deal while the goods are still with their givers. The number
    // tells each which side of the offer it is.
    offering->onTradeDone(offer, 0, answering, player);
    answering->onTradeDone(offer, 1, offering, player);

    const bool crystalsAsGold = g_gameSettings && g_gameSettings->useCrystalsAsGold;
    const int32_t maxMoney = g_gameSettings ? g_gameSettings->maxMoney : -1;
    // A copy, taken after the netting. The loop keeps a reference to the current item across many
    // calls, and those cannot disturb this list.
    const std::vector<TradeOfferItem> items = offer.getItems();
    for (size_t index = 0; index < items.size(); ++index)
    {
        const TradeOfferItem& item = items[index];
        Covenant* giver = item.side == 0 ? offering : answering;
        Covenant* receiver = item.side == 0 ? answering : offering;
        Player* givingPlayer = player && player->getCovenant() == giver ? player : nullptr;
        Player* receivingPlayer = player && player->getCovenant() == receiver ? player : nullptr;
        switch (item.kind)
        {
        case OfferKind::Influence:
            takeInfluence(giver, item.amount);
            addInfluence(receiver, item.amount);
            break;
        case OfferKind::Gold:
            // The payer is the player when one acts for the giving covenant, otherwise the
            // covenant's stat if crystals serve as gold, otherwise its leader. The receiving side
            // below follows the same order.
            if (givingPlayer)
                takeMoney(givingPlayer, item.amount);
            else if (crystalsAsGold)
                giver->stats.subtractClamped(CovenantStat::Money, item.amount, 0);
            else
                takeMoney(giver->getLeader(), item.amount);
            if (receivingPlayer)
            {
                giveMoney(receivingPlayer, item.amount);
                // Grows only when a player receives gold, not when one pays. With a multiplier of
                // 0.01, 500 gold adds 5 points.
                economicPoints += (g_gameSettings ? g_gameSettings->economicPointsMult : 0.0f) *
                                  static_cast<float>(item.amount);
            }
            else if (crystalsAsGold)
                receiver->stats.addClamped(CovenantStat::Money, item.amount, maxMoney);
            else if (Sentient* leader = receiver->getLeader())
                giveMoney(leader, item.amount);
            else if (!receiver->isPlayerCovenant())
                // A computer covenant nobody has joined yet keeps the gold in its purse.
                receiver->stats.addClamped(CovenantStat::Money, item.amount, maxMoney);
            break;
        case OfferKind::Item:
            // The amount is the item's place in the stash. An item that is gone by now, or that
            // the removal does not hand over, is passed over and the rest of the deal goes on.
            if (giver->getStashItem(item.amount))
                if (Item* moved = giver->removeStashItem(item.amount, givingPlayer))
                    receiver->storeItem(moved, receivingPlayer);
            break;
        case OfferKind::Crystals:
            giver->stats.subtractClamped(CovenantStat::Money, item.amount, 0);
            receiver->stats.addClamped(CovenantStat::Money, item.amount, -1);
            break;
        case OfferKind::TradeRoute:
            // Here the amount is the size of the route, which parseOffer limits to 5.
            setTradeRoute(offering, answering, item.amount, false);
            break;
        case OfferKind::SharedAdventure:
            offering->startAdventuringWith(answering);
            break;
        case OfferKind::CovenantAction:
        {
            // Actions are things the giver does towards a third covenant. Its index is in the high
            // half of the amount, and the low half selects the action.
            Covenant* third = getCovenant(high16(item.amount));
            if (!third)
                break;
            switch (low16(item.amount))
            {
            case CovenantTreaty::Peace:
            {
                const CovenantDefinition* definition = giver->getDefinition();
                // The giver's relation is raised to at least this value before it asks for peace.
                // With a minimum of 35, a relation of 20 becomes 35 and one of 50 stays.
                const float least = definition ? definition->AgreementPeaceMinRelation : 0.0f;
                if (giver->getRelation(third->covenantIndex) < least)
                    giver->setRelation(third->covenantIndex, least);
                // Peace is proposed to the third covenant, not imposed: the giver sends it an
                // offer with a single shared peace item. The receiver keeps a record of the
                // agreement.
                TradeOffer peace;
                peace.getItems().push_back({SideShared, OfferKind::Peace, 0});
                giver->sendOffer(third, peace, givingPlayer);
                receiver->recordAgreement(giver, third, CovenantTreaty::Peace, true, false);
                break;
            }
            case CovenantTreaty::War:
            {
                // Both parties go to war, not just the one that was paid, so both relations are
                // pushed down. With a limit of 30, a relation of 70 becomes 30 and one of 10
                // stays. Without a definition the limit is 100.
                for (Covenant* side : {offering, answering})
                {
                    const CovenantDefinition* definition = side->getDefinition();
                    const float most = definition ? definition->AgreementWarMaxRelation : 100.0f;
                    if (side->getRelation(third->covenantIndex) > most)
                        side->setRelation(third->covenantIndex, most);
                }
                setCovenantRelation(offering->covenantIndex, third->covenantIndex, CovenantTreaty::War, false,
                                    nullptr);
                setCovenantRelation(answering->covenantIndex, third->covenantIndex, CovenantTreaty::War, false,
                                    nullptr);
                giver->recordAgreement(receiver, third, CovenantTreaty::War, true, true);
                receiver->recordAgreement(giver, third, CovenantTreaty::War, true, true);
                // The war item itself is left out of the rating, so the rest of the offer shows
                // who paid whom. If the two sides are worth the same, nobody is named as the payer
                // and no announcement is made.
                const int32_t skip = static_cast<int32_t>(index);
                if (doesOfferFavourReceiver(offer, offering, answering, skip))
                    sendMessage(MessageType::Announcement,
                                announcementText("XPaidYToGoToWarWithZ", offering->getName(), answering->getName(),
                                                 third->getName()),
                                1, 0, -1, -1);
                else if (doesOfferFavourGiver(offer, offering, answering, skip))
                    sendMessage(MessageType::Announcement,
                                announcementText("XPaidYToGoToWarWithZ", answering->getName(), offering->getName(),
                                                 third->getName()),
                                1, 0, -1, -1);
                break;
            }
            case CovenantTreaty::Raid:
                // Each covenant is told of the raid with the other one as the partner; no treaty
                // is set here.
                offering->onRaidRequest(answering, third);
                answering->onRaidRequest(offering, third);
                break;
            case CovenantTreaty::BreakTreaty:
                // The giver of the item is the one who breaks with the third covenant, so the
                // receiver is named as the payer.
                sendMessage(MessageType::Announcement,
                            announcementText("XPaidYToBreakTreatyWithZ", receiver->getName(), giver->getName(),
                                             third->getName()),
                            1, 0, -1, -1);
                setCovenantRelation(giver->covenantIndex, third->covenantIndex, CovenantTreaty::Peace, false,
                                    nullptr);
                break;
            case CovenantTreaty::BreakTradeRoute:
                setTradeRoute(giver, third, TradeRoute::None, false);
                break;
            default:
                break;
            }
            break;
        }
        case OfferKind::Contact:
            // The receiver is the one who meets the new covenant, so the side of the item matters.
            if (Covenant* other = getCovenant(item.amount))
                makeFirstContact(receiver, other);
            break;
        case OfferKind::JumpGate:
            // Gates are opened for players; a receiving covenant without the acting player gains
            // nothing from this item.
            if (receivingPlayer)
                activateGateForPlayers(item.amount, receivingPlayer);
            break;
        case OfferKind::PlanetKnowledge:
            // The quest may have ended between the offer and its execution, in which case this
            // item is passed over.
            if (const Quest* quest = getQuest(item.amount))
                answering->chooseExpansionTarget(quest->getSecondaryEntity());
            break;
        case OfferKind::TechnologyKnowledge:
            if (const Quest* quest = getQuest(item.amount))
            {
                answering->takeTechItem(quest->questItem);
                notifyTechnologyKnown(answering, quest->questItem ? quest->questItem->id() : -1);
                // Legend grows only when the technology comes from a player's covenant.
                if (giver->isPlayerCovenant() && g_gameSettings)
                    legendPoints += g_gameSettings->legendChangeTechnologySold;
            }
            break;
        default:
            break;
        }
    }
    if (player && g_serverSystem)
        g_serverSystem->playSoundAt(TradeSound, player->entityNumber, player->position, 0.0f, 0.0f, false);
}

// True when any player has this covenant open as the partner in diplomacy.
bool Game::isTalkingToPlayer(const Covenant* covenant) const
{
    if (!covenant)
        return false;
    for (const Player* player : players)
        if (player && player->diplomacyPartner == covenant->covenantIndex)
            return true;
    return false;
}

// Announces only refusals; an accepted peace returns at once. The answering covenant is named
// first, as the one that rejects.
void Game::announcePeaceRejected(const Covenant* offering, const Covenant* answering, bool accepted)
{
    if (accepted || !offering || !answering)
        return;
    sendMessage(MessageType::Announcement,
                makeLocKey("XRejectsPeaceTreatyFromY", "%s %s", answering->getName().c_str(),
                           offering->getName().c_str()),
                1, 0, -1, -1);
}

// ---------------------------------------------------------------------------------------------
// The player's offers

void Game::sendOfferToPlayer(Covenant* from, Player* player, const TradeOffer& offer)
{
    if (!from || !player || adventureMode)
        return;
    // The line has the layout parseOffer reads: offer kind, covenant, then side, kind and amount
    // for each item.
    std::string line = formatString("offerToPlayer %d %d", offer.offerKind, from->covenantIndex);
    for (const TradeOfferItem& item : offer.getItems())
        line += formatString(" %d %d %d", item.side, item.kind, item.amount);
    // The offer is stored before the line goes out. commandAnswerOffer acts on this stored copy,
    // so without it the player's answer would find no offer and be dropped.
    player->rememberOfferFrom(from->covenantIndex, offer);
    sendToClientOf(player, line);
}

void Game::commandOffer(Player& player, const CommandArguments& arguments)
{
    // The offer kind and the covenant are the minimum; a line with just these two is an offer
    // without items.
    if (arguments.size() < 2)
        return;
    int32_t covenantIndex = -1;
    TradeOffer buffer;
    if (!parseOffer(arguments, covenantIndex, buffer))
        return;
    // During a trade with another player the line also changes that trade's offer.
    if (player.getTradePartner())
        player.editTradeOffer(buffer);
    bool takes = false;
    for (const TradeOfferItem& item : buffer.getItems())
        takes = takes || item.side == 1 || item.side == SideShared;
    // A trade or demand that asks nothing in return is turned into a gift. An offer with items of
    // side 0 alone is such a case, and so is an empty one.
    if (!takes && (buffer.offerKind == OfferTrade || buffer.offerKind == OfferDemand))
        buffer.offerKind = OfferGift;
    if (Covenant* covenant = getCovenant(covenantIndex))
        covenant->receiveOffer(player.getCovenant(), buffer, &player);
}

void Game::commandAnswerOffer(Player& player, const CommandArguments& arguments, bool accepted)
{
    if (arguments.size() < 2)
        return;
    // The covenant stands in second place, as in an offer line, because the client answers with
    // the offer it was sent.
    const int32_t covenantIndex = number(arguments, 1);
    Covenant* covenant = getCovenant(covenantIndex);
    TradeOffer stored;
    // The items on the line are the client's copy; only the offer the covenant made counts.
    if (!covenant || !player.takeOfferFrom(covenantIndex, stored))
        return;
    stored.goodsOnly = isOfferGoodsOnly(stored);
    // The player is passed on only with an acceptance; a rejection reaches the covenant without
    // one.
    covenant->onOfferAnswered(player.getCovenant(), stored, accepted, 0, accepted ? &player : nullptr);
}

// ---------------------------------------------------------------------------------------------
// Trades between players

bool Game::validatePlayerTrade(const TradeOffer& offer, Player* first, Player* second) const
{
    // Checks what each player can hand over right now. Gold and items are looked at, and other
    // kinds neither block the trade nor get moved by executePlayerTrade.
    if (!first || !second)
        return false;
    for (const TradeOfferItem& item : offer.getItems())
    {
        const Player* giver = item.side == 1 ? second : first;
        // A negative amount is refused outright, since it would pass the test against the giver's
        // money and then move gold the wrong way.
        if (item.kind == OfferKind::Gold && (item.amount < 0 || moneyOf(giver) < item.amount))
            return false;
        // For an item the low half of the amount is the inventory group and the high half the
        // place in it.
        if (item.kind == OfferKind::Item && !giver->getInventoryItem(low16(item.amount), high16(item.amount)))
            return false;
    }
    return true;
}

// Nets, checks, tells both players and then moves gold and items. A false result means nothing
// changed hands, though the amounts in the offer may have been netted.
bool Game::executePlayerTrade(TradeOffer& offer, Player* first, Player* second)
{
    // Netting comes before the check, so a player needs to cover only the difference. If the first
    // gives 500 gold and the second 300, the first needs just 200.
    netOfferAmounts(offer);
    if (!validatePlayerTrade(offer, first, second))
        return false;
    const std::string done = buildMessageLine(MessageType::Personal, "$$TradeExecuted$$", 1, 0, -1, -1);
    for (Player* player : {first, second})
    {
        sendToClientOf(player, done);
        if (g_serverSystem)
            g_serverSystem->playSoundAt(TradeSound, player->entityNumber, player->position, 0.0f, 0.0f, false);
    }
    for (const TradeOfferItem& item : offer.getItems())
    {
        Player* giver = item.side == 1 ? second : first;
        Player* receiver = item.side == 1 ? first : second;
        if (item.kind == OfferKind::Gold)
        {
            takeMoney(giver, item.amount);
            giveMoney(receiver, item.amount);
        }
        else if (item.kind == OfferKind::Item)
        {
            const int32_t group = low16(item.amount);
            const int32_t place = high16(item.amount);
            // Looked up again when its turn comes, as earlier items of this trade may have changed
            // the inventory. An empty place or an object that is no Item is skipped.
            auto* moved = dynamic_cast<Item*>(giver->getInventoryItem(group, place));
            if (!moved)
                continue;
            // The order of the two numbers is reversed here: removal takes the place first, while
            // the lookup takes the group first. The item leaves the giver before the receiver gets
            // it, so it is not in both inventories.
            giver->getItems().removeItem(place, group);
            failQuestsForMovedItem(moved, giver);
            // A result of 1 means the receiver did not take the item into the inventory. It is
            // then dropped at the receiver's position with the receiver as owner, and a message
            // says so.
            if (receiver->receiveItem(moved, 0, true) != 1)
                continue;
            if (ItemGround* ground = ItemGround::dropItem(receiver->position, true, moved, false, true, false))
                ground->setOwner(receiver);
            sendToClientOf(receiver, buildMessageLine(MessageType::Personal, "$$TradeItemDropped$$", 1, 0, -1, -1));
        }
    }
    return true;
}
