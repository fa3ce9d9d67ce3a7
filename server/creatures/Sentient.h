// Sentient is the server's base class of every living thing: the player's ship (Player), monsters,
// town NPCs, planets and covenant ships (Actor) and vendors (Vendor). To the Entity it adds what a
// creature needs: its 158 stats recomputed from class, attributes, level, hull, equipment, skills
// and status effects in four passes; its owned inventory, skill list and status effects; damage
// through armour plating, components and crew; death in its fixed order; experience with debt,
// level-ups, reputation, regeneration and power; its leader, followers and attackers; the
// short-lived memory of combat events behind its entity state bits; and the timed actions (a
// skill use, an identification, using an entity, covert operations, an attack at its animation's
// marker), which are delayed events of the Game announced to its client with "timer %d %f %d".
//
// The body is split by topic: Sentient.cpp (life cycle, inventory, item timers, followers, money),
// SentientEvents.cpp (event types, handlers, dispatch), SentientStats.cpp (the stat passes and the
// dynamic stats), SentientDamage.cpp (damage, hits, kills, death), SentientExperience.cpp
// (experience, debt, level-ups, reputation), SentientPower.cpp (power gains and regeneration),
// SentientUpdate.cpp (the tick and the combat-event memory), SentientTimedActions.cpp and
// SentientCovert.cpp (the covert operations' events).
//
// Owned like every Entity by the Game's table; a Sentient is never made on its own by the game.
// Main thread only.
#pragma once

#include "core/ColorSystem.h"
#include "core/IntArray.h"
#include "core/RandomTimer.h"
#include "core/SafePointer.h"
#include "definitions/Enumerations.h"
#include "definitions/SettingsEnumerations.h"
#include "server/objects/Entity.h"
#include "server/objects/Inventory.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

class CharacterClass;
class Covenant;
class DamageList;
class Hull;
class Item;
class Player;
class Skill;
class SkillList;
class StatusEffect;

// What an experience award is for; each kind but Kill, Quest and Research is scaled by its
// settings multiplier ("SecretDiscoveryXpMult" ...).
namespace ExperienceKind
{
enum Value : int32_t
{
    Kill = 0,
    SecretDiscovery = 1,
    Quest = 2,
    LevelDiscovery = 3,
    PlanetDiscovery = 4,
    PickLock = 5,
    DisarmedTrap = 6,
    LevelCleared = 7,
    LegendWin = 8,
    Research = 9,
};
}

// The creature event types, in the order they are defined at start-up.
enum class CreatureEvent : int32_t
{
    SuccessfulHit,          // target, int amount, bool hit, bool no power gain
    WhenHit,                // attacker, bool reactive
    WhenMissed,             // attacker, int miss type
    WhenKilled,             // killer
    EnemyKilled,            // the creature that died
    SuccessfulKill,         // killer, victim, bool flag, int skill index (-1 none)
    IdentifyItem,           // the item
    UseSkill,               // skill handle, bool has target, target, int extra
    UseSkillUninteruptible, // the same
    UseEntity,              // no payload
    Attack,                 // target
    CreateGate,             // no payload
    Resurrect,              // no payload
    Rumor,                  // planet, int planning, bool positive, int subject covenant, bool at planet
    Sabotage,               // planet, int planning, bool at planet
    Propaganda,             // the same
    Espionage,              // the same
    Count
};

// One entry of a creature's combat-event memory: an EntityState kind about an entity, for a
// while. Kept in memory only.
struct CombatEventRecord
{
    static constexpr int32_t FreeKind = EntityState::Count; // 27: the record holds nothing

    int32_t value = -1; // the entity number the event concerns; -1 marks a free record
    float timeLeft = 0.0f;
    int32_t kind = FreeKind;
};

class Sentient : public Entity
{
public:
    // Level-ups stop here, whatever the settings' "MaxLevel" says.
    static constexpr int32_t LevelCap = 100;
    // The radius of the "in combat" and "attacked" tests of regeneration and the tick.
    static constexpr float CombatRange = 300.0f;

    Sentient();
    // Deletes the inventory, the skill list and the status effects, and leaves its leader.
    ~Sentient() override;

