// The client's mirror of a computer-controlled covenant: the state every covenant shares, what the
// covenant screens show of it (planets and ships), and the quests it offers, with the tests the
// interface runs over them. The world block of every ServerData carries one record per covenant,
// which read takes entry for entry as the server's covenant writes it. Owned by the client game's
// covenant table; main thread only.
#pragma once

#include "core/TimeSpan.h"
#include "model/CovenantBase.h"

#include <array>
#include <cstdint>
#include <vector>

class BitStream;
class CovenantTrait;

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
    // The covenant's record of the world block; false, the stream failed, for a damaged one (a
    // list longer than the covenant table or than the stream could hold).
    bool read(BitStream& stream);
    // The most treaties between others a record may list (each pair once per kind).
    static constexpr int32_t MaxKnownTreaties = MaxCovenants * MaxCovenants * 13;

    // One of the offered quests names a game quest that is neither failed nor completed, whose
    // definition lacks StayHidden and that the local player does not hold (false without one);
    // ... that also involves a level.
    bool hasAvailableQuest() const;
    bool hasAvailableQuestInLevel(int32_t levelIndex) const;
    // One of the offered quests is valid and completed without failing.
    bool hasSolvedQuest() const;
    bool hasQuest(int32_t questIndex) const;

    // The slot-th of its traits that have a picture (from 0); null past their end.
    const CovenantTrait* getTexturedTrait(int32_t slot) const;

    std::vector<int32_t> offeredQuests; // quest indices of the game's quest table
    std::vector<const CovenantTrait*> traits; // the settings' traits it carries
    int32_t planetCount = 0;
    int32_t shipCount = 0;     // its holdings that are not planets
    int32_t questProgress = 0; // the count of its own current quest
    int32_t money = 0;
    bool beingRaided = false;
    std::array<int32_t, 10> researchIds{}; // item definition ids, -1 for an empty place
    std::vector<ThirdPartyTreaty> knownTreaties;

private:
    bool isAvailable(int32_t questIndex, int32_t levelIndex) const;
};
