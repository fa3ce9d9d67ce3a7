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
// The body is split by topic: Sentient.cpp (life cycle, inventory, item timers, money),
// SentientEvents.cpp (event types, handlers, dispatch), SentientStats.cpp (the stat passes and the
// dynamic stats), SentientDamage.cpp (damage, hits, kills, death), SentientExperience.cpp
// (experience, debt, level-ups, reputation), SentientPower.cpp (power gains and regeneration),
// SentientUpdate.cpp (the tick and the combat-event memory), SentientTimedActions.cpp and
// SentientCovert.cpp (the covert operations' events), SentientStatusEffects.cpp (admitting,
// stacking, ending and asking about status effects), SentientGroups.cpp (leaders and followers,
// attackers, allegiance, warps, skills by place), SentientItems.cpp (giving, equipping and dropping
// items, theft), SentientHulls.cpp (hulls and ship upgrades) and SentientStreams.cpp (the save and
// network blocks).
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
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Actor;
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
    // Power keeps rising: the power timer restarts (with the class's "PowerDirection") and
    // PowerRising becomes 1.
    void holdPowerRising();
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
    // The result of an attack this creature's "Attack" event made.
    virtual void onAttackResolved(int32_t /*result*/) {}
    // The announcement of a timed action to the creature's client.
    void announceTimer(float seconds, int32_t action) const;
    // The skill a "UseSkill" payload names; null when the skill was deleted meanwhile.
    static Skill* readSkillHandle(Event& event);
    static void writeSkillHandle(Event& event, const Skill* skill);

    // ---- Status effects (SentientStatusEffects.cpp). Live effects in the order they were
    // attached. Only updateStatusEffects takes effects out of the list: every other walk marks
    // them ended, and an ended effect answers hasStatusEffect and the flag queries until it goes.
    const std::vector<std::unique_ptr<StatusEffect>>& getStatusEffectList() const { return statusEffects; }
    void addStatusEffect(DatabaseEntry* definition, Entity* inflicter, int32_t level, int32_t sourceKey) override;
    // Only an entry of type StatusEffect makes an effect; another entry of the name is refused
    // with a warning.
    void addStatusEffectByName(const std::string& name, Entity* inflicter, int32_t level,
                               int32_t sourceKey) override;
    // Admits the effect under its StatusEffectType stacking rule; the effect is kept or deleted.
    void attachStatusEffect(std::unique_ptr<StatusEffect> effect, Entity* inflicter, int32_t sourceKey);
    // The first effect of the list that counts as the same as the effect from that inflicter
    // (OnePerInflicter matches only the inflicter's own); and how many do.
    StatusEffect* findSameStatusEffect(const StatusEffect& effect, const Entity* inflicter) const;
    int32_t countSameStatusEffects(const StatusEffect& effect, const Entity* inflicter) const;
    // Whether the effect may be laid on the creature: OnlyOne, OnePerInflicter and OnlyOneExact
    // refuse a second one, then the effect's own test. The definition form asks for it at level 1.
    virtual bool canReceiveStatusEffect(const StatusEffect& effect, const Entity* inflicter) const;
    bool canReceiveStatusEffect(const DatabaseEntry* definition, const Entity* inflicter) const override;
    static bool canReceiveStatusEffectByName(const Entity* target, const std::string& name, const Entity* inflicter);
    // The effects' ticks; finished effects leave the list (with no time passed they are only
    // marked ended), and the stats follow.
    void updateStatusEffects(float seconds);
    // Queries; "live" effects are those not ended.
    bool hasStatusEffectNamed(std::string_view name) const;
    bool hasStatusEffectFromSource(int32_t key) const;
    bool hasStatusEffect(int32_t statusType) const override;
    int32_t countStatusEffectsOfDefinition(const DatabaseEntry* definition) const;
    // Appends the live "Public" effects that apply now.
    void getStatusEffects(std::vector<StatusEffectBase*>& out) const override;
    int32_t countBoarderEffects() const;
    // One more than the largest source key of the list (1 when none).
    int32_t nextSourceKey() const;
    // The flag queries, each over the whole list, ended effects included (isDamageable: live
    // ones only).
    virtual bool isBlinded() const;
    bool canAttackNow() const;
    bool canAct(bool isSpell, bool isAttack) const;
    bool isDamageable() const override;
    bool hasDamageBreakEffect() const;
    bool isPet() const override;
    bool mustFocus() const;
    bool allowsPlayerToAttack() const;
    bool disallowsPlayerToAttack() const;
    bool isDrunk() const;
    bool isInCivilWar() const;
    bool hasGenocideEffect() const;
    bool canFightNpcs() const;
    bool canConstruct() const;
    bool hasMarkedStatusEffect() const;
    // An effect on the target hurts it over time.
    bool isHarmedOverTime(const Entity* target) const;
    // Ending and weakening: each marks effects ended.
    // The first live effect of the definition, or every one with all.
    virtual void endStatusEffect(const DatabaseEntry* definition, bool all);
    void endStatusEffectByName(const std::string& name);
    void endStatusEffectsFromSource(int32_t key);
    void endAllStatusEffects();
    // The absorbing strength of the effects of that name (case counts) falls by the amount.
    void weakenStatusEffects(const std::string& name, int32_t amount);
    // The harm over time of the effects of that name (case counts), or of that DamageType, falls
    // by the amount; an effect whose harm is gone ends.
    void cureStatusEffects(const std::string& name, float amount);
    void cureStatusEffectsOfType(int32_t damageType, float amount);
    // Events: a SimpleEvent goes to every effect in list order; a hit's amount passes through
    // every effect's absorption.
    void handleSimpleEvent(int32_t kind, Entity* other) override;
    float adjustByStatusEffects(int32_t kind, float value, Entity* attacker) override;
    // The inflicters of its "Boarder" effects release what they maintain on it.
    void notifyBoarderInflicters();
    void releaseMaintainedEffects(Entity* target, int32_t key) override;
    // A skill of the source strengthened this creature: its attackers hear "EnemyBuffed".
    void notifyEnemyBuffed(Entity* source, int32_t value);
    // Enough items of the set effect's set are worn.
    bool isItemSetComplete(const StatusEffectBase* setEffect) const;
    // What an effect asks of its holder; nothing here, the kinds answer.
    virtual void revertFaction(const std::string& /*factionName*/) {}
    // The action a player's client reports (PartiallyFocusedAction while partly focused); 0.
    static constexpr int32_t PartiallyFocusedAction = 2;
    virtual int32_t getActionState() const { return 0; }

    // ---- Skills.
    SkillList& getSkills() const { return *skills; }
    // A skill tree level the creature holds (tree 0..2, index 0..19).
    virtual void setSkillLevel(int32_t /*tree*/, int32_t /*index*/, int32_t /*level*/) {}
    // The morale a skill's "MinMorale" asks for; none until the morale rules.
    virtual float getMorale() const { return 0.0f; }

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
    // Drops the item at (group, slot) on the ground at the creature's feet, asked by the asker
    // (a player's command); a boarding or undroppable item stays, and a vendor's or player's
    // Loot answers "$$CantDropItem$$" (SentientItems.cpp).
    virtual void dropItem(Entity* asker, int32_t group, int32_t slot, Entity* selected);
    void dropAllEquipment();
    // A new item of the definition given to the creature's equipment (SentientItems.cpp): a random
    // one at the level (0: the creature's), tried at lower levels while it does not fit, or a
    // plain one; an occupied fixed place is taken only with replace.
    void giveItem(DatabaseEntry* definition, bool random, int32_t level, bool replace) override;
    // A plain item of the definition put at a free Equipment place; a taken fixed place passes
    // the definition's follow-up on instead.
    void equipNewItem(const DatabaseEntry* definition);
    // Any item of the 37 groups matches; the first match of groups 0 to 4 is used.
    bool hasItemMatching(const std::function<bool(const Item&)>& condition) const;
    bool useFirstItemMatching(const std::function<bool(const Item&)>& condition);
    bool meetsItemRequirement(int32_t requirement) const override;
    // The hull's slots and the class's rules decide the Equipment places.
    bool canEquipAt(int32_t group, int32_t place, const ItemBase* item) const override;
    // Its equipment changed: what the equipped items give is taken up again; a player's rules.
    virtual void onEquipmentChanged() {}
    // Identify and repair everything it carries: the creatures' services with their prices.
    virtual void identifyAll() {}
    virtual void repairAll() {}
    // An item identified for it.
    virtual void onItemFound(Item* /*item*/) {}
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
    virtual bool isCovenantGuard() const { return false; }
    bool isTargetable() const override { return true; }
    // Allies: the same covenant, its followers and its leader. Enemies: what it may attack, unless
    // at peace, allied, itself or without health.
    bool isAlly(const Entity* other) const override;
    bool isEnemy(const Entity* other) const override;
    // It raids with its covenant and stands within 750 of the raid target's home.
    bool isNearRaidTargetHome() const;
    // No wall on the straight line to the position and no entity that stops it close to the line
    // (the Game's line test with its collision mask).
    bool hasClearPathTo(const WorldPosition& target) const;
    // A long jump shakes off the homing projectiles aimed at it, another zone its attackers; a
    // skill in use stops.
    void warp(const WorldPosition& target, int32_t flag) override;

    // ---- Groups (SentientGroups.cpp): a leader and its followers. A creature with a leader has
    // no followers and the other way round; a group's members share groupShareFactor.
    Sentient* getLeader() const { return leader.getAs<Sentient>(); }
    // Leaves the current leader and points at the new one, without joining its list.
    void setLeader(Sentient* newLeader);
    static bool canAddFollower(int32_t limit, const Sentient* follower, const Sentient* head);
    static void addFollower(int32_t limit, Sentient* follower, Sentient* head);
    // The follower leaves the leader's list (its first entry of it) and follows nobody.
    static void removeFollower(Sentient* follower, Sentient* head);
    void removeAllFollowers();
    // The followers that still exist, and the entity numbers of the list (-1 for a gone one).
    void getFollowers(std::vector<Sentient*>& out) const;
    void getFollowerIds(std::vector<int32_t>& out) const;
    Sentient* getFirstFollower() const;
    int32_t followerIndex(const Entity* entity) const;
    // The leader reached by following the leaders up (itself without one); the top leader, then
    // each of its followers.
    const Sentient* getTopLeader() const;
    void collectGroup(std::vector<Sentient*>& out) const;
    bool isInGroupOf(const Sentient* other) const;
    // A follower's leader and fellow followers within the range (itself among them); nobody for a
    // creature without leader.
    virtual void collectGroupInRange(std::vector<Sentient*>& out, float range) const;
    // Each member's share factor: 1/n + (1 - 1/n) x 0.5 for the head's group of n.
    static void updateGroupShareFactor(Sentient* head);
    void notifyGroupAttacked(Entity* attacker, Sentient* victim);
    void notifyFollowersOfAttack(Entity* target);
    virtual void onGroupAttacked(Entity* /*attacker*/, Sentient* /*victim*/) {}
    virtual void onLeaderAttacks(Entity* /*target*/) {}

    // ---- Attackers (SentientGroups.cpp): each entity at most once.
    void addAttacker(Entity* attacker) override;
    void removeAttacker(const Entity* attacker) override;
    void onAttackedBy(Entity* attacker) override;
    // Some living, targetable, animate attacker within maxDistance (0: anywhere) that it sees
    // (needSight), that can move (needMobile) and that targets it (onlyTargetingMe) or its group
    // (targetInGroup). "attacked" is (false, false, true, 300, false), "in combat" (false, true,
    // false, 300, false).
    virtual bool isUnderAttack(bool onlyTargetingMe, bool targetInGroup, bool needSight, float maxDistance,
                               bool needMobile) const;
    Entity* nearestAttacker() const;
    // The attackers that are actors forget it, then the list empties.
    void clearAttackers();
    const std::vector<SafePointer>& getAttackers() const { return attackers; }

    // ---- Skills by place and name (SentientGroups.cpp).
    Skill* addSkillByName(const std::string& name, int32_t level);
    // The skill at the tree place used on the target, else on the entity it uses, else untargeted;
    // 0 without a skill there.
    int32_t useSkillAt(int32_t tree, int32_t place, Entity* target);
    Skill* findSkillAt(int32_t tree, int32_t place) const;
    Skill* findSkillNamed(const std::string& name) const;
    Skill* skillAtIndex(int32_t index) const;
    // The user activates the entity of that number: only a living user in the entity's zone.
    static void activateEntityByIndex(int32_t index, Entity* user);

    // ---- Money (Sentient.cpp): added up to "MaxMoney" (not below 0), or changed by a signed
    // amount that may leave a debt.
    virtual void addMoney(int32_t amount);
    virtual void changeMoney(int32_t amount);
    // Money of the victim, up to what it has, changes hands; the victim hears "GoldStolen". False
    // when nothing was taken (SentientItems.cpp).
    virtual bool stealGold(Sentient* victim, int32_t amount);

    // ---- Hulls (SentientHulls.cpp). The stat Hull mirrors the hull's index, -1 for none.
    void setHull(const Hull* newHull, bool update);
    void setHullByName(const std::string& name);
    void setHullByIndex(int32_t index, bool update);
    // The best hull of the class's range for the captain level, announced to the creature's client
    // when it changes.
    void applyShipUpgrade(int32_t captainLevel);
    // Whether its hull's model and upgrades make its ship (a player's do); its own model back
    // after an effect changed it (the kinds' own model rules).
    virtual bool usesShipUpgrades() const { return false; }
    virtual void updateShipModel() {}

    // ---- Streams (SentientStreams.cpp): the group block of saves, the block of saved status
    // effects and the creature block of the network state.
    void writeSave(BitStream& stream) const override;
    // Fails the stream, adding nothing, for a follower count the stream cannot hold.
    void readSave(int32_t version, BitStream& stream) override;
    void writeSavedStatusEffects(BitStream& stream) const;
    // The effects come back through the stacking rules with full durations.
    void readSavedStatusEffects(BitStream& stream);
    void writeKindState(BitStream& stream, const Entity* receiver) const override;

    // ---- What the Game, the town and the objects ask of a creature.
    virtual bool isMale() const;
    virtual bool isVendor() const { return false; }
    // A quest's or a unique monster: traps spare it and it never guards a planet.
    virtual bool isSpecialMonster() const { return false; }
    // A covenant's space station.
    virtual bool isStarbase() const { return false; }
    // Who the kill of this creature is credited to when it differs from the blow's source.
    virtual Entity* getRecordedKiller() const { return nullptr; }
    // As the killer of an actor: the fraction of its loot that falls to the ground (the rest goes
    // into the dead actor's loot), and what it does once the loot dropped. All of it, and nothing,
    // until the kill-credit rules.
    virtual float getLootShare(const Actor* /*victim*/) const { return 1.0f; }
    virtual void onLootDropped(Actor* /*victim*/) {}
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
    // The entity state bits rebuilt from the effects, the attackers and the combat events.
    void updateEntityStates(float seconds);

    std::array<float, ItemTimer::Count> itemTimers{}; // seconds left of each item timer
};
