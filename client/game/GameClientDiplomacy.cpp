// The covenant screens' side of diplomacy: stepping through the covenants the player has met, the
// relation causes and planet status the server reports on request, the covenants' statements and
// their silencing, and the ceasefire and beacon requests. Main thread only.
#include "client/game/ClientDealCommands.h"
#include "client/game/GameClient.h"

#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"
#include "core/TimeSpan.h"
#include "model/CovenantBase.h"
#include "model/EntityBase.h"
#include "net/ClientSystem.h"

namespace
{
// Null until the client system exists and while it holds no covenant for the player, so each
// caller tests the result before using it.
PlayerCovenantClient* diplomacyPlayerCovenant()
{
    return g_clientSystem ? g_clientSystem->playerCovenant.get() : nullptr;
}

// Stands in for a value the player's treaty with the planet's owner doesn't entitle them to see.
// The closing ^c145 matches the one that ends the other coloured values.
constexpr const char* Classified = "^c005$$PlanetStatusClassified$$^c145";

const char* signColor(float value)
{
    return value > 0.0f ? "^c002" : value < 0.0f ? "^c001" : "^c005";
}

// Formats in two passes: the first writes the number of decimals into a format, the second prints
// the value with it. With one decimal and withSign set, "%%+.%df" becomes "%+.1f", and 2.5 prints
// as "+2.5".
std::string rateText(const char* color, float value, bool withSign)
{
    const int32_t decimals = decimalsToShow(value, 1);
    const std::string format = formatString(withSign ? "%%+.%df" : "%%.%df", decimals);
    return std::string(color) + formatString(format.c_str(), static_cast<double>(value)) + "^c145";
}

// Moves the selection to the next covenant that isCovenantReachable accepts, wrapping at the ends.
// With 5 covenants, 3 selected and direction 1, it tries 4, then 0, 1 and 2. The selected one
// itself is never tried, so if no other qualifies the selection stays as it is.
void diplomacyStep(int32_t direction)
{
    GameClient* game = g_gameClient;
    if (!game)
        return;
    const int32_t count = game->getCovenantCount();
    const int32_t start = game->selectedCovenant;
    // First the covenants beyond the selected one in the direction, then from the far end back
    // toward it.
    for (int32_t i = start + direction; i >= 0 && i < count; i += direction)
        if (game->isCovenantReachable(i))
            return game->setSelectedCovenant(i);
    for (int32_t i = direction > 0 ? 0 : count - 1; direction > 0 ? i < start : i > start; i += direction)
        if (game->isCovenantReachable(i))
            return game->setSelectedCovenant(i);
}
}

bool GameClient::isCovenantReachable(int32_t index)
{
    // The player's index must lie inside the covenant's relation list before getTreaty is asked
    // about it, so the range tests come first. The player's own covenant is excluded, and an
    // Unknown treaty counts as not reachable.
    CovenantBase* covenant = getCovenantClient(index);
    const int32_t player = g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
    if (!covenant || covenant->eliminated || !diplomacyPlayerCovenant() || player < 0 || player >= covenant->getRelationCount() ||
        index == player)
        return false;
    return covenant->getTreaty(player) != CovenantTreaty::Unknown;
}

// Gives the text of one planet status row, using the values planetStatus last received and the
// treaty with the targeted planet's owner. Without a targeted planet the treaty stays None, which
// hides rows 0 to 6 but not 7 and 8.
std::string GameClient::getPlanetStatusText(int32_t index)
{
    int32_t treaty = CovenantTreaty::None;
    EntityBase* target = g_clientSystem ? g_clientSystem->getTargetEntity(false) : nullptr;
    if (target && target->isPlanet())
        if (CovenantBase* covenant = getCovenantClient(target->getCovenantIndex()))
            treaty = covenant->getTreaty(g_clientSystem->getPlayerCovenantIndex());
    // The rights are nested: protection implies pact. A NonAggressionPact therefore opens rows 2,
    // 4, 5 and 6, while rows 0, 1 and 3 need a MutualProtectionPact or an Alliance.
    const bool protection = treaty == CovenantTreaty::MutualProtectionPact || treaty == CovenantTreaty::Alliance;
    const bool pact = protection || treaty == CovenantTreaty::NonAggressionPact;
    const float food = planetStatus[2];
    const float foodNeeded = planetStatus[3];
    // Rows 2 and 3 share this colour, as it rates the two values against each other: food 12
    // against a need of 10 gives ^c002 in both, food 8 gives ^c001.
    const char* foodColor = foodNeeded < food ? "^c002" : foodNeeded > food ? "^c001" : "^c005";
    switch (index)
    {
    case 0:
    case 1:
    {
        if (!protection)
            return Classified;
        const int32_t value = static_cast<int32_t>(planetStatus[static_cast<size_t>(index)]);
        return std::string(value < 0 ? "^c001" : value == 0 ? "^c005" : "^c002") + formatString("%d", value) + "^c145";
    }
    case 2: return pact ? rateText(foodColor, food, false) : Classified;
    case 3: return protection ? rateText(foodColor, foodNeeded, false) : Classified;
    case 4:
    case 5:
    case 6:
    {
        const float value = planetStatus[static_cast<size_t>(index)];
        return pact ? rateText(signColor(value), value, false) : Classified;
    }
    // The reverse of the rows above: only war hides this one, and it is the one row printed with
    // an explicit sign.
    case 7:
        return treaty == CovenantTreaty::War ? Classified : rateText(signColor(planetStatus[7]), planetStatus[7], true);
    case 8: return rateText(signColor(planetStatus[8]), planetStatus[8], false);
    // A negative value marks the duration as withheld, whatever the treaty is.
    case 9: return planetStatus[9] < 0.0f ? Classified : formatDuration(planetStatus[9], false, 0.05f, 0.0f);
    default: return Classified;
    }
}

