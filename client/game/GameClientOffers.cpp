// The player's diplomacy offer: the model of the offer being built for the selected covenant, the
// trade screens' lists of what each side can give and what the offer holds, and the commands that
// build, send and answer offers. Every change of the offer is sent at once (kind 4), so the
// covenant's answer to it can be shown while the player builds it. Main thread only.
#include "client/game/ClientDealCommands.h"
#include "client/game/GameClient.h"

#include "client/objects/CovenantClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/CommandSystem.h"
#include "core/LocalizationSystem.h"
#include "core/LocalizationText.h"
#include "core/StringUtil.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/GameSettingsTexts.h"
#include "definitions/QuestDefinition.h"
#include "model/KnownGateTable.h"
#include "model/QuestBase.h"
#include "world/WorldServices.h"
#include "model/EntityBase.h"
#include "model/ItemBase.h"
#include "model/MoneyText.h"
#include "net/ClientSystem.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace
{
// The kind of an offer sent while it is being built: the covenant answers with its opinion only.
constexpr int32_t OfferKindOpinion = 4;
// Sides in an offer: 0 is the player, 1 the selected covenant, and 2 marks an entry that binds
// both. listOfferSide shows a side 2 entry in both columns, while offerContains matches sides
// exactly and finds it only when asked for side 2.
constexpr int32_t BothSides = 2;

// Gives -1 without a client system, so callers test the index, or the covenant looked up with it,
// before they rely on it.
int32_t offersPlayerCovenantIndex()
{
    return g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
}

// The pointer is borrowed from the client system, which keeps ownership, and it can be null.
PlayerCovenantClient* offersPlayerCovenant()
{
    return g_clientSystem ? g_clientSystem->playerCovenant.get() : nullptr;
}

// A number with "," between groups of three digits.
std::string groupedNumber(int32_t value)
{
    // The value is widened to 64 bits before the sign is dropped, because negating the lowest
    // 32-bit number would overflow in 32 bits.
    const std::string digits = std::to_string(value < 0 ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i)
    {
        // A comma goes in wherever the count of digits still to come is a multiple of three. For
        // 1234567 that is at i = 1 (six left) and i = 4 (three left), giving 1,234,567. The test
        // on i keeps 123 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    // The sign is added after the grouping so that it isn't counted as a digit; -123 would
    // otherwise come out with a comma after the minus.
    return value < 0 ? "-" + out : out;
}

// Tells whether the current language forms a plural by a trailing "s". Without a localization
// system the answer is no, and the word stays as it is.
bool pluralEndings()
{
    return g_localizationSystem && g_localizationSystem->addsPluralEnding();
}

// The name comes back through an out parameter, so it stays empty when there is no game client.
std::string coveredName(int32_t covenantIndex)
{
    std::string name;
    if (g_gameClient)
        g_gameClient->getCovenantName(name, covenantIndex);
    return name;
}

// Writes the offer as one command line: the head, then side, kind and amount for each entry,
// parted by spaces. Head "offer 4 7" with the single entry {0, 3, 500} becomes "offer 4 7 0 3
// 500". offerToPlayer reads the same triples in the other direction, so the order of the three
// numbers must stay equal in both.
std::string offerLine(const char* head, const TradeOffer& offer)
{
    std::string line = head;
    // Three 32-bit numbers take at most 11 characters each, which with three spaces and the
    // terminator makes 37, so an entry is never cut off.
    char item[48];
    for (const TradeOfferItem& entry : offer.getItems())
    {
        std::snprintf(item, sizeof(item), " %d %d %d", entry.side, entry.kind, entry.amount);
        line += item;
    }
    return line;
}

// The agreement an OfferAgreement's amount holds: its CovenantTreaty and the third covenant.
struct Agreement
{
    int32_t type;
    int32_t covenant;
};

// The low 16 bits hold the type and the high 16 bits the covenant, as addAgreementToOffer packs
// them: type 3 with covenant 5 is 5 * 65536 + 3 = 327683. The mask after the shift drops the sign
// bits that a negative amount would bring down.
Agreement unpackAgreement(int32_t amount)
{
    return {amount & 0xFFFF, (amount >> 16) & 0xFFFF};
}

// Joins a localization key for the action and the third covenant's name. The keys stay unresolved
// here between their $$ marks, and the space after the closing mark parts them from the name.
std::string agreementLabel(int32_t amount)
{
    const Agreement agreement = unpackAgreement(amount);
    const char* head = nullptr;
    switch (agreement.type)
    {
    case CovenantTreaty::War: head = "$$DeclareWarOn$$ "; break;
    case CovenantTreaty::Raid: head = "$$Raid$$ "; break;
    case CovenantTreaty::Peace: head = "$$MakePeaceWith$$ "; break;
    case CovenantTreaty::BreakTreaty: head = "$$BreakTreatyWith$$ "; break;
    case CovenantTreaty::BreakTradeRoute: head = "$$BreakTradeRouteWith$$ "; break;
    // A type outside the five known ones gives an empty text and the covenant's name is not looked
    // up.
    default: return std::string();
    }
    return head + coveredName(agreement.covenant);
}

// Sets both texts, even to empty ones when there are no settings, because callers reuse one row
// and would otherwise carry over those of the row before. The value is left to the caller.
void treatyRow(InfoRow& row, int32_t treaty)
{
    row.text = g_gameSettings ? g_gameSettings->coloredTreatyName(treaty) : std::string();
    row.helpText = g_gameSettings ? g_gameSettings->treatyDescription(treaty) : std::string();
}

// Works like treatyRow, with the size of a trade route in place of a treaty.
void tradeRouteRow(InfoRow& row, int32_t size)
{
    row.text = g_gameSettings ? g_gameSettings->coloredTradeRouteName(size) : std::string();
    row.helpText = g_gameSettings ? g_gameSettings->tradeRouteDescription(size) : std::string();
}

// The treaty an offer's treaty kind (2..5) proposes.
int32_t treatyOfKind(int32_t kind)
{
    // Every kind not named here ends up as an alliance, so a caller has to make sure first that
    // the kind is one of the four treaties. listOfferSide does so with its case labels.
    switch (kind)
    {
    case TradeOfferKind::Peace: return CovenantTreaty::Peace;
    case TradeOfferKind::NonAggressionPact: return CovenantTreaty::NonAggressionPact;
    case TradeOfferKind::MutualProtectionPact: return CovenantTreaty::MutualProtectionPact;
    default: return CovenantTreaty::Alliance;
    }
}

// Applied to the goods of both sides, since listTradeItems passes the player's and the covenant's
// items through the same check.
bool isTradable(const ItemBase& item)
{
    return !item.isBoarding() && !item.noDrop && !item.noTrade;
}

// Packs an inventory position into the single amount an offer entry has: the group in the low 16
// bits, the place in the high ones. Group 3, place 2 gives 3 + 2 * 65536 = 131075. findOfferItem
// takes it apart again, so the two must change together.
int32_t packReference(int32_t group, int32_t place)
{
    return (group & 0xFFFF) | ((place & 0xFFFF) << 16);
}

// Fills the name, the description and the comparison with what the player has. The last two need a
// local player; without one the row has a name only.
void itemRowTexts(InfoRow& row, const ItemBase& item, bool withCount)
{
    item.getDisplayName(row.text, true, true);
    // The count is added only for items that can stack, so a single sword shows no "(1)" while a
    // lone potion of a stackable kind does.
    if (withCount && item.maxStack > 1)
        row.text += formatString(" (%d)", item.stackCount);
    // Both texts are cleared before the test for a player, since the early return would otherwise
    // leave those of the previous item in a reused row.
    row.helpText.clear();
    row.extraText.clear();
    PlayerClient* player = ClientDealCommands::localPlayer();
    if (!player)
        return;
    item.buildDescription(player, offersPlayerCovenant(), ItemDescriptionOptions(), row.helpText);
    player->getItemComparisonText(&item, player, false, false, false, row.extraText);
}
}

namespace ClientDealCommands
{
// Null when there is no client system or it has no player yet; each caller has to test it.
PlayerClient* localPlayer()
{
    return g_clientSystem ? g_clientSystem->localPlayer : nullptr;
}

// A missing argument counts as 0. The lists rely on this: the treaty rows send "addToOffer" with a
// side and a kind only, and the amount becomes 0.
int32_t intArgument(const CommandArguments& arguments, size_t index)
{
    return index < arguments.size() ? toInt(arguments[index]) : 0;
}

// Reads a number that a menu has left in a user variable. Without the variable system it is 0, the
// same as a missing argument.
int32_t intVariable(const char* name)
{
    return g_userVarSystem ? g_userVarSystem->getInt(name) : 0;
}

std::string textVariable(const char* name)
{
    return g_userVarSystem ? g_userVarSystem->getString(name) : std::string();
}

void setVariable(const char* name, const std::string& value)
{
    if (!g_userVarSystem)
        return;
    // The value is set again after the lookup because a variable that existed before may still
    // hold an older value.
    if (UserVar* variable = g_userVarSystem->findOrCreate(name, value, true))
        variable->setString(value);
}

// Hands the line over for the server, unlike runLine, which executes it in this client. Without a
// client system the line is dropped without notice.
void queue(const std::string& line)
{
    if (g_clientSystem)
        g_clientSystem->queueServerCommand(line);
}

// Runs the line in this client. The menu commands below pass true for allowInternal when they open
// a menu.
void runLine(const std::string& line, bool allowInternal)
{
    if (g_commandSystem)
        g_commandSystem->executeLocal(line, allowInternal);
}

// Has two results: the targeted entity through the reference and that entity's covenant as the
// return value. The reference is written in every case, and it can hold an entity although the
// returned covenant is null.
CovenantBase* targetCovenant(EntityBase*& target)
{
    target = g_clientSystem ? g_clientSystem->getTargetEntity(true) : nullptr;
    return target && g_gameClient ? g_gameClient->getCovenantClient(target->getCovenantIndex()) : nullptr;
}
}

// ---------------------------------------------------------------------------------------------
// The offer model

bool GameClient::offerContains(int32_t side, int32_t kind, int32_t amount) const
{
    // An amount of -1 matches any amount, which is how the treaty lists ask whether a kind is in
    // the offer at all. The side has no such wildcard, so entries for both sides have to be asked
    // for with BothSides.
    for (const TradeOfferItem& item : currentOffer.getItems())
        if (item.side == side && item.kind == kind && (amount == -1 || item.amount == amount))
            return true;
    return false;
}

// Adds an entry and sends the whole offer for the covenant's opinion. The item passed must not be
// an element of currentOffer itself, because the erase below would shift the elements under the
// reference.
void GameClient::addToCurrentOffer(const TradeOfferItem& item)
{
    std::vector<TradeOfferItem>& items = currentOffer.getItems();
    // Influence, gold and crystals are amounts with one entry per side, so a new amount replaces
    // the old one: 500 gold followed by 300 gives 300, not 800. Other kinds are appended as they
    // come; the lists avoid doubles by leaving out what is already offered.
    if (item.kind == TradeOfferKind::Influence || item.kind == TradeOfferKind::Gold ||
        item.kind == TradeOfferKind::Crystals)
    {
        for (auto it = items.begin(); it != items.end(); ++it)
            if (it->kind == item.kind && it->side == item.side)
            {
                // Erasing invalidates the iterator, so the loop must end here. The new amount is
                // then appended, which moves it to the end and shifts the positions that the
                // "removeFromOffer" rows refer to.
                items.erase(it);
                break;
            }
    }
    items.push_back(item);
    sendOffer(OfferKindOpinion);
}

// Sends the complete offer each time, not just the change, so the receiver needs no earlier state.
// The kind tells what is wanted: OfferKindOpinion while building, or the number that offerTrade
// gets from its caller.
void GameClient::sendOffer(int32_t kind)
{
    ClientDealCommands::queue(offerLine(formatString("offer %d %d", kind, selectedCovenant).c_str(), currentOffer));
}

CovenantBase* GameClient::getSelectedCovenantClient()
{
    return getCovenantClient(selectedCovenant);
}

// Side 0 is read from the last covenant client; any other side, BothSides included, from the
// selected covenant. A covenant that isn't there counts as having none.
int32_t GameClient::getSideInfluence(int32_t side)
{
    const CovenantBase* covenant = side == 0 ? getLastCovenantClient() : getSelectedCovenantClient();
    return covenant ? covenant->stats.get(CovenantStat::AbsoluteInfluence) : 0;
}

// Crystals are kept in the covenant's Money stat. The gold that getSideMoney returns comes from
// other places, so the two must not be mixed up.
int32_t GameClient::getSideCrystals(int32_t side)
{
    const CovenantBase* covenant = side == 0 ? getLastCovenantClient() : getSelectedCovenantClient();
    return covenant ? covenant->stats.get(CovenantStat::Money) : 0;
}

// The player's gold belongs to the character, not to the covenant, so side 0 reads the local
// player's stat. The other side has its gold in a member of CovenantClient, and a selected
// covenant of another class counts as having 0.
int32_t GameClient::getSideMoney(int32_t side)
{
    if (side == 0)
    {
        const PlayerClient* player = ClientDealCommands::localPlayer();
        return player ? player->getStat(CharacterStat::Money) : 0;
    }
    const auto* covenant = dynamic_cast<const CovenantClient*>(getSelectedCovenantClient());
    return covenant ? covenant->money : 0;
}

// Turns a packed reference back into the item. It returns null for an empty result, so callers
// have to test it; the item stays with its inventory or covenant.
ItemBase* GameClient::findOfferItem(int32_t side, int32_t reference)
{
    const int32_t group = reference & 0xFFFF;
    const int32_t place = (reference >> 16) & 0xFFFF;
    if (side == 1)
    {
        // The covenant's tradable items are the row it offers (its Loot group); in a trade with
        // another player the partner's items stand in the player's loot bags, 14 groups on.
        if (const auto* covenant = dynamic_cast<const CovenantClient*>(getSelectedCovenantClient()))
            return group == InventoryGroupIndex::Loot ? covenant->getLootItem(place) : nullptr;
        const PlayerClient* player = ClientDealCommands::localPlayer();
        return player ? player->getInventoryItem(group + 14, place) : nullptr;
    }
    // Every side other than 1 looks in the player's own inventory, with the group taken as it was
    // packed.
    const PlayerClient* player = ClientDealCommands::localPlayer();
    return player ? player->getInventoryItem(group, place) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The trade screens' lists

void GameClient::listAmountRows(std::vector<InfoRow>& list, int32_t side, bool money, bool influence, bool crystals)
{
    // One row is filled again and again and copied into the list at each push_back. Its value is
    // the command line that opens the amount menu for this side, such as "ChooseGoldAmount 0".
    InfoRow row;
    const GameSettings* settings = g_gameSettings;
    if (money)
    {
        row.text = formatMoney(getSideMoney(side), false);
        row.value = formatString("ChooseGoldAmount %d", side);
        list.push_back(row);
    }
    // Influence and crystals also depend on the game settings and are left out when there are
    // none; the gold row is not tied to them. A row appears even for an amount of 0.
    if (influence && settings && settings->useInfluence)
    {
        row.text = groupedNumber(getSideInfluence(side)) + " $$Influence$$";
        row.value = formatString("ChooseInfluenceAmount %d", side);
        list.push_back(row);
    }
    if (crystals && settings && settings->useCrystals)
    {
        const int32_t amount = getSideCrystals(side);
        // The "s" follows the closing $$ of the key, so it is added to the translated word. It is
        // used for every amount but 1, so 0 takes it too, and only where the language forms
        // plurals that way.
        row.text = groupedNumber(amount) + " $$Crystal$$" + (pluralEndings() && amount != 1 ? "s" : "");
        row.value = formatString("ChooseCrystalsAmount %d", side);
        list.push_back(row);
    }
}

// Lists what a side could still put in. For side 0 the flag decides between everything in the bags
// and technology items alone; for the other side the flag has no effect, and the covenant's
// offered row is listed.
void GameClient::listTradeItems(std::vector<InfoRow>& list, int32_t side, bool all)
{
    const PlayerClient* player = ClientDealCommands::localPlayer();
    if (!player)
        return;
    InfoRow row;
    const auto addRow = [&](const ItemBase& item, int32_t group, int32_t place) {
        const int32_t reference = packReference(group, place);
        // An item already in the offer is left out, so it can't be offered twice. The check
        // includes the side, because the same group and place mean different items on each side.
        if (!isTradable(item) || offerContains(side, TradeOfferKind::Item, reference))
            return;
        itemRowTexts(row, item, side == 0);
        // The command carries the position, not the item, so it names whatever lies in that place
        // when the reference is looked up again.
        row.value = formatString("addItemToOffer %d %d", side, reference);
        list.push_back(row);
    };
    if (side == 0)
    {
        // Walks the groups from Bag1 to Bag4 by counting up, which needs their constants to be
        // consecutive.
        for (int32_t group = InventoryGroupIndex::Bag1; group <= InventoryGroupIndex::Bag4; ++group)
            for (int32_t place = 0; place < player->inventory->getGroupSize(group); ++place)
                if (const ItemBase* item = player->inventory->getItem(group, place);
                    item && (all || item->itemType == ItemType::Technology))
                    addRow(*item, group, place);
        return;
    }
    const auto* covenant = dynamic_cast<const CovenantClient*>(getSelectedCovenantClient());
    if (!covenant)
        return;
    // Empty places are skipped but keep their number, since the place in the reference must match
    // what getLootItem expects in findOfferItem.
    for (int32_t place = 0; place < CovenantClient::OfferedItemPlaces; ++place)
        if (const ItemBase* item = covenant->getLootItem(place))
            addRow(*item, InventoryGroupIndex::Loot, place);
}

// Collects what can be agreed in the present state between the two covenants: peace, pacts, a
// shared adventure, actions against a third covenant and trade routes. The side matters only for
// the actions that one party takes alone; the rest is entered for both sides.
void GameClient::listTreatyOptions(std::vector<InfoRow>& list, int32_t side)
{
    CovenantBase* selected = getSelectedCovenantClient();
    const int32_t player = offersPlayerCovenantIndex();
    if (!selected || !getCovenantClient(player))
        return;
    const int32_t treaty = selected->getTreaty(player);
    const bool hostile = isWarTreaty(treaty);
    InfoRow row;
    // Peace is on the list only when there is something to end, either hostilities or a ceasefire,
    // and only while it isn't in the offer yet.
    if ((hostile || treaty == CovenantTreaty::Ceasefire) && !offerContains(BothSides, TradeOfferKind::Peace, -1))
    {
        treatyRow(row, CovenantTreaty::Peace);
        row.value = formatString("addToOffer %d %d", BothSides, TradeOfferKind::Peace);
        list.push_back(row);
    }
    // An offer holds one pact at a time: as soon as any of the three is in it, all three disappear
    // from the list until it is removed.
    const bool pactOffered = offerContains(BothSides, TradeOfferKind::NonAggressionPact, -1) ||
                             offerContains(BothSides, TradeOfferKind::MutualProtectionPact, -1) ||
                             offerContains(BothSides, TradeOfferKind::Alliance, -1);
    // Each pact is offered from the treaties below it.
    struct Pact
    {
        int32_t treaty;
        int32_t kind;
    };
    constexpr Pact pacts[] = {{CovenantTreaty::NonAggressionPact, TradeOfferKind::NonAggressionPact},
                              {CovenantTreaty::MutualProtectionPact, TradeOfferKind::MutualProtectionPact},
                              {CovenantTreaty::Alliance, TradeOfferKind::Alliance}};
    const bool belowPacts = treaty == CovenantTreaty::Peace || (isPactTreaty(treaty));
    for (const Pact& pact : pacts)
    {
        // From peace all three pacts are open; from a pact only those with a higher constant, so
        // the comparison needs the constants to rise with the strength of the pact. The covenant
        // can still refuse one through allowsTreaty.
        const bool below = treaty == CovenantTreaty::Peace || (isPactTreaty(treaty) && treaty < pact.treaty);
        if (!belowPacts || !below || pactOffered || !selected->allowsTreaty(pact.treaty))
            continue;
        treatyRow(row, pact.treaty);
        row.value = formatString("addToOffer %d %d", BothSides, pact.kind);
        list.push_back(row);
    }
    // While the two are hostile, peace is all that can be proposed, so the list ends before
    // adventures, actions and trade routes.
    if (hostile)
        return;
    const GameSettings* settings = g_gameSettings;
    if (settings && settings->haveSharedAdventures && !offerContains(BothSides, TradeOfferKind::SharedAdventure, -1))
    {
        row.text = "$$SharedAdventureTitle$$";
        row.helpText = "$$SharedAdventureDesc$$";
        row.value = "addAdventureToOffer";
        list.push_back(row);
    }
    struct AgreementOption
    {
        const char* label;
        int32_t type;
        // True for war and raid, which both parties undertake together. The other actions are done
        // by one party, so they are entered for the side whose list this is.
        bool bothSides;
    };
    const AgreementOption agreements[] = {{"$$DeclareWarOn$$...", CovenantTreaty::War, true},
                                          {"$$Raid$$...", CovenantTreaty::Raid, true},
                                          {"$$MakePeaceWith$$...", CovenantTreaty::Peace, false},
                                          {"$$BreakTreatyWith$$...", CovenantTreaty::BreakTreaty, false},
                                          {"$$BreakTradeRouteWith$$...", CovenantTreaty::BreakTradeRoute, false}};
    for (const AgreementOption& option : agreements)
    {
        // Without settings, raids count as switched off.
        if (option.type == CovenantTreaty::Raid && !(settings && settings->canHaveRaids))
            continue;
        const int32_t optionSide = option.bothSides ? BothSides : side;
        // An action with no covenant to choose is left out, so the menu for it would not open
        // empty. This builds the whole covenant list once per action each time the treaty list is
        // made.
        if (!hasCovenantsForAgreement(option.type, optionSide))
            continue;
        row.text = option.label;
        // The row may still hold the help text of a pact or the shared adventure, and the actions
        // have none of their own.
        row.helpText.clear();
        row.value = formatString("chooseOtherCovenant %d %d", option.type, optionSide);
        list.push_back(row);
    }
    // One trade route per offer: with any size in it, the others are no longer listed.
    if (!settings || !settings->havePlayerTradeRoutes || offerContains(BothSides, TradeOfferKind::TradeRoute, -1))
        return;
    // Starts one above the present route, so only larger routes are proposed, and a pair that
    // already has the largest gets no rows.
    for (int32_t size = selected->getTradeRoute(player) + 1; size <= TradeRoute::Huge; ++size)
    {
        // The test for a negative size has to come first, because the conversion to size_t would
        // turn it into a huge index.
        if (size < 0 || !settings->tradeRoutes[static_cast<size_t>(size)].valid)
            continue;
        tradeRouteRow(row, size);
        row.value = formatString("addTradeRouteToOffer %d", size);
        list.push_back(row);
    }
}

// Lists the covenants that one side can introduce to the other. The command in each row carries
// the covenant's index as the amount.
void GameClient::listContacts(std::vector<InfoRow>& list, int32_t side)
{
    CovenantBase* selected = getSelectedCovenantClient();
    const int32_t player = offersPlayerCovenantIndex();
    if (!selected || !getCovenantClient(player))
        return;
    InfoRow row;
    for (int32_t i = 0; i < getCovenantCount(); ++i)
    {
        const CovenantBase* covenant = getCovenantClient(i);
        // The two parties themselves, eliminated covenants and contacts already offered are not
        // candidates.
        if (!covenant || covenant->eliminated || i == player || i == selectedCovenant ||
            offerContains(side, TradeOfferKind::Contact, i))
            continue;
        // The player can introduce a covenant that knows the player's but is unknown to the
        // selected one. The selected covenant can introduce one it knows that doesn't know the
        // player's yet.
        const bool listed = side == 0 ? covenant->knowsCovenant(player) && !selected->knowsCovenant(i)
                                      : selected->knowsCovenant(i) && !covenant->knowsCovenant(player);
        if (!listed)
            continue;
        row.text = makeLocKey("ContactWithX", "%s", coveredName(i).c_str());
        row.value = formatString("addToOffer %d %d %d", side, TradeOfferKind::Contact, i);
        list.push_back(row);
    }
}

// The gates the player's known-gate table holds (the world's jump gates) that are not activated
// yet, where the selected covenant is present; a covenant at war or raiding reveals none.
void GameClient::listJumpGates(std::vector<InfoRow>& list)
{
    const PlayerClient* player = ClientDealCommands::localPlayer();
    const CovenantBase* selected = getSelectedCovenantClient();
    const KnownGateTable* gates = player ? player->getKnownGates() : nullptr;
    if (!gates || !selected)
        return;
    const int32_t own = offersPlayerCovenantIndex();
    // The relation is looked up only for two different covenants of which the selected one still
    // exists; in the other cases the list goes on without this check.
    if (own >= 0 && own != selectedCovenant && !selected->eliminated)
    {
        const int32_t treaty = getRelationState(selectedCovenant, own);
        if (treaty == CovenantTreaty::War || treaty == CovenantTreaty::Raid)
            return;
    }
    const int32_t difficulty = g_worldServices ? g_worldServices->worldDifficultyLevel() : 0;
    // Marks the levels that already have a row, because the table may hold more than one gate with
    // the same level and each level should be offered once.
    std::vector<bool> listed;
    InfoRow row;
    for (int32_t i = 0; i < gates->size(); ++i)
    {
        const KnownGate& gate = gates->entry(i);
        const int32_t level = gate.levelIndex;
        // The level is tested for being negative before it is used to ask for the covenant's
        // presence and, below, as an index. Gates of another difficulty than the world's present
        // one are passed over.
        if (gate.difficulty != difficulty || gate.activated || level < 0 || !isCovenantAtLevel(level, selectedCovenant) ||
            offerContains(1, TradeOfferKind::JumpGate, level))
            continue;
        // The marks grow as needed: level 7 on an empty vector makes it 8 long, with the new marks
        // false.
        if (static_cast<size_t>(level) >= listed.size())
            listed.resize(static_cast<size_t>(level) + 1, false);
        if (listed[static_cast<size_t>(level)])
            continue;
        listed[static_cast<size_t>(level)] = true;
        const std::string name = g_worldServices ? g_worldServices->getLevelDisplayName(level) : std::string();
        row.text = makeLocKey("TradeJumpGateX", "%s", colorByCovenants(name, level).c_str());
        // Gates are entered for side 1, as it is the covenant that reveals them, and the amount is
        // the level, not the position in the table. The offerContains check above compares the
        // same number.
        row.value = formatString("addToOffer %d %d %d", 1, TradeOfferKind::JumpGate, level);
        list.push_back(row);
    }
}

// Knowledge the player can give the selected covenant: the quests it gives that ask for a planet
// (without a money reward) or for a technology (kept hidden, naming its item). Each knowledge row
// is one of its valid quests of that type not yet in the offer.
namespace
{
// Returns each quest with its index, since the index is what the offer stores as the amount. The
// quest pointers are borrowed from the game client, so the result is meant to be used at once and
// not kept.
std::vector<std::pair<int32_t, const QuestBase*>> knowledgeQuests(GameClient& game, int32_t questType, int32_t kind)
{
    std::vector<std::pair<int32_t, const QuestBase*>> found;
    if (!ClientDealCommands::localPlayer() || !game.getSelectedCovenantClient())
        return found;
    for (int32_t q = 0; q < game.getQuestCount(); ++q)
    {
        const QuestBase* quest = game.getQuest(q);
        if (quest && quest->isValid() && quest->covenantIndex == game.selectedCovenant && quest->questType == questType &&
            !game.offerContains(0, kind, q))
            found.emplace_back(q, quest);
    }
    return found;
}
}

// Names the quest and its target level, and puts the quest's index in the command. Quests that pay
// money are left out after the common filter, as that rule holds for planets only.
void GameClient::listPlanetKnowledge(std::vector<InfoRow>& list)
{
    InfoRow row;
    for (const auto& [q, quest] : knowledgeQuests(*this, QuestType::PlanetKnowledge, TradeOfferKind::PlanetKnowledge))
    {
        if (quest->getMoneyReward(true) > 0)
            continue;
        const int32_t target = quest->getFirstTargetLevel();
        const std::string levelName = g_worldServices ? g_worldServices->getLevelDisplayName(target) : std::string();
        row.text = makeLocKey("TradePlanetKnowledgeX", "%s %s", quest->getGeneratedName(1).c_str(),
                              colorByCovenants(levelName, target).c_str());
        row.value = formatString("addToOffer %d %d %d", 0, TradeOfferKind::PlanetKnowledge, q);
        list.push_back(row);
    }
}

void GameClient::listTechnologyKnowledge(std::vector<InfoRow>& list)
{
    InfoRow row;
    for (const auto& [q, quest] :
         knowledgeQuests(*this, QuestType::TechnologyKnowledge, TradeOfferKind::TechnologyKnowledge))
    {
        // The item has to be there because the row is named after it and its level; a quest that
        // doesn't stay hidden is skipped as well.
        if (!quest->questItem || !quest->definition->stayHidden)
            continue;
        row.text = makeLocKey("TradeTechnologyKnowledgeX", "%s %d", itemDisplayName(quest->questItem).c_str(),
                              quest->questItemLevel());
        row.value = formatString("addToOffer %d %d %d", 0, TradeOfferKind::TechnologyKnowledge, q);
        list.push_back(row);
    }
}

// Builds one column of an offer, either the one being built or a pending one. Each row's command
// refers to the position in the whole offer, so leaving out the other side must not change the
// count: with sides 0, 1, 0, the second row of side 0 is "removeFromOffer 2".
void GameClient::listOfferSide(std::vector<InfoRow>& list, const TradeOffer& offer, int32_t side)
{
    const std::vector<TradeOfferItem>& items = offer.getItems();
    InfoRow row;
    for (size_t position = 0; position < items.size(); ++position)
    {
        const TradeOfferItem& item = items[position];
        if (item.side != side && item.side != BothSides)
            continue;
        // Only some kinds set these texts, so they are cleared for each entry to keep the previous
        // row's out.
        row.helpText.clear();
        row.extraText.clear();
        switch (item.kind)
        {
        case TradeOfferKind::Influence: row.text = groupedNumber(item.amount) + " $$Influence$$"; break;
        case TradeOfferKind::Peace:
        case TradeOfferKind::NonAggressionPact:
        case TradeOfferKind::MutualProtectionPact:
        case TradeOfferKind::Alliance: treatyRow(row, treatyOfKind(item.kind)); break;
        case TradeOfferKind::Gold: row.text = formatMoney(item.amount, false); break;
        case TradeOfferKind::Item:
        {
            const ItemBase* offered = ClientDealCommands::localPlayer() ? findOfferItem(item.side, item.amount) : nullptr;
            // The continue belongs to the loop, not to the switch, so an item that can't be found
            // gets no row at all. The entry stays in the offer, and the positions of the later
            // ones are unaffected.
            if (!offered)
                continue;
            itemRowTexts(row, *offered, true);
            break;
        }
        case TradeOfferKind::Crystals:
            row.text = groupedNumber(item.amount) + " $$Crystal$$" + (pluralEndings() && item.amount != 1 ? "s" : "");
            break;
        case TradeOfferKind::TradeRoute: tradeRouteRow(row, item.amount); break;
        case TradeOfferKind::SharedAdventure:
            row.text = "$$SharedAdventureTitle$$";
            row.helpText = "$$SharedAdventureDesc$$";
            break;
        case TradeOfferKind::CovenantAction: row.text = agreementLabel(item.amount); break;
        case TradeOfferKind::Contact:
            row.text = makeLocKey("ContactWithX", "%s", coveredName(item.amount).c_str());
            break;
        default: row.text.clear(); break;
        }
        row.value = formatString("removeFromOffer %d", static_cast<int32_t>(position));
        list.push_back(row);
    }
}

// Lists what is in force between the two covenants, followed by the selected covenant's known
// treaties that concern the player and a third party.
void GameClient::listCurrentTreaties(std::vector<InfoRow>& list)
{
    CovenantBase* selected = getSelectedCovenantClient();
    const int32_t player = offersPlayerCovenantIndex();
    if (!selected || !getCovenantClient(player))
        return;
    InfoRow row;
    const int32_t treaty = selected->getTreaty(player);
    if (isPactTreaty(treaty))
    {
        treatyRow(row, treaty);
        // The value is a word, not a command. cancelCurrentTreaty compares the variable
        // TreatyToCancel with the same words, here and for "TradeRoute" below, so both places must
        // agree.
        row.value = "MainTreaty";
        list.push_back(row);
    }
    if (const int32_t route = selected->getTradeRoute(player); route != TradeRoute::None)
    {
        tradeRouteRow(row, route);
        row.value = "TradeRoute";
        list.push_back(row);
    }
    const auto* covenant = dynamic_cast<const CovenantClient*>(selected);
    if (!covenant)
        return;
    for (const ThirdPartyTreaty& known : covenant->knownTreaties)
    {
        // Only active treaties in which the player's covenant comes first are shown; the second
        // covenant is the third party.
        if (known.first != player || !known.active)
            continue;
        // Peace is told apart from the rest; any other kind is worded as a treaty of war against
        // the second covenant.
        if (known.kind == CovenantTreaty::Peace)
            row.text = makeLocKey("ThirdPartyPeaceTreatyXWithY", "%s %s", coveredName(known.first).c_str(),
                                  coveredName(known.second).c_str());
        else
            row.text = makeLocKey("ThirdPartyWarTreatyAgainstX", "%s", coveredName(known.second).c_str());
        // The time left is worked out when the list is built, so it is only as recent as the last
        // call.
        const TimeSpan left = known.end.difference(gameTime);
        row.helpText = makeLocKey("ThirdPartyTreatyDesc", "%s", left.format(false, 0.05f, 0.0f).c_str());
        row.value.clear();
        // These rows are for information: no value and not selectable. Because the row is reused
        // and is never enabled again, they have to come after the treaties that can be cancelled.
        row.enabled = false;
        list.push_back(row);
    }
}

// Lists the third covenants that an action can be aimed at. The treaty menu uses it too, through
// hasCovenantsForAgreement, to decide whether to show the action at all.
void GameClient::listCovenantsForAgreement(std::vector<InfoRow>& list, int32_t type, int32_t side)
{
    CovenantBase* selected = getSelectedCovenantClient();
    const int32_t player = offersPlayerCovenantIndex();
    CovenantBase* last = getLastCovenantClient();
    if (!selected || !getCovenantClient(player) || !last)
        return;
    // The subject is the party whose relations are examined: the last covenant client for side 0,
    // the selected covenant for side 1 and also for BothSides.
    CovenantBase* subject = side == 0 ? last : selected;
    InfoRow row;
    for (int32_t i = 0; i < getCovenantCount(); ++i)
    {
        const CovenantBase* covenant = getCovenantClient(i);
        // The third covenant must know both parties and still exist, and it can't be one of them.
        if (!covenant || i == player || i == selectedCovenant || covenant->eliminated ||
            !covenant->knowsCovenant(player) || !covenant->knowsCovenant(selectedCovenant))
            continue;
        bool listed = true;
        const int32_t subjectTreaty = subject->getTreaty(i);
        switch (type)
        {
        // War is pointless only if both parties are already in it, so a covenant stays on the list
        // while at least one of the two is not at war with it.
        case CovenantTreaty::War: listed = !(last->isAtWar(i, true) && selected->isAtWar(i, true)); break;
        case CovenantTreaty::Peace: listed = isWarTreaty(subjectTreaty); break;
        // There has to be something to break: a known treaty that is neither peace nor a state of
        // war.
        case CovenantTreaty::BreakTreaty:
            listed = subjectTreaty != CovenantTreaty::Unknown && subjectTreaty != CovenantTreaty::Peace &&
                     !isWarTreaty(subjectTreaty);
            break;
        case CovenantTreaty::BreakTradeRoute: listed = subject->getTradeRoute(i) != TradeRoute::None; break;
        // Raids have no condition of their own, so any covenant that passed the general tests is
        // listed.
        default: break;
        }
        // The amount is packed as in addAgreementToOffer, type low and covenant high. With a
        // different layout the comparison would fail and an action already offered would be listed
        // again.
        if (!listed || offerContains(side, TradeOfferKind::CovenantAction, (type & 0xFFFF) | (i << 16)))
            continue;
        row.text = coveredName(i);
        // The value is the bare index instead of a command, the number that addAgreementToOffer
        // expects in the variable OtherCovenant.
        row.value = formatString("%d", i);
        list.push_back(row);
    }
}

// Builds the full list and throws it away, which keeps this answer and the menu's contents under
// the same rules.
bool GameClient::hasCovenantsForAgreement(int32_t type, int32_t side)
{
    std::vector<InfoRow> rows;
    listCovenantsForAgreement(rows, type, side);
    return !rows.empty();
}

// ---------------------------------------------------------------------------------------------
// The commands

namespace ClientDealCommands
{
namespace
{
// Sends the pending offer back in full together with its response number and the covenant, so the
// line names exactly what is being answered. With no pending offer from the selected covenant,
// nothing is sent.
void sendAnswer(const char* head)
{
    PlayerCovenantClient* covenant = offersPlayerCovenant();
    if (!g_gameClient || !covenant)
        return;
    const DiplomacyOffer* pending = covenant->getCovenantOffer(g_gameClient->selectedCovenant);
    if (!pending)
        return;
    queue(offerLine(formatString("%s %d %d", head, pending->response, g_gameClient->selectedCovenant).c_str(),
                    pending->offer));
}

// The commands that add something go through here, and with it through addToCurrentOffer, so each
// of them also sends the offer for an opinion.
void offersAdd(int32_t side, int32_t kind, int32_t amount)
{
    if (g_gameClient)
        g_gameClient->addToCurrentOffer({side, kind, amount});
}

void chooseAmount(const CommandArguments& arguments, const char* menu)
{
    // The side is stored before the menu opens, because the command that later adds the amount
    // takes no arguments and reads it from this variable.
    setVariable("TradeSide", arguments.empty() ? std::string() : arguments[0]);
    runLine(std::string("showMenu ") + menu, true);
}
}

// Empties the offer in this client and sets the response back to blank. Unlike the commands that
// add or remove an entry, it sends nothing.
void clearOffer(const CommandArguments&)
{
    if (!g_gameClient)
        return;
    g_gameClient->currentOffer.getItems().clear();
    g_gameClient->setDiplomacyResponse(g_gameClient->selectedCovenant, CovenantResponse::OfferBlank);
}

// Takes out the entries of side 0 and sends the rest for an opinion. The items are worked on in
// incomingOffer, so whatever that held before is overwritten.
void clearTradeOurSide(const CommandArguments&)
{
    if (!g_gameClient)
        return;
    g_gameClient->incomingOffer.offer.getItems() = g_gameClient->currentOffer.getItems();
    g_gameClient->incomingOffer.offer.removeSide(0);
    g_gameClient->currentOffer.getItems() = g_gameClient->incomingOffer.offer.getItems();
    g_gameClient->sendOffer(OfferKindOpinion);
}

// The three amount commands differ only in the menu they open; the side comes in as their first
// argument from the rows of listAmountRows.
void chooseGoldAmount(const CommandArguments& arguments) { chooseAmount(arguments, "ChooseGoldAmount"); }
void chooseInfluenceAmount(const CommandArguments& arguments) { chooseAmount(arguments, "ChooseInfluenceAmount"); }
void chooseCrystalsAmount(const CommandArguments& arguments) { chooseAmount(arguments, "ChooseCrystalsAmount"); }

// Takes the type and the side in the order in which listTreatyOptions writes them, and stores both
// before the menu opens, since the covenant list there reads them.
void chooseOtherCovenant(const CommandArguments& arguments)
{
    setVariable("AgreementType", arguments.size() > 0 ? arguments[0] : std::string());
    setVariable("TradeSide", arguments.size() > 1 ? arguments[1] : std::string());
    runLine("showMenu ChooseOtherCovenant", true);
}

// Turns the three coin fields into copper. If both conversions were 100, then 2 gold, 3 silver and
// 4 copper would give 203 silver and so 20304.
void addGoldToOffer(const CommandArguments&)
{
    if (!g_gameClient || !g_gameSettings)
        return;
    const int32_t side = intVariable("TradeSide");
    // The sums are done in 64 bits because a large gold field times the conversions could exceed
    // 32 bits and wrap to an amount that seems affordable.
    const int64_t silver = static_cast<int64_t>(intVariable("SilverAmount")) +
                           static_cast<int64_t>(intVariable("GoldAmount")) * g_gameSettings->silverToGoldConversion;
    const int64_t amount = intVariable("CopperAmount") + silver * g_gameSettings->copperToSilverConversion;
    // Amounts beyond the 32 bits of the wire can never be held.
    if (amount < 0 || amount > g_gameClient->getSideMoney(side))
    {
        g_gameClient->addMessageLine("$$NotEnoughMoney$$", false);
        return;
    }
    // The narrowing loses nothing: the amount has been found to be between 0 and a 32-bit holding.
    offersAdd(side, TradeOfferKind::Gold, static_cast<int32_t>(amount));
}

// Needs no check against the holding, since the holding itself is the amount. It replaces a gold
// entry that side already has.
void addAllGoldToOffer(const CommandArguments&)
{
    if (!g_gameClient)
        return;
    const int32_t side = intVariable("TradeSide");
    offersAdd(side, TradeOfferKind::Gold, g_gameClient->getSideMoney(side));
}

void addInfluenceToOffer(const CommandArguments&)
{
    if (!g_gameClient)
        return;
    const int32_t side = intVariable("TradeSide");
    const int32_t amount = intVariable("InfluenceAmount");
    // The limit is what the chosen side has, so asking the covenant for more than it owns is
    // refused here as well. Nothing is added or sent in that case.
    if (g_gameClient->getSideInfluence(side) < amount)
    {
        g_gameClient->addMessageLine("$$NotEnoughInfluence$$", false);
        return;
    }
    offersAdd(side, TradeOfferKind::Influence, amount);
}

// Does nothing in a game without crystals, which matches listAmountRows leaving out their row.
void addCrystalsToOffer(const CommandArguments&)
{
    if (!g_gameClient || !g_gameSettings || !g_gameSettings->useCrystals)
        return;
    const int32_t side = intVariable("TradeSide");
    const int32_t amount = intVariable("CrystalsAmount");
    if (g_gameClient->getSideCrystals(side) < amount)
    {
        g_gameClient->addMessageLine("$$NotEnoughCrystals$$", false);
        return;
    }
    offersAdd(side, TradeOfferKind::Crystals, amount);
}

// Packs type and covenant into one amount, the form that unpackAgreement reads. Both are masked to
// 16 bits so that neither can spill into the other's half.
void addAgreementToOffer(const CommandArguments&)
{
    offersAdd(intVariable("TradeSide"), TradeOfferKind::CovenantAction,
        (intVariable("AgreementType") & 0xFFFF) | ((intVariable("OtherCovenant") & 0xFFFF) << 16));
}

// An adventure has no amount, so 0 is a filler; the treaty list looks for it with -1 and doesn't
// depend on the number.
void addAdventureToOffer(const CommandArguments&) { offersAdd(BothSides, TradeOfferKind::SharedAdventure, 0); }

// The two arguments are the side and the packed reference, as listTradeItems writes them.
void addItemToOffer(const CommandArguments& arguments)
{
    offersAdd(intArgument(arguments, 0), TradeOfferKind::Item, intArgument(arguments, 1));
}

void addTradeRouteToOffer(const CommandArguments& arguments)
{
    offersAdd(BothSides, TradeOfferKind::TradeRoute, intArgument(arguments, 0));
}

// The general form behind the rows for treaties, contacts, gates and knowledge: side, kind and,
// where there is one, the amount.
void addToOffer(const CommandArguments& arguments)
{
    offersAdd(intArgument(arguments, 0), intArgument(arguments, 1), intArgument(arguments, 2));
}

void removeFromOffer(const CommandArguments& arguments)
{
    const PlayerClient* player = localPlayer();
    if (!g_gameClient || !player)
        return;
    // This is the position in the whole offer that listOfferSide put in the row. A missing
    // argument reads as 0 and so means the first entry.
    const int32_t index = intArgument(arguments, 0);
    const std::vector<TradeOfferItem>& items = g_gameClient->currentOffer.getItems();
    // A row can be older than the offer, so a position past the end is ignored.
    if (index < 0 || index >= static_cast<int32_t>(items.size()))
        return;
    // In a trade with another player, the partner's items are the partner's to take back.
    if (player->tradePartner != -1 && items[static_cast<size_t>(index)].side == 1)
        return;
    g_gameClient->currentOffer.removeAt(index);
    g_gameClient->sendOffer(OfferKindOpinion);
    // The answer on show was about the offer before the removal, so it is set back to blank.
    g_gameClient->setDiplomacyResponse(g_gameClient->selectedCovenant, CovenantResponse::OfferBlank);
}

// Sends the offer as it stands, with the kind given by the caller; the offer itself is not
// changed.
void offerTrade(const CommandArguments& arguments)
{
    if (g_gameClient)
        g_gameClient->sendOffer(intArgument(arguments, 0));
}

// Asks the server to end what the row from listCurrentTreaties stood for. The words are compared
// without regard to case, any other value does nothing, and no treaty is changed here in the
// client.
void cancelCurrentTreaty(const CommandArguments&)
{
    if (!g_gameClient)
        return;
    const std::string which = textVariable("TreatyToCancel");
    if (equalsNoCase(which, "MainTreaty"))
        queue(formatString("cancelTreaty %d", g_gameClient->selectedCovenant));
    else if (equalsNoCase(which, "TradeRoute"))
        queue(formatString("cancelTradeRoute %d", g_gameClient->selectedCovenant));
}

void acceptTrade(const CommandArguments&) { sendAnswer("acceptOffer"); }
void rejectTradeClient(const CommandArguments&) { sendAnswer("rejectOffer"); }

// Sets the offer aside in the player's covenant and sends no answer, unlike accepting and
// rejecting.
void ignoreTrade(const CommandArguments&)
{
    if (PlayerCovenantClient* covenant = offersPlayerCovenant(); covenant && g_gameClient)
        covenant->setOfferAside(g_gameClient->selectedCovenant);
}

// Takes in an offer: the response, the covenant's index, then triples of side, kind and amount. It
// is built in incomingOffer, whose earlier items are cleared first.
void offerToPlayer(const CommandArguments& arguments)
{
    if (!g_gameClient || arguments.size() < 2)
        return;
    DiplomacyOffer& incoming = g_gameClient->incomingOffer;
    incoming.response = intArgument(arguments, 0);
    const int32_t covenantIndex = intArgument(arguments, 1);
    std::vector<TradeOfferItem>& items = incoming.offer.getItems();
    items.clear();
    // Runs only while a whole triple is left. With nine arguments, the triples at 2 and 5 are read
    // and the last argument is ignored.
    for (size_t first = 2; first + 2 < arguments.size(); first += 3)
        items.push_back({intArgument(arguments, first), intArgument(arguments, first + 1), intArgument(arguments, first + 2)});
    // A closing response replaces the offer being built with the received items and leaves no
    // pending offer to answer.
    if (incoming.response == CovenantResponse::OfferClose)
    {
        g_gameClient->currentOffer.getItems() = items;
        return;
    }
    // Stored under the covenant that sent it, which need not be the selected one; the lists and
    // sendAnswer find it once that covenant is selected.
    if (PlayerCovenantClient* covenant = offersPlayerCovenant())
        covenant->setCovenantOffer(covenantIndex, incoming);
}

void offerExpired(const CommandArguments& arguments)
{
    if (PlayerCovenantClient* covenant = offersPlayerCovenant())
        covenant->clearCovenantOffer(intArgument(arguments, 0));
}

// Replaces the partner's side with the pairs of kind and amount received and keeps the player's
// own entries. The result is not sent out again, as it only repeats what came in.
void updateTrade(const CommandArguments& arguments)
{
    if (!g_gameClient)
        return;
    // The offer in incomingOffer serves as a workspace, so its previous items are lost.
    TradeOffer& work = g_gameClient->incomingOffer.offer;
    work.getItems() = g_gameClient->currentOffer.getItems();
    work.removeSide(1);
    // The side isn't part of the arguments and is set to 1 here. An odd argument at the end is
    // dropped.
    for (size_t first = 0; first + 1 < arguments.size(); first += 2)
        work.getItems().push_back({1, intArgument(arguments, first), intArgument(arguments, first + 1)});
    g_gameClient->currentOffer.getItems() = work.getItems();
}

// ---------------------------------------------------------------------------------------------
// The list functions

void registerListFunctions(CommandSystem& commands)
{
    using List = std::vector<InfoRow>;
    const auto game = [](auto body) {
        // The body is captured by value because it is a parameter of the outer lambda and gone by
        // the time the list is asked for. The game client is looked up at each call, not at
        // registration; without one the list is left as it was.
        return [body](List& list) {
            if (g_gameClient)
                body(*g_gameClient, list);
        };
    };
    struct Amounts
    {
        const char* name;
        int32_t side;
        bool money, influence, crystals;
    };
    constexpr Amounts amounts[] = {
        {"getTradePlayerMoneyInfluence", 0, false, true, true}, {"getTradeOtherMoneyInfluence", 1, false, true, true},
        {"getTradePlayerInfluence", 0, false, true, false},     {"getTradeOtherInfluence", 1, false, true, false},
        {"getTradePlayerCrystals", 0, false, false, true},      {"getTradeOtherCrystals", 1, false, false, true},
        {"getTradePlayerGold", 0, true, false, false},          {"getTradeOtherGold", 1, true, false, false},
        {"getTradePlayerAllMoney", 0, true, true, true},        {"getTradeOtherAllMoney", 1, true, true, true},
    };
    // Each table row is captured by value, as the registered functions outlive the loop and the
    // table.
    for (const Amounts& row : amounts)
        commands.registerListFunction(row.name, game([row](GameClient& client, List& list) {
                                          client.listAmountRows(list, row.side, row.money, row.influence, row.crystals);
                                      }));
    // The false limits the player's items to technology, and the next registration lists
    // everything. For the other side the flag is not looked at.
    commands.registerListFunction("getTradePlayerItems", game([](GameClient& c, List& l) { c.listTradeItems(l, 0, false); }));
    commands.registerListFunction("getTradeAllPlayerItems", game([](GameClient& c, List& l) { c.listTradeItems(l, 0, true); }));
    commands.registerListFunction("getTradeOtherItems", game([](GameClient& c, List& l) { c.listTradeItems(l, 1, false); }));
    commands.registerListFunction("getTradePlayerTreaties", game([](GameClient& c, List& l) { c.listTreatyOptions(l, 0); }));
    commands.registerListFunction("getTradeOtherTreaties", game([](GameClient& c, List& l) { c.listTreatyOptions(l, 1); }));
    commands.registerListFunction("getTradePlayerContacts", game([](GameClient& c, List& l) { c.listContacts(l, 0); }));
    commands.registerListFunction("getTradeOtherContacts", game([](GameClient& c, List& l) { c.listContacts(l, 1); }));
    commands.registerListFunction("getTradeOtherJumpGates", game([](GameClient& c, List& l) { c.listJumpGates(l); }));
    commands.registerListFunction("getTradePlayerPlanets", game([](GameClient& c, List& l) { c.listPlanetKnowledge(l); }));
    commands.registerListFunction("getTradePlayerTechnology", game([](GameClient& c, List& l) { c.listTechnologyKnowledge(l); }));
    commands.registerListFunction("getTradePlayerOffer", game([](GameClient& c, List& l) { c.listOfferSide(l, c.currentOffer, 0); }));
    commands.registerListFunction("getTradeOtherOffer", game([](GameClient& c, List& l) { c.listOfferSide(l, c.currentOffer, 1); }));
    // A pending offer is the covenant's: its side 0 is what the covenant gives.
    const auto pending = [](int32_t side) {
        // Looks the offer up at each call, so the list follows both the selected covenant and the
        // arrival or expiry of offers.
        return [side](List& list) {
            PlayerCovenantClient* covenant = offersPlayerCovenant();
            if (!g_gameClient || !covenant)
                return;
            if (const DiplomacyOffer* offer = covenant->getCovenantOffer(g_gameClient->selectedCovenant))
                g_gameClient->listOfferSide(list, offer->offer, side);
        };
    };
    // The sides are swapped here on purpose: in a pending offer side 1 is the player, so the
    // player's column asks for 1 and the covenant's for 0.
    commands.registerListFunction("getIncomingTradePlayerOffer", pending(1));
    commands.registerListFunction("getIncomingTradeOtherOffer", pending(0));
    commands.registerListFunction("getCurrentTreaties", game([](GameClient& c, List& l) { c.listCurrentTreaties(l); }));
    // List functions take no arguments, so type and side come from the variables that
    // chooseOtherCovenant set before it opened the menu.
    commands.registerListFunction("getCovenantsForAgreement", game([](GameClient& c, List& l) {
                                      c.listCovenantsForAgreement(l, intVariable("AgreementType"), intVariable("TradeSide"));
                                  }));
    // Needs the player's covenant but not the game client, so it is registered without the wrapper
    // used above.
    commands.registerListFunction("getNpcList", [](List& list) {
        const PlayerCovenantClient* covenant = offersPlayerCovenant();
        if (!covenant)
            return;
        std::vector<std::pair<std::string, std::string>> rows;
        covenant->listRecruits(rows);
        for (const auto& [name, slot] : rows)
        {
            InfoRow row;
            row.text = name;
            row.value = slot;
            list.push_back(std::move(row));
        }
    });
}
}
