/*
 * Checks the item list of a trade offer, where an item is a side, a kind and an amount. The tests
 * add items under both settings of useCrystals, then swap, copy and remove sides. The lists are
 * flattened into plain numbers, which makes their order part of every such comparison.
 */
#include "definitions/TradeOffer.h"

#include "tests/definitions/LoadedDefinitions.h"

#include <gtest/gtest.h>

namespace
{
// Three numbers per item: {1, 6, 50} is side 1, kind 6, amount 50.
std::vector<int32_t> flat(const TradeOffer& offer)
{
    std::vector<int32_t> out;
    for (const TradeOfferItem& item : offer.getItems())
        out.insert(out.end(), {item.side, item.kind, item.amount});
    return out;
}
}

TEST(TradeOfferTest, AddingDropsEmptyMoneyAndMergesNothing)
{
    LoadedDefinitions loaded("");
    loaded.settings.useCrystals = false;
    TradeOffer offer;
    offer.addItem(TradeOffer::KindMoney, 0, 0);
    EXPECT_TRUE(offer.getItems().empty());
    offer.addItem(TradeOffer::KindCrystals, 50, 1); // no crystals in these rules: money
    offer.addItem(TradeOffer::KindMoney, 20, 1);
    offer.addItem(3, 7, 0);
    EXPECT_EQ(flat(offer), (std::vector<int32_t>{1, 6, 50, 1, 6, 20, 0, 3, 7}));
}

TEST(TradeOfferTest, CrystalsStayWhenTheRulesUseThem)
{
    LoadedDefinitions loaded("");
    loaded.settings.useCrystals = true;
    TradeOffer offer;
    offer.addItem(TradeOffer::KindCrystals, 50, 0);
    EXPECT_EQ(flat(offer), (std::vector<int32_t>{0, 8, 50}));
}

TEST(TradeOfferTest, SidesSwapCopyAndGo)
{
    TradeOffer offer;
    offer.getItems() = {{0, 6, 10}, {1, 3, 2}, {2, 4, 4}, {0, 6, 0}, {0, 5, 1}};
    offer.swapSides();
    // Sides 0 and 1 trade places, while the item of side 2 keeps its side.
    EXPECT_EQ(flat(offer), (std::vector<int32_t>{1, 6, 10, 0, 3, 2, 2, 4, 4, 1, 6, 0, 1, 5, 1}));

    // The money item of amount 0 never went through addItem; copying leaves it out.
    TradeOffer copy;
    offer.copySideTo(copy, 1);
    EXPECT_EQ(flat(copy), (std::vector<int32_t>{1, 6, 10, 1, 5, 1}));

    // Copying into itself copies what was there once.
    copy.copySideTo(copy, 1);
    // The two items become four; reading the list while it grew could go on without end.
    EXPECT_EQ(copy.getItems().size(), 4u);

    offer.removeSide(1);
    EXPECT_EQ(flat(offer), (std::vector<int32_t>{0, 3, 2, 2, 4, 4}));
    copy.removeSide(1);
    EXPECT_TRUE(copy.getItems().empty());

    // Positions outside the list are ignored; of these three calls one removes an item.
    offer.removeAt(5);
    offer.removeAt(-1);
    offer.removeAt(0);
    EXPECT_EQ(flat(offer), (std::vector<int32_t>{2, 4, 4}));
}
