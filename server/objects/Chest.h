// A Chest is every container that gives loot when it is opened or destroyed: chests, crates and
// piles, usable objects, attackable objects that break, quest chests, a level's bonus chest,
// chests that reveal a secret level, and the chests made directly (dead bodies, statues, named
// chests, personal gifts; the factories below). A chest may be locked by a key, carry a Trap and a
// decoy trap, hold stored items that replace its generated loot, give experience, reputation and
// legend progress, and tells each viewer its own lock, trap and disarm chances.
//
// Owned by the Game's entity table; a chest owns its traps and its stored items. Main thread only.
#pragma once

#include "core/SafePointer.h"
#include "server/objects/Entity.h"

#include <memory>
#include <string>
#include <vector>

class Item;
class Trap;

// The values of a "Chest" entry that are taken as written, read once per entry and copied into
// every chest made from it.
struct ChestDefinitionValues
{
    float itemChance = 1.0f;
    float trapChance = 0.0f;
    float hazardChance = 0.0f;
    int32_t minItems = 1;
    int32_t maxItems = 1;
    int32_t increasedMagicChance = 0;
    int32_t extraMoney = 0;
    float secretLevelChance = 0.0f;
    bool anyDirection = false;
    float fadeTime = 0.0f;
    float collectDist = 0.0f;
    std::string requiresKey;     // the key's name; also its trigger name
    int32_t minLevelHealth = 0;  // "MinHealth": health per level number, at least
    int32_t maxLevelHealth = 0;  // "MaxHealth": at most
    float damageNoiseRange = 0.0f;
    bool noLootIfTrap = false;
    float basicKeyChance = 0.0f;
    bool goldOnly = false;
    bool weaponOnly = false;
    bool armorOnly = false;
    bool foodOnly = false;
    bool techOnly = false;
    bool noGold = false;
    bool noTech = false;
    bool noCrew = false;
    float chanceToStartBroken = 0.0f;
    float hitDurabilityMult = 0.0f;
    float openTime = 0.0f;       // negative: the Game's chest open time
    int32_t reputationChange = 0;
    float chestItemBreakChance = 0.0f;
    bool questLocked = false;
    std::string openText;
    DatabaseEntry* trapEntry = nullptr;    // "Trap"
    int32_t xpReward = 0;        // hundredths of experience
    float legendReward = 0.0f;
    bool triggerTrapWhenOpened = false;
    DatabaseEntry* covenantEntry = nullptr; // "Covenant"
    float triggerDistance = 0.0f;
    bool quiet = false;
    bool notifyGameWhenOpened = false;
    float alarmOnStartOpenDistance = 0.0f;
};

class Chest : public Entity, public ChestDefinitionValues
{
public:
    // Players carrying this bit of the flag word are left alone by attackable chests.
    static constexpr uint32_t IgnoredPlayerFlag = 0x10;
    // The highest item level a chest holds.
    static constexpr int32_t MaxItemLevel = 100;

    // Closed and solid, item level 1, every chance 1.
    Chest();
    // Deletes the traps and the items still stored.
    ~Chest() override;

    // ---- Set-up by the spawn system, quests and the Game.
    // The level of its loot, a carried trap and its Skill1; at most MaxItemLevel.
    void setItemLevel(int32_t newLevel);
    int32_t getItemLevel() const { return itemLevel; }
    void createTrap();
    void createDecoyTrap();
    // One hazard of the definition's "HazardType" list, drawn by "HazardTypeChance".
    void rollHazard();
    // A name from the definition's prefix and suffix files.
    void rollName();
    Trap* getTrap() const { return trap.get(); }
    Trap* getDecoyTrap() const { return decoyTrap.get(); }

    // ---- Opening and breaking.
    // The contents and rewards of a closed chest for the opener (none allowed).
    void open(Entity* opener);
    // Every stored item dropped at the chest (one that cannot be dropped is deleted).
    void dropStoredItems();
    // The level number of the chest's level; 1 outside the world's levels.
    int32_t levelNumber() const;

    // ---- Items gathered by a chest (the spawn system's chests that collect what lies around).
    // Takes ownership of the item (none ignored).
    void storeItem(Item* item);
    // Stores the item and answers true when the chest collects items, the item is an item or a
    // quest item, and the position lies within CollectDist; else false (the caller keeps it).
    bool collectItem(Item* item, const WorldPosition& where);
    // Every item lying within CollectDist leaves the ground for the chest.
    void collectNearbyItems();
    const std::vector<std::unique_ptr<Item>>& getStoredItems() const { return storedItems; }

