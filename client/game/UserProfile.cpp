#include "client/game/UserProfile.h"

#include "core/StringUtil.h"

#include <algorithm>

namespace
{
bool holds(const std::vector<std::string>& list, const std::string& name)
{
    return std::any_of(list.begin(), list.end(), [&](const std::string& entry) { return equalsNoCase(entry, name); });
}
}

int32_t UserProfile::findWorldRecord(const std::string& worldName) const
{
    for (size_t i = 0; i < worldRecords.size(); ++i)
        if (equalsNoCase(worldRecords[i].worldName, worldName))
            return static_cast<int32_t>(i);
    return -1;
}

std::string UserProfile::getNewUnlocksText() const
{
    if (newUnlocks.empty())
        return "$$NoNewUnlocks$$\n";
    std::string text;
    for (const std::string& unlock : newUnlocks)
        text += unlock + "\n";
    return text;
}

int32_t UserProfile::getValue(int32_t index) const
{
    return index >= 0 && index < static_cast<int32_t>(values.size()) ? values[static_cast<size_t>(index)] : 0;
}

bool UserProfile::hasUnlock(const std::string& unlock) const
{
    return holds(unlocks, unlock);
}

bool UserProfile::hasNewUnlock(const std::string& unlock) const
{
    return holds(newUnlocks, unlock);
}

bool UserProfile::hasNewUnlockContaining(const std::string& part) const
{
    return std::any_of(newUnlocks.begin(), newUnlocks.end(),
                       [&](const std::string& entry) { return entry.find(part) != std::string::npos; });
}
