// Trigger is a switch placed in a level: a pressure plate, lever, shrine or beacon. When a player
// comes near it or a creature uses it, it fires once: every entity of the Game hears its trigger
// name (doors, chests and ground traps of that name react), the running Trigger quests get it,
// and as its definition asks it announces a super secret, records an unlock, opens the gate of a
// level further on, removes a covenant's beacon and fades away. A trigger without a name links
// itself at run time to an object it spawns or to a random triggerable object near it, under the
// name "random" and its entity number. Owned by the Game's entity table; main thread only.
#pragma once

#include "server/objects/Entity.h"

#include <cstdint>
#include <string>

class Trigger : public Entity
{
public:
    // The animations it plays and their priorities.
    static constexpr const char* FiredAnimation = "triggered";
    static constexpr const char* IdleOnAnimation = "idleOn";
    static constexpr const char* IdleOffAnimation = "idleOff";
    static constexpr int32_t IdlePriority = 2;
    static constexpr int32_t FiredPriority = 5;

    Trigger() = default;
    ~Trigger() override = default;

    // ---- Entity slots.
    // The Entity's keys, then the trigger's own.
    void loadFromEntry(DatabaseEntry* definition) override;
    // The Entity's update; then the random link and the spawned object while it has no name, its
    // idle animation, and firing when a player comes near.
    void update(float seconds) override;
    // A creature uses it. A player must stand on its level within sight (the on-screen
    // distance) to reach it; monsters reach it through their use-object behaviour.
    void activate(Entity* user) override;
    // Saved unless it is fading out after firing (also without a model or with "DontSave").
    bool isSaved() const override { return !(triggered && fadeTime > 0.0f); }
    // Fired flag (a bool) and name; a fired trigger read back plays its firing once and stays fired.
    void writeSave(BitStream& stream) const override;
    void readSave(int32_t version, BitStream& stream) override;

    // ---- Its own.
    // Fires once; nothing when already fired.
    void fire(Entity* user);
    // Takes the generated name and gives it to a random triggerable object in range, or to a new
    // ground trap when there is none.
    void linkRandomTarget();
    // Whether the user can reach it: any creature but a player, and a player on its level within
    // the on-screen distance.
    bool canReach(const Entity* user) const;
    bool isTriggered() const { return triggered; }
    const std::string& getTriggerName() const { return triggerName; }

    // ---- State and definition.
    bool triggered = false;
    std::string triggerName;          // "TriggerName", or "random%d" once linked
    float triggerDistance = 0.0f;     // "TriggerDistance": a player nearer fires it
    float randomTriggerDistance = 0.0f; // "RandomTriggerDistance": radius of the random link
    bool superSecret = false;         // "SuperSecret"
    std::string unlockName;           // "UnlockName"
    float fadeTime = 0.0f;            // "FadeTime": fades out over this after firing
    std::string spawnObjectName;      // "SpawnObjectName"
    float spawnObjectDistance = 0.0f; // "SpawnObjectDistance"; 0 once tried
    bool canMonsterUse = false;       // "CanMonsterUse"
    int32_t unlockGateMinOffset = 0;  // "UnlockGateMinOffset"
    int32_t unlockGateMaxOffset = 0;  // "UnlockGateMaxOffset"
    bool beacon = false;              // "Beacon"

private:
    // The generated name of a nameless trigger.
    std::string generatedName() const;
};