namespace ClientDealCommands
{
void prevCovenant(const CommandArguments&) { diplomacyStep(-1); }
void nextCovenant(const CommandArguments&) { diplomacyStep(1); }

// Zeroes the causes before asking, so that figures of the covenant viewed before don't stay on
// screen under the new one until the relationCauses line arrives.
void clientGetRelationCauses(const CommandArguments&)
{
    if (!g_gameClient)
        return;
    g_gameClient->relationCauses.fill(0.0f);
    queue(formatString("GetRelationCauses %d", g_gameClient->selectedCovenant));
}

void relationCauses(const CommandArguments& arguments)
{
    if (!g_gameClient)
        return;
    // Walks the array rather than the arguments: a short line leaves zeros in the rest, and
    // surplus arguments are ignored.
    for (size_t i = 0; i < g_gameClient->relationCauses.size(); ++i)
        g_gameClient->relationCauses[i] = i < arguments.size() ? parseFloatText(arguments[i]) : 0.0f;
}

void clientGetPlanetStatus(const CommandArguments&)
{
    if (!g_gameClient)
        return;
    g_gameClient->planetStatus.fill(0.0f);
    queue("GetPlanetStatus");
}

// Stores the server's reply in the order that getPlanetStatusText indexes. The first two values
// are read as whole numbers, which is why rows 0 and 1 can be cast back to int32_t for display.
void planetStatus(const CommandArguments& arguments)
{
    if (!g_gameClient)
        return;
    std::array<float, 10>& status = g_gameClient->planetStatus;
    for (size_t i = 0; i < status.size(); ++i)
        status[i] = i >= arguments.size() ? 0.0f
                    : i < 2             ? static_cast<float>(toInt(arguments[i]))
                                        : parseFloatText(arguments[i]);
}

// A line without both the covenant index and the text is dropped, leaving the earlier statement in
// place.
void covenantStatement(const CommandArguments& arguments)
{
    if (PlayerCovenantClient* covenant = diplomacyPlayerCovenant(); covenant && arguments.size() >= 2)
        covenant->setCovenantStatement(intArgument(arguments, 0), arguments[1]);
}

void clearCovenantStatement(const CommandArguments&)
{
    PlayerCovenantClient* covenant = diplomacyPlayerCovenant();
    if (!covenant || !g_gameClient)
        return;
    const int32_t selected = g_gameClient->selectedCovenant;
    // The list of texts may be shorter than the covenant table, so the selection is checked
    // against the list itself. Only the text is emptied; the covenant's lock is untouched.
    if (selected >= 0 && selected < static_cast<int32_t>(covenant->statementTexts.size()))
        covenant->statementTexts[static_cast<size_t>(selected)].clear();
}

void ignoreCovenant(const CommandArguments& arguments)
{
    PlayerCovenantClient* covenant = diplomacyPlayerCovenant();
    if (!covenant || !g_gameClient)
        return;
    std::vector<bool>& locks = covenant->statementLocks;
    // Fits the locks to the current covenant count before indexing. Existing locks below the new
    // size keep their value, and added ones start as false, meaning not silenced.
    if (static_cast<int32_t>(locks.size()) != g_gameClient->getCovenantCount())
        locks.resize(static_cast<size_t>(g_gameClient->getCovenantCount()));
    const int32_t selected = g_gameClient->selectedCovenant;
    // A non-zero argument silences the selected covenant, zero lets it speak again.
    if (selected >= 0 && selected < static_cast<int32_t>(locks.size()))
        locks[static_cast<size_t>(selected)] = intArgument(arguments, 0) != 0;
}

// Only passes on the index of the selected covenant; no client state changes here.
void ceasefireClient(const CommandArguments&)
{
    if (g_gameClient)
        queue(formatString("ceaseFire %d", g_gameClient->selectedCovenant));
}

void requestBeaconClient(const CommandArguments&)
{
    if (g_gameClient)
        queue(formatString("requestBeacon %d", g_gameClient->selectedCovenant));
}
}
