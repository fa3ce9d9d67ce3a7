// One achievement or reward earned by play: a database entry of type Unlock with its conditions
// on the user's won adventures, trophies, statistics, other unlocks and stored characters. The
// GameClient owns one per entry, in database order, and evaluates a few each frame (all of them
// when a game is won); an unlock whose conditions hold is kept in the current user profile (UseUser)
// or in the global statistics store, and the global ones are announced. Main thread only.
#pragma once

#include "core/SimpleData.h"

#include <cstdint>
#include <string>
#include <vector>

class UnlockClient : public SimpleData
{
public:
    // The conditions in the order they are tested; isEarned fails at the first that fails.
    enum Condition : int32_t
    {
        Earned = 0,
        NeedsProfile,
        PlayerUnlock,
        TotalScore,
        AdventuresWon,
        WonAllAdventures,
        AtLeastSilverTrophies,
        AllGoldTrophies,
        WonAdventureWithAllChars,
        WonWithAllChars,
        Stat,
        RequiresUnlock,
        AtLeastOneUnlock,
        CheckFlags,
    };

    void initFromDatabase(DatabaseEntry* entry) override;

    // The first condition that fails, Earned when all hold.
    Condition firstFailedCondition() const;
    bool isEarned() const { return firstFailedCondition() == Earned; }
    // Records the unlock (profile or global store) and announces a global one the first time.
    void grant() const;
    // The unlock name counts as earned in this unlock's keeping (profile or global store).
    bool isNameEarned(const std::string& name) const;
    // The menus' text: the name line (not in the short form), the description filled with the
    // target, current and best-record texts, then whether it is unlocked.
    std::string getAchievementText(bool shortForm) const;
    // The current value of the stat condition (0 without one); bestText receives the best
    // record's holder when the value came from one.
    int32_t currentStatValue(std::string* bestText) const;

    std::string unlockName;
    std::string descriptionKey;
    bool usesUser = false;
    int32_t totalScore = 0;
    int32_t adventuresWon = 0;
    bool wonAllAdventures = false;
    bool atLeastSilverTrophies = false;
    bool allGoldTrophies = false;
    bool wonAdventureWithAllChars = false;
    bool wonWithAllChars = false;
    std::vector<std::string> requiredUnlocks;
    std::vector<std::string> anyOfUnlocks;
    int32_t statIndex = -1; // -1: no stat condition
    int32_t statValue = 0;
    int32_t statCompare = 0; // a CompareFunction
    bool statNormal = false;
    bool statOther = false;
    bool statUseMax = false;
    bool statTotal = false;
    std::vector<int32_t> checkFlags;
    const DatabaseEntry* checkClass = nullptr;
    std::string playerUnlockName;
};

// The official adventures and official player classes the unlock conditions count.
std::vector<std::string> officialAdventureNames();
std::vector<std::string> officialClassNames();
