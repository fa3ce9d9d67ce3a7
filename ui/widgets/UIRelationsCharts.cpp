// The power and influence charts of the relations screen: one line per covenant through the
// history snapshots that the player's covenant records, ending at the covenants' current stats;
// each value is the sum of the components switched on (power weighted by CovenantPowerMult).
#include "ui/widgets/UIRelationsMenu.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/Vector3.h"
#include "definitions/GameSettings.h"
#include "graphics/render/GraphicsSystem.h"
#include "model/CovenantBase.h"
#include "net/ClientSystem.h"
#include "ui/framework/UISystem.h"
#include "ui/framework/UIWidget.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t chartsColorWhite = 0;
constexpr int32_t colorGrey = 4;
// Upper limit on the line segments per covenant; a longer history is sampled, not drawn in full.
constexpr int32_t maxSteps = 20;
// Influence components are numbered from 0 like the power ones, so this offset is added wherever
// both kinds share one array: history records, the history's extremes and componentStats.
constexpr int32_t influenceOffset = UIRelationsMenu::PowerComponents; // in a history record

// The CovenantStat of each component's current value: power first, then influence.
const int32_t componentStats[UIRelationsMenu::PowerComponents + UIRelationsMenu::InfluenceComponents] = {
    CovenantStat::House,
    CovenantStat::AbsoluteInfluence,
    CovenantStat::People,
    CovenantStat::Items,
    CovenantStat::LifeStone,
    CovenantStat::InfluenceAdventure,
    CovenantStat::InfluenceCompetition,
    CovenantStat::InfluenceWorld,
    CovenantStat::InfluenceTransferred,
};

// Null without a client system, or when the covenant is not a PlayerCovenantClient; the callers
// then work without history.
const PlayerCovenantClient* playerCovenant()
{
    return g_clientSystem ? dynamic_cast<const PlayerCovenantClient*>(g_clientSystem->getPlayerCovenant()) : nullptr;
}

// The weight of a component: CovenantPowerMult + its name for power, 1 for influence.
float componentWeight(bool isPower, int32_t component)
{
    if (!isPower)
        return 1.0f;
    // Without game settings each power component weighs nothing, so the power chart lies flat at
    // zero.
    return g_gameSettings ? g_gameSettings->covenantPowerMult[static_cast<size_t>(component)] : 0.0f;
}
}

// Adds up the enabled components of one covenant in one snapshot. With power weights 2 and 0.5 and
// recorded values 3 and 10, the result is 6 + 5 = 11. An index outside the history, or a covenant
// the snapshot holds no record of, counts as 0.
float UIRelationsMenu::snapshotValue(int32_t snapshot, int32_t covenant, bool isPower) const
{
    const PlayerCovenantClient* own = playerCovenant();
    if (!own || snapshot < 0 || snapshot >= static_cast<int32_t>(own->history.size()))
        return 0.0f;
    const PlayerCovenantClient::HistorySnapshot& shot = own->history[static_cast<size_t>(snapshot)];
    if (covenant < 0 || covenant >= static_cast<int32_t>(shot.covenants.size()))
        return 0.0f;
    const PlayerCovenantClient::HistoryRecord& record = shot.covenants[static_cast<size_t>(covenant)];
    const std::vector<ChartToggle>& toggles = isPower ? powerToggles : influenceToggles;
    float sum = 0.0f;
    for (const ChartToggle& toggle : toggles)
        if (toggle.enabled)
            sum += componentWeight(isPower, toggle.component) *
                   static_cast<float>(record[static_cast<size_t>(toggle.component + (isPower ? 0 : influenceOffset))]);
    return sum;
}

