// A Trap is the trap behaviour an object carries: a chest, a door or a trap lying on the ground. It
// is built from a "Trap" database entry. Its owner arms it against a victim (tryTrigger); after a
// random delay the trap receives its own "Trigger" event, which may be disarmed by the victim, turn
// out a dud, or schedule "Activate"; on "Activate" the trap goes off: its skill acts on the victim,
// an alarm may sound, and it plays its sounds and effect and announces itself. The owner also asks
// it what a viewer perceives of it for the object's network record.
//
// Owned by the object that carries it, which deletes it; deleting it cancels its pending events.
// Main thread only.
#pragma once

#include "core/Listener.h"
#include "core/SafePointer.h"

#include <cstdint>
#include <memory>
#include <string>

class BitStream;
class Entity;
class Event;
class Projectile;
class Skill;

// The values of a "Trap" entry, read once per entry and copied into every trap made from it.
struct TrapDefinitionValues
{
    float triggerChance = 0.0f;
    std::string triggerSound;
    std::string alarmSound;
    std::string disarmSound;
    std::string trapSound;
    std::string trapPrint;           // a localisation key, with the victim's and the level's names
    std::string trapEffect;
    float shortDelayMin = 0.0f;
    float shortDelayMax = 0.0f;
    float longDelayMin = 0.0f;
    float longDelayMax = 0.0f;
    float groundTrapDelayMult = 0.0f;
    float dudChance = 0.0f;
    float longDelayChance = 0.0f;
    float alarmChance = 0.0f;
    float alarmRange = 0.0f;
    std::string skillName;           // "Skill"
    bool silent = false;
    bool multipleTriggers = false;
    bool allowedOnObjects = true;    // not "NotAllowedOnObjects"
    bool dontEffectQuestMonsters = false;
    bool canBeDisarmed = false;
    float maxVictimRange = 0.0f;
    bool interruptsVictim = false;
    float jostleMult = 0.0f;
};

class Trap : public Listener, public TrapDefinitionValues
{
public:
    // The two event types ("Trigger", "Activate") and their handlers, bound in the "Trap" listener
    // type at start-up.
    static void defineEvents();
    static void registerHandlers();
    static const Event* triggerEvent();
    static const Event* activateEvent();

    Trap();
    // Cancels the events aimed at it, then lets go of its skill.
    ~Trap() override;
    Trap(const Trap&) = delete;
    Trap& operator=(const Trap&) = delete;

    ListenerType* getListenerType() const override;
    // Reads the trap's keys and makes its skill; nothing for no entry.
    void initFromDatabase(DatabaseEntry* definition) override;

    // The object carrying it; the difficulty is rolled from the owner's level.
    void setOwner(Entity* newOwner);
    Entity* getOwner() const;
    Entity* getVictim() const;
    // Arms the trap against the victim when it may still fire, is not triggered and the trigger
    // chance succeeds: "Trigger" follows within maxDelay seconds (at once for 0).
    void tryTrigger(float maxDelay, Entity* newVictim);
    // Replaces a pending "Trigger" by one a random share of maxDelay away.
    void scheduleTrigger(float maxDelay);
    // The victim's attempt to disarm it; true when it is disarmed (and spent).
    bool tryDisarm(Entity* disarmer);
    // A shake of the owner: with the chance JostleMult x strength the trap goes off at once.
    void jostle(float strength);
    // The owner's level, at which its status effects act; 0 without owner.
    int32_t ownerLevel() const;
    // It can still be armed: MultipleTriggers, or not spent and without a projectile still flying.
    bool canStillFire() const;
    Projectile* getLaunchedProjectile() const;

    // What a viewer perceives of the trap and decoy that an object carries, after the object's
    // own part of its record: the perception chance, the trap kind seen (a definition id, -1 for
    // none) and the disarm chance; level is the trap's level (the owner's when no trap is carried).
    static void writePerceivedState(BitStream& stream, const Trap* trap, const Trap* decoy, int32_t level,
                                    const Entity* viewer);

    // Handlers of the two events.
    void onTriggerEvent(Event& event);
    void onActivateEvent(Event& event);

    // ---- State its owner reads.
    bool triggered = false;          // a one-shot trap has started triggering
    bool spent = false;              // finished: a dud, disarmed, gone off, or its victim gone
    bool projectileOut = false;      // went off by firing a projectile that may still fly
    bool groundTrap = false;         // it belongs to a ground trap
    int32_t difficulty = 0;          // the owner's level varied by the settings
    SafePointer launchedProjectile;  // the projectile it fired
    std::unique_ptr<Skill> trapSkill; // what it does when it goes off; none without a skill

private:
    // What the two events do; also run at once for no delay.
    void runTrigger();
    void runActivate();
    // Step 3 of going off: the skill acts; false when the trap was spent on a quest monster.
    bool applySkill(Entity* trapOwner, Entity* trapVictim);

    SafePointer owner;
    SafePointer victim;
};
