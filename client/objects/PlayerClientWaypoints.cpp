// The local player's way points on the maps, the map text of a level, and two questions of the
// item slots: whether an item beats what the player has in its place, and whether a bag's window
// is open. A level holds at most as many way points as the interface has icon colours; an icon
// index from the character file or the interface outside that list draws the first colour.
// Main thread only.
#include "client/objects/PlayerClient.h"

#include "client/game/GameClient.h"
#include "core/Database.h"
#include "core/StringUtil.h"
#include "model/ItemBase.h"
#include "model/QuestBase.h"
#include "ui/framework/UIServices.h"

namespace
{
// This bounds both the scan of carried bags in isBetterThanEquipped and the places isBagMenuOpen
// accepts for the Main group.
constexpr int32_t BagPlaces = 4;
constexpr int32_t WaypointsEquipmentPlaceCount = 35;
}

// Without interface services the count is 0, so pickWaypointIcon finds no icon and answers -1.
int32_t PlayerClient::waypointIconCount()
{
    return g_uiServices ? g_uiServices->getWayPointColorCount() : 0;
}

// Answers the lowest icon that no way point of this level uses; way points of other levels do not
// count. With three icons, and 0 and 2 taken in the level, the answer is 1; with all three taken
// it is -1.
int32_t PlayerClient::pickWaypointIcon(int32_t level) const
{
    const int32_t icons = waypointIconCount();
    for (int32_t icon = 0; icon < icons; ++icon)
    {
        bool used = false;
        for (const WayPoint& wayPoint : wayPoints)
            used = used || (wayPoint.position.zone == level && wayPoint.colorSlot == icon);
        if (!used)
            return icon;
    }
    return -1;
}

int32_t PlayerClient::findWaypointSlot(int32_t level)
{
    return findWayPointSlot(level, waypointIconCount());
}

// A level without a free slot drops the new way point silently, so a caller that needs to know has
// to ask findWaypointSlot first.
void PlayerClient::addWaypoint(const WorldPosition& where, const std::string& waypointName, int32_t questKey)
{
    const int32_t slot = findWaypointSlot(where.zone);
    if (slot == -1)
        return;
    addWayPoint(slot, where, waypointName, questKey);
}

// The entry stays in the list and only its zone becomes -1, which marks it as free. Indexes held
// elsewhere therefore keep their meaning, and removeFinishedQuestWaypoints can call this while it
// walks the list.
void PlayerClient::removeWaypoint(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= wayPoints.size())
        return;
    WayPoint& wayPoint = wayPoints[static_cast<size_t>(index)];
    wayPoint.position = WorldPosition{-1, 0.0f, 0.0f, true};
}

void PlayerClient::removeFinishedQuestWaypoints()
{
    for (size_t i = 0; i < wayPoints.size(); ++i)
    {
        const WayPoint& wayPoint = wayPoints[i];
        // Free entries and way points tied to no quest (extra is -1) are left alone.
        if (wayPoint.position.zone == -1 || wayPoint.extra == -1)
            continue;
        const QuestBase* quest = findQuest(wayPoint.extra);
        // A quest the player no longer has counts as finished too, so its way point goes as well.
        if (!quest || quest->failed || quest->completed)
            removeWaypoint(static_cast<int32_t>(i));
    }
}

// An index outside the list gives the same zone -1 position as a removed way point, so one test on
// the zone covers both cases.
WorldPosition PlayerClient::getWaypointPosition(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= wayPoints.size())
        return WorldPosition{-1, 0.0f, 0.0f, true};
    return wayPoints[static_cast<size_t>(index)].position;
}

// A removed way point still answers its old name, because removal changes only the position; check
// the zone before showing it.
std::string PlayerClient::getWaypointName(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= wayPoints.size())
        return std::string();
    return wayPoints[static_cast<size_t>(index)].name;
}

// The stored icon is returned unchecked and may lie outside the interface's colours;
// getLevelInfoText does its own range check before using one.
int32_t PlayerClient::getWaypointIcon(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= wayPoints.size())
        return -1;
    return wayPoints[static_cast<size_t>(index)].colorSlot;
}