// The same weighted sum as snapshotValue, but over the live stats; the two must stay in step, or
// the last point of a line would be on another scale than the rest.
float UIRelationsMenu::currentValue(int32_t covenant, bool isPower) const
{
    const CovenantBase* client = g_gameClient ? g_gameClient->getCovenantClient(covenant) : nullptr;
    if (!client)
        return 0.0f;
    const std::vector<ChartToggle>& toggles = isPower ? powerToggles : influenceToggles;
    float sum = 0.0f;
    for (const ChartToggle& toggle : toggles)
        if (toggle.enabled)
            sum += componentWeight(isPower, toggle.component) *
                   static_cast<float>(client->stats.get(
                       componentStats[static_cast<size_t>(toggle.component + (isPower ? 0 : influenceOffset))]));
    return sum;
}

// Sets the vertical range that chartPoint reads, so it has to run before any point is computed and
// again after a toggle changes. Extremes are taken per component and then added, which gives a
// bound and not the exact peak: if one covenant has 10 and 0 and another 0 and 10, the top is 20
// at weight 1, though neither exceeds 10.
void UIRelationsMenu::computeRange(bool isPower)
{
    float& low = isPower ? powerMin : influenceMin;
    float& high = isPower ? powerMax : influenceMax;
    low = 0.0f;
    high = 0.0f;
    const PlayerCovenantClient* own = playerCovenant();
    const std::vector<ChartToggle>& toggles = isPower ? powerToggles : influenceToggles;
    for (const ChartToggle& toggle : toggles)
    {
        if (!toggle.enabled)
            continue;
        const size_t k = static_cast<size_t>(toggle.component + (isPower ? 0 : influenceOffset));
        int32_t lowest = own ? own->historyLowest[k] : 0;
        int32_t highest = own ? own->historyHighest[k] : 0;
        // The recorded extremes cover the past only, so the live stats are merged in; otherwise
        // the last point could leave the chart.
        for (int32_t c = 0; c < covenantCount; ++c)
            if (const CovenantBase* client = g_gameClient ? g_gameClient->getCovenantClient(c) : nullptr)
            {
                const int32_t value = client->stats.get(componentStats[k]);
                lowest = std::min(lowest, value);
                highest = std::max(highest, value);
            }
        const float weight = componentWeight(isPower, toggle.component);
        low += weight * static_cast<float>(lowest);
        high += weight * static_cast<float>(highest);
    }
}

void UIRelationsMenu::computePowerRange()
{
    computeRange(true);
}

void UIRelationsMenu::computeInfluenceRange()
{
    computeRange(false);
}

// Gives one end of segment number step in screen units. Start uses grid position step and end uses
// step + 1, so each segment begins where the one before it ended. The range must be computed
// already, and steps must be above 0 because it is a divisor.
Vector2 UIRelationsMenu::chartPoint(int32_t covenant, int32_t step, int32_t steps, bool isStart, bool isPower) const
{
    const PlayerCovenantClient* own = playerCovenant();
    const int32_t snapshots = own ? static_cast<int32_t>(own->history.size()) : 0;
    const int32_t g = isStart ? step : step + 1;
    // Spreads the grid positions over the history. With 42 snapshots and 20 steps, position 1
    // reads snapshot 2 and position 19 snapshot 38. Dividing by steps + 1 keeps the index below
    // the snapshot count even at the last position, where the power or influence of the moment is
    // used instead.
    const int32_t w = static_cast<int32_t>(
        std::floor(static_cast<double>(snapshots) / static_cast<double>(steps + 1) * static_cast<double>(g)));
    const float v =
        !isStart && step == steps - 1 ? currentValue(covenant, isPower) : snapshotValue(w, covenant, isPower);
    // The axis always includes zero, even if each value lies above it.
    const float lo = std::min(isPower ? powerMin : influenceMin, 0.0f);
    const float hi = isPower ? powerMax : influenceMax;
    // A top of zero or less would make the division meaningless, so the line is laid on the bottom
    // edge.
    const float h = hi > 0.0f ? (v - lo) / (hi - lo) : 0.0f;
    // The plot spans x 100 to 540 and y 100 to 380, with y growing downwards. In a range of 0 to
    // 200, a value of 50 gives h = 0.25 and y = 0.75 * 280 + 100 = 310.
    return Vector2(static_cast<float>(g) / static_cast<float>(steps) * 440.0f + 100.0f, (1.0f - h) * 280.0f + 100.0f);
}

