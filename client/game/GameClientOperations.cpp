// Covert work for or against a covenant: rumours, propaganda, espionage and sabotage started by
// the player, and spies hired from a vendor to do the same. The client checks the covenant chosen
// and a spy's price against the player's money, sends the order and closes the menus; the server
// resolves it and reports by message lines. The menus' fields are read as numbers, so no text of a
// menu reaches the server's line. Main thread only.
#include "client/game/ClientDealCommands.h"
#include "client/game/GameClient.h"

#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "model/CovenantBase.h"
#include "net/ClientSystem.h"

namespace
{
using ClientDealCommands::intArgument;

int32_t selectedCovenant()
{
    return g_gameClient ? g_gameClient->selectedCovenant : -1;
}

// Propaganda, espionage and sabotage against the current planet: level, atPlanet, covenant.
void planetOperation(const char* command, const CommandArguments& arguments)
{
    ClientDealCommands::queue(formatString("%s %d %d %d", command, intArgument(arguments, 0), intArgument(arguments, 1),
                                           selectedCovenant()));
}

using SpyCost = int32_t (GameSettings::*)(int32_t, float) const;

// A spy from the targeted vendor: rumours name two covenants (the one helped or hurt, then the
// one whose relation sets the price), the other operations one.
void hireSpy(const char* command, SpyCost rule, bool rumor)
{
    const PlayerClient* player = ClientDealCommands::localPlayer();
    EntityBase* target = nullptr;
    CovenantBase* vendorCovenant = ClientDealCommands::targetCovenant(target);
    if (!player || !vendorCovenant || !g_gameSettings)
        return;
    const int32_t vendorCovenantIndex = target->getCovenantIndex();
    const int32_t first = ClientDealCommands::intVariable(rumor ? "spyCovenant2" : "spyCovenant1");
    const int32_t second = rumor ? ClientDealCommands::intVariable("spyCovenant3") : first;
    const CovenantBase* priceCovenant = g_gameClient->getCovenantClient(second);
    if (!g_gameClient->getCovenantClient(first) || !priceCovenant)
    {
        g_gameClient->addMessageLine("$$MustSelectCovenant$$", false);
        return;
    }
    const auto* vendor = dynamic_cast<const EntityClient*>(target);
    if (!vendor || !vendor->isVendor())
        return;
    const int32_t cost = (g_gameSettings->*rule)(priceCovenant->getLevel(), vendorCovenant->getRelation(second));
    if (cost == 0)
        return;
    if (cost > player->getStat(CharacterStat::Money))
    {
        g_gameClient->addMessageLine("$$CantAffordOrderHireSpy$$", false);
        return;
    }
    ClientDealCommands::queue(rumor ? formatString("%s %d %d %d", command, vendorCovenantIndex, first, second)
                                    : formatString("%s %d %d", command, vendorCovenantIndex, first));
    ClientDealCommands::runLine("hideMenu HireSpy", true);
    ClientDealCommands::runLine("hideMenu VendorMenuWithQuests", true);
}
}

namespace ClientDealCommands
{
void startInfluenceRumorClient(const CommandArguments& arguments)
{
    queue(formatString("startInfluenceRumor %d %d", selectedCovenant(), intArgument(arguments, 0)));
}

void startRumorClient(const CommandArguments& arguments)
{
    if (!g_gameClient)
        return;
    const int32_t rumorCovenant = intVariable("rumorCovenant");
    if (rumorCovenant < 0 || rumorCovenant >= g_gameClient->getCovenantCount())
    {
        g_gameClient->addMessageLine("$$MustSelectCovenant$$", false);
        return;
    }
    const int32_t atPlanet = intArgument(arguments, 2);
    queue(formatString("startRumor %d %d %d %d %d", intArgument(arguments, 0), intArgument(arguments, 1), rumorCovenant,
                       atPlanet, selectedCovenant()));
    if (atPlanet != 0)
    {
        runLine("hideMenu Rumor", true);
        runLine("hideMenu VendorMenuWithQuests", true);
    }
    else
    {
        runLine("hideMenu RelationsRumor", true);
        runLine("popMenu CovenantRelations", true);
    }
}

void startPropagandaClient(const CommandArguments& arguments) { planetOperation("startPropaganda", arguments); }
void startEspionageClient(const CommandArguments& arguments) { planetOperation("startEspionage", arguments); }
void startSabotageClient(const CommandArguments& arguments) { planetOperation("startSabotage", arguments); }

void hireSpyPropagandaClient(const CommandArguments&)
{
    hireSpy("HireSpyPropaganda", &GameSettings::hireSpyPropagandaCost, false);
}
void hireSpyEspionageClient(const CommandArguments&)
{
    hireSpy("HireSpyEspionage", &GameSettings::hireSpyEspionageCost, false);
}
void hireSpySabotageClient(const CommandArguments&)
{
    hireSpy("HireSpySabotage", &GameSettings::hireSpySabotageCost, false);
}
void hireSpyPositiveRumorClient(const CommandArguments&)
{
    hireSpy("HireSpyPositiveRumor", &GameSettings::hireSpyPositiveRumorCost, true);
}
void hireSpyNegativeRumorClient(const CommandArguments&)
{
    hireSpy("HireSpyNegativeRumor", &GameSettings::hireSpyNegativeRumorCost, true);
}
}