    // ---- Events (SentientEvents.cpp). The seventeen types, defined at start-up in the order of
    // CreatureEvent, and the handlers of the "Sentient" listener type; derived kinds find them
    // through their parent chain.
    static void defineEvents();
    static void registerHandlers();
    // The type record of a creature event; null before defined.
    static const Event* eventType(CreatureEvent event);
    // The event type of a CovertOperation; null before defined or outside them.
    static const Event* covertEvent(int32_t operation);
    ListenerType* getListenerType() const override { return findListenerType("Sentient"); }
    // Every status effect in list order, then the item of every Equipment place, handles the
    // event. Events for a whole group are delivered by their raisers.
    virtual void dispatchEvent(Event& event);
    // Returns a finished event to the pool, unless it is kept by its creator.
    static void recycleEvent(std::unique_ptr<Event> event);
    // The handlers.
    void onIdentifyItemEvent(Event& event);
    void onUseSkillEvent(Event& event);
    void onUseEntityEvent(Event& event);
    void onAttackEvent(Event& event);
    void onCovertOperation(Event& event);

    // ---- Stats (SentientStats.cpp). One value per CharacterStat from BaseStrength to ItemDps; a
    // stat outside the list reads 0 and takes nothing. Derived stats change only through
    // updateStats.
    const IntArray* getStats() const override { return &stats; }
    int32_t getStat(int32_t stat) const override;
    void setStat(int32_t stat, int32_t value) override;
    // Adds to a stat, not below 0, and up to max when max is 0 or more.
    void addToStat(int32_t stat, int32_t amount, int32_t max);
    // Stamina up to MaxStamina, or down to 0.
    virtual void changeStamina(int32_t amount)
    {
        addToStat(CharacterStat::Stamina, amount, std::max(getStat(CharacterStat::MaxStamina), 0));
    }
    // Recomputes every derived stat in the four passes; with refill the current values (power,
    // stamina, happiness, health, shields, plating) are filled too.
    virtual void updateStats(bool refill);
    void computeStatsPass(int32_t pass, bool refill);
    // The bonus step of one stat in one pass (nothing for a stat that takes no bonus in it).
    void applyStatBonuses(int32_t stat, int32_t pass);
    // Whether the stat takes bonuses in the pass: the one table of the stat computation.
    bool takesStatBonus(int32_t stat, int32_t pass) const;
    // The derived values of the class and hull.
    virtual int32_t calcMaxHealth() const;
    virtual int32_t calcDefense() const;
    virtual int32_t calcAttack() const;
    virtual int32_t calcResistance(int32_t stat) const;
    virtual int32_t calcArmor() const { return 0; }
    virtual int32_t calcMinDamage() const { return 1; }
    virtual int32_t calcMaxDamage() const { return 4; }
    virtual int32_t calcEcm() const { return 0; }
    virtual int32_t calcEccm() const { return 0; }
    virtual int32_t calcWeight() const { return 0; }
    // ("DamageMultPerStr" / 100 + skill bonus) x Strength.
    virtual float getStrengthDamageFactor() const;
    // A kind's own change to a derived stat in a pass, added before the other bonuses.
    virtual void adjustDerivedStat(int32_t /*stat*/, double& /*value*/, int32_t /*pass*/) {}
    // The working weapons' damage per second, times the SkillDamage multiplier and the speed ratio.
    float computeItemDps() const;
    // The value of a DynamicCharacterStat (context: the skill in use or none; key: a status-effect
    // entry id, 0 for none), and a value passed through the bonuses of one (nothing at all when
    // appliesBonuses is false; the integer form rounds toward zero).
    float getDynamicStatValue(int32_t stat, const Skill* context, int32_t key) const;
    float applyDynamicStat(int32_t stat, const Skill* context, int32_t key, float value) const;
    int32_t applyDynamicStat(int32_t stat, const Skill* context, int32_t key, int32_t value) const;
    // The defender's side of a hit-kind chance.
    float applyDefensiveDynamicStat(int32_t stat, float value) const;
    // false switches off every dynamic bonus.
    virtual bool appliesBonuses() const { return true; }
    // The class of that index in the settings' list; "Unknown class index %d" when there is none.
    // Unless quiet, the old class's attachments go and the new one's come.
    void setCharacterClass(int32_t index, bool quiet);
    const CharacterClass* getCharacterClass() const override { return characterClass; }
    // Its class's race covenant entry; none without a class.
    const DatabaseEntry* getRaceCovenant() const;
    const Hull* getHull() const { return hull; }
    // The skill list's bonus for a (stat, attribute) pair.
    float getSkillBonus(int32_t stat, int32_t attribute) const override;
    float getMoveSpeed() const override { return static_cast<float>(getStat(CharacterStat::Movement)); }
    // The kinds' answers the stat computation asks.
    virtual bool isInEscapePod() const { return false; }
    virtual bool isSimpleDefenseOnly() const { return false; }
    virtual float getSizeScale() const { return 1.0f; }
    virtual float getMaxLightIntensity() const { return -1.0f; }
    virtual float getHealthToShieldsMult() const { return 0.0f; }
    virtual float getHealthToArmorPlatingMult() const { return 0.0f; }
    virtual bool usesCharacterClass() const { return false; }
    virtual bool scalesDamageByAttackSpeed() const { return false; }

