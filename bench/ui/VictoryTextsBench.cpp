// The victory screen's frame: its widgets each build one progress, remaining, condition or
// points row over a game of 32 covenants (31 others and the player's, some destroyed, some
// allied, some unknown). The baseline walks the same covenant table once in a plain loop, reads
// the same fields and builds the same texts; both are checked to give the same bytes before they
// are timed. Goal: the widgets cost at most 2x the baseline.
#include "client/game/GameClient.h"
#include "client/objects/CovenantClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/ColorSystem.h"
#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIWidget.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The player's covenant takes the last slot, 31, so a loop that stops before Own visits exactly
// the 31 others.
constexpr int32_t CovenantCount = 32;
constexpr int32_t Own = CovenantCount - 1;

// The three entries must be loaded before the game is built: the covenants look up Kind and Home
// by name, and the point goals belong to the GameSystem entry.
const char* const victoryDatabase = R"(
GameSystem
{
	Type	Info
	Version	"1.042"
	FearPointsNeededForWin	400
	LegendPointsNeededForWin	300
	EconomicPointsNeededForWin	20
	EconomicPointsNeededForLoss	5
	CloneCostBase	50
	CloneCostPerLevel	10
}
Kind
{
	Type	Covenant
	Name	Kind
	Color	Green
}
Home
{
	Type	Covenant
	Name	Home
	Color	Blue
}
)";

// The order is a contract with plainTexts: widget i is made from entry i and compared with text i,
// so a source added or moved here needs the same change in the push_back calls there.
constexpr int32_t victorySources[] = {
    UITextSource::MilitaryWinProgress,     UITextSource::MilitaryWinRemaining,    UITextSource::DiplomaticWinProgress,
    UITextSource::DiplomaticWinRemaining,  UITextSource::AllianceWinProgress,     UITextSource::AllianceWinRemaining,
    UITextSource::TolvWinProgressMilitary, UITextSource::TolvWinProgressDiplomatic, UITextSource::TolvWinProgressEconomic,
    UITextSource::TolvWinProgressFear,     UITextSource::TolvWinProgressLegend,   UITextSource::TolvLoseProgressMilitary,
    UITextSource::TolvLoseProgressDiplomatic, UITextSource::TolvLoseProgressEconomic,
};

class VictoryClient : public ClientSystem
{
public:
    // The pointer is borrowed from the game's covenant list. While it is null the index reads -1.
    CovenantBase* getPlayerCovenant() override { return own; }
    int32_t getPlayerCovenantIndex() const override { return own ? own->covenantIndex : -1; }
    CovenantBase* own = nullptr;
};

