// The client's mirror of a computer-controlled covenant: the state every covenant shares, what the
// covenant screens show of it (planets and ships), and the quests it offers, with the tests the
// interface runs over them. Owned by the client game's covenant table; main thread only.
//
// Covenant messages do not fill the mirror yet: until they do it offers no quests.
#pragma once

#include "model/CovenantBase.h"

#include <cstdint>
#include <vector>

class CovenantTrait;

class CovenantClient : public CovenantBase
{
public:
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
    int32_t shipCount = 0;

private:
    bool isAvailable(int32_t questIndex, int32_t levelIndex) const;
};
