// Diplomacy lines and coloured answers. Which line a draw gives is no stored format: only the
// draw's stream is fixed, so server and client each draw for what they show.
#include "model/DiplomacyText.h"

#include "core/ColorSystem.h"
#include "core/DatabaseEntry.h"
#include "core/RandomSystem.h"
#include "definitions/SettingsEnumerations.h"
#include "model/CovenantBase.h"

#include <vector>

namespace
{
constexpr const char* ResponseKey = "DiplomacyTextResponse";

// The colour an answer is shown in: green for what pleases, yellow for a near miss, red for what
// angers; none for the plain answers.
struct ResponseColor
{
    int32_t response;
    ColorType color;
};
constexpr ResponseColor ResponseColors[] = {
    {CovenantResponse::OfferGood, ColorType::Green},
    {CovenantResponse::Gift, ColorType::Green},
    {CovenantResponse::OfferClose, ColorType::Yellow},
    {CovenantResponse::OfferBad, ColorType::Red},
    {CovenantResponse::Demand, ColorType::Red},
    {CovenantResponse::TradeRejected, ColorType::Red},
    {CovenantResponse::DemandRejected, ColorType::Red},
    {CovenantResponse::DemandRejectedConfirmation, ColorType::Red},
};

std::string responseColorCode(int32_t response)
{
    for (const ResponseColor& row : ResponseColors)
        if (row.response == response)
            return makeColorCode(static_cast<int32_t>(row.color));
    return std::string();
}
}

std::string pickDiplomacyLine(const CovenantBase* covenant, std::string_view key)
{
    const DatabaseEntry* entry = covenant ? covenant->getDefinitionEntry() : nullptr;
    if (!entry)
        return std::string();
    std::vector<std::string> lines;
    entry->getStringList(key, lines, true, false);
    if (lines.empty() || !g_randomSystem)
        return std::string();
    const int32_t pick = g_randomSystem->randomInt(static_cast<int32_t>(lines.size()), 0);
    return pick >= 0 && static_cast<size_t>(pick) < lines.size() ? lines[static_cast<size_t>(pick)] : std::string();
}

std::string pickDiplomacyLineWithSuffix(const CovenantBase* covenant, std::string_view key, std::string_view suffix)
{
    std::string text = pickDiplomacyLine(covenant, std::string(key) + std::string(suffix));
    if (!text.empty() || suffix.empty())
        return text;
    return pickDiplomacyLine(covenant, key);
}

std::string diplomacyResponseText(const CovenantBase* covenant, int32_t response, std::string_view suffix)
{
    const std::string key = ResponseKey + covenantResponseName(response) + std::string(suffix);
    const std::string text = pickDiplomacyLine(covenant, key);
    if (text.empty())
        return suffix.empty() ? std::string() : diplomacyResponseText(covenant, response, std::string_view());
    return responseColorCode(response) + text;
}

std::string covenantResponseName(int32_t response)
{
    return covenantResponseTable.valueName(response);
}