// A game of 32 covenants: every third destroyed, every fifth allied with the player's, every
// seventh unknown to it, the rest at peace with it and with each other.
struct VictoryGame
{
    VictoryGame() : random(1)
    {
        g_randomSystem = &random;
        g_colorSystem = &colors;
        // Every covenant definition and goal rests on this text, so a failed load ends the program
        // instead of timing an empty game.
        if (!database.loadSubDatabaseText("victory.gdb", victoryDatabase, -1, DatabaseEntryType::None, -1))
            std::abort();
        g_database = &database;
        // Runs only after g_database is set. The settings object it leaves in g_gameSettings is
        // deleted by the destructor.
        GameSettings::build();
        for (int32_t i = 0; i < CovenantCount; ++i)
        {
            std::unique_ptr<CovenantBase> covenant;
            if (i == Own)
                covenant = std::make_unique<PlayerCovenantClient>();
            else
                covenant = std::make_unique<CovenantClient>();
            covenant->covenantIndex = i;
            covenant->setDefinitionByName(i == Own ? "Home" : "Kind");
            game.covenants.push_back(std::move(covenant));
        }
        // Of the others, 0, 3, ... 30 are destroyed, which is 11 and leaves 20. Seven is tested
        // before five, so 0 becomes Unknown and not an ally. Among the 20 survivors the allies are
        // 5, 10, 20 and 25, and the Unknown ones are 7, 14 and 28.
        for (int32_t i = 0; i < Own; ++i)
        {
            CovenantBase& covenant = *game.covenants[static_cast<size_t>(i)];
            covenant.eliminated = i % 3 == 0;
            covenant.setTreaty(Own, i % 7 == 0 ? CovenantTreaty::Unknown
                                    : i % 5 == 0 ? CovenantTreaty::Alliance
                                                 : CovenantTreaty::Peace);
            // Stops before Own so that the treaty with the player set just above is not
            // overwritten, and skips the covenant itself.
            for (int32_t j = 0; j < Own; ++j)
                if (j != i)
                    covenant.setTreaty(j, CovenantTreaty::Peace);
        }
        for (int32_t i = 0; i < CovenantCount; ++i)
            game.powerRanking.push_back({i, game.covenants[static_cast<size_t>(i)]->getPower()});
        // Highest power first. The stable sort leaves covenants of equal power in index order, so
        // the player's rank is the same on each run.
        std::stable_sort(game.powerRanking.begin(), game.powerRanking.end(),
                         [](const CovenantRank& a, const CovenantRank& b) { return a.score > b.score; });
        // By index: economic, fear and legend points, as plainTexts reads them.
        game.winProgress = {12000.0f, 380.0f, 100.0f};
        client.own = game.covenants[Own].get();
        g_clientSystem = &client;
        g_gameClient = &game;
        for (int32_t source : victorySources)
        {
            auto widget = std::make_unique<UIWidget>();
            widget->textSource.push_back({source, -1, ""});
            widgets.push_back(std::move(widget));
        }
    }
    ~VictoryGame()
    {
        // Members are destroyed only after this body has run, so the widgets are cleared by hand
        // while the global systems are still set.
        widgets.clear();
        g_gameClient = nullptr;
        g_clientSystem = nullptr;
        // The settings are the one object here held by a bare pointer. The other globals point at
        // members and are only reset.
        delete g_gameSettings;
        g_gameSettings = nullptr;
        g_database = nullptr;
        g_colorSystem = nullptr;
        g_randomSystem = nullptr;
    }

    RandomSystem random;
    ColorSystem colors;
    Database database;
    GameClient game;
    VictoryClient client;
    std::vector<std::unique_ptr<UIWidget>> widgets;
};

// ---- The baseline: one walk over the table, then the texts ----

std::string points(const char* label, float value, float goal, bool loss)
{
    // For a win, ^c002 marks a reached goal, ^c005 at least 90 percent of it and ^c001 less: 380
    // of 400 gives ^c005, since 0.9 * 400 is 360. For a loss the end colours swap and the middle
    // one starts at half: 3 of 5 gives ^c005, and a negative value against a positive goal gives
    // ^c002.
    const char* colour = !loss ? (value >= goal ? "^c002" : value >= 0.9f * goal ? "^c005" : "^c001")
                               : (value >= goal ? "^c001" : value >= 0.5f * goal ? "^c005" : "^c002");
    return std::string(label) + colour + formatFloatWithSeparators(value) + " / " + formatFloatWithSeparators(goal) + "^c145";
}

