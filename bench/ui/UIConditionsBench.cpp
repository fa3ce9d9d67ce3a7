// A HUD's frame of conditions and text sources: 300 (and 600) widgets, each asking its show
// condition and building its text from one source, over a local player with stats and bags and
// its ship's entity. The baseline is a plain switch over the same ids that reads the same fields
// straight from the objects and builds the same texts; both are checked to give the same answers
// and bytes before they are timed. Goals: the widgets cost at most 2x the baseline, and 600
// widgets at most 2.2x 300.
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "core/ColorSystem.h"
#include "core/StringUtil.h"
#include "net/ClientSystem.h"
#include "tests/model/InventoryFixtures.h"
#include "ui/framework/UIWidget.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using testing_support::TestInventory;
using testing_support::TestItem;

class HudPlayer : public PlayerClient
{
public:
    HudPlayer()
    {
        name = "Vesna";
        stats.fill(0);
        stats[CharacterStat::Level] = 12;
        stats[CharacterStat::Xp] = 95;
        stats[CharacterStat::XpNeeded] = 100;
        stats[CharacterStat::AttributePointsLeft] = 2;
        stats[CharacterStat::PowerLoad] = 40;
        stats[CharacterStat::MaxPowerLoad] = 50;
    }
    int32_t getStat(int32_t stat) const override
    {
        return stat >= 0 && stat < CharacterStat::Count ? stats[static_cast<size_t>(stat)] : 0;
    }

    std::array<int32_t, CharacterStat::Count> stats{};
};

// The player's ship: the entity that holds its bags.
class HudShip : public EntityClient
{
public:
    HudShip()
    {
        inventory.setGroupSize(InventoryGroupIndex::Bag1, 12);
        inventory.setGroupSize(InventoryGroupIndex::Bag2, 12);
        for (int32_t place = 0; place < 11; ++place)
            inventory.placeItem(place, InventoryGroupIndex::Bag1, new TestItem, 0, true);
    }
    InventoryBase* getInventory() const override { return &inventory; }

    mutable TestInventory inventory;
};

class HudClient : public ClientSystem
{
public:
    EntityBase* getLocalPlayerEntity() override { return ship; }
    EntityBase* getTargetEntity(bool) override { return nullptr; }
    HudShip* ship = nullptr;
};

// The HUD's rows: the conditions and sources a status bar asks most.
constexpr int32_t hudConditions[] = {UICondition::AttributePoints, UICondition::NearLevelUp, UICondition::LowHealth,
                                     UICondition::ItemSet1,        UICondition::NotEnoughPowerLoad,
                                     UICondition::EntityValid,     UICondition::CanSave,
                                     UICondition::HasTradeWait};
constexpr int32_t hudSources[] = {UITextSource::PlayerName, UITextSource::PlayerLevel, UITextSource::BagCapacity,
                                  UITextSource::ShelfName,  UITextSource::EntityLevel, UITextSource::Text};
constexpr int32_t conditionCount = sizeof(hudConditions) / sizeof(hudConditions[0]);
constexpr int32_t sourceCount = sizeof(hudSources) / sizeof(hudSources[0]);

struct Hud
{
    Hud()
    {
        colors = std::make_unique<ColorSystem>();
        g_colorSystem = colors.get();
        ship.level = 14;
        ship.maxHealth = 100;
        ship.health = 20;
        client.ship = &ship;
        client.localPlayer = &player;
        g_clientSystem = &client;
    }
    ~Hud()
    {
        g_clientSystem = nullptr;
        g_colorSystem = nullptr;
    }
    std::vector<std::unique_ptr<UIWidget>> makeWidgets(int32_t count) const
    {
        std::vector<std::unique_ptr<UIWidget>> widgets;
        for (int32_t i = 0; i < count; ++i)
        {
            auto widget = std::make_unique<UIWidget>();
            widget->showCondition = hudConditions[i % conditionCount];
            widget->textSource.push_back({hudSources[i % sourceCount], i % 4, "$$Hold$$"});
            widgets.push_back(std::move(widget));
        }
        return widgets;
    }

    std::unique_ptr<ColorSystem> colors;
    HudPlayer player;
    HudShip ship;
    HudClient client;
};

