/*
 * Edits an offer's item list in insertion order; copying a side goes through addItem, so the money
 * and crystal rules apply to copies too.
 */
#include "definitions/TradeOffer.h"

#include "definitions/GameSettings.h"

#include <algorithm>

namespace
{
bool rulesUseCrystals()
{
    // Without settings crystals count as unused, so addItem turns them into money.
    return g_gameSettings && g_gameSettings->useCrystals;
}
}

void TradeOffer::addItem(int32_t kind, int32_t amount, int32_t side)
{
    if (kind == KindMoney && amount == 0)
        return;
    if (kind == KindCrystals && !rulesUseCrystals())
        kind = KindMoney;
    items.push_back({side, kind, amount});
}

void TradeOffer::swapSides()
{
    for (TradeOfferItem& item : items)
    {
        // The else matters: two separate ifs would turn side 0 into 1 and straight back to 0.
        if (item.side == 0)
            item.side = 1;
        else if (item.side == 1)
            item.side = 0;
    }
}

void TradeOffer::copySideTo(TradeOffer& other, int32_t side) const
{
    // Copying into itself would append to the list being walked.
    const std::vector<TradeOfferItem> source = items;
    for (const TradeOfferItem& item : source)
        if (item.side == side)
            other.addItem(item.kind, item.amount, item.side);
}

void TradeOffer::removeSide(int32_t side)
{
    items.erase(std::remove_if(items.begin(), items.end(),
                               [side](const TradeOfferItem& item) { return item.side == side; }),
                items.end());
}

void TradeOffer::removeAt(int32_t index)
{
    // An empty list has size 0, so this rejects every index.
    if (index < 0 || index >= static_cast<int32_t>(items.size()))
        return;
    items.erase(items.begin() + index);
}
