// The stat values' drawing through the whole game's real window (see GameInProcess.h): a character
// screen of 40 stat values, whose text is rebuilt from the player's stats every frame (conversions,
// separators, state colours), against 40 plain text widgets that hold the same texts, each menu
// timed in turn in one loop; the drawing waits for the GL driver at the end of each timed draw.
// The baseline's texts are taken from the stat values' first draw and checked to be the same.
#include "bench/core/PairedTiming.h"
#include "bench/ui/GameInProcess.h"
#include "client/objects/PlayerClient.h"
#include "graphics/render/GLApi.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"
#include "ui/framework/UIWidget.h"
#include "ui/widgets/UIStatValue.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// A pilot with every stat at a value of its own.
class BenchPlayer : public PlayerClient
{
public:
    int32_t getStat(int32_t stat) const override { return 1000 + stat * 37; }
};

class BenchClient : public ClientSystem
{
public:
    BenchClient() { localPlayer = &player; }
    BenchPlayer player;
};

// The stats of the screen and their conversions, as a character screen mixes them.
const char* const stats[] = {"Strength", "Dexterity", "Vitality", "Intelligence", "Spirit", "Captain",
                             "Attack", "Defense", "Armor", "Money", "Level", "Xp",
                             "MinDamage", "MaxDamage", "Perception", "LockPicking", "DisarmTrap", "Radar",
                             "ExtraMoney", "MagicChance"};
const char* const conversions[] = {"None", "Float2", "LargeFloat", "SimplePlusAndPercent", "Level", "LargeNumber",
                                   "Float", "FloatPercent"};

std::string statMenu()
{
    std::string text = "name StatScreen\n";
    for (int32_t i = 0; i < 40; ++i)
        text += "StatValue { entityType PlayerClient stat Normal " + std::string(stats[i % 20]) +
                " \"\" conversionType " + conversions[i % 8] + (i % 5 == 0 ? " maxedColor Orange" : "") +
                " position " + std::to_string(10 + (i % 4) * 150) + " " + std::to_string(10 + (i / 4) * 20) +
                " size 140 16 drawOrder " + std::to_string(i) + " }\n";
    return text;
}

// Plain widgets at the same places and in the same order, each holding its stat value's text.
std::string textMenu(const UIMenu& stats)
{
    std::string text = "name TextScreen\n";
    for (size_t i = 0; i < stats.widgetCount(); ++i)
    {
        const UIWidget& widget = *stats.getWidget(i);
        text += "Widget { text \"" + widget.text + "\" position " + std::to_string(widget.position.x) + " " +
                std::to_string(widget.position.y) + " size 140 16 drawOrder " + std::to_string(i) + " }\n";
    }
    return text;
}

void drawAndWait(UIMenu& menu)
{
    menu.draw();
    g_gl.Finish();
}

void BM_StatScreenAgainstTextScreen(benchmark::State& state)
{
    auto* client = new BenchClient;
    g_clientSystem = client;
    bench::GameInProcess game;
    g_uiSystem->loadMenuText("UI/StatScreen.mnu", statMenu(), false);
    g_uiSystem->setMenuVisible("StatScreen", true);
    UIMenu* statScreen = g_uiSystem->findMenu("StatScreen");
    if (!statScreen || statScreen->widgetCount() != 40)
    {
        state.SkipWithError("the stat screen was not made");
        return;
    }
    statScreen->draw();
    g_uiSystem->loadMenuText("UI/TextScreen.mnu", textMenu(*statScreen), false);
    g_uiSystem->setMenuVisible("TextScreen", true);
    UIMenu* textScreen = g_uiSystem->findMenu("TextScreen");
    bench::GameInProcess::settle();
    // Both screens draw the same texts.
    for (size_t i = 0; textScreen && i < 40; ++i)
        if (textScreen->widgetCount() != 40 || statScreen->getWidget(i)->text != textScreen->getWidget(i)->text)
        {
            state.SkipWithError("the text screen does not hold the stat screen's texts");
            return;
        }
    if (!textScreen)
    {
        state.SkipWithError("the text screen was not made");
        return;
    }
    bench::runPaired(state, [&] { drawAndWait(*statScreen); }, [&] { drawAndWait(*textScreen); });
}
BENCHMARK(BM_StatScreenAgainstTextScreen)->Iterations(500)->UseRealTime();
}