// Nothing is kept between calls: the counts are taken again and all 14 texts are built anew each
// time, in the order of victorySources.
std::vector<std::string> plainTexts(VictoryGame& v)
{
    GameClient& game = v.game;
    int32_t destroyed = 0, others = 0, known = 0, allies = 0;
    // These start true and are only ever cleared, so with no surviving others they stay true.
    bool warWithAll = true, alliedWithAll = true, othersAllied = true;
    int32_t leader = -1;
    int32_t leaderPower = 0;
    for (int32_t i = 0; i < CovenantCount; ++i)
    {
        CovenantBase& covenant = *game.covenants[static_cast<size_t>(i)];
        // A destroyed covenant adds to the destroyed count alone, and not even there if it is the
        // player's. It can be neither leader nor ally.
        if (covenant.eliminated)
        {
            destroyed += i != Own ? 1 : 0;
            continue;
        }
        const bool knows = covenant.knowsCovenant(Own);
        // The first candidate is taken whatever its power, and later ones need strictly more, so
        // the lowest index wins a tie. This stands before the check for Own because the player's
        // covenant may lead too.
        if (knows && (leader < 0 || covenant.getPower() > leaderPower))
        {
            leader = i;
            leaderPower = covenant.getPower();
        }
        if (i == Own)
            continue;
        const int32_t treaty = covenant.getTreaty(Own);
        ++others;
        known += knows ? 1 : 0;
        allies += treaty == CovenantTreaty::Alliance ? 1 : 0;
        warWithAll = warWithAll && treaty == CovenantTreaty::War;
        // Starting at i + 1 visits each pair once and reads the treaty from the lower index's
        // side. As Own is the last index, each surviving other meets the player here as j.
        for (int32_t j = i + 1; j < CovenantCount; ++j)
        {
            const CovenantBase& other = *game.covenants[static_cast<size_t>(j)];
            // A pair that is allied or has a destroyed member changes nothing. Otherwise the
            // conditional below picks which flag to clear: alliedWithAll if the pair includes the
            // player, othersAllied if not.
            if (other.eliminated || covenant.getTreaty(j) == CovenantTreaty::Alliance)
                continue;
            (j == Own ? alliedWithAll : othersAllied) = false;
        }
    }
    // Counted from 0, so the texts show rank + 1. It stays -1 if the player is not in the ranking.
    int32_t rank = -1;
    for (size_t n = 0; n < game.powerRanking.size(); ++n)
        if (game.powerRanking[n].covenant == Own)
            rank = static_cast<int32_t>(n);
    // The test for leader >= 0 must come first, as -1 would index outside the table.
    const bool leaderAllied = leader >= 0 && game.covenants[static_cast<size_t>(leader)]->getTreaty(Own) == CovenantTreaty::Alliance;
    const bool unknown = others - known >= 1;

    const std::string destroyedText =
        makeLocKey("WinProgressStart") + makeLocKey(destroyed == 1 ? "WinProgressOneDestroyed" : "WinProgressDestroyed", "%d", destroyed);
    const std::string allianceText = destroyedText + makeLocKey("WinProgressSeperator") +
                                     makeLocKey(allies == 1 ? "WinProgressOneAlliance" : "WinProgressAlliance", "%d", allies);
    // The singular key is for exactly one survivor not yet allied. With 20 survivors and 4 allies
    // the number is 16.
    const std::string remaining =
        makeLocKey(others == allies + 1 ? "WinRemainingOneDestroyAlly" : "WinRemainingDestroyAlly", "%d", others - allies);
    // Shared by the win and lose rows. Only the keys for known and unknown races depend on lose;
    // the line about the most powerful ally is the same in both.
    auto military = [&](bool lose) {
        std::string text = "$$WinConditionAllyMostPowerful$$ ";
        text += leaderAllied ? "$$WinConditionAllyMostPowerfulYes$$" : "$$WinConditionAllyMostPowerfulNo$$";
        text += "\n$$WinConditionKnownRaces$$ ";
        text += makeLocKey(std::string(lose ? "LoseConditionKnownRacesCount" : "WinConditionKnownRacesCount") +
                               (known == 1 ? "Last" : "NotLast"),
                           "%d", known);
        text += "\n$$WinConditionUnknownRaces$$ ";
        text += lose ? (unknown ? "$$LoseConditionUnknownRacesYes$$" : "$$LoseConditionUnknownRacesNo$$")
                     : (unknown ? "$$WinConditionUnknownRacesYes$$" : "$$WinConditionUnknownRacesNo$$");
        return text;
    };
    const GameSettings& settings = *g_gameSettings;
    std::vector<std::string> texts;
    texts.push_back(destroyedText);
    texts.push_back(makeLocKey("ForMilitaryWin") +
                    makeLocKey(others == 1 ? "WinRemainingOneDestroy" : "WinRemainingDestroy", "%d", others));
    // The temporary string from ordinalSuffix lives until the end of the whole statement, so its
    // c_str() stays valid during the call.
    texts.push_back(allianceText + makeLocKey("WinProgressSeperator") +
                    makeLocKey("WinProgressRank", "%d%s", rank + 1, ordinalSuffix(rank + 1).c_str()));
    // The line about rank is added unless the player is first, which is rank 0.
    texts.push_back(makeLocKey("ForDiplomaticWin") + remaining + (rank != 0 ? makeLocKey("WinRemainingRank") : ""));
    texts.push_back(allianceText);
    texts.push_back(makeLocKey("ForAllianceWin") + remaining);
    texts.push_back(military(false));
    std::string diplomatic = "$$WinConditionAlliedWithEveryone$$ ";
    diplomatic += alliedWithAll ? "$$WinConditionAlliedWithEveryoneYes$$" : "$$WinConditionAlliedWithEveryoneNo$$";
    diplomatic += "\n$$WinConditionEveryonElseAlliedWithEveryone$$ ";
    diplomatic += othersAllied ? "$$WinConditionEveryonElseAlliedWithEveryoneYes$$" : "$$WinConditionEveryonElseAlliedWithEveryoneNo$$";
    diplomatic += "\n$$WinConditionMoreThanOneRace$$ ";
    // With fewer than two survivors othersAllied is true merely because there is no pair to clear
    // it, so this row tests the number separately.
    diplomatic += others >= 2 ? "$$WinConditionMoreThanOneRaceYes$$" : "$$WinConditionMoreThanOneRaceNo$$";
    diplomatic += "\n$$WinConditionUnknownRaces$$ ";
    diplomatic += unknown ? "$$WinConditionUnknownRacesYes$$" : "$$WinConditionUnknownRacesNo$$";
    texts.push_back(diplomatic);
    texts.push_back(points("$$WinConditionEconomicPoints$$ ", game.winProgress[0], settings.economicPointsForWin(1, 1.0f), false));
    texts.push_back(points("$$WinConditionFearPoints$$ ", game.winProgress[1], settings.fearPointsForWin(1.0f), false));
    texts.push_back(points("$$WinConditionLegendPoints$$ ", game.winProgress[2], settings.legendPointsForWin(1.0f), false));
    texts.push_back(military(true));
    std::string lose = "$$LoseConditionWarWithEveryone$$ ";
    lose += warWithAll ? "$$LoseConditionWarWithEveryoneYes$$" : "$$LoseConditionWarWithEveryoneNo$$";
    lose += "\n$$WinConditionUnknownRaces$$ ";
    lose += unknown ? "$$LoseConditionUnknownRacesYes$$" : "$$LoseConditionUnknownRacesNo$$";
    texts.push_back(lose);
    // Loss is measured as a positive amount, so the sign is turned: progress of 12000 enters as
    // -12000, far from a positive loss goal.
    texts.push_back(points("$$LoseConditionEconomicPoints$$ ", -game.winProgress[0], settings.economicPointsForLoss(1), true));
    return texts;
}