    // ---- The chests made directly. Each places the chest, plays its animation, turns and names
    // it and adds it to the Game; none when the definition is missing, the creature may not leave
    // one, or the table is full.
    // The body a dead NPC leaves, with its model and scale; on a free spot only when asked.
    static Chest* createDeadBody(Entity* creature, const WorldPosition& where, bool freeSpot);
    // A player's statue.
    static Chest* createStatue(Entity* player, const WorldPosition& where);
    // A chest of a given definition and level named by a key and a text (quest content).
    static Chest* createNamedChest(const std::string& definitionName, int32_t chestLevel, const WorldPosition& where,
                                   const std::string& nameKey, const std::string& nameText);
    // An NPC's gift, announced to every player when asked and a player is given.
    static Chest* createPersonalGift(Entity* npc, Entity* player, const WorldPosition& where, bool announce);

    // ---- Entity slots.
    void loadFromEntry(DatabaseEntry* definition) override;
    // Its animation, fading once open or broken, breaking at the start, and players that come near.
    void update(float seconds) override;
    // Skill1 answers the item level (a carried trap's level and difficulty).
    int32_t getStat(int32_t stat) const override;
    bool isLockable() const override { return true; }
    // Trap, decoy, secret level, facing, health, key and name.
    void initForLevel(int32_t levelIndex) override;
    // Closed, name, lock and lock-pick chance, then what the viewer perceives of its traps.
    void writeKindState(BitStream& stream, const Entity* receiver) const override;
    // Noise, and breaking once its health is gone.
    void onAttackedBy(Entity* attacker) override;
    // The user starts to open it: quest locks, keys, the timed action and the trap.
    void use(Entity* user) override;
    // Opened for the user.
    void activate(Entity* user) override;
    // The user stops opening it.
    void toggleUse(Entity* user) override;
    void pickLock(Entity* picker) override;
    bool canBeTriggered() const override { return basicKeyChance > 0.0f; }
    void setTriggerName(const std::string& name) override { requiresKey = name; }
    void onTrigger(Entity* source, const std::string& name) override;
    bool isSaved() const override { return closed && !broken; }
    // Stored items, key and name.
    void writeSave(BitStream& stream) const override;
    void readSave(int32_t version, BitStream& stream) override;
    int32_t getKind() const override { return NetObjectKind::Chest; }
    void setOwner(Entity* newOwner) override { owner = newOwner; }
    Entity* getOwner() const override { return owner.getAs<Entity>(); }
    float getHitDurabilityMult() const override { return hitDurabilityMult; }
    bool canBeAttacked() const override { return canAttack; }
    bool allowsMoney() const override { return !noGold; }
    bool allowsTechnology() const override { return !noTech; }
    bool allowsCrew() const override { return !noCrew; }
    void jostle(float strength) override;

    // ---- Definition values ("Chest" entry keys) read other than as written.
    bool canAttack = false;      // only ever set by loading
    bool usableObject = false;   // only ever set by loading
    int32_t timedAction = 0;     // TimedAction shown while opening
    int32_t atLeastOneOrAboveRarity = 0; // ItemRarity, for the loot generator

    // ---- State.
    bool closed = true;
    bool broken = false;
    bool secretLevelChest = false;
    bool bonusChest = false;
    std::string displayName;     // a translation token

private:
    // Any of the five kinds that restrict the loot to one.
    bool isRestricted() const;
    // A message to the user's client and the locked sound at the chest.
    void refuse(Entity* user, const std::string& text, int32_t messageType);
    void tell(Entity* user, const std::string& text, int32_t messageType);
    // The chest's health gone at once, as a destroyer's blow.
    void destroyBy(Entity* destroyer);
    // The contents of open (step 2): false when a restricted chest gave nothing and stays closed;
    // generated tells whether loot was made.
    bool giveContents(Entity* opener, bool& generated);
    // The common placement, animation, facing, name and addition of the factories.
    static Chest* finishSpecialChest(Chest* chest, const WorldPosition& where, bool freeSpot,
                                     const char* animation, float facing, const std::string& name);

    int32_t itemLevel = 1;
    std::unique_ptr<Trap> trap;
    std::unique_ptr<Trap> decoyTrap;
    std::vector<std::unique_ptr<Item>> storedItems;
    SafePointer owner;
};
