// The UI text sources of the literal text, user variables and keys, the player and its character,
// entities and the session's players, covenants and diplomacy, and places: one selection on the
// source id, each row building its text from the client's state. Texts carry translation tokens,
// colour codes and line breaks and are translated when drawn; a peer's text (a player's name, a
// name a player gave a covenant) is made inert so that it shows as typed. A missing object gives
// the empty text. The sources of quests, services and espionage (UITextSourcesQuests.cpp) and
// of the outcome of the game, time and the profile (UITextSourcesOutcome.cpp) are rows of the
// same selection.
#include "ui/framework/UIWidget.h"

#include "client/game/FrontEnd.h"
#include "client/game/GameClient.h"
#include "client/objects/CovenantClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/ColorSystem.h"
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/LocalizationSystem.h"
#include "core/LocalizationText.h"
#include "core/PeerText.h"
#include "core/PlatformSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "core/VirtualKeySystem.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/SkillDefinition.h"
#include "definitions/SkillTree.h"
#include "model/InventoryBase.h"
#include "model/ItemBase.h"
#include "model/SkillBase.h"
#include "model/SkillListBase.h"
#include "net/ClientSystem.h"
#include "net/master/MasterServerClient.h"
#include "net/NetworkSystem.h"
#include "net/server/ServerSystem.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/MapServices.h"
#include "world/World.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using enum UITextSource::Value;

// The lists of broken items and of crew in itemList walk this group from place 0 to place 34.
// Places beyond SourcesEquipmentPlaces would not be listed.
constexpr int32_t SourcesEquipmentGroup = 1;
constexpr int32_t SourcesEquipmentPlaces = 35;
// Both ends belong to the range: bagCapacity sums groups 2, 3, 4 and 5.
constexpr int32_t FirstBagGroup = 2;
constexpr int32_t LastBagGroup = 5;
constexpr int32_t BookshelfGroup = 25;

// Palette colours the texts use.
constexpr int32_t Red = static_cast<int32_t>(ColorType::Red);
constexpr int32_t Green = static_cast<int32_t>(ColorType::Green);
constexpr int32_t Grey = static_cast<int32_t>(ColorType::Grey);
constexpr int32_t Yellow = static_cast<int32_t>(ColorType::Yellow);

// A threat of the lose conditions: red from ten on, orange from one, the count (with its plural
// ending where the language adds one) in its token, plain text for none.
std::string threatText(int32_t count, const char* key)
{
    // The higher threshold is tested first, so a count of 12 takes the first code and a count of 3
    // the second. A code opened here has to be matched by the one appended below.
    std::string text = count >= 10 ? "^c001" : count >= 1 ? "^c005" : "";
    const bool plural = g_localizationSystem && g_localizationSystem->addsPluralEnding();
    // The token has two arguments in both cases; without a plural ending the second is an empty
    // string. The temporary behind c_str() lives until the whole call has finished, so the pointer
    // stays valid for makeLocKey.
    text += makeLocKey(key, "%d %s", count, plural ? pluralSuffix(count).c_str() : "");
    // The same condition that opened a colour above: for a count of zero nothing was opened, so
    // nothing is closed.
    if (count >= 1)
        text += "^c145";
    return text;
}
constexpr int32_t Orange = static_cast<int32_t>(ColorType::Orange);
constexpr int32_t Purple = static_cast<int32_t>(ColorType::Purple);
// Appended after a coloured stretch, to end the colour that was opened before it.
constexpr int32_t Pop = static_cast<int32_t>(ColorType::Pop);

// Null without a client system, so each caller has to test the result before using it.
PlayerClient* sourcesLocalPlayer()
{
    return g_clientSystem ? g_clientSystem->localPlayer : nullptr;
}

// Null both when there is no covenant and when the one found is not a PlayerCovenantClient, since
// the cast is checked at run time.
PlayerCovenantClient* sourcesLocalCovenant()
{
    return g_clientSystem ? dynamic_cast<PlayerCovenantClient*>(g_clientSystem->getPlayerCovenant()) : nullptr;
}

// The targeted entity as its client type; null without a client system, without a target or for
// another type of entity.
EntityClient* sourcesTargetEntity()
{
    return g_clientSystem ? dynamic_cast<EntityClient*>(g_clientSystem->getTargetEntity(true)) : nullptr;
}

// The name as the game client writes it for an index. This is the form used inside longer texts,
// while covenantNameToken works from the covenant object itself.
std::string covenantName(int32_t index)
{
    std::string text;
    if (g_gameClient)
        g_gameClient->getCovenantName(text, index);
    return text;
}

// The colour of a level difference between an entity and the player.
int32_t levelDifferenceColor(int32_t difference)
{
    // The tests run from low to high, so each band starts where the one before ended: up to -5
    // grey, -4 to -2 green, -1 to 2 yellow, 3 and 4 orange. An entity of level 12 against a player
    // of level 10 differs by 2 and is yellow. Changing the order would let a wider test swallow a
    // narrower one.
    if (difference <= -5)
        return Grey;
    if (difference <= -2)
        return Green;
    if (difference <= 2)
        return Yellow;
    if (difference <= 4)
        return Orange;
    // Only a difference of exactly 5 is red; from 6 on it is purple.
    return difference == 5 ? Red : Purple;
}