size_t widgetFrame(VictoryGame& v)
{
    // The summed length depends on each text, and the caller hands it to DoNotOptimize, so the
    // building cannot be dropped.
    size_t total = 0;
    for (const std::unique_ptr<UIWidget>& widget : v.widgets)
        total += widget->buildSourceText(widget->textSource).size();
    return total;
}

size_t plainFrame(VictoryGame& v)
{
    // The table is walked once for the whole frame, not once for each row.
    size_t total = 0;
    for (const std::string& text : plainTexts(v))
        total += text.size();
    return total;
}

// Both sides give the same texts, row by row, or the program stops.
void checkSameTexts(VictoryGame& v)
{
    const std::vector<std::string> plain = plainTexts(v);
    // Equal sizes are checked first because the loop below uses one index for both lists.
    if (plain.size() != v.widgets.size())
        std::abort();
    // An empty text also stops the program, so two sides that both give nothing do not pass as
    // equal.
    for (size_t i = 0; i < plain.size(); ++i)
        if (v.widgets[i]->buildSourceText(v.widgets[i]->textSource) != plain[i] || plain[i].empty())
            std::abort();
}

void VictoryScreenTexts(benchmark::State& state)
{
    // Set-up and check stay outside the timed loop. The game publishes itself through globals, so
    // only one may exist at a time.
    VictoryGame v;
    checkSameTexts(v);
    for (auto _ : state)
        benchmark::DoNotOptimize(widgetFrame(v));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.widgets.size()));
}
BENCHMARK(VictoryScreenTexts);

void VictoryScreenTextsPlainLoop(benchmark::State& state)
{
    VictoryGame v;
    checkSameTexts(v);
    for (auto _ : state)
        benchmark::DoNotOptimize(plainFrame(v));
    // Counts 14 rows for each frame, as the widget benchmark does, so that the items per second of
    // the two can be compared.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.widgets.size()));
}
BENCHMARK(VictoryScreenTextsPlainLoop);
}
