// The client's mirror of the local player as the application spine sees it. Owned by the client
// system while a game runs; main thread only. It is an entity of its own, not the entity-table
// entry of the player's number, and effects (the weather's) are started on it.
#pragma once

#include "client/objects/RenderedEntity.h"
#include "core/WorldPosition.h"

#include <cstdint>
#include <string>
#include <vector>

class EntityBase;
class Hull;
class ItemBase;
class SkillBase;
class SkillListBase;

class PlayerClient : public RenderedEntity
{
public:
    PlayerClient() = default;
    ~PlayerClient() override = default;

    // The character was loaded from a file rather than made in the front end.
    virtual bool isLoadedCharacter() const { return loadedCharacter; }
    // The character's name: the chars/ files of its game are named after it.
    virtual const std::string& getName() const { return name; }

    // What the UI reads of the player until the mirror holds a character: a stat by
    // CharacterStat id (86 Level), the position, and whether a raid on or by it is running.
    virtual int32_t getStat(int32_t /*stat*/) const { return 0; }
    virtual WorldPosition getPosition() const { return {}; }
    virtual bool isInRaid() const { return false; }

    // What the item and skill slots ask of the player, neutral until the mirror holds a
    // character: the entity it interacts with (a vendor, a stash ...; the hovered one with the
    // flag), the seconds left of an item timer, whether the bag window of a container place is
    // shown, whether an item beats what it wears (by price when asked), the ready hints of slot
    // widgets (kept only while ui_showUseHints is on), its hull and its skills.
    virtual EntityBase* getInteractionEntity(bool /*withHovered*/) const { return nullptr; }
    virtual float getItemTimerLeft(int32_t /*timer*/) const { return 0.0f; }
    virtual bool isBagMenuOpen(int32_t /*group*/, int32_t /*place*/) const { return false; }
    virtual bool isBetterThanEquipped(const ItemBase* /*item*/, bool /*byPrice*/) const { return false; }
    virtual void addUseHint(SafeClass* /*widget*/) {}
    virtual void removeUseHint(SafeClass* /*widget*/) {}
    virtual const Hull* getHull() const { return nullptr; }
    virtual SkillListBase* getSkillList() const { return nullptr; }
    // Skill use: whether it has the power for the skill's level (and tells the player
    // "NotEnoughPower" when not), the use check's SkillUseResult (0 usable), the use on an entity or
    // at the pointer (the "useSkill" command), and the tree and place of its basic attack.
    virtual bool canUseSkill(const SkillBase* /*skill*/) const { return false; }
    virtual void reportNotEnoughPower() {}
    virtual int32_t getSkillUseResult(const SkillBase* /*skill*/) const { return 0; }
    virtual void useSkillOn(int32_t /*tree*/, int32_t /*place*/, EntityBase* /*target*/) {}
    virtual void useSkillAtCursor(int32_t /*tree*/, int32_t /*place*/) {}
    virtual void getBasicAttackSkill(int32_t& tree, int32_t& place) const
    {
        tree = -1;
        place = -1;
    }
    // The player's state flags (the bits skills require of their user).
    virtual uint32_t getStateFlags() const { return 0; }
    // What the world map asks, neutral until the mirror holds a character: the action the player
    // performs (14 while it chooses a teleport destination) and a bit of its PlayerFlags.
    virtual int32_t getActionCode() const { return 0; }
    virtual bool hasPlayerFlag(int32_t /*bit*/) const { return false; }
    // Sets the player's target (none for null), cancelling the action under way when asked.
    virtual void setTarget(EntityBase* /*target*/, bool /*cancelAction*/) {}

    // The position of the gate the player is bound to (zone -1 when none).
    virtual WorldPosition getBoundGatePosition() const { return {}; }

    // The player's way points; a record of zone -1 is free. A level holds at most limit of them
    // (the interface's way-point colours): findWayPointSlot gives the record a new one of the
    // level takes (the first free one, else a new one at the end), -1 at the limit.
    struct WayPoint
    {
        WorldPosition position{-1, 0.0f, 0.0f, true};
        std::string name;      // empty when placed from the map
        int32_t colorSlot = 0; // the level's way points before it when placed
        int32_t extra = -1;    // -1 from the map
    };
    int32_t findWayPointSlot(int32_t level, int32_t limit)
    {
        int32_t inLevel = 0;
        int32_t free = -1;
        for (size_t i = 0; i < wayPoints.size(); ++i)
        {
            if (wayPoints[i].position.zone == level)
                ++inLevel;
            else if (wayPoints[i].position.zone == -1 && free == -1)
                free = static_cast<int32_t>(i);
        }
        if (inLevel >= limit)
            return -1;
        if (free != -1)
            return free;
        wayPoints.emplace_back();
        return static_cast<int32_t>(wayPoints.size()) - 1;
    }
    void addWayPoint(int32_t slot, const WorldPosition& position, const std::string& wayPointName, int32_t extra)
    {
        if (slot < 0 || static_cast<size_t>(slot) >= wayPoints.size())
            return;
        int32_t inLevel = 0;
        for (const WayPoint& other : wayPoints)
            inLevel += other.position.zone == position.zone && position.zone != -1 ? 1 : 0;
        wayPoints[static_cast<size_t>(slot)] = {position, wayPointName, inLevel, extra};
    }
    void removeWayPointAt(const WorldPosition& position)
    {
        for (WayPoint& wayPoint : wayPoints)
            if (WorldPosition::equals(wayPoint.position, position))
                wayPoint = WayPoint();
    }
    std::vector<WayPoint> wayPoints;

    // Set for the character shown before a game starts: its skill points are spent locally.
    bool preview = false;

protected:
    bool loadedCharacter = false; // came from a character file
    std::string name;             // the character's name, "" until it has one
};