// A name a covenant's definition gives is a translation key (a data name already written as a
// token stays as it is); a name a player gave it is shown as typed.
std::string covenantNameToken(const CovenantBase& covenant)
{
    // Without a definition the result is empty even if the covenant has a name of its own, because
    // this test comes first.
    if (!covenant.getDefinition())
        return std::string();
    // The typed name wins over the definition's. It must pass through inertPeerText, or tokens and
    // colour codes typed by a player would be acted on when the text is drawn.
    if (!covenant.name.empty())
        return inertPeerText(covenant.name);
    const std::string name = covenant.getDefinitionName();
    // rfind with position 0 can match only at the very start, so this is a prefix test: "$$Abc$$"
    // is returned unchanged, while "Abc" is turned into a token. Wrapping a finished token again
    // would break it.
    return name.rfind("$$", 0) == 0 ? name : makeLocKey(name);
}

// The order differs from covenantNameToken: the definition's short name comes first, even before a
// name typed by a player. Without a short name the typed name is used, made inert, and last the
// covenant's own getName().
std::string covenantShortName(const CovenantBase& covenant)
{
    const CovenantDefinition* definition = covenant.getDefinition();
    if (definition && !definition->ShortName.empty())
        return definition->ShortName;
    return covenant.name.empty() ? covenant.getName() : inertPeerText(covenant.name);
}

// The place (1 = first) of an index in a descending ranking of the game's covenants; 0 when
// it is not among them.
template <typename Score>
int32_t rankOf(int32_t covenantIndex, Score score)
{
    // A negative index means that no covenant was found for the caller. The resulting 0 lets the
    // caller leave its text empty, as real places start at 1.
    if (!g_gameClient || covenantIndex < 0)
        return 0;
    CovenantBase* ranked = g_gameClient->getCovenantClient(covenantIndex);
    if (!ranked)
        return 0;
    int32_t rank = 1;
    // Taken once before the loop, as each other covenant is compared against this same value.
    const int32_t own = score(*ranked);
    for (int32_t i = 0; i < g_gameClient->getCovenantCount(); ++i)
    {
        const CovenantBase* other = g_gameClient->getCovenantClient(i);
        // Equal scores are ordered by index, the lower one first, so no two covenants share a
        // place. With scores 50, 80 and 50 the covenant at index 1 is first, index 0 second and
        // index 2 third. Empty entries are skipped and do not count.
        if (other && i != covenantIndex && (score(*other) > own || (score(*other) == own && i < covenantIndex)))
            ++rank;
    }
    return rank;
}

// One line for the base taxes, one for each trade route with its partner and income, and one for
// the guard costs, each ended by a line break. The words are tokens, the numbers are written in
// directly.
std::string taxesVerbose(CovenantBase& covenant)
{
    std::string text;
    appendFormat(text, "$$BaseTaxes$$: %d\n", covenant.getTaxes());
    const int32_t count = g_gameClient ? g_gameClient->getCovenantCount() : 0;
    if (count < 1)
        text += "$$NoTradeRoutes$$\n";
    else
    {
        // Remembers whether a route was written, so that a covenant with partners but no routes
        // still gets the line saying there are none.
        bool any = false;
        // Bounded by both counts, since the covenant's own table of relations may hold fewer
        // entries than the game has covenants.
        for (int32_t i = 0; i < count && i < covenant.getRelationCount(); ++i)
        {
            if (covenant.getTradeRoute(i) == TradeRoute::None)
                continue;
            appendFormat(text, "$$TradeWith$$ %s: %d\n", covenantName(i).c_str(), covenant.getTradeRouteIncomeWith(i));
            any = true;
        }
        if (!any)
            text += "$$NoTradeRoutes$$\n";
    }
    // Costs are stored as a positive number and shown as a deduction: 250 becomes "-250". Zero and
    // below take the fixed text, which avoids "-0" or a double minus sign.
    const int32_t guardCosts = covenant.getGuardCosts();
    if (guardCosts < 1)
        text += "$$GuardCosts$$: 0\n";
    else
        appendFormat(text, "$$GuardCosts$$: -%d\n", guardCosts);
    return text;
}

// " (" coloured treaty ")" for the treaties listed, and " (" coloured route ")" for a route.
void appendTreatyMarks(std::string& text, int32_t treaty, int32_t route, std::initializer_list<int32_t> shown)
{
    // A treaty the caller did not list leaves no mark. The names come from the game settings, so
    // without them neither mark is written.
    if (g_gameSettings && std::find(shown.begin(), shown.end(), treaty) != shown.end())
        text += " (" + g_gameSettings->coloredTreatyName(treaty) + ")";
    // Independent of the treaty: a covenant may show both marks, one or neither. Passing
    // TradeRoute::None is how a caller keeps the route out.
    if (g_gameSettings && route != TradeRoute::None)
        text += " (" + g_gameSettings->coloredTradeRouteName(route) + ")";
}

