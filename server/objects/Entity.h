// Entity is the server's placeable object: everything that stands in a level and that clients see
// (objects, chests, doors, gates, projectiles, items on the ground and, through Sentient, every
// creature and player). It adds to the shared EntityBase what only the authoritative side has;
// so far the questions the Game's table and queries ask (allies, enemies, attack, targeting,
// purging, triggers, line of sight), its collision mask and its place in the Game's level
// quadtrees. The Game's entity table owns every entity in the world; main thread only.
#pragma once

#include "model/EntityBase.h"
#include "model/NetObjectKind.h"

#include <cstdint>
#include <string>

class Covenant;
class Event;

// Bits of EntityBase::flags that only the server sets.
namespace EntityFlags
{
enum ServerValue : uint32_t
{
    CannotDie = 0x20,        // damage that would kill restores full health instead
    IgnoresCollision = 0x80, // every spot counts as free for it
    QuestFlag = 0x100,       // set and read by quests
    QuestFlag2 = 0x200,      // a second quest flag
    GalaxyObject = 0x800,    // placed by world creation among the galaxy's objects
};
}

// Collision masks: bit n set means the entity is stopped by solid entities of SolidType n; bit 0
// also stops it at the level's solid cells.
namespace CollisionMask
{
enum Value : int32_t
{
    Ghost = 0,
    Sight = 1,
    Player = 21,
    Teleport = 23,
    Spider = 37,
    Normal = 53,
    Liquid = 57,
};
}

class Entity : public EntityBase
{
public:
    Entity() = default;
    ~Entity() override = default;

    // The listener type "Entity" (registered by the Game's set-up) and its start-up callbacks:
    // the event types of entities and the handlers bound to them.
    static void defineEvents();
    static void registerHandlers();
    // The "delete" event type: removes and deletes the entity it reaches. Null before defined.
    static const Event* deleteEvent();
    ListenerType* getListenerType() const override;

    // Moves the entity between the Game's level quadtrees, then takes the position.
    void setPosition(const WorldPosition& newPosition) override;

    // What the table and the queries ask. A plain object is nobody's ally, everybody's enemy,
    // neither targetable nor explicitly untargetable, and may be purged unless always sent.
    virtual void onAddedToGame(int32_t /*argument*/) {}
    virtual bool isAlly(const Entity* /*other*/) const { return false; }
    virtual bool isEnemy(const Entity* /*other*/) const { return true; }
    virtual bool isUntargetable() const { return false; }
    virtual bool canBePurged() const { return !alwaysRelevant; }
    // A trigger fired by `triggerer` (none for a trigger without one) announced its name.
    virtual void onTrigger(Entity* /*triggerer*/, const std::string& /*name*/) {}
    virtual bool isTargetable() const { return false; }
    // The NetObjectKind of the entity's network record.
    virtual int32_t getKind() const { return NetObjectKind::Entity; }
    // The Game's covenant of the covenant index; none for a negative or unknown index.
    virtual Covenant* getCovenant() const;

    // Whether a sees b: the same entity, touching (closer than two grid cells, both radii
    // subtracted), anywhere on the same level when the settings allow it, or with no wall or
    // sight-blocking entity on the line between their destinations. False without a.
    static bool hasLineOfSight(const Entity* a, const Entity* b);

    // Handler of "delete": the Game removes the entity, then it is deleted.
    void onDeleteEvent(Event& event);

    int32_t level = 0;                             // the object's level number (loot, damage)
    int32_t collisionMask = CollisionMask::Normal; // what stops it
    int32_t savedId = -1;                          // its entity number when the world was saved
};