    // ---- Damage, hits and death (SentientDamage.cpp).
    // The Entity's damage, then onDamaged with the same values.
    void applyDamage(int32_t amount, Entity* source, bool overTime, bool reactive, bool critical, bool crushing,
                     bool stunning, bool deepWound, bool damageItems, bool bypassShields) override;
    virtual void onDamaged(int32_t amount, Entity* attacker, bool overTime, bool reactive, bool critical,
                           bool crushing, bool stunning, bool deepWound);
    // Nothing for a dead creature or a planet; with notify the players in range and the attackers
    // hear of it.
    int32_t changeHealth(int32_t amount, Entity* source, bool notify) override;
    int32_t absorbByArmorPlating(int32_t amount) override;
    int32_t damageItemsAndCrew(int32_t amount) override;
    // Raises ArmorPlating by the amount up to MaxArmorPlating and spreads what was added over the
    // plating components, in place order.
    void repairArmorPlating(int32_t amount);
    void onHit(Entity* attacker, bool reactive) override;
    void onMissed(Entity* attacker, int32_t missType) override;
    virtual void onDealtDamage(int32_t amount, Entity* target, bool hit, bool critical, bool crushing,
                               bool deepWounds, bool noPowerGain);
    virtual void onKill(Entity* victim, bool flag, const Skill* skill);
    // The fixed order of a death; health, the body and drops belong to the kinds.
    virtual void die(Entity* killer);
    // Damage lists: the base 1-4 physical, the kinds' extra damage, and the whole build.
    virtual void addBaseDamage(DamageList& damage);
    virtual void addExtraDamage(DamageList& /*damage*/) {}
    void addDamageBonuses(Skill* skill, Entity* target, DamageList& damage) override;
    // One damage phase: 1 and 3 flat, 2 percentages.
    void applyDamagePhase(int32_t phase, const Skill* skill, Entity* target, DamageList& damage);
    void getHitSoundName(int32_t kind, std::string& out) const override;

    // ---- Experience, levels and reputation (SentientExperience.cpp).
    int32_t awardExperience(int32_t sourceLevel, int32_t kind, float amount) override;
    virtual bool canGainXp() const { return true; }
    virtual float getXpShareFactor() const { return 1.0f; }
    virtual float getXpMultiplier() const { return 1.0f; }
    virtual float getXpValue() const { return 1.0f; }
    virtual int32_t getScoreValue() const { return 0; }
    // The death penalty: ceil(the Game's debt fraction x XpNeeded), XpDebt capped at XpNeeded;
    // the increase.
    int32_t addXpDebt();
    // What an award of r counts after the debt took its share.
    int32_t payXpDebt(int32_t award);
    void reduceXpDebt(int32_t amount);
    // One level more (false at the cap); quiet skips the stat computation.
    virtual bool levelUp(bool quiet);
    // Reputation points from a source of the level, and their loss; the points changed.
    virtual int32_t awardReputation(int32_t amount, int32_t sourceLevel);
    virtual int32_t loseReputation(int32_t amount, int32_t sourceLevel);
    virtual void reputationLevelUp() {}