// Two layouts. For the player's own covenant it lists how each other covenant stands towards it;
// for another covenant it gives that one's relation with the player first, then its relations with
// third covenants. The player's covenant is taken to sit at the last index of the game's list.
std::string relationWithPlayerCovenant(CovenantBase& covenant, PlayerCovenantClient& own)
{
    // Zero without a game client. Both loops then end before their first step, which is why
    // knowsPlayer may use g_gameClient without testing it.
    const int32_t count = g_gameClient ? g_gameClient->getCovenantCount() : 0;
    const int32_t ownIndex = own.covenantIndex;
    const std::string ownName = covenantNameToken(own);
    std::string text;
    // Fetches the covenant at an index into the caller's pointer and tells whether it gets a line.
    // Left out are empty entries, the covenant the text is about, eliminated ones and those that
    // do not know the player's covenant. After false the pointer may be null or set and should not
    // be used.
    auto knowsPlayer = [&](int32_t i, CovenantBase*& other) {
        other = g_gameClient->getCovenantClient(i);
        return other && other != &covenant && !other->eliminated && other->knowsCovenant(ownIndex);
    };
    if (covenant.covenantIndex == ownIndex)
    {
        appendFormat(text, "$$RelationTowards$$ %s", ownName.c_str());
        // The maximum is fixed at 100.0 here; the other layout asks the covenant for its maximum
        // towards the player's.
        text += " (" + makeLocKey("MaxRelationX", "%0.1f", 100.0) + ")\n";
        // Stops before the last index, the player's own place: with five covenants i runs from 0
        // to 3.
        for (int32_t i = 0; i <= count - 2; ++i)
        {
            CovenantBase* other = nullptr;
            if (!knowsPlayer(i, other))
                continue;
            // Read from the other covenant's side, so this is its opinion of the player's covenant
            // and not the reverse.
            appendFormat(text, "  $$ShortRelationFrom$$ %s %.1f", covenantName(i).c_str(), other->getRelation(ownIndex));
            appendTreatyMarks(text, other->getTreaty(ownIndex), other->getTradeRoute(ownIndex),
                              {CovenantTreaty::War, CovenantTreaty::Ceasefire, CovenantTreaty::NonAggressionPact,
                               CovenantTreaty::MutualProtectionPact, CovenantTreaty::Alliance});
            text += "\n";
        }
        return text;
    }
    // Tested after the player's own covenant has been dealt with, so this applies to other
    // covenants only; an eliminated one gets no text at all.
    if (covenant.eliminated)
        return text;
    // The player's covenant is addressed by its place at the end of the list: with five covenants
    // this is 4. Relation, treaty and route below are all read at this index.
    const int32_t last = count - 1;
    appendFormat(text, "$$RelationWith$$ %s %.1f", ownName.c_str(), covenant.getRelation(last));
    text += " (" + makeLocKey("MaxRelationX", "%0.1f", static_cast<double>(covenant.getMaxRelation(&own))) + ")\n";
    appendTreatyMarks(text, covenant.getTreaty(last), covenant.getTradeRoute(last),
                      {CovenantTreaty::War, CovenantTreaty::Ceasefire, CovenantTreaty::NonAggressionPact,
                       CovenantTreaty::MutualProtectionPact, CovenantTreaty::Alliance});
    text += "\n";
    for (int32_t i = 0; i <= count - 2; ++i)
    {
        CovenantBase* other = nullptr;
        if (!knowsPlayer(i, other))
            continue;
        // The direction is turned round compared with the first layout: the relation is the
        // described covenant's own, towards covenant i.
        appendFormat(text, "  $$ShortRelationWith$$ %s %.1f", covenantName(i).c_str(), covenant.getRelation(i));
        // A ceasefire is not in this list and the route is passed as None, so between two other
        // covenants neither of them is marked.
        appendTreatyMarks(text, covenant.getTreaty(i), TradeRoute::None,
                          {CovenantTreaty::War, CovenantTreaty::NonAggressionPact, CovenantTreaty::MutualProtectionPact,
                           CovenantTreaty::Alliance});
        text += "\n";
    }
    return text;
}

// The local player's inventory: its own record (PlayerClient) holds it, the ship's entry in the
// entity table carries none. None without the ship.
const InventoryBase* playerInventory()
{
    if (!g_clientSystem || !g_clientSystem->localPlayer || !g_clientSystem->getLocalPlayerEntity())
        return nullptr;
    return g_clientSystem->localPlayer->getInventory();
}

// The equipment's broken and worn items, or its leaving and unhappy crew.
std::string itemList(bool crewOnly)
{
    // Null without the player's ship; the list is then empty, just as when nothing is wrong.
    const InventoryBase* inventory = playerInventory();
    if (!inventory)
        return std::string();
    std::string text;
    std::string name;
    for (int32_t place = 0; place < SourcesEquipmentPlaces; ++place)
    {
        const ItemBase* item = inventory->getItem(SourcesEquipmentGroup, place);
        // With crewOnly set, places that hold ordinary items are skipped. Without it crew stay in,
        // as the marks further down have a wording of their own for them.
        if (!item || (crewOnly && !item->crew))
            continue;
        item->getDisplayName(name, false, false);
        std::string entry;
        if (crewOnly)
        {
            // Leaving is tested before unhappy, so a crew member who is both is listed once, with
            // the graver text. The others add an empty entry, which changes nothing.
            if (item->isCrewLeaving())
                entry = makeColorCode(Red) + makeLocKey("CrewLeft", "%s", name.c_str()) + "\n" + makeColorCode(Pop);
            else if (item->isCrewUnhappy())
                entry = makeColorCode(Yellow) + makeLocKey("CrewUnhappy", "%s", name.c_str()) + "\n" + makeColorCode(Pop);
            text += entry;
            continue;
        }
        const char* mark = nullptr;
        // Red stands for broken or dead; the milder state below replaces it with yellow.
        int32_t colour = Red;
        // Broken is tested first, so an item that also counts as badly damaged gets the stronger
        // mark.
        if (item->isBroken())
            mark = item->crew ? "CrewDead" : "ItemBroken";
        else if (item->isBadlyDamaged())
        {
            mark = item->crew ? "CrewCritical" : "ItemWorn";
            colour = Yellow;
        }
        if (!mark)
            continue;
        // Here the line break goes between entries, so the text does not end in one. The crew list
        // above instead ends each entry with its own break.
        if (!text.empty())
            text += "\n";
        // The mark is a translation key and is wrapped as a token here; the name goes in as
        // getDisplayName gave it.
        text += makeColorCode(colour) + name + " ($$" + mark + "$$)" + makeColorCode(Pop);
    }
    return text;
}

