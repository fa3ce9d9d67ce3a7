// The client's mirror of a computer-controlled covenant: the state every covenant shares, what the
// covenant screens show of it (planets and other holdings, the ten items it offers, the treaties
// between others it knows of) and the quests it offers, with the tests the interface runs over
// them. The world block of every ServerData carries one record per covenant, which read takes
// entry for entry as the server's covenant writes it. Owned by the client game's covenant table;
// main thread only.
#pragma once

#include "client/objects/InventoryClient.h"
#include "core/ResourceHandle.h"
#include "core/TimeSpan.h"
#include "model/CovenantBase.h"

#include <cstdint>
#include <string>
#include <vector>

class BitStream;
class CovenantTrait;
class DatabaseEntry;
class ItemBase;

// A treaty between two other covenants that a covenant knows of.
struct ThirdPartyTreaty
{
    int32_t first = -1;
    int32_t second = -1;
    int32_t kind = 0; // CovenantTreaty
    TimeSpan end;
    bool active = false;
    bool flag = false;
};

class CovenantClient : public CovenantBase
{
public:
    // Places of the offered items' row (the Loot group of its own inventory).
    static constexpr int32_t OfferedItemPlaces = 10;
    // The sound of a covenant's destruction.
    static constexpr const char* DestroyedSound = "Sounds/raceDestroyed.ogg";

    CovenantClient();
    ~CovenantClient() override;

    // AbsoluteInfluence.
    int32_t getInfluence() const override { return stats.get(CovenantStat::AbsoluteInfluence); }
    // What the route with that covenant earns on the client's clock, by the server's rule: the
    // lower of the two covenants' taxes, grown by the route's age and size.
    int32_t getTradeRouteIncome(int32_t taxes, int32_t covenantIndex, int32_t route,
                                const TimeSpan* start) const override;
    virtual void update() {}

    // The covenant's record of the world block; false, the stream failed, for a damaged one (a
    // list longer than the covenant table or than the stream could hold). A covenant whose
    // destroyed flag turns on after its first record plays the destruction sound once.
    bool read(BitStream& stream);
    // The most treaties between others a record may list (each pair once per kind).
    static constexpr int32_t MaxKnownTreaties = MaxCovenants * MaxCovenants * 13;

    // One of the offered quests names a game quest that is neither failed nor completed, whose
    // definition lacks StayHidden and that the local player does not hold (false without one);
    // ... that also involves a level.
    bool hasNewQuest() const;
    bool hasNewQuestInLevel(int32_t levelIndex) const;
    // One of the offered quests is valid and completed without failing.
    bool hasQuestToTurnIn() const;
    bool offersQuest(int32_t questIndex) const;

    // The n-th of its traits that have an icon (from 0); null past their end.
    const CovenantTrait* getTraitWithIcon(int32_t n) const;
    // The offered item of the definition at a place (0..9): a place already holding an item of
    // that definition keeps it; no entry leaves the place as it is.
    void setLootItem(int32_t place, DatabaseEntry* entry);
    // Null outside the row or for an empty place.
    ItemBase* getLootItem(int32_t place) const;

    std::vector<int32_t> offeredQuests; // quest indices of the game's quest table
    std::vector<const CovenantTrait*> traits; // the settings' traits it carries; null where unknown
    int32_t planetCount = 0;
    int32_t shipCount = 0;     // its holdings that are not planets
    int32_t questProgress = 0; // the count of its own current quest
    int32_t money = 0;
    bool beingRaided = false;
    std::vector<ThirdPartyTreaty> knownTreaties;
    // Its first record was read: a covenant destroyed before the client joined stays silent.
    bool initialized = false;

    // The handle of its definition's "SmallCrestName" (a shader or texture), pointed at the name
    // on every call so that a changed definition shows; released when the name is empty.
    const ResourceHandle& getSmallCrest();
    ResourceHandle smallCrest;
    std::string smallCrestName; // what smallCrest was pointed at

private:
    // Offers the help topic about falling relations when the relation toward the game's last
    // covenant falls from above 45 to 45 or below.
    void noticeRelationFall(int32_t other, int32_t covenantCount, float relation);
    bool isAvailable(int32_t questIndex, int32_t levelIndex) const;

    InventoryClient offeredItems; // the Loot group holds the row of offered items
};
