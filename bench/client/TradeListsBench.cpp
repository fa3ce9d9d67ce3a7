// The trade screens' lists as the interface fills them every frame a trade screen is open: all 26
// list functions of the offers, for a game of 32 covenants that all know each other and a player
// whose 37 inventory groups are full of bundled items, timed beside the same lists for a game of
// 8 covenants with the same player. The ratio tells how the lists grow with the covenants (the
// agreement, contact and treaty lists walk every covenant for every option); the goal is 2 at most.
#include "bench/client/FullHold.h"
#include "bench/core/PairedTiming.h"
#include "bench/model/BundledDatabase.h"
#include "client/game/GameClient.h"
#include "client/objects/CovenantClient.h"
#include "client/objects/ItemClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "net/ClientSystem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
constexpr const char* tradeLists[] = {
    "getTradePlayerMoneyInfluence", "getTradeOtherMoneyInfluence", "getTradePlayerInfluence", "getTradeOtherInfluence",
    "getTradePlayerCrystals", "getTradeOtherCrystals", "getTradePlayerGold", "getTradeOtherGold",
    "getTradePlayerAllMoney", "getTradeOtherAllMoney", "getTradePlayerItems", "getTradeAllPlayerItems",
    "getTradeOtherItems", "getTradePlayerTreaties", "getTradeOtherTreaties", "getTradePlayerContacts",
    "getTradeOtherContacts", "getTradeOtherJumpGates", "getTradePlayerPlanets", "getTradePlayerTechnology",
    "getTradePlayerOffer", "getTradeOtherOffer", "getIncomingTradePlayerOffer", "getIncomingTradeOtherOffer",
    "getCurrentTreaties", "getCovenantsForAgreement",
};

// One client game: its covenants at peace with each other (the player's the last, the first
// selected), the player with a full hold and an offer of a few items.
struct TradeWorld
{
    explicit TradeWorld(int32_t covenantCount)
    {
        bench_support::bundledDatabase(); // the bundled definitions, before any mirror is made
        for (int32_t i = 0; i < covenantCount; ++i)
            game.getCovenantClient(true, i);
        for (int32_t i = 0; i < covenantCount; ++i)
            for (int32_t j = 0; j < covenantCount; ++j)
                game.covenants[static_cast<size_t>(i)]->setTreaty(j, i == j ? CovenantTreaty::None : CovenantTreaty::Peace);
        game.selectedCovenant = 0;
        client.playerCovenant = std::make_unique<PlayerCovenantClient>();
        client.playerCovenant->covenantIndex = covenantCount - 1;
        client.localPlayer = &player;
        bench_support::fillHold(player);
        for (const TradeOfferItem& item : {TradeOfferItem{0, TradeOfferKind::Item, 2 | (1 << 16)},
                                           TradeOfferItem{1, TradeOfferKind::Gold, 500},
                                           TradeOfferItem{2, TradeOfferKind::NonAggressionPact, 0}})
            game.currentOffer.getItems().push_back(item);
    }
    ~TradeWorld() { client.localPlayer = nullptr; }

    size_t fillAll(CommandSystem& commands)
    {
        g_gameClient = &game;
        g_clientSystem = &client;
        size_t rows = 0;
        for (const char* name : tradeLists)
        {
            list.clear();
            commands.fillList(list, name);
            rows += list.size();
        }
        return rows;
    }

    GameClient game;
    ClientSystem client;
    PlayerClient player;
    std::vector<InfoRow> list;
};

void TradeLists32Beside8Covenants(benchmark::State& state)
{
    bench_support::bundledDatabase();
    CommandSystem commands;
    UserVarSystem vars;
    g_commandSystem = &commands;
    g_userVarSystem = &vars;
    GameClient::registerCommandSet();
    vars.findOrCreate("AgreementType", "3", true);
    vars.findOrCreate("TradeSide", "2", true);
    TradeWorld large(32);
    TradeWorld small(8);
    if (large.fillAll(commands) <= small.fillAll(commands))
        throw std::runtime_error("the larger game lists no more rows");
    size_t rows = 0;
    bench::runPaired(state, [&] { rows += large.fillAll(commands); }, [&] { rows += small.fillAll(commands); });
    benchmark::DoNotOptimize(rows);
    g_gameClient = nullptr;
    g_clientSystem = nullptr;
    g_commandSystem = nullptr;
    g_userVarSystem = nullptr;
}
BENCHMARK(TradeLists32Beside8Covenants)->Unit(benchmark::kMicrosecond);
}
