// Quests that block travel: an open quest whose definition has BlocksGate keeps every gate shut
// whose way passes its first target level, and says why.
#include "server/quests/Quest.h"

#include "core/LocalizationText.h"
#include "definitions/QuestDefinition.h"

bool Quest::allowsPassage(const WorldPosition& from, const WorldPosition& to, std::string& reason) const
{
    if (failed || completed || !definition || !definition->blocksGate)
        return true;
    std::string monster;
    switch (questType)
    {
    case QuestType::UniqueMonsterSpotted:
        formatMonsterName(1, false, monster, true, true, 0);
        reason = makeLocKey("GateIsBlockedUnique", "%s", monster.c_str());
        break;
    case QuestType::Uprising:
        formatMonsterName(1, false, monster, true, false, 0);
        reason = makeLocKey("GateIsBlockedUprising", "%s", monster.c_str());
        break;
    default:
        reason = makeLocKey("GateIsBlocked");
        break;
    }
    const int32_t level = getFirstTargetLevel();
    const int32_t a = from.zone;
    const int32_t b = to.zone;
    if (level == a || level == b || (a > level && level > b) || (a < level && level < b))
        return false;
    reason.clear();
    return true;
}
