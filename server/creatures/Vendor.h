// Vendor is an Actor that trades: it keeps goods for sale in its Loot group of 25 places, each
// place of one kind (consumables, random stock, guards or pets, reserved, buyback, donation),
// restocks them on a timer and trades with the player whose NPC partner it is: buy, sell through
// its buyback queue, donate, gamble, custom orders, and the market money its sold-off goods earn
// its covenant. Stock lives in Vendor.cpp, trade in VendorTrade.cpp. Made by the spawn system or
// the Game's town set-up, owned by the Game's table; main thread only.
#pragma once

#include "core/RandomTimer.h"
#include "server/creatures/Actor.h"

#include <array>
#include <string>
#include <vector>

class BitStream;
class Item;

// What each stock place holds and how it is filled.
namespace VendorPlaceKind
{
enum Value : int32_t
{
    MonsterItem = 0,          // a guard or pet of a random monster type
    BasePotionHealth = 1,     // 1..8: the consumable entry of the same name
    BaseFood = 2,
    BasePotionMana = 3,
    BaseDrink = 4,
    BaseConsumableHealthBoost = 5,
    BaseConsumableThrustBoost = 6,
    BaseConsumableShieldBoost = 7,
    BaseConsumableEnergyBoost = 8,
    RandomStock = 9,
    Reserved = 10,
    Buyback = 11,
    Donation = 12,
    Clear = 13,
};
}

class Vendor : public Actor
{
public:
    // Places of the Loot group every vendor keeps.
    static constexpr int32_t StockPlaces = 25;
    static constexpr int32_t StockGroup = InventoryGroupIndex::Loot;

    // Loot sized to the stock places, the restock timer registered, the buyback places set.
    Vendor();
    // Deletes the stock.
    ~Vendor() override;

    // ---- Entity and creature slots.
    // The Entity load, the vendor's keys in order, then the place layout.
    void loadFromEntry(DatabaseEntry* entry) override;
    // The Actor update, then the stock level follows the players and the timer restocks.
    void update(float seconds) override;
    // Its stock group is its own to fill: nothing is given into it.
    bool acceptsItem(const ItemBase* item) const override;
    bool isVendor() const override { return true; }
    bool isTradingWithPlayer() const override;
    // Into its money target: its covenant's, else its own; nothing with vendors' money off.
    void addMoney(int32_t amount) override;

    // ---- Stock (Vendor.cpp).
    // A player opens the vendor: the stock level is set and the places filled the first time.
    void prepareForCustomer(Sentient* customer);
    void restockAll();
    void generateStockItem(int32_t place, bool restock, bool forced, bool covenantGoods);
    // Deletes what lies at the place and puts the item there (identified unless a gambler's).
    void setStockItem(int32_t place, Item* item);
    void clearStock();
    Item* createMonsterItem(int32_t level);
    Item* createCrewForHire();
    // A random item of the definition (level -1: the stock level) at the first empty random
    // place, else a random place 4..15; false without a definition or an item.
    virtual bool stockNewItem(const DatabaseEntry* definition, int32_t level, bool setLevel);
    int32_t firstEmptyRandomPlace() const;
    void stockCovenantGood();
    void stockCovenantTechGood();
    // Queries.
    virtual bool sellsItem(const DatabaseEntry* definition, int32_t minLevel) const;
    bool hasRandomStock();
    ItemBase* firstConsumable() const;
    int32_t effectiveMagicChance() const;
    float effectiveSkipEmptySlotChance() const;
    float repairCostMult() const;
    int32_t getPlaceKind(int32_t place) const;
    int32_t stockItemCount() const;
    Item* stockItem(int32_t place) const;
    // The Buyback place the newest sale goes to (the higher of the two) and the one it moves on to.
    int32_t newestBuybackPlace() const;
    int32_t olderBuybackPlace() const;
    // The state after the Actor's own in its record: stock level, the inventory, market money.
    void writeActorState(BitStream& stream) const override;
    void readActorState(BitStream& stream, int32_t version) override;

    // ---- Trade (VendorTrade.cpp). The customer is the player whose NPC partner the vendor is;
    // places lie within the stock, groups within the inventory's; anything else does nothing.
    void buy(Sentient* buyer, int32_t place, int32_t group, int32_t targetPlace);
    void sell(Sentient* seller, int32_t group, int32_t place, int32_t targetPlace);
    void gamble(Sentient* buyer, int32_t place, Item* item, int32_t group, int32_t targetPlace);
    void gambleAt(int32_t place, Sentient* buyer, int32_t group, int32_t targetPlace);
    bool customOrder(const ItemBase* item, Sentient* customer);
    void applyTradeReputation(Sentient* customer);
    void liquidatePlace(int32_t place);
    void payOutMarketMoney();
    int32_t sellOffRandomStock(int32_t count, int32_t& total);
    bool canMoveStockItem(int32_t group, int32_t from, int32_t to) const;

    // ---- Settings of its entry, in their order.
    int32_t stockLevel = -1;
    bool isGuardVendor = false;
    bool isGambler = false;
    std::vector<int32_t> placeKinds;
    RandomTimer restockTimer;
    std::array<int32_t, 4> buybackPlaces{};
    int32_t stockSize = StockPlaces;
    int32_t magicChance = 0;
    int32_t minSpread = 0;
    int32_t maxSpread = 0;
    float aboveLevelChance = 0.0f;
    int32_t aboveLevelSpread = 0;
    float classSkewChance = 0.0f;
    float vendorRaceSkewChance = 0.0f;
    float vendorRaceTechSkewChance = 0.0f;
    bool useVendorLevel = false;
    int32_t maxItemGenerationTries = 0;
    bool allowWeapons = false;
    bool allowArmor = false;
    bool allowMisc = false;
    bool allowPets = false;
    bool allowCrew = false;
    std::vector<int32_t> allowedItemTypes;
    std::vector<int32_t> allowedItemRequirements;
    float minGambleSuccessChance = 0.0f;
    float maxGambleSuccessChance = 0.0f;
    int32_t randomItemsToGenerate = 0;
    int32_t randomItemsGenerated = 0;
    int32_t reputationChange = 0;
    std::vector<std::string> potentialItems;
    int32_t marketMoney = 0;
    bool canRestock = false;
    float skipEmptySlotChance = 0.0f;

private:
    void layOutPlaces();
    // A random stock place's item, or null when every attempt failed.
    Item* generateRandomStock(bool restock, bool covenantGoods, bool& stop);
    bool acceptsStockItem(const Item& item, const Sentient* customer, bool& wantsCrew) const;
    bool isConsumablePlace(int32_t place) const;
    bool isBuybackPlace(int32_t place) const;
    // The player of this command is this vendor's partner and the place is a stock place.
    bool isCustomer(const Sentient* customer) const;
    bool isStockPlace(int32_t place) const { return place >= 0 && place < stockSize; }
    // Money the vendor keeps: its covenant's Money stat, else its own; add and read.
    int32_t moneyTarget() const;
    void changeMoneyTarget(int32_t amount);
    // The dead vendor tells the customer so; true when dead.
    bool refusesAsDead(Sentient* customer) const;
    void tellCustomer(const Sentient* customer, const char* key) const;
};