std::string PlayerClient::getLevelInfoText(int32_t level) const
{
    std::string text;
    // The test against -1 keeps an unbound player from matching a level of -1.
    if (boundLevel != -1 && level == boundLevel)
        text += "$$BoundToJumpGateInLevel$$";
    if (hasQuestInLevel(level, false))
        text += "$$QuestTitlePlayerInQuestLevel$$";
    else if (g_gameClient && g_gameClient->hasQuestInLevel(level))
        text += "$$QuestTitlePlayerInQuestLevelDontHave$$";
    for (const WayPoint& wayPoint : wayPoints)
        if (wayPoint.position.zone != -1 && wayPoint.position.zone == level)
        {
            const int32_t icon = wayPoint.colorSlot;
            const int32_t colour =
                g_uiServices && icon >= 0 && icon < waypointIconCount() ? g_uiServices->getWayPointColor(icon) : 0;
            // The colour is padded to three digits: 7 gives "^c007$$WayPointInLevel$$^c145". The
            // loop then stops, so several way points in one level add a single line in the colour
            // of the first.
            text += formatString("%c%c%03d", '^', 'c', colour) + "$$WayPointInLevel$$^c145";
            break;
        }
    return text;
}

// Bags and worn items treat an empty place differently: a free bag place makes any bag better,
// while an empty equipment place is skipped, so an item with nothing comparable worn answers
// false.
bool PlayerClient::isBetterThanEquipped(const ItemBase* item, bool byPrice) const
{
    if (!item || !inventory)
        return false;
    if (item->itemType == ItemType::Bag)
    {
        for (int32_t place = 0; place < BagPlaces; ++place)
        {
            const ItemBase* bag = inventory->getItem(InventoryGroupIndex::Main, place);
            if (!bag)
                return true;
            // Only bags of the same family compare, and the size must be strictly larger: 12 beats
            // 8, but 8 does not beat 8.
            if (g_database && g_database->sameSubDatabaseFamily(bag->getEntry(), item->getEntry()) &&
                bag->size < item->size)
                return true;
        }
        return false;
    }
    for (int32_t place = 0; place < WaypointsEquipmentPlaceCount; ++place)
    {
        const ItemBase* worn = inventory->getItem(InventoryGroupIndex::Equipment, place);
        if (!worn)
            continue;
        // Two items compare when they share a compareBase that is not null, or when both their
        // family and their tightGroupIndex agree. Beating one such worn item is enough, even if
        // another is better.
        const bool comparable = (item->compareBase && item->compareBase == worn->compareBase) ||
                                (g_database && g_database->sameSubDatabaseFamily(worn->getEntry(), item->getEntry()) &&
                                 worn->tightGroupIndex == item->tightGroupIndex);
        if (comparable && item->isBetterThan(worn, byPrice))
            return true;
    }
    return false;
}

// Builds the window's name from group and place, then asks the interface whether it is shown.
// Place 2 of Main asks for "bag2"; place 7 of Stash asks for "stashBag7", and place 8 is refused.
bool PlayerClient::isBagMenuOpen(int32_t group, int32_t place) const
{
    if (place < 0)
        return false;
    int32_t firstBag = -1;
    const char* pattern = "stashBag%d";
    int32_t places = 8;
    switch (group)
    {
    case InventoryGroupIndex::Main:
        firstBag = InventoryGroupIndex::Bag1;
        pattern = "bag%d";
        places = BagPlaces;
        break;
    case InventoryGroupIndex::Stash: firstBag = InventoryGroupIndex::StashBag1; break;
    case InventoryGroupIndex::Loot: firstBag = InventoryGroupIndex::LootBag1; break;
    case 28: firstBag = 29; break;
    default: return false;
    }
    // The second test keeps the bag's own group index below the group count.
    if (place >= places || firstBag + place >= InventoryGroupIndex::Count)
        return false;
    return g_uiServices && g_uiServices->isMenuShown(formatString(pattern, place));
}