// The baseline: the same answers from a switch that reads the objects' fields directly.
bool plainCondition(const Hud& hud, int32_t id)
{
    const HudPlayer& player = hud.player;
    switch (id)
    {
    case UICondition::AttributePoints: return player.stats[CharacterStat::AttributePointsLeft] > 0;
    case UICondition::NearLevelUp:
        return static_cast<float>(player.stats[CharacterStat::Xp]) >
               std::ceil(static_cast<float>(0.9 * player.stats[CharacterStat::XpNeeded]));
    case UICondition::LowHealth:
        return hud.ship.maxHealth >= 1 && static_cast<double>(hud.ship.health) / hud.ship.maxHealth < 0.25;
    case UICondition::ItemSet1: return player.activeItemSet == 0;
    case UICondition::NotEnoughPowerLoad:
        return player.stats[CharacterStat::PowerLoad] > player.stats[CharacterStat::MaxPowerLoad];
    case UICondition::EntityValid: return true;
    case UICondition::CanSave: return !player.playerFlags.test(PlayerFlag::InEscapePod);
    case UICondition::HasTradeWait: return player.tradeConfirmDelay > 0.0f;
    default: return false;
    }
}

std::string plainSource(const Hud& hud, int32_t id, int32_t intParam, const std::string& strParam)
{
    const HudPlayer& player = hud.player;
    switch (id)
    {
    case UITextSource::PlayerName: return player.getName();
    case UITextSource::PlayerLevel: return std::to_string(player.stats[CharacterStat::Level]);
    case UITextSource::BagCapacity:
    {
        int32_t held = 0;
        int32_t places = 0;
        for (int32_t group = InventoryGroupIndex::Bag1; group <= InventoryGroupIndex::Bag4; ++group)
        {
            held += hud.ship.inventory.countItems(group);
            places += hud.ship.inventory.getGroupSize(group);
        }
        const char* colour = held >= places ? "^c001" : static_cast<double>(held) / places > 0.9 ? "^c005" : "";
        return colour + std::to_string(held) + "/" + std::to_string(places);
    }
    case UITextSource::ShelfName: return "$$Shelf$$ " + std::to_string(intParam + 1);
    case UITextSource::EntityLevel: return "^c005" + std::to_string(hud.ship.level); // 14 against 12: Yellow
    case UITextSource::Text: return strParam;
    default: return std::string();
    }
}

// One frame of the widgets: a count of shown widgets and the length of all texts, so that no
// work can be skipped.
size_t widgetFrame(const std::vector<std::unique_ptr<UIWidget>>& widgets)
{
    size_t total = 0;
    for (const std::unique_ptr<UIWidget>& widget : widgets)
    {
        total += widget->evaluateCondition(widget->showCondition) ? 1 : 0;
        total += widget->buildSourceText(widget->textSource).size();
    }
    return total;
}

size_t plainFrame(const Hud& hud, const std::vector<std::unique_ptr<UIWidget>>& widgets)
{
    size_t total = 0;
    for (const std::unique_ptr<UIWidget>& widget : widgets)
    {
        total += plainCondition(hud, widget->showCondition) ? 1 : 0;
        const TextSourceEntry& entry = widget->textSource.front();
        total += plainSource(hud, entry.id, entry.intParam, entry.strParam).size();
    }
    return total;
}

// Both sides answer alike, widget by widget, or the program stops.
void checkSameAnswers(const Hud& hud, const std::vector<std::unique_ptr<UIWidget>>& widgets)
{
    for (const std::unique_ptr<UIWidget>& widget : widgets)
    {
        const TextSourceEntry& entry = widget->textSource.front();
        if (widget->evaluateCondition(widget->showCondition) != plainCondition(hud, widget->showCondition) ||
            widget->buildSourceText(widget->textSource) != plainSource(hud, entry.id, entry.intParam, entry.strParam))
            std::abort();
    }
}

void HudWidgets(benchmark::State& state)
{
    Hud hud;
    const auto widgets = hud.makeWidgets(static_cast<int32_t>(state.range(0)));
    checkSameAnswers(hud, widgets);
    for (auto _ : state)
        benchmark::DoNotOptimize(widgetFrame(widgets));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(HudWidgets)->Arg(300)->Arg(600);

void HudWidgetsPlainSwitch(benchmark::State& state)
{
    Hud hud;
    const auto widgets = hud.makeWidgets(static_cast<int32_t>(state.range(0)));
    checkSameAnswers(hud, widgets);
    for (auto _ : state)
        benchmark::DoNotOptimize(plainFrame(hud, widgets));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(HudWidgetsPlainSwitch)->Arg(300)->Arg(600);
}