// The world modifiers the game knows that apply to every level or to the one the map shows.
std::string worldModifierTexts(bool descriptions)
{
    if (!g_gameClient || g_gameClient->getKnownWorldModifierCount() == 0)
        return "$$NoKnownWorldModifiers$$";
    // Without the world map this is -1, which no modifier bound to a level can match, so then only
    // those for every level are shown.
    const int32_t shownLevel = g_worldMapServices ? g_worldMapServices->getShownLevel() : -1;
    std::string text;
    for (int32_t n = 0; n < g_gameClient->getKnownWorldModifierCount(); ++n)
    {
        const DatabaseEntry* entry = g_database ? g_database->getEntryById(g_gameClient->getKnownWorldModifier(n)) : nullptr;
        const int32_t level = g_gameClient->getKnownWorldModifierLevel(n);
        // A known id may lack an entry or name one of another type; both are passed over. A
        // modifier's level of -1 means that it applies everywhere: with level 7 shown, those at -1
        // and 7 stay and one at 3 is dropped.
        if (!entry || entry->getType() != DatabaseEntryType::WorldModifier || (level != -1 && level != shownLevel))
            continue;
        const std::string line = entry->getString(descriptions ? "Desc" : "Name");
        // A missing description is skipped before the separator is written, so it leaves no gap of
        // blank lines.
        if (descriptions && line.empty())
            continue;
        if (!text.empty())
            text += descriptions ? "\n\n" : "\n";
        text += line;
        if (level != -1)
            text += " ($$ThisSystemOnly$$)";
    }
    // Empty when modifiers are known but none applies to the shown level; the token for no known
    // modifiers is kept for when the game knows none.
    return text;
}

// The level text of a level: the player's map text of it, then its display name coloured by
// the covenants present (the name alone without the key).
std::string areaName(int32_t level, bool withKey)
{
    // Callers pass -1 when no level is shown, which ends here with the empty text.
    if (level < 0 || !g_world || !g_gameClient)
        return std::string();
    const std::string name = g_gameClient->colorByCovenants(g_world->getLevelDisplayName(level), level);
    const PlayerClient* player = sourcesLocalPlayer();
    if (!withKey)
        return name;
    // The player's map text goes in front of the name and is simply left out when there is no
    // local player.
    return (player ? player->getLevelInfoText(level) : std::string()) + name;
}

// Built for the network display: whether this side is hosting, the players in the session, the
// local address and the hint for the menu.
std::string networkInfo()
{
    const bool session = g_clientSystem && g_clientSystem->isMultiplayerSession();
    // In a single-player game the text appears only if the local server allows remote players;
    // otherwise there is nothing to report.
    if (!session && !(g_serverSystem && g_serverSystem->isRemoteAllowed()))
        return std::string();
    std::string text;
    // Anyone who is not connected to a remote server counts as the host, which includes having no
    // client system at all.
    if (!(g_clientSystem && g_clientSystem->isRemote()))
        text += "$$HostingGame$$\n";
    text += "\n\n";
    if (g_clientSystem && g_clientSystem->getSessionPlayerCount() > 0)
        text += "$$ServerPlayers$$:\n";
    if (g_clientSystem)
        g_clientSystem->appendSessionPlayerLines(text);
    text += "\n$$IpAddress$$: ";
    std::string address = g_networkSystem ? g_networkSystem->getLocalAddressText() : std::string();
    // One trailing line break is removed, so that the two breaks added below leave exactly one
    // blank line before the hint.
    if (!address.empty() && address.back() == '\n')
        address.pop_back();
    text += address + "\n\n$$LeftClickForMultMenu$$";
    return text;
}

// Ties a translation key to the field of the class values that holds the gain, so a further source
// of power needs only another row in the table and no new code.
struct PowerSourceRow
{
    const char* key;
    float CharacterClassValues::*gain;
};
// The order of the rows is the order in which the sources appear in the text.
constexpr PowerSourceRow powerSourceRows[] = {
    {"PowerSourceOnHit", &CharacterClassValues::powerGainOnHit},
    {"PowerSourceOnDamage", &CharacterClassValues::powerGainOnDamage},
    {"PowerSourceOnBlockOrParry", &CharacterClassValues::powerGainOnBlockOrParry},
    {"PowerSourceOnCriticalHit", &CharacterClassValues::powerGainOnCriticalHit},
    {"PowerSourceOnCrushingBlow", &CharacterClassValues::powerGainOnCrushingBlow},
    {"PowerSourceOnDeepWounds", &CharacterClassValues::powerGainOnDeepWounds},
    {"PowerSourceOnKill", &CharacterClassValues::powerGainOnKill},
};