    // ---- Power and regeneration (SentientPower.cpp).
    void gainPower(float amount);
    // Power += amount up to MaxPower, without the gain rules (status effects).
    void addPower(int32_t amount);
    float powerGainOnDealtHit(bool hit, bool critical, bool crushing, bool deepWounds, bool noPowerGain) const;
    float powerGainOnDamageTaken() const;
    float powerGainOnKill() const;
    // One regeneration tick of health, shields, plating and power.
    virtual void regenerate();
    // The power direction of the tick: with the class's "PowerDirection", power falls once its
    // timer ran out.
    void updatePowerDirection();

    // ---- The tick and combat events (SentientUpdate.cpp).
    void update(float seconds) override;
    void recordCombatEvent(int32_t kind, int32_t value) override;
    // The record of that kind about that entity; null when none.
    const CombatEventRecord* findCombatEvent(int32_t kind, int32_t value) const;
    void forgetCombatEventKind(int32_t kind);
    // The record of that kind about that entity is freed.
    void forgetCombatEvent(int32_t kind, int32_t value);

    // ---- Timed actions (SentientTimedActions.cpp).
    // False while a "UseSkill" is pending and no skill or the same skill is given.
    bool startSkillUse(Skill* skill, float seconds, Entity* target, bool showTimer, int32_t extra,
                       bool interruptible);
    bool isUsingSkill(const Skill* skill) const;
    void stopUsingSkill();
    void startIdentify(Item* item, float seconds);
    // An event of the type without payload after the time, announced as the action; nothing
    // while one of that type is pending.
    void startTimedAction(const Event* eventType, float seconds, int32_t action);
    // The use of an entity after a time ("UseEntity"), announced as the action.
    void startUsingEntity(int32_t action, float seconds, Entity* used);
    void cancelUseEntity();
    // Stops the skill use and every timed action but a pending "Rumor".
    void cancelTimedAction();
    // The attack animation toward the target, and the "Attack" event at its marker.
    void playAttackAnimation();
    // Whether the creature may attack now; the status effects' rules say when it may not.
    virtual bool canAttackNow() const { return true; }
    // The result of an attack this creature's "Attack" event made.
    virtual void onAttackResolved(int32_t /*result*/) {}
    // The announcement of a timed action to the creature's client.
    void announceTimer(float seconds, int32_t action) const;
    // The skill a "UseSkill" payload names; null when the skill was deleted meanwhile.
    static Skill* readSkillHandle(Event& event);
    static void writeSkillHandle(Event& event, const Skill* skill);

    // ---- Status effects. Live effects in the order they were attached; their rules (attaching,
    // stacking, ending) arrive with the status-effect Parts.
    const std::vector<std::unique_ptr<StatusEffect>>& getStatusEffectList() const { return statusEffects; }
    void getStatusEffects(std::vector<StatusEffectBase*>& out) const override;
    void handleSimpleEvent(int32_t kind, Entity* other) override;
    bool isPet() const override;
    virtual bool isBlinded() const;
    // Ends the effect of that definition (every one of them with all, else the first).
    virtual void endStatusEffect(const DatabaseEntry* /*definition*/, bool /*all*/) {}
    // It bears a status effect of that name, or whose definition sets that flag ("InCivilWar",
    // "StopsConstruction").
    virtual bool hasStatusEffectFlag(const std::string& /*nameOrFlag*/) const { return false; }

    // ---- Skills.
    SkillList& getSkills() const { return *skills; }
    // A skill tree level the creature holds (tree 0..2, index 0..19).
    virtual void setSkillLevel(int32_t /*tree*/, int32_t /*index*/, int32_t /*level*/) {}

    // ---- What skill uses and combat ask of a creature beyond the rules above. Each answers as a
    // creature without the rules that own it would (status effects, groups, morale, a player's
    // messages): it may act, it has no morale, its group in range is nobody and it equips
    // nothing. Forgetting its attackers empties their list.
    // With isAttack: nothing forbids attacks; else nothing forbids skills (spells with isSpell).
    virtual bool canAct(bool /*isSpell*/, bool /*isAttack*/) const { return true; }
    virtual float getMorale() const { return 0.0f; }
    // Its group (top leader and followers) within range of it.
    virtual void collectGroupInRange(std::vector<Sentient*>& out, float /*range*/) const { out.clear(); }
    // A new item of the list equipped (a skill's "AddItemInList").
    virtual void equipNewItem(const DatabaseEntry* /*list*/) {}
    void clearAttackers() { attackers.clear(); }

