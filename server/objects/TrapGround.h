// A TrapGround is a trap lying on the ground: a pressure plate, a mine, a creeping hazard. It
// carries a Trap made from its own "Trap" database entry, looks for victims on a timer, arms its
// trap against the nearest player in range (or against every living thing), may creep towards
// players, answers named triggers, and removes itself once its trap has finished. The spawn system
// and quests place ground traps and give them their trap (createTrap).
//
// Owned by the Game's entity table; it owns its trap. Main thread only.
#pragma once

#include "core/RandomTimer.h"
#include "server/objects/Entity.h"

#include <memory>
#include <string>

class Trap;

class TrapGround : public Entity
{
public:
    // Players carrying this bit of the flag word are left alone.
    static constexpr uint32_t IgnoredPlayerFlag = 0x10;

    // Not solid; its level is 1.
    TrapGround();
    ~TrapGround() override;

    // Its trap, made from its own entry, when it has none yet.
    void createTrap();
    Trap* getTrap() const { return trap.get(); }
    // Arms the trap against the victim; a one-shot ground trap has fired, armed or not.
    void trigger(Entity* victim);

    // ---- Entity slots.
    void loadFromEntry(DatabaseEntry* definition) override;
    // Removal once the trap has finished, creeping, and the look for victims.
    void update(float seconds) override;
    // Its level, for Skill1 and Level; 0 for other stats.
    int32_t getStat(int32_t stat) const override;
    void setLevel(int32_t newLevel) override { level = newLevel; }
    bool isUntargetable() const override { return true; }
    bool canBeTriggered() const override { return true; }
    void setTriggerName(const std::string& name) override { triggerName = name; }
    void onTrigger(Entity* source, const std::string& name) override;
    // The Entity's conditions, and not fired.
    bool isSaved() const override;
    // Its trigger name.
    void writeSave(BitStream& stream) const override;
    void readSave(int32_t version, BitStream& stream) override;
    int32_t getKind() const override { return NetObjectKind::TrapGround; }

    // ---- State.
    bool fired = false;          // armed its trap and thinks no more
    bool questTrap = false;      // quests hear when it goes
    float maxTouchTime = 0.0f;   // "MaxTouchTime": the longest delay of an arming
    float triggerDistance = 0.0f;
    bool hitEverything = false;
    bool multipleTriggers = false;
    std::string triggerName;
    float moveSpeed = 0.0f;
    float moveDistance = 0.0f;
    RandomTimer thinkTimer;      // 0.9 to 1.1 times "ThinkTime" between looks

private:
    std::unique_ptr<Trap> trap;
    std::vector<Entity*> victims; // the look's own list
};