std::string powerSources(const CharacterClass& characterClass)
{
    const CharacterClassValues& values = characterClass.getValues();
    std::string text;
    // row.gain is a pointer to a member, so values.*row.gain reads the field that the row names
    // from this class. Gains of zero or less leave no text.
    for (const PowerSourceRow& row : powerSourceRows)
        if (values.*row.gain > 0.0f)
            text += makeLocKey(row.key, "%s %.1f", values.powerName.c_str(), static_cast<double>(values.*row.gain));
    return text;
}

// Items held against places available, summed over the bag groups, for example "37/40", with a
// colour in front as the bags fill up.
std::string bagCapacity()
{
    const InventoryBase* inventory = playerInventory();
    if (!inventory)
        return std::string();
    int32_t held = 0;
    int32_t places = 0;
    for (int32_t group = FirstBagGroup; group <= LastBagGroup; ++group)
    {
        held += inventory->countItems(group);
        places += inventory->getGroupSize(group);
    }
    std::string text;
    // Without places there is no colour. This also keeps the division below from dividing by zero
    // and stops "0/0" from showing as full.
    if (places > 0)
    {
        // Full bags are red and those more than nine tenths full yellow. Of 40 places, 40 held is
        // red, 37 gives 0.925 and is yellow, and 36 gives exactly 0.9 and stays plain.
        if (held >= places)
            text = makeColorCode(Red);
        else if (static_cast<double>(held) / static_cast<double>(places) > 0.9)
            text = makeColorCode(Yellow);
    }
    return text + std::to_string(held) + "/" + std::to_string(places);
}

// Counts the occupied places of the bookshelf. Without a player or an inventory it still gives a
// text, with 0 filled out of the configured size.
std::string tomesOnBookshelf(const PlayerClient* player)
{
    const int32_t size = g_gameSettings ? g_gameSettings->bookshelfSize : 0;
    const InventoryBase* inventory = player ? playerInventory() : nullptr;
    int32_t filled = 0;
    // The inventory is part of the loop's condition, so a null one skips the loop and is never
    // read.
    for (int32_t place = 0; inventory && place < size; ++place)
        if (inventory->getItem(BookshelfGroup, place))
            ++filled;
    return makeLocKey("TomesXOfY", "%d %d", filled, size);
}

// Accepts null and passes it on, so a caller can hand over an unresolved entity and test just the
// class.
const CharacterClass* entityClass(const EntityBase* entity)
{
    return entity ? entity->getCharacterClass() : nullptr;
}

// The class of the local player: its entity's.
const CharacterClass* playerClass(const PlayerClient&)
{
    return g_clientSystem ? entityClass(g_clientSystem->getLocalPlayerEntity()) : nullptr;
}

// The bonus is described against the entry "ClassPlayer" as reference. That reference is null
// without a database, while a missing class gives the empty text before it is used.
std::string classBonus(const CharacterClass* characterClass)
{
    const DatabaseEntry* reference = g_database ? g_database->findEntry("ClassPlayer", "", DatabaseEntryType::Class) : nullptr;
    return characterClass ? characterClass->classBonusText(reference) : std::string();
}
}