    // ---- Inventory (Sentient.cpp): the creature's own, made with it.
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
    // An item identified for it.
    virtual void onItemFound(Item* /*item*/) {}
    // Its equipment changed: what the equipped items give is taken up again; a player's rules.
    virtual void onEquipmentChanged() {}
    // Crew members among its equipment.
    int32_t countCrew() const;
    // Item timers, one per ItemTimer kind: ready when not running. A player keeps its own.
    virtual bool isItemTimerReady(int32_t timer) const;
    virtual void startItemTimer(int32_t timer, float seconds);
    virtual float getItemTimerLeft(int32_t timer) const;
    // An item of its inventory serves as the named key; the key item used up.
    virtual bool hasKeyItem(const std::string& /*key*/) const { return false; }
    virtual void useKeyItem(const std::string& /*key*/) {}
    // A use of the item goes into the creature's item statistics.
    virtual void recordItemStatistics(const Item* /*item*/) {}
    // A crew member of it left: its own crew rules (the crew member is gone from its post).
    virtual void onCrewEscaped(Item* /*item*/) {}

    // ---- Groups and allegiance.
    Covenant* getCovenant() const override;
    int32_t getCovenantIndex() const override;
    // The covenant's faction when it has a covenant, else factionIndex.
    int32_t getFactionIndex() const;
    // The creature whose faction attitudes this one shares; itself.
    virtual const Sentient* getFactionHolder() const { return this; }
    virtual bool isAtPeaceWith(const Entity* /*other*/) const { return false; }
    // Above neutral in the faction system's eyes.
    virtual bool isFriendlyTo(const Sentient* other) const;
    Sentient* getLeader() const { return leader.getAs<Sentient>(); }
    // It stops following its leader; the creatures' following rules.
    virtual void removeFollower(Sentient* /*leader*/) {}
    // Its followers (ships, guards): joined at most limit deep (-1 no limit), in the order they
    // joined; the ones that died are passed over.
    bool addFollower(Sentient* follower, int32_t limit);
    void dropFollower(const Sentient* follower);
    void collectFollowers(std::vector<Sentient*>& out) const;
    Sentient* getFirstFollower() const;
    // An attacker within the distance fights it (or its group); nobody until the attackers are
    // kept by the group rules. "attacked" is (false, false, true, 300, false), "in combat"
    // (false, true, false, 300, false).
    virtual bool isUnderAttack(bool onlyTargetingMe, bool targetInGroup, bool needSight, float maxDistance,
                               bool needMobile) const;
    virtual bool isCovenantGuard() const { return false; }
    bool isTargetable() const override { return true; }

    // ---- Money (Sentient.cpp): added up to "MaxMoney" (not below 0), or changed by a signed
    // amount that may leave a debt.
    virtual void addMoney(int32_t amount);
    virtual void changeMoney(int32_t amount);