std::vector<UIRelationsMenu::Line> UIRelationsMenu::chartLines(bool isPower, std::vector<int32_t>& listed)
{
    std::vector<Line> lines;
    listed.clear();
    const PlayerCovenantClient* own = playerCovenant();
    if (!own || !g_gameClient)
        return lines;
    // With an empty history there are no segments, yet the covenants still go into listed, so
    // their names are drawn.
    const int32_t steps = std::min(static_cast<int32_t>(own->history.size()), maxSteps);
    computeRange(isPower);
    const float width = g_uiSystem ? g_uiSystem->getSettings().powerCompareLineWidth : 1.0f;
    const bool fullPlayerCovenant = g_gameSettings && g_gameSettings->playerCovenantAFullCovenant;
    const int32_t count = g_gameClient->getCovenantCount();
    for (int32_t c = 0; c < count; ++c)
    {
        // The power chart leaves out the player's covenant unless it is a full covenant, and the
        // covenants the player's covenant does not know.
        if (isPower && ((!fullPlayerCovenant && c == count - 1) || !isCovenantShown(c)))
            continue;
        const CovenantBase* covenant = g_gameClient->getCovenantClient(c);
        const int32_t palette = covenant ? covenant->getColor() : 0;
        // Palette numbers outside 0 to 154 fall back to entry 0.
        const Color colour = ColorSystem::getColor(palette >= 0 && palette <= 154 ? palette : 0);
        for (int32_t j = 0; j < steps; ++j)
            lines.push_back({chartPoint(c, j, steps, true, isPower), chartPoint(c, j, steps, false, isPower), width,
                             colour, 0xFFFF});
        listed.push_back(c);
    }
    return lines;
}

void UIRelationsMenu::drawChart(bool isPower)
{
    std::vector<ChartToggle>& toggles = isPower ? powerToggles : influenceToggles;
    // Tinted before the chart's menu is drawn, so that toggles belonging to it show their present
    // state in the same frame.
    for (ChartToggle& toggle : toggles)
        if (toggle.widget)
            ColorSystem::getColor(toggle.enabled ? chartsColorWhite : colorGrey, toggle.widget->color);
    if (UIMenu* chart = subMenuRefs[isPower ? RelationsPowerCompare : RelationsInfluenceCompare].getAs<UIMenu>())
        chart->draw();

    std::vector<int32_t> listed;
    // Computed after the menu has drawn, and painted over it. The call also refreshes the range
    // and fills listed, which the name column below depends on.
    const std::vector<Line> lines = chartLines(isPower, listed);
    if (!g_graphicsSystem)
        return;
    for (const Line& line : lines)
        g_graphicsSystem->drawLine(line.from, line.to, line.width, Vector3(line.color.r, line.color.g, line.color.b),
                                   line.stipple);
    const ResourceHandle* font = g_graphicsSystem->getCommonTexture(CommonDefaultFont);
    if (!font || !g_gameClient)
        return;
    const Color white = ColorSystem::getColor(chartsColorWhite);
    // Names start at y 90 and are 15 apart, so the third stands at 120. The influence chart skips
    // no covenant, so there row and index are the same number.
    for (size_t row = 0; row < listed.size(); ++row)
    {
        std::string name;
        g_gameClient->getCovenantName(name, listed[row]);
        // The power chart lists its covenants one under the other; the influence chart by index.
        const float y = 90.0f + 15.0f * static_cast<float>(isPower ? static_cast<int32_t>(row) : listed[row]);
        g_graphicsSystem->drawText(name, *font, 15.0f, y, Vector3(white.r, white.g, white.b), false, 1.0f, 0.0f);
    }
}