// The meaning of the two parameters depends on the row: intParam is a submenu, tree, shelf or
// skill index, strParam a literal, a variable, a key or a stat name. Some rows use the local
// player, others the entity or covenant the widget resolves to, and some the covenant selected in
// the game.
std::string UIWidget::textFromSource(int32_t id, int32_t intParam, const std::string& strParam)
{
    const PlayerClient* player = sourcesLocalPlayer();
    GameClient* game = g_gameClient;
    // Serves both as the buffer for rows that build their text in steps and as the empty answer of
    // those that find nothing, so it must stay empty until a row has something to show.
    std::string text;
    switch (id)
    {
    // ---- Literal text, user variables, keys and help ----
    case Text: return strParam;
    case UITextSource::UserVar: return readUserVar();
    case SpecifiedUserVar: return g_userVarSystem ? g_userVarSystem->getString(strParam) : text;
    case Version: return g_gameSettings ? g_gameSettings->getVersion() : text;
    case HelpTopic:
        // The variable's value becomes part of the key: "Trade" gives "$$HelpTextTrade$$". The
        // title below is built the same way from the same variable, which keeps both on one topic.
        appendFormat(text, "$$HelpText%s$$", g_userVarSystem ? g_userVarSystem->getString("HelpTopic").c_str() : "");
        return text;
    case HelpTopicTitle:
        appendFormat(text, "$$HelpTitle%s$$", g_userVarSystem ? g_userVarSystem->getString("HelpTopic").c_str() : "");
        return text;
    case VirtualKeyRealKeyName:
    case VirtualKeyJoystickButtonName:
    {
        // The code is -1 both without a key system and for an unknown action. Any other value
        // therefore proves that g_virtualKeySystem is set, and the return below can use it without
        // a test.
        const int32_t code = g_virtualKeySystem ? g_virtualKeySystem->findAction(strParam, true) : -1;
        if (code == -1)
            return text;
        return id == VirtualKeyRealKeyName ? g_virtualKeySystem->getKeyText(code) : g_virtualKeySystem->getPadButtonName(code);
    }
    case HotKey: return buildHotKeyText(strParam);
    case NamedHotKey: return getKeyDisplayName(findKeyCodeByName(strParam));
    case SubmenuName:
    {
        const UIMenu* page = parentMenu ? parentMenu->getSubMenu(intParam) : nullptr;
        return page ? page->name : text;
    }
    case ClockTime: return formatClockTime();

    // ---- The player and its character ----
    case PlayerName: return player ? inertPeerText(player->getName()) : text;
    case PlayerNameAndTitle:
        if (player)
            appendFormat(text, "%s %s", inertPeerText(player->getName()).c_str(), player->getTitleText().c_str());
        return text;
    case PlayerTitle: return player ? player->getTitleText() : text;
    case PlayerOptions: return player ? player->getOptionsText(false) : text;
    case PlayerOptionsFull: return player ? player->getOptionsText(true) : text;
    case PlayerClassName:
    {
        const CharacterClass* characterClass = player ? playerClass(*player) : nullptr;
        if (!characterClass)
            return text;
        // A class was found, which playerClass manages only through the client system and its
        // player entity, so neither needs another check here. The two skill tree stats let the
        // name depend on the chosen trees.
        return characterClass->getDisplayName(g_clientSystem->getLocalPlayerEntity(),
                                              player->getStat(CharacterStat::SkillTree1),
                                              player->getStat(CharacterStat::SkillTree2));
    }
    case PlayerLevel: return player ? std::to_string(player->getStat(CharacterStat::Level)) : text;
    case SkillTreeName:
    {
        const CharacterClass* characterClass = player ? playerClass(*player) : nullptr;
        const SkillTree* tree = characterClass ? characterClass->getSkillTree(intParam, resolveEntity()) : nullptr;
        return tree ? tree->getName() : text;
    }
    // The index counts from 0 and the shown number from 1: intParam 0 is shelf 1.
    case ShelfName: return "$$Shelf$$ " + std::to_string(intParam + 1);
    case SelectedCharacterClassDescription:
    case SelectedCharacterClassBonus:
    {
        // The class is the one named by the widget's user variable, not that of the local player,
        // so these two rows work without a player.
        const CharacterClass* chosen = g_gameSettings ? g_gameSettings->findCharacterClass(readUserVar()) : nullptr;
        if (!chosen)
            return text;
        return id == SelectedCharacterClassDescription ? chosen->getValues().desc : classBonus(chosen);
    }
    case CharacterClassBonus: return player ? classBonus(playerClass(*player)) : text;
    case SelectedHybridTreeDescription:
    {
        const UIMenu* picker = g_uiSystem ? g_uiSystem->findMenu("PickSkillTree") : nullptr;
        const CharacterClass* characterClass = player ? playerClass(*player) : nullptr;
        // The submenu selected in the picker is used directly as the index of the skill tree, so
        // the order of its pages has to match that of the class's trees.
        const SkillTree* tree = picker && characterClass
                                    ? characterClass->getSkillTree(picker->selectedSubMenu, g_clientSystem->getLocalPlayerEntity())
                                    : nullptr;
        return tree ? tree->getDescription() : text;
    }
    case PowerName:
    {
        // Asked of the widget's entity, not of the local player, so the same source also serves a
        // widget that stands for another entity.
        const CharacterClass* characterClass = entityClass(resolveEntity());
        return characterClass ? characterClass->getValues().powerName : text;
    }
    case PowerSources:
    {
        const CharacterClass* characterClass = entityClass(resolveEntity());
        return characterClass ? powerSources(*characterClass) : text;
    }
    case TomesOnBookshelf: return tomesOnBookshelf(player);
    case BagCapacity: return player ? bagCapacity() : text;
    case SkillName:
    {
        const SkillListBase* skills = player ? player->getSkillList() : nullptr;
        const SkillBase* skill = skills ? skills->findByTreeAndIndex(0, intParam) : nullptr;
        // A skill can be present without its definition; both have to exist before the name is
        // read.
        return skill && skill->definition ? skill->definition->getValues().baseName : text;
    }
    case PlayerStat: return player ? formatIntWithSeparators(player->getStat(characterStatFromName(strParam))) : text;
    case NumPets: return player ? std::to_string(player->countPets()) : text;
    case BrokenItemList: return player ? itemList(false) : text;
    case UnhappyCrewList: return player ? itemList(true) : text;

    // ---- Entities and the session's players ----
    case SelectedFullName:
    case SelectedName:
    case SelectedTitle:
    {
        const EntityClient* target = sourcesTargetEntity();
        if (!target)
            return text;
        // The full name sets both middle switches, the name alone clears the second and the title
        // alone clears the first. The first argument asks for the near form whatever the actual
        // distance.
        return target->getTooltipText(true, id != SelectedTitle, id != SelectedName, false);
    }
    case EntityName:
    case EntityNameSimple:
    {
        const auto* entity = dynamic_cast<const EntityClient*>(resolveEntity());
        // The simple name takes the near form of the tooltip, the argument that
        // UISystem::getHighlightText fills from its distance test; the plain name takes the far
        // form.
        return entity ? entity->getTooltipText(id == EntityNameSimple, true, true, false) : text;
    }
    case EntityLevel:
    {
        // Against level 0 without a player (the widget's own level difference is 0 then).
        const auto* entity = dynamic_cast<const EntityClient*>(resolveEntity());
        if (!entity)
            return text;
        const int32_t level = entity->getLevel();
        // The colour comes from the difference and the number is the entity's own level: level 14
        // against a player of level 10 differs by 4 and shows an orange 14.
        return makeColorCode(levelDifferenceColor(level - (player ? player->getStat(CharacterStat::Level) : 0))) +
               std::to_string(level);
    }
    case TimedEventType:
    {
        const auto* entity = dynamic_cast<const EntityClient*>(resolveEntity());
        // None and Count only mark the ends of the range. Leaving them out, with everything beyond
        // them, keeps the index into timedActionNames inside the named actions.
        if (!entity || entity->timedAction <= TimedAction::None || entity->timedAction >= TimedAction::Count)
            return text;
        return makeLocKey(timedActionNames[entity->timedAction]);
    }
    case ClientName:
    case ClientInfo:
    {
        // -1 means that this place in the session has no player, so rows of a list without a
        // player stay empty.
        if (!g_clientSystem || g_clientSystem->getSessionEntityNumber(entityIndex) == -1)
            return text;
        // The mark goes in front of the name when the player is in the same level as the local
        // view. It has to be set before the name is appended, since this line assigns the text.
        if (g_clientSystem->getSessionPlayerLevel(entityIndex) == g_clientSystem->getViewPosition().zone)
            text = "$$QuestTitlePlayerInQuestLevel$$";
        text += inertPeerText(g_clientSystem->getPlayerName(entityIndex));
        // Both sources share the mark and the name; only the fuller one adds the level and the
        // location.
        if (id == ClientInfo)
        {
            appendFormat(text, " - $$LevelAbrev$$ %d ", g_clientSystem->getSessionPlayerLevel(entityIndex));
            text += "\n$$Location$$: " + g_clientSystem->getSessionPlayerZoneName(entityIndex);
        }
        return text;
    }
    case PlayerNamesAndLocations:
        if (g_clientSystem)
            g_clientSystem->appendSessionPlayerLines(text);
        return text;
    case TradeRequest:
        if (!player || !g_clientSystem)
            return text;
        // The requesting player is known by entity, so the name is looked up through the session.
        // It was chosen by a peer and is made inert before it goes into the token.
        return makeLocKey("TradeRequestInfo", "%s",
                          inertPeerText(g_clientSystem->getSessionPlayerNameByEntity(player->requestingPlayer)).c_str());
    case NetworkInfo: return networkInfo();
    case MasterServerZoneName:
        return g_masterServerClient ? "$$" + g_masterServerClient->getCurrentZoneName() + "$$" : text;

    // ---- Covenants and diplomacy ----
    case CovenantName:
    {
        const CovenantBase* covenant = resolveCovenant(true);
        return covenant ? covenantNameToken(*covenant) : text;
    }
    case CovenantShortName:
    {
        const CovenantBase* covenant = resolveCovenant(true);
        return covenant ? covenantShortName(*covenant) : text;
    }
    case ColoredCovenantName:
    {
        const CovenantBase* covenant = resolveCovenant(true);
        // The covenant is resolved just for its index; the coloured name is then built by the game
        // client.
        return covenant ? covenantName(covenant->covenantIndex) : text;
    }
    case ColoredCovenantShortName:
        if (!resolveCovenant(true) || !game)
            return text;
        // An enemy covenant's widget carries the index itself; any other shows the player's
        // covenant, which is the last in the list: index 4 of 5.
        return game->getColoredShortName(entityType == UIEntity::EnemyCovenant ? entityIndex : game->getCovenantCount() - 1);
    case CovenantDesc:
    {
        const CovenantBase* covenant = resolveCovenant(true);
        const CovenantDefinition* definition = covenant ? covenant->getDefinition() : nullptr;
        return definition ? definition->Desc : text;
    }
    case CovenantInfluenceRank:
    case CovenantPowerRank:
    {
        // Both ranks share one function and differ in the score handed to it. An unresolved
        // covenant comes out as rank 0, and the text then stays empty.
        const int32_t rank =
            id == CovenantInfluenceRank
                ? rankOf(getCovenantIndex(), [](const CovenantBase& covenant) { return covenant.getInfluence(); })
                : rankOf(getCovenantIndex(), [](const CovenantBase& covenant) { return covenant.getPower(); });
        if (rank > 0)
            appendFormat(text, id == CovenantInfluenceRank ? "$$InfluenceAbrev$$: #%d" : "$$PowerAbrev$$: #%d", rank);
        return text;
    }
    case CovenantTaxesSimple:
    case CovenantTaxes:
    {
        const CovenantBase* covenant = resolveCovenant(true);
        // Both forms show the same trade income and differ only in where the word stands. The
        // verbose source builds its text from the separate base taxes, routes and guard costs
        // instead.
        if (covenant)
            appendFormat(text, id == CovenantTaxes ? "$$TaxesAbrev$$: %d" : "%d $$Taxes$$", covenant->getTradeIncome());
        return text;
    }
    case CovenantTaxesVerbose:
    {
        CovenantBase* covenant = resolveCovenant(true);
        return covenant ? taxesVerbose(*covenant) : text;
    }
    case CovenantHas:
    case CovenantOffers:
    {
        // The diplomacy rows take the covenant selected in the game client, not the one this
        // widget stands for.
        const CovenantBase* selectedOne = game ? game->getCovenantClient(game->selectedCovenant) : nullptr;
        if (!selectedOne)
            return text;
        return makeLocKey(id == CovenantHas ? "XCovenantHas" : "XCovenantOffers", "%s",
                          covenantName(selectedOne->covenantIndex).c_str());
    }
    case WeOffer:
        if (!player)
            return text;
        text = "$$WeOffer$$";
        // This side's own agreement; the row for the partner's offers asks for the partner's, so
        // the two marks can appear independently.
        if (player->isTradeFinalized())
            text += "$$TradeFinalized$$";
        return text;
    case PlayerOffers:
        if (!player || !g_clientSystem)
            return text;
        text = makeLocKey("XPlayerOffers", "%s",
                          inertPeerText(g_clientSystem->getSessionPlayerNameByEntity(player->tradePartner)).c_str());
        if (player->isTradeFinalizedByPartner())
            text += "$$TradeFinalized$$";
        return text;
    case DiplomacyResponse: return game ? game->diplomacyResponse : text;
    case CovenantStatement:
    {
        const PlayerCovenantClient* own = sourcesLocalCovenant();
        return own && game ? own->getCovenantStatementText(game->selectedCovenant) : text;
    }
    case NpcChatText: return game ? game->npcChatText : text;
    case RelationWithPlayerCovenant:
    {
        CovenantBase* covenant = resolveCovenant(true);
        PlayerCovenantClient* own = sourcesLocalCovenant();
        return covenant && own && game ? relationWithPlayerCovenant(*covenant, *own) : text;
    }
    case RaidingCovenant:
    {
        const CovenantBase* covenant = resolveCovenant(true);
        // The target is looked up before its name is used, so a covenant that is not raiding, or
        // whose target no longer resolves, gives no text.
        if (!covenant || !game || !game->getCovenantClient(covenant->raidTarget))
            return text;
        return makeLocKey("RaidingCovenant", "%s", covenantName(covenant->raidTarget).c_str());
    }
    case ExtraCovenantInfo:
    {
        const auto* covenant = dynamic_cast<const CovenantClient*>(resolveCovenant(true));
        // Left out for eliminated covenants and for the player's own. Without a client system the
        // comparison is against -1.
        if (!covenant || covenant->eliminated || covenant->covenantIndex == (g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1))
            return text;
        // Starts with a line break so that it can follow another text directly, and ends each of
        // its three lines with one.
        text = "\n" + makeLocKey("ExtraCovenantInfoNumPlanets", "%d", covenant->planetCount) + "\n" +
               makeLocKey("ExtraCovenantInfoNumShips", "%d", covenant->shipCount) + "\n" +
               makeLocKey("ExtraCovenantInfoLevel", "%d", covenant->getLevel()) + "\n";
        return text;
    }
    case CeasefireInfo:
    {
        CovenantBase* selectedOne = game ? game->getCovenantClient(game->selectedCovenant) : nullptr;
        if (!selectedOne || !g_gameSettings)
            return text;
        // The cost depends on the selected covenant's level and on its relation towards the
        // player's covenant, so it is worked out anew each time the text is built.
        const int32_t cost = g_gameSettings->ceasefireCost(
            selectedOne->getLevel(), selectedOne->getRelation(g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1));
        return makeLocKey("CeasefireInfo", "%s %s", covenantName(selectedOne->covenantIndex).c_str(),
                          formatIntWithSeparators(cost).c_str());
    }
    case EliminatedBy:
    {
        const CovenantBase* covenant = resolveCovenant(true);
        if (!covenant)
            return text;
        // Without a recorded destroyer the end is put down to monsters. The row does not test
        // whether the covenant is eliminated, so whoever shows it has to do that.
        if (!covenant->destroyedBy)
            return "$$EliminatedByMonsters$$";
        return makeLocKey("EliminatedByX", "%s", covenant->destroyedBy->getString("ColorName").c_str());
    }

    // ---- Places ----
    case AreaName:
    case AreaNameNoKey:
        // The zone of the player's position is the level index that areaName expects.
        return player ? areaName(player->getPosition().zone, id == AreaName) : text;
    case WorldMapAreaName:
    case WorldMapAreaNameNoKey:
        // The level shown on the map, which may differ from the one the player is in; without the
        // map -1 gives the empty text.
        return areaName(g_worldMapServices ? g_worldMapServices->getShownLevel() : -1, id == WorldMapAreaName);
    case WorldName:
    {
        const DatabaseEntry* entry = g_world && g_database ? g_database->findEntry(g_world->getName()) : nullptr;
        return entry ? entry->getString("Name") : text;
    }
    case PersistentWorldName: return game ? game->persistentWorldName : text;
    case HardcoreTop10: return FrontEnd::hallOfHeroesText();
    case TolvLoseProgressAncients: return threatText(FrontEnd::countAncientCovenants(), "LoseConditionAncientsCount");
    case TolvLoseProgressBountyHunters:
        return threatText(FrontEnd::countBountyHunters(), "LoseConditionBountyHuntersCount");
    case WorldModifierNames: return worldModifierTexts(false);
    case WorldModifierDescs: return worldModifierTexts(true);

    // The quest, service and espionage rows, the outcome, time and profile rows; None, the
    // sources other widgets answer, and ids outside the table give the empty text.
    default:
        // The quest rows are asked first, and the outcome rows only if those did not take the id.
        // Both write into the same text, and if neither knows the id it is returned as they left
        // it.
        if (!questSourceText(id, intParam, strParam, text))
            outcomeSourceText(id, intParam, strParam, text);
        return text;
    }
}
