// Sentient is the living kind of Entity: creatures and players, with stats, experience and death.
// So far it gives what the Game's queries, the objects and the items ask of living things: its
// listener type, the creature whose faction speaks for it, the ending of a status effect an
// object gave it, and what an item's holder is: its stored stats and character class, its
// inventory, its item timers, the timed action it runs, and the answers an item's use, wear and
// upkeep ask of it. Each answer is that of a creature without rules of its own; the creatures'
// Parts fill them in. Owned like every Entity by the Game's table; main thread.
#pragma once

#include "core/IntArray.h"
#include "core/SafePointer.h"
#include "definitions/Enumerations.h"
#include "definitions/SettingsEnumerations.h"
#include "server/objects/Entity.h"
#include "server/objects/Inventory.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CharacterClass;
class Item;
class Player;

class Sentient : public Entity
{
public:
    Sentient();
    ~Sentient() override;

    ListenerType* getListenerType() const override { return findListenerType("Sentient"); }

    // The creature whose faction attitudes this one shares; itself.
    virtual const Sentient* getFactionHolder() const { return this; }
    // Ends the effect of that definition (every one of them with all, else the first); the
    // creature's status effects arrive with its own rules.
    virtual void endStatusEffect(const DatabaseEntry* /*definition*/, bool /*all*/) {}

    // ---- Covert operations: the "Rumor", "Propaganda", "Espionage" and "Sabotage" events bring
    // a started operation back to the creature, whose covenant then carries it out.
    static void defineEvents();
    static void registerHandlers();
    // The event type of a CovertOperation; null before defined or outside them.
    static const Event* covertEvent(int32_t operation);
    void onCovertOperation(Event& event);

    // ---- Counts down the item timers after the Entity's update.
    void update(float seconds) override;

    // ---- Stats: the stored CharacterStat values (a stat outside the list reads 0 and takes
    // nothing) and what is derived from them.
    const IntArray* getStats() const override { return &stats; }
    int32_t getStat(int32_t stat) const override;
    void setStat(int32_t stat, int32_t value) override;
    // Adds to a stat, not below 0, and up to max when max is 0 or more.
    void addToStat(int32_t stat, int32_t amount, int32_t max);
    // Recomputes the derived stats from the stored ones, the class and the equipment; the
    // creature's own rules.
    virtual void updateStats() {}
    // A value passed through the creature's bonuses to one DynamicCharacterStat; unchanged here.
    virtual float applyDynamicStat(int32_t /*stat*/, float value) const { return value; }
    const CharacterClass* getCharacterClass() const override { return characterClass; }
    // Its class's race covenant entry; none without a class.
    const DatabaseEntry* getRaceCovenant() const;

    // ---- Inventory: the creature's own, made with it.
    InventoryBase* getInventory() const override { return inventory.get(); }
    Inventory& getItems() const { return *inventory; }
    ItemBase* getInventoryItem(int32_t group, int32_t place) const override;
    bool hasFreeSlot(int32_t group) const override;
    // The group a redirected group of its inventory stands for (kept elsewhere); none here.
    virtual InventoryGroup* getItemGroup(int32_t /*index*/) { return nullptr; }
    // Whether the creature takes an item that is given to it.
    virtual bool acceptsItem(const ItemBase* /*item*/) const { return true; }
    // An item given to the creature: 1 when it refuses the item or its backpack (from the group)
    // has no room; 2 when the item's stack went wholly onto stacks of the backpack (the item is
    // then deleted when deleteMerged is set); 0 when the item was put into a free place.
    int32_t receiveItem(ItemBase* item, int32_t group, bool deleteMerged);
    // Uses the item at (group, slot) on the target at the position for the player commanding it;
    // an item used up leaves its place. True when it was used up.
    virtual bool useItem(int32_t group, int32_t slot, Entity* target, const WorldPosition& position);
    // Drops the item at (group, slot) at the creature's feet for the player; "$$CantDropItem$$"
    // when it may not leave.
    virtual void dropItem(Player* player, int32_t group, int32_t slot, Entity* selected);
    // Identify and repair everything it carries: the creatures' services with their prices.
    virtual void identifyAll() {}
    virtual void repairAll() {}
    // Crew members among its equipment.
    int32_t countCrew() const;

    // ---- Item timers, one per ItemTimer kind: ready when not running.
    bool isItemTimerReady(int32_t timer) const;
    void startItemTimer(int32_t timer, float seconds);
    float getItemTimerLeft(int32_t timer) const;

    // ---- Timed actions: the one action the creature is busy with (a TimedAction kind), and the
    // item it identifies. The creatures' rules run them to their end.
    virtual void startTimedAction(int32_t kind, float seconds);
    virtual void startIdentify(Item* item, float seconds);

