// The user's profile: the name the user plays under, the chosen difficulty, the record of each
// world played (best score, classes that won it), the unlocks with those not yet shown, and the
// profile's integer values. GameClient holds the current one; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class UserProfile
{
public:
    // What the profile keeps of one world: its database entry's name, the best score reached and
    // the classes that won it.
    struct WorldRecord
    {
        std::string worldName;
        int32_t bestScore = 0;
        std::vector<std::string> classesWon;
    };

    // The index of the record of the world whose database entry has that name; -1 when none.
    int32_t findWorldRecord(const std::string& worldName) const;
    // "$$NoNewUnlocks$$\n" when there are none, else one line per new unlock.
    std::string getNewUnlocksText() const;
    // The integer value at an index; 0 outside the values.
    int32_t getValue(int32_t index) const;
    // The unlock list (or the new-unlock list) holds the name, case ignored.
    bool hasUnlock(const std::string& unlock) const;
    bool hasNewUnlock(const std::string& unlock) const;
    // A new unlock's name contains the text.
    bool hasNewUnlockContaining(const std::string& part) const;

    std::string userName;
    int32_t difficulty = 0;
    std::vector<WorldRecord> worldRecords;
    std::vector<std::string> unlocks;
    std::vector<std::string> newUnlocks;
    std::vector<int32_t> values;
};
