// A Door blocks a passage until it is opened. It may be one or two tiles wide (a hidden second
// half stands beside the first and forwards what it is asked to it), locked by a key, stuck,
// secret or an illusion (opening it is a discovery told to the Game), attackable and breakable,
// the entrance of a special room, and it may carry a Trap. Opening and closing follow a four-state
// machine (toggle) paced by the door's animations: each change waits for its one-shot animation
// to end before the next state's looping animation starts.
//
// Owned by the Game's entity table; a door owns its trap and decoy. Main thread only.
#pragma once

#include "core/SafePointer.h"
#include "server/objects/Entity.h"

#include <memory>
#include <string>

class Trap;

// The states of a door. A door is solid in every state but open.
namespace DoorState
{
enum Value : int32_t
{
    Closed = 0,
    Open = 1,
    Opening = 2,
    Closing = 3,
    Count
};
}

class Door : public Entity
{
public:
    // The animations of the state machine and their priorities.
    static constexpr int32_t ChangePriority = 5; // "opening", "closing", "breaking"
    // How far around a secret door its neighbours open with it, in tiles.
    static constexpr float NeighbourTiles = 1.5f;
    // The arming time of a trap when the door has no opening animation to take it from.
    static constexpr float DefaultTrapTime = 0.5f;

    Door();
    // Deletes the trap and the decoy.
    ~Door() override;

    // Binds the second half to the first.
    static void link(Door* first, Door* second);
    // The door of a special room: a door without a key gets "KeyBasic".
    static void setSpecialRoom(Door* door, DatabaseEntry* definition);
    // The state machine's entry: opens a closed door (with discoveries, neighbours and the trap)
    // and closes an open one whose doorway is free; asNeighbour keeps a discovery silent.
    void toggle(Entity* user, bool asNeighbour);
    // The other half of a double door; none for a single door or once the other has gone.
    Door* getOtherHalf() const { return otherHalf.getAs<Door>(); }
    Trap* getTrap() const { return trap.get(); }
    Trap* getDecoyTrap() const { return decoyTrap.get(); }
    // The level number of the door's level; 1 outside the world's levels.
    int32_t levelNumber() const;

    // ---- Entity slots.
    void loadFromEntry(DatabaseEntry* definition) override;
    // The looping animation of the state, and the state it leads to once it can start.
    void update(float seconds) override;
    // Skill1 answers the level number (the trap's level and difficulty).
    int32_t getStat(int32_t stat) const override;
    bool isLockable() const override { return true; }
    // The second half, traps, health, key and sticking.
    void initForLevel(int32_t levelIndex) override;
    // Locked, its lock-pick chance, then what the viewer perceives of its trap.
    void writeKindState(BitStream& stream, const Entity* receiver) const override;
    // The first half copies its health to the second.
    void applyDamage(int32_t amount, Entity* source, bool overTime, bool reactive, bool critical, bool crushing,
                     bool stunning, bool deepWound, bool damageItems, bool bypassShields) override;
    // Noise, and breaking when either half is dead.
    void onAttackedBy(Entity* attacker) override;
    // The key, the sticking, then the state machine.
    void activate(Entity* user) override;
    void pickLock(Entity* picker) override;
    bool canBeTriggered() const override { return primaryHalf; }
    void setTriggerName(const std::string& name) override { requiresKey = name; }
    // A trigger of the key's name opens or closes the door whatever its lock and sticking.
    void onTrigger(Entity* source, const std::string& name) override;
    bool isSaved() const override;
    // State, key, sticking and special room.
    void writeSave(BitStream& stream) const override;
    void readSave(int32_t version, BitStream& stream) override;
    int32_t getKind() const override { return NetObjectKind::Door; }
    float getHitDurabilityMult() const override { return hitDurabilityMult; }
    bool canBeAttacked() const override { return canAttack; }

    // ---- Definition values ("Door" entry keys).
    bool doubleWide = false;
    float trapChance = 0.0f;
    std::string requiresKey;
    bool secret = false;
    bool illusion = false;
    bool canAttack = false;      // only ever set by loading
    float fadeTime = 0.0f;
    int32_t minLevelHealth = 0;  // "MinHealth": health per level number, at least
    int32_t maxLevelHealth = 0;  // "MaxHealth": at most
    float damageNoiseRange = 0.0f;
    float basicKeyChance = 0.0f;
    float stuckChance = 0.0f;
    float hitDurabilityMult = 0.0f;

    // ---- State.
    int32_t state = DoorState::Closed;
    bool primaryHalf = true;
    bool stuck = false;
    bool broken = false;
    DatabaseEntry* specialRoom = nullptr; // a "SpecialRoom" entry

private:
    // Both halves solid or not.
    void setSolid(bool on);
    // The first half of the door, for a second half that forwards.
    Door* firstHalf();
    void createTrap(int32_t levelIndex);
    void createDecoyTrap();
    void addBasicKey();
    // The closed doors of the same kind around this one open with it, silently.
    void openNeighbours(Entity* user);
    // A lock that is picked, refused or opened with a key; false when the user may not pass.
    bool passLock(Entity* user);
    // A message to the user's client.
    void tell(Entity* user, const std::string& text, int32_t messageType);

    SafePointer otherHalf;
    std::unique_ptr<Trap> trap;
    std::unique_ptr<Trap> decoyTrap;
};