    // ---- What objects ask of a creature that opens, unlocks, disarms and springs them. A
    // creature without the creatures' own rules has no keys, no reputation to change and no
    // special rank, and its timed actions are only recorded here.
    // An item of its inventory serves as the named key; the key item used up.
    virtual bool hasKeyItem(const std::string& /*key*/) const { return false; }
    virtual void useKeyItem(const std::string& /*key*/) {}
    // The timed action whose completion ("UseEntity") uses the entity.
    virtual void startUsingEntity(int32_t kind, float seconds, Entity* used);
    // It stops using an entity: the use's timed action ends.
    virtual void clearTimedAction();
    // Reputation gained or lost from a source of the level; the points actually changed.
    virtual int32_t gainReputation(int32_t /*amount*/, int32_t /*level*/) { return 0; }
    virtual int32_t loseReputation(int32_t /*amount*/, int32_t /*level*/) { return 0; }

    // ---- What an item's holder is asked.
    // The player's ship is in its escape pod; creatures never are.
    virtual bool isInEscapePod() const { return false; }
    // Where it lives (an NPC) or returns to (a follower), once set; getHomePosition gives it.
    void setHome(const WorldPosition& newHome);
    virtual bool hasHome() const { return homeSet; }
    void getHomePosition(WorldPosition& out) const override;
    // A use of the item goes into the creature's item statistics.
    virtual void recordItemStatistics(const Item* /*item*/) {}
    // A crew member of it left: its own crew rules (the crew member is gone from its post).
    virtual void onCrewEscaped(Item* /*item*/) {}
    // A skill tree level the creature holds (tree 0..2, index 0..19).
    virtual void setSkillLevel(int32_t /*tree*/, int32_t /*index*/, int32_t /*level*/) {}
    // Raises ArmorPlating by the amount up to MaxArmorPlating and gives the same amount back to
    // the durability of its equipped ArmorPlating-tied items, in place order.
    void repairArmorPlating(int32_t amount);
    // A command line for the creature's client, when a client controls it.
    void sendCommand(const std::string& line) const;

    // ---- What the town's rules and the players' commands ask of a creature.
    virtual bool isMale() const { return false; }
    virtual bool isVendor() const { return false; }
    // An enemy within the range fights it; nobody until combat keeps its attackers.
    virtual bool isUnderAttack(float /*range*/) const { return false; }
    // Money (the Money stat): added (not below 0), or changed by a signed amount that may leave a
    // debt.
    void addMoney(int32_t amount);
    void changeMoney(int32_t amount);
    // Ends the timed action it is busy with (and the use of an entity); its client hears
    // "timer %d %f %d" with no time left.
    virtual void cancelTimedAction();
    // It stops following its leader; the creatures' following rules.
    virtual void removeFollower(Sentient* /*leader*/) {}
    // Its followers (ships, guards): joined at most limit deep (-1 no limit), in the order they
    // joined; the ones that died are passed over.
    bool addFollower(Sentient* follower, int32_t limit);
    void dropFollower(const Sentient* follower);
    void collectFollowers(std::vector<Sentient*>& out) const;
    Sentient* getFirstFollower() const;
    // It bears a status effect of that name, or whose definition sets that flag ("InCivilWar",
    // "StopsConstruction"); the creature's status effects arrive with its own rules.
    virtual bool hasStatusEffectFlag(const std::string& /*nameOrFlag*/) const { return false; }
    // A quest's or a unique monster: traps spare it and it never guards a planet; the creatures'
    // rules say which.
    virtual bool isSpecialMonster() const { return false; }
    // A covenant's space station; the ships' and stations' rules say which creatures are.
    virtual bool isStarbase() const { return false; }
    // Who the kill of this creature is credited to when it differs from the blow's source.
    virtual Entity* getRecordedKiller() const { return nullptr; }
    // Uses the entity of that number for the user; the creatures' use rules.
    virtual void useEntity(int32_t /*entityNumber*/, Sentient* /*user*/) {}
    // A trigger it used records an unlock; a player keeps the name among the game's unlocks.
    virtual void onTriggerFired(const std::string& /*unlockName*/) {}

    // ---- State.
    const CharacterClass* characterClass = nullptr; // owned by the settings
    int32_t timedAction = TimedAction::None;        // the action it is busy with
    float timedActionSeconds = 0.0f;                // its length
    SafePointer identifyingItem;                    // the item being identified, when that is it
    SafePointer usedEntity;                         // the entity its timed action uses, when that is it
    int32_t shipKind = 0;                           // 3 for a ship a covenant built
    WorldPosition home;                             // where it lives or returns to, once set
    bool homeSet = false;

private:
    IntArray stats{CharacterStat::Num};              // by CharacterStat
    std::unique_ptr<Inventory> inventory;            // its items
    std::array<float, ItemTimer::Count> itemTimers{}; // seconds left of each item timer
    std::vector<SafePointer> followers;              // in the order they joined
};
