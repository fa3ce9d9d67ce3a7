// A TradeOffer is the content of a diplomatic offer between two parties: an ordered list of what
// each side gives (money, crystals and the other goods of the diplomacy code). The covenant
// strategy, the Game, the player and the client's trade screens build and edit offers; each offer
// is a value owned by whoever holds it. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

// What an offer's item gives (TradeOfferItem::kind). An Item names a stash place (high 16 bits)
// and a group (low 16 bits); a CovenantAction names a third covenant (high 16 bits) and a
// CovenantTreaty action (low 16 bits).
namespace TradeOfferKind
{
enum Value : int32_t
{
    Influence = 1,
    Peace = 2,
    NonAggressionPact = 3,
    MutualProtectionPact = 4,
    Alliance = 5,
    Gold = 6,
    Item = 7,
    Crystals = 8,
    TradeRoute = 9,
    SharedAdventure = 10,
    CovenantAction = 11,
    Contact = 12,
    JumpGate = 13,
    PlanetKnowledge = 14,
    TechnologyKnowledge = 15,
};
}

struct TradeOfferItem
{
    int32_t side = 0;   // 0: given by the offering party; 1: given by the other party
    int32_t kind = 0;   // what is given (TradeOffer::KindMoney, KindCrystals, or a diplomacy kind)
    int32_t amount = 0; // how much, or which thing for kinds that name one
};

class TradeOffer
{
public:
    static constexpr int32_t KindMoney = 6;
    static constexpr int32_t KindCrystals = 8;
    // The offer kinds (offerKind).
    static constexpr int32_t Trade = 0;
    static constexpr int32_t Demand = 1;
    static constexpr int32_t Gift = 2;
    static constexpr int32_t CounterRequest = 3;

    // Appends an item. Money of amount 0 is not added; crystals become money when the rules use
    // no crystals ("UseCrystals"). Items are never merged.
    void addItem(int32_t kind, int32_t amount, int32_t side);
    // Sides 0 and 1 change places in every item; other side values stay.
    void swapSides();
    // Adds every item of one side to `other` through addItem, keeping side, kind and amount.
    void copySideTo(TradeOffer& other, int32_t side) const;
    // Removes every item of one side; the others keep their order.
    void removeSide(int32_t side);
    // Removes the item at an index (later items move up); an index outside the list does nothing.
    void removeAt(int32_t index);

    // The items, open to the diplomacy code that builds offers of its own kinds.
    std::vector<TradeOfferItem>& getItems() { return items; }
    const std::vector<TradeOfferItem>& getItems() const { return items; }

    // What the offer asks of the answering party: 0 a trade, 1 a demand, 2 a gift, 3 a request
    // for a counter-proposal, any other value a request for an opinion.
    int32_t offerKind = 0;
    bool goodsOnly = false;    // no items, or only money and stash items
    bool peaceRequest = false; // the answering computer covenant announces a rejected peace

private:
    std::vector<TradeOfferItem> items; // in the order they were added
};