    // ---- What the Game, the town and the objects ask of a creature.
    virtual bool isMale() const;
    virtual bool isVendor() const { return false; }
    // A quest's or a unique monster: traps spare it and it never guards a planet.
    virtual bool isSpecialMonster() const { return false; }
    // A covenant's space station.
    virtual bool isStarbase() const { return false; }
    // Who the kill of this creature is credited to when it differs from the blow's source.
    virtual Entity* getRecordedKiller() const { return nullptr; }
    // Uses the entity of that number for the user; the creatures' use rules.
    virtual void useEntity(int32_t /*entityNumber*/, Sentient* /*user*/) {}
    // A trigger it used records an unlock; a player keeps the name among the game's unlocks.
    virtual void onTriggerFired(const std::string& /*unlockName*/) {}
    virtual bool canLifeBeStolen() const { return true; }
    virtual bool countsInStatistics() const { return true; }
    virtual float getKillUpgradeChance() const { return 0.0f; }
    virtual bool isImmuneToStatusEffect(const DatabaseEntry* /*definition*/) const { return false; }
    // A command line for the creature's client, when a client controls it.
    virtual void sendCommand(const std::string& line) const;
    // A message of a MessageType for the creature's client, and its facing; a player's client
    // hears them, other creatures have none.
    virtual void showMessage(const std::string& /*text*/, int32_t /*messageType*/) const {}
    virtual void sendFacing() const {}
    // The largest heal it gave, for its records; a player keeps them.
    virtual void recordHealing(int32_t /*amount*/) {}
    // Its model again after a change wore off: the kinds' own model rules.
    virtual void updateShipModel() {}
    // Whether its hull's model and upgrades make its ship (a player's do), and the best ship
    // upgrade its Captain rating allows; the hull rules.
    virtual bool usesShipUpgrades() const { return false; }
    virtual void applyShipUpgrade(int32_t /*captain*/) {}
    // It destroys itself (a "Suicide" effect); the kinds' rules.
    virtual void destroySelf() {}
    // Where it lives (an NPC) or returns to (a follower), once set; getHomePosition gives it.
    void setHome(const WorldPosition& newHome);
    virtual bool hasHome() const { return homeSet; }
    void getHomePosition(WorldPosition& out) const override;

    // ---- State.
    int32_t lifeState = 0;         // 0 at construction; the kinds keep their dying and dead codes
    int32_t factionIndex = -1;     // its own faction, -1 none
    std::vector<int32_t> itemRequirements; // ItemRequirement values it may use beyond its class's
    int32_t baseMovement = 0;      // the class's "BaseSpeed"; Movement's starting value
    float groupShareFactor = 1.0f; // its share of a group's experience
    float baseLightIntensity = 0.0f; // the light the creature gives off; LightIntensity's start
    Color baseLightColor;          // its colour, given to the entity by every stat computation
    SafePointer usedEntity;        // the entity a "UseEntity" action uses, when the creature set one
    int32_t shipKind = 0;          // what a covenant built it as (2 and 5 freighters, 3 guard ship)
    WorldPosition home;            // where it lives or returns to, once set
    bool homeSet = false;

protected:
    RandomTimer reserveTimer; // registered, never started here; the kinds may use it
    IntArray stats{CharacterStat::Num};
    std::unique_ptr<Inventory> inventory;
    std::unique_ptr<SkillList> skills;
    std::vector<std::unique_ptr<StatusEffect>> statusEffects; // owned, in attachment order
    const CharacterClass* characterClass = nullptr;           // owned by the settings
    const Hull* hull = nullptr;                                // owned by the settings; none
    SafePointer leader;                    // the creature it follows
    std::vector<SafePointer> followers;    // in the order they joined; null once dead
    std::vector<SafePointer> attackers;    // entities that attacked it, not yet forgotten
    std::vector<CombatEventRecord> combatEvents; // free records are reused before it grows
    RandomTimer powerTimer;                // the rise and fall of power ("PowerDirection")

private:
    // The passes' own steps: the attributes (pass 0), the values derived from the class, hull and
    // settings (pass 1), and the strength bonus to damage (pass 2).
    void computeAttributes();
    void computeDerivedValues(bool refill);
    void addStrengthToDamage();
    // The sum of the live effects' percentages for a stat.
    float sumEffectPercents(int32_t stat) const;
    // A dynamic stat's flat bonus of one pass (0 or 2) and its percentage sum.
    float dynamicFlatBonus(int32_t stat, const Skill* context, int32_t key, int32_t pass) const;
    float dynamicPercentBonus(int32_t stat, const Skill* context, int32_t key) const;
    // The power timer starts again at the class's "PowerTimer".
    void restartPowerTimer();
    // The plating components take m durability off, in place order.
    void wearPlatingComponents(int32_t amount);
    // The effects' ticks; those that ask for it leave the list.
    void updateStatusEffects(float seconds);
    // The entity state bits rebuilt from the effects, the attackers and the combat events.
    void updateEntityStates(float seconds);

    std::array<float, ItemTimer::Count> itemTimers{}; // seconds left of each item timer
};
