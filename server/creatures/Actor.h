// Actor is the server's computer-controlled living thing: every monster, town NPC, recruit in
// the world, covenant ship, station and planet (Vendor derives from it). To the Sentient it adds
// the definition it was made from (monster type, archetype, attribute table), the behaviours that
// decide what it does, its opponents and target, its home, morale and petrification, the random
// timers of its periodic thinking, its life states from Alive to Removed, and the bookkeeping of
// NPCs and planets. Construction makes a generic monster (class "ClassMonsterGeneric", full
// health, basic regeneration); initFromDefinition (ActorSetUp.cpp) turns it into a monster of a
// type at a level; update (ActorUpdate.cpp) is its tick with the activity test, the senses, the
// behaviour choice and the dead branch with death work, loot, revival and rising undead. What
// later rules give an actor (opponents and hate, reactions, names and personalities, stat rules,
// movement, planets, NPC and ship rules) is reached through members with a creature's neutral
// answers until those rules fill them in. Owned by the Game's table; main thread only.
#pragma once

#include "core/SafePointer.h"
#include "server/behaviors/BehaviorBase.h"
#include "server/creatures/Sentient.h"
#include "world/PathFinder.h"

#include <array>
#include <memory>
#include <vector>

class Covenant;
class Formation;
class MonsterArchetype;
class MonsterAttributes;
class MonsterType;
class NpcChat;
class Personality;
class PlanetType;

// The life states of an actor (Sentient::lifeState).
namespace ActorLifeState
{
enum Value : int32_t
{
    Alive = 0,   // also a dead actor whose death work has not run yet
    Dying = 1,   // the death work ran; "dying" plays
    Dead = 2,    // a corpse; deathTimer runs the corpse time
    Fading = 3,  // deathTimer runs the removal fade
    Removed = 4, // a "delete" is posted every tick until the Game deletes it
};
}

// What an NPC holds about another entity: how much it likes it (0..100, 50 neutral), whether
// they are married, and whether the other is dead or has left town. Kept by the NPC, in the
// order made, and saved with the world (FactionSystem's NPC reputation block).
struct ReputationRecord
{
    // The record's states.
    static constexpr int32_t Married = 1; // relationship
    static constexpr int32_t Dead = 1;    // status
    static constexpr int32_t LeftTown = 2;

    // The change rule: scaled by "PositiveReputationMult" (and the world modifiers) or
    // "NegativeReputationMult", held to 0..100; a fall below the banishment level asks the Game
    // to consider banishing the entity.
    void change(float amount);

    float value = 0.0f;       // how much the holder likes it
    int32_t relationship = 0; // Married or 0
    int32_t status = 0;       // Dead, LeftTown or 0
    SafePointer entity;       // the entity the record is about
    uint32_t extra = 0;       // kept and saved
    bool flag = false;        // kept and saved
};

// One entity an actor fights, with the hate it feels for it and whether it can reach it. The
// reach test runs at most once per reachTimer (0.9..1.1 s); between two tests reachable answers.
struct OpponentRecord
{
    SafePointer entity;     // null once the entity is destroyed
    float hate = 0.0f;      // -1: cannot be chosen now (dead or hidden)
    RandomTimer reachTimer; // times the reach tests
    bool reachable = true;  // the last test's answer
};

// The kinds of a hate change (Actor::addHate); any other kind adds the amount unchanged.
namespace HateKind
{
enum Value : int32_t
{
    Damage = 1,
    Healing = 2,
    Buffing = 4,
};
}

class Actor : public Sentient
{
public:
    // The activity test's spacing while a player is near, and the distances it measures by.
    static constexpr float ActivityMinTime = 0.5f;
    static constexpr float ActivityMaxTime = 0.6f;
    static constexpr float NearPlayerDistance = 1000.0f;
    static constexpr float NoPlayerDistance = 10000.0f;
    // Places of its Loot group (its equipment shown to a trading partner).
    static constexpr int32_t LootPlaces = 8;
    // The enhancement of the risen undead.
    static constexpr const char* NewUndeadEnhancement = "EnhancementNewUndead";

    // Class "ClassMonsterGeneric", refilled stats, "StatusEffectBasicRegen", the seven timers
    // registered, the activity timer started and the appearance seed drawn (stream 0 advanced once).
    Actor();
    // Opponents, behaviours and the weak references go before the Sentient.
    ~Actor() override;

    // The "Actor" listener type's event types: "EnemyHealed" (the healed creature, the healer and
    // the health gained), "EnemyBuffed" (the strengthened creature, the source and the unsigned
    // value) and "HeardSound", whose payload names the entity heard.
    static void defineEvents();
    // The event types; null before defined.
    static const Event* enemyHealedEvent();
    static const Event* enemyBuffedEvent();
    static const Event* heardSoundEvent();
    static const Event* passToBehaviorEvent();
    ListenerType* getListenerType() const override { return findListenerType("Actor"); }
    // Handlers of the "Actor" listener type: PassToBehavior hands the event to the running
    // behaviour.
    static void registerHandlers();
    void onPassToBehaviorEvent(Event& event);

    bool isActor() const override { return true; }
    // A planet is made from a monster type that names a PlanetType.
    bool isPlanet() const override;
    bool isInanimate() const override { return false; }
    int32_t getKind() const override { return NetObjectKind::Actor; }

    // Turned to stone (by a quest or a skill); a respawned monster is freed of it.
    bool isPetrified() const { return petrified; }
    // Its monster type's faction.
    std::string getDefinitionFactionName() const override;
    // ---- What its death and its kills mean; the creatures' rules fill them in.
    // Drops the entity from its opponents (an item made the entity vanish from its mind).
    virtual void forgetOpponent(const Entity* entity) { removeOpponent(entity); }
    // Set up as a guard summoned by the holder: the holder becomes its home and its leader.
    virtual void setUpAsGuard(Sentient* /*holder*/) {}

    // ---- Set-up from a monster type (ActorSetUp.cpp): class, attributes, stats, faction,
    // behaviours, skills, enhancements, model, light, hiding, morale, starting items and money.
    // restoring (a saved or streamed actor) skips the random parts the saved data supply.
    virtual void initFromDefinition(const MonsterType* type, int32_t newLevel, bool restoring);
    // ---- Streams (ActorStreams.cpp): the world save's record after the creature's group block,
    // read with the fields each older version lacks; an NPC's record embeds its actor state.
    void writeSave(BitStream& stream) const override;
    void readSave(int32_t version, BitStream& stream) override;
    // The snapshot a quest keeps of a monster it makes later: type, level, rarity, monster
    // enhancements by name, name seed, inventory and skills by name. Reading makes the actor of the
    // type afresh (restoring); names that name nothing are skipped, an enhancement name of another
    // kind of entry with a warning. False when the stream ran out.
    static void writeSnapshot(const Actor& actor, BitStream& stream);
    static bool readSnapshot(Actor& actor, BitStream& stream, int32_t version);
    // An NPC's own state block; a vendor appends its stock.
    virtual void writeActorState(BitStream& stream) const;
    virtual void readActorState(BitStream& stream, int32_t version);
    // The personality joins its list, its chats the chat lines.
    void addPersonality(const Personality* personality);
    // The source's name, appearance and model (a quest's disguise); its own equipment goes.
    void takeAppearanceOf(const Actor* source);
    // Back to its type's faction when it is under the named one.
    void revertFaction(const std::string& factionName) override;

    // ---- Identity (ActorIdentity.cpp).
    // Level-ups until it reaches the level (nothing when it is there), keeping its share of health.
    virtual void raiseLevelTo(int32_t target);
    // The Sentient's level-up, then the NPC's skill points spent anew.
    bool levelUp(bool quiet) override;
    // Its generated name (from its archetype's "RandomNameFile" and nameSeed), else its type's;
    // decorated, a Unique or Legend name is wrapped in its rarity colour.
    std::string getDisplayName(bool decorated);
    // A new seed makes the name again at the next display.
    void setNameSeed(int32_t seed);
    // The skill of the name in the next skill place after those taken (an existing one moves);
    // null for a name no skill has.
    Skill* learnSkillInNextPlace(const std::string& skillName);
    // The archetype's required skills, then "NumRandomSkills" of its random ones, then the points.
    void learnRandomSkills();
    // "StartingSkillPoints" and the points of every level from 2 up.
    int32_t countSkillPoints() const;
    // With "UseSkillPoints": the placed skills start at 0 and the cheapest raise is bought while
    // the points last; a free raise without a maximum ends the spending.
    void spendSkillPoints();
    // The chat of its list at the index; null outside it.
    const NpcChat* getChatLine(int32_t index) const;
    // The enhancement of that name among the MonsterEnhancement entries laid on it at its level,
    // with itself (or the inflicter) as source; nothing for a name that names none.
    void addEnhancementByName(const std::string& enhancement, Entity* inflicter, int32_t effectLevel);
    // The index of its name in its name list; the generated name is made again from it.
    void setNameIndex(int32_t index)
    {
        nameIndex = index;
        nameGenerated = false;
    }

    // ---- The tick (ActorUpdate.cpp): the Sentient's, then the dead branch or the living steps.
    void update(float seconds) override;
    // The activity test, only when activityTimer has run out: near players keep the test every
    // 0.5..0.6 s, others every 1.0..1.2 s; an actor allowed to sleep wakes within
    // activationDistance of the nearest player and sleeps beyond it (idle or asleep).
    void updateActive();
    // The enemy and follower scans on sensesTimer; true when they ran in this tick.
    bool runSenses();
    // Nearby monsters of its "Follower" archetypes join its group.
    void recruitFollowers();
    // The behaviour tick: every behaviour's timers, the choice, the running one's update.
    void thinkBehaviors(float dt);
    void chooseBehavior();
    // Stops the running behaviour and forgets it (the actor died).
    void stopCurrentBehavior();
    // Events: Sentient's handling, then the running behaviour's onEvent and every other one's
    // onEventInactive; an Event to every behaviour (payload rewound) before the Sentient's.
    void handleSimpleEvent(int32_t kind, Entity* other) override;
    void dispatchEvent(Event& event) override;
    // The attachments of its type and archetype from its appearance seed (stream 5), and the
    // level's name seed when its archetype asks for it.
    void onAddedToGame(int32_t argument) override;

    // ---- Life states (ActorUpdate.cpp).
    // The death work: loot, Dying, events cancelled, opponents and group left, behaviour stopped,
    // the Game told, the death trigger fired.
    void onDeath();
    void enterDeadState();
    void resurrect();
    bool canAutoRevive() const;
    bool shouldRiseUndead() const;
    void riseAsUndead();
    // The covenant's member respawn time; 0 without a covenant.
    float getRespawnTime() const;
    // A corpse eaten or destroyed goes at once, unless its covenant brings it back.
    void removeCorpse();
    // Its loot through the spawn system, with the killer's bonuses (askKiller) and the extra
    // items chance; force drops again after the death work (boarding).
    void dropLoot(bool askKiller, bool force, int32_t extraItemsChance);
    // The loot itself, without the money piles: the archetype's extras, the killer's (with
    // killerExtraMoney more money) and half its first follower's. A planet drops only for a
    // killer whose loot share is whole.
    void dropKillerLoot(bool askKiller, int32_t extraItemsChance, int32_t killerExtraMoney);
    // Its money in piles: one below 51 (or for an NPC), else five equal ones and the remainder.
    void dropMoneyPiles();
    // The first killer is remembered for the credit of the death; the recorded one.
    Entity* recordKiller(Entity* killer);
    void die(Entity* killer) override;
    // Dead: a maximum health of at least 1 and health below 1.
    bool isDeadActor() const { return maxHealth >= 1 && health < 1; }
    // The nearest player (living or not) within the plane distance; false without a player.
    bool isNearestPlayerWithin(float range) const;
    // The slots of the tick's questions.
    virtual bool canSleep() const { return sleepAllowed; }
    // A travelling covenant ship keeps the world around it active.
    virtual bool keepsWorldActive() const;
    Entity* getTarget() const override { return target.getAs<Entity>(); }
    Entity* getRecordedKiller() const override { return recordedKiller.getAs<Entity>(); }
    // Asked of a killer: the share of the victim's loot that falls to the ground. A computer
    // covenant's actor leaves it to its covenant (half of it on a shared adventure); the players'
    // side takes it all; anyone else only with a player within 1000.
    float getLootShare(const Actor* victim) const override;
    // A computer covenant's actor lets its covenant take what the victim left in its loot group.
    void onLootDropped(Actor* victim) override;
    bool isCovenantGuard() const override { return covenantGuard; }
    float getMorale() const override { return morale; }
    // Forgets every opponent (each stops counting it as an attacker) and the target.
    virtual void clearOpponents();

    // ---- Opponents and hate (ActorOpponents.cpp).
    // The record of the entity; null when it is not an opponent.
    OpponentRecord* findOpponent(const Entity* entity);
    // Every record of the entity goes, it stops counting the actor as attacker, and it stops
    // being the target.
    void removeOpponent(const Entity* entity);
    void removeOpponentsOfCovenant(const Covenant* covenant);
    // Hate of a kind (HateKind) for the entity, which becomes an opponent when it may.
    void addHate(Entity* entity, float amount, int32_t kind);
    // Every record with an entity loses the fraction of its hate.
    void decayHate(float fraction);
    // The target choice of the tick: the valid, reachable opponent it hates most (the nearer of
    // equals).
    virtual void updateOpponents(float dt);
    void setTarget(Entity* entity);
    // The entity becomes the target when its record is valid and reachable.
    void retargetIfValid(Entity* entity);
    // The entity gets ten per cent more hate than the current target and becomes the target.
    void switchTargetTo(Entity* entity, int32_t kind);
    bool isReachable(OpponentRecord& record);
    static bool isValidOpponent(const OpponentRecord& record);
    bool hasUnreachableOpponent() const;
    // The senses' aggression scan, and the range at which it takes notice of the other.
    virtual void scanForEnemies();
    float aggressionRange(const Entity* other) const;
    // Blinded with ignoresAggression: hate and aggression pass it by.
    bool ignoresHate() const { return ignoresAggression && isBlinded(); }
    bool canAttack(const EntityBase* target) const override;
    bool isEnemy(const Entity* other) const override;
    bool isBlinded() const override;
    void onAttackedBy(Entity* attacker) override;
    void onGroupAttacked(Entity* attacker, Sentient* victim) override;
    void onLeaderAttacks(Entity* target) override;
    void onTrigger(Entity* triggerer, const std::string& name) override;
    bool hasAnyEnemy(bool onlyTargetingMe, bool targetInGroup, bool needSight, float maxDistance) const;
    // Handlers of the "Actor" listener type.
    void onEnemyHealedEvent(Event& event);
    void onEnemyBuffedEvent(Event& event);
    void onHeardSoundEvent(Event& event);
    void onEnemyKilledEvent(Event& event);
    // A kill by it or its group: the killer's upgrade, a town NPC's joy, the archetype's reward.
    void onSuccessfulKillEvent(Event& event);

    // ---- Movement (ActorMovement.cpp).
    // Heads for the position (snapped to the grid with collision); nothing when already heading
    // there.
    void moveTo(const WorldPosition& target);
    // Heads for the entity's standing position and keeps following it.
    void moveToEntity(Entity* entity);
    void stopMoving(bool resetStep);
    // One movement step: the grid walk with path finding, free flight without.
    virtual void updateMovement();
    // The next grid point of the path from the position, with the step's direction.
    WorldPosition nextPathStep(const WorldPosition& from, int32_t& direction);
    // The first position an actor takes is its home.
    void setPosition(const WorldPosition& newPosition) override;
    void warp(const WorldPosition& target, int32_t flag) override;
    bool canStandAt(const WorldPosition& spot) const override;
    float getCurrentSpeed() const override { return currentSpeed; }

    // ---- Stat rules and values (ActorStats.cpp).
    // The world difficulty's multiplier of a family ("DifficultyArmorMult" ...); 1 for an NPC
    // with an NPC type.
    float difficultyMult(const std::array<float, WorldDifficultyLevel::Count>& family) const;
    int32_t calcArmor() const override;
    int32_t calcDefense() const override;
    int32_t calcAttack() const override;
    int32_t calcMaxHealth() const override;
    int32_t calcMinDamage() const override;
    int32_t calcMaxDamage() const override;
    int32_t calcResistance(int32_t stat) const override;
    int32_t calcEcm() const override;
    int32_t calcEccm() const override;
    void adjustDerivedStat(int32_t stat, double& value, int32_t pass) override;
    void addBaseDamage(DamageList& damage) override;
    void addExtraDamage(DamageList& damage) override;
    float getXpValue() const override;
    int32_t getScoreValue() const override;
    float getXpMultiplier() const override;
    float getKillUpgradeChance() const override;
    int32_t getKillReputationChange() const;
    bool canGainXp() const override { return isNpc(); }
    // A vendor answers these; an actor never trades.
    virtual bool isTradingWithPlayer() const { return false; }
    bool addEnhancement(DatabaseEntry* entry);
    bool wandersWhenIdle() const;
    bool isOrdinaryActor() const;
    void loadImmunities(const DatabaseEntry& entry);
    bool canEquipItemType(int32_t itemType) const override;
    bool canTurn() const override;
    bool canMove() const override;
    bool canFly() const override;
    bool isUntargetable() const override;
    bool isTargetable() const override { return !isUntargetable() && !isInanimate(); }
    bool canBePurged() const override;
    bool canBeStunned() const override;
    bool canBeCriticallyHit() const override;
    bool canGetDeepWounds() const override;
    bool canBeEaten() const override;
    bool canLifeBeStolen() const override;
    bool isSimpleDefenseOnly() const override;
    float getHitDurabilityMult() const override;
    bool countsInStatistics() const override;
    const Sentient* getFactionHolder() const override;
    void getHitSoundName(int32_t kind, std::string& out) const override;
    void getCombatEffectName(int32_t kind, std::string& out) const override;
    void getAimPosition(WorldPosition& out) const override;
    bool isSpecialMonster() const override;
    bool isPet() const override;
    void printDebugInfo() const override;
    void collectGroupInRange(std::vector<Sentient*>& out, float range) const override;

    // ---- What later rules add to the tick; a creature's neutral answers until then.
    // ---- Stations (ActorConstruction.cpp): built in stages, one model per stage of its type's
    // "BuildingModelName", each "StageBuildTime" seconds long; unfinished, it gives no bonuses.
    bool isStarbase() const override;
    virtual bool canBeBoarded() const;
    bool appliesBonuses() const override;
    // What a client sees of it after the creature's state: speed, recruit, rarity, the quests it
    // is the receiver's target of, name seed, level, the money and mood its conversation partner
    // sees, attack speed, whether it fights, hull.
    void writeKindState(BitStream& stream, const Entity* receiver) const override;
    // A kill near it: its covenant's reaction to an enemy killed near what it protects.
    void onThreatKilledNearby(Entity* killed, Entity* killer) override;
    // A planet's station: its first follower that is a starbase; null without one.
    const Actor* getStarbase() const;
    void startConstruction();
    virtual void updateConstruction(float dt);
    // 1 when finished, else (stage + 1) / (stages + 1).
    float getConstructionFraction() const;
    // Its final model: a random one of its type's "RandomModelName", else its type's or archetype's.
    void chooseModel();
    virtual void updateFacing() {}
    // Its type's and archetype's named personalities, then a drawn number of compatible ones.
    void choosePersonalities();

    // ---- What makes it a town NPC, a covenant ship or a member of a formation (ActorRoles.cpp).
    // Movement as a float; a third (0.33) while strolling home or about town.
    float getMoveSpeed() const override;
    // "AttackTime" spread uniformly by +-"AttackTimeSpread" (stream 0); 1.5 without an archetype.
    float getAttackTime() const override;
    bool isStar() const override;
    bool isActive() const override { return active; }
    // Its running behaviour uses the object.
    bool isNpcPartner(const Entity* object) const override;
    bool isAlwaysSentOnLevel() const override;
    bool hasFancyDeath() const override;
    bool isImmuneToStatusEffect(const DatabaseEntry* definition) const override;
    float getHealthToShieldsMult() const override;
    float getHealthToArmorPlatingMult() const override;
    // A covenant NPC wearing a thruster weighs the settings' alternative weight of its level.
    int32_t calcWeight() const override;
    // Whether the other party may swap its item for the actor's equipment shown in the Loot group:
    // always for its own covenant, else only for a strictly dearer item.
    bool canSwapEquipment(Entity* other, int32_t fromGroup, int32_t fromPlace, int32_t toGroup, int32_t toPlace,
                          bool notify) const;
    // An NPC walking at its strolling pace: pathfinding on, running Activity or ReturnHome.
    bool isStrolling() const;
    // The NPC quarrel rules: whether it starts a fight with another NPC, and whether it lets its
    // NPC opponent go.
    bool wantsToPickFight(const Entity* other) const;
    bool wantsToMakeUp(const Entity* opponent) const;
    // A donation of the donor may earn a status effect ("DonationRewardChance"), which then grows
    // rarer by "DonationRewardChanceSuccessMult".
    void giveDonationReward(Entity* donor);
    // The top leader's archetype "Formation" once a leader is passed (or with force); null for an
    // actor that follows nobody or a planet.
    const Formation* getGroupFormation(bool force) const;
    WorldPosition getFormationPlace() const;
    bool isOutOfFormation() const;
    // Its leader, or its leader's leader, is a planet.
    bool isPlanetEscort() const;
    // A fighter stays while its leader's fighter bays allow as many of its kind as are out.
    virtual bool isSupportedByLeader() const;
    bool isIdleOrAsleep() const;
    // Its ship mission is one of the civilian ones (5 to 9).
    bool isCivilianShip() const;

    // ---- Reactions (ActorReactions.cpp).
    // Damage divided among the extra players ("MonsterHealthIncreasePerExtraPlayer"); a planet's
    // people follow its health.
    void applyDamage(int32_t amount, Entity* source, bool overTime, bool reactive, bool critical, bool crushing,
                     bool stunning, bool deepWound, bool damageItems, bool bypassShields) override;
    // Awake, hating the attacker, crediting its covenant, choosing its killer when dead, morale
    // and pain, and an NPC's happiness and regard after a fight with another NPC.
    void onDamaged(int32_t amount, Entity* attacker, bool overTime, bool reactive, bool critical, bool crushing,
                   bool stunning, bool deepWound) override;
    void onDealtDamage(int32_t amount, Entity* target, bool hit, bool critical, bool crushing, bool deepWounds,
                       bool noPowerGain) override;
    bool stealGold(Sentient* victim, int32_t amount) override;
    // The damage of each attacking covenant, and the one credited with the kill: the covenant that
    // did most (not in ceasefire with its own, its AI leader within 250), or the attacker.
    void recordDamageCredit(int32_t amount, Entity* attacker);
    Entity* chooseKiller(Entity* attacker);
    void clearDamageCredit();
    // The death's news: the quests' NPC handling or the town's, then the Game's monster kill.
    void notifyDeath(Entity* killer);
    // Dies by its own hand: the killer is chosen as for a blow of its own, the Game hears of the
    // death, and it is removed.
    void destroySelf() override;
    // "idleHiding" while hidden, else "idle"; a forced call starts it over anything.
    void playIdleAnimation(int32_t forced) override;
    // A quest's own monster: freed from stone, shown, and wandering when it can move.
    void setSpecialMonster(bool flag);
    // Morale within the archetype's limits (a limit of 0 is none); the drift towards moraleBase,
    // and once a second the sources near it and the bonus or penalty.
    void changeMorale(float amount);
    // Damage of a type moves morale by the share of the maximum health it took times the
    // archetype's "MoraleChangeWhenDamaged" value of that type.
    void onDamageType(Entity* source, int32_t amount, int32_t damageType) override;
    void updateMorale(float dt);
    // Stone: a statue for good with "GargoyleStatueChance", else for a while.
    void becomeGargoyle();
    void clearPetrification();
    // Null after freeing a petrified actor; the actor itself otherwise.
    Actor* breakPetrification();
    // Fades to nothing while no opponent is near enough to see it ("InvisibleDistance").
    void updateVisibility();
    bool isHiddenFromOpponents() const;

    // ---- The NPC the town sees.
    // Its archetype makes it an NPC ("Npc").
    bool isNpc() const;
    int32_t getNpcType() const override;
    bool isMale() const override { return male; }
    // Its monster type's "Scale" (else its archetype's, else 1).
    float getSizeScale() const override;
    // The chats it may say: its monster type's, then its archetype's.
    void collectNpcChats(std::vector<const NpcChat*>& out) const;
    // The chance of an activity weighed by each of its personalities in turn.
    float modifyActivityChance(const DatabaseEntry* activity, float chance) const;
    // The entity joins its opponents (once) when the actor may attack it; a player among them
    // keeps a town fight going.
    virtual void addOpponent(Entity* enemy);
    bool hasPlayerOpponent() const;

    // Its personalities, in the order they were given (owned by the settings).
    std::vector<const Personality*> personalities;

    // ---- Personal reputation records (the covenants' rules keep them up).
    // The record about the other entity; with create a missing one is made at the settings'
    // "DefaultNpcReputation". Null for no entity, or when missing and not to be made.
    ReputationRecord* findReputationRecord(const Entity* other, bool create);
    // The value of the record, or "DefaultNpcReputation" without one.
    float getReputationWith(const Entity* other) const;
    // Changes the record (made when missing); the other, when an actor, is queued for the town's
    // banishment vote.
    void changeReputationWith(Entity* other, float amount);
    bool isMarried() const;
    // The entity of its first married record that is not dead; none when it has no spouse.
    Entity* getSpouse() const;
    // One of its status effects excuses its killer; none until status effects act.
    virtual bool isKillExcused() const { return false; }
    // What killing it does to the killer's reputation: its archetype's value through the world
    // modifiers of its level; 0 without an archetype.
    float getKilledReputationChange() const;

    // ---- Planet events and NPC hunger (ActorPlanetEvents.cpp).
    // A player's use of a planet not yet discovered (EntityFlags::GalaxyObject) scans it for the
    // Game's scan time, then activate discovers it: experience, the planet chests, the message. A
    // discovered planet does nothing; any other actor is used as an entity is.
    void use(Entity* user) override;
    void activate(Entity* user) override;
    // A planet of a covenant is of its covenant's level; anything else of its Level stat.
    int32_t getLevel() const override;
    // A follower passes the call to its leader; a living planet without defenders offers the
    // players "QuestGuardPlanet".
    virtual void requestProtection();
    // On knowledgeTimer ("KnowledgeTime" +-25 %) its computer covenant explores around it.
    virtual void updateKnowledge();
    // A town NPC that can be hurt grows hungry in the town and eats when it can pay (or on
    // credit); one that cannot pay for the first time asks for help ("QuestStarving").
    virtual void updateHunger(float dt);
    // Its health is gone: the town's news, its loot, the loss of its covenant, undeath when the
    // killer spreads it, and maybe a worse planet type.
    virtual void onPlanetDestroyed();
    // The town's news of its destruction by the killer, by who it is (a covenant's member, a
    // unique monster, any other monster), with its parameter block; "" for no actor killer.
    std::string planetDestructionNews(const Entity* killer, std::string& parameters) const;
    // The planet becomes a planet of the named type, of the same size; nothing without a monster
    // type of that pair, or when the change goes the wrong way for onlyIfBetter / onlyIfWorse.
    void changePlanetType(const std::string& typeName, bool onlyIfBetter, bool onlyIfWorse, const std::string& newsKey,
                          bool quiet);
    // A planet with a guard in orbit (a living Guard or AttackPlanet follower) or its station
    // near: combat weighs damage to it by "GuardedPlanetDamageMult" instead of
    // "UnguardedPlanetDamageMult".
    virtual bool isDefended() const;
    // It carries "EnhancementNewUndead", or its covenant is of an undead definition.
    virtual bool isUndeadSpreader() const;
    // The use skill of every equipped item, learnt at the item's level.
    void learnEquipmentSkills();

    // ---- A planet's production and population (ActorPlanet.cpp); populations in thousands.
    // Without a planet type nothing is produced. Virtual for the figures a test gives a planet.
    virtual float getFoodProduction(float population) const;
    // byLevel grows the value by the producer's level above 1 (the covenant's, else its own).
    virtual float getMineralsProduction(float population, bool byLevel) const;
    virtual float getTechnologyProduction(float population, bool byLevel) const;
    virtual float getMoneyProduction(float population, bool byLevel) const;
    float getFoodNeeded(float population) const;
    // The most it can hold for the covenant (racial bonus and factor); 0 for a covenant below
    // the type's "MinLevel" that does not own it yet, and for anything that is no planet.
    float getMaxPopulationFor(const Covenant* covenant) const;
    virtual float getPopulationGrowth() const { return lastGrowthRate; }
    // The production step on productionTimer ("PlanetResourcesTime" +-5 %): food, minerals, the
    // covenant's technology and money, growth, then the covenant's decisions for the planet.
    void updatePlanetProduction();
    // Growth or starvation from the food stock; the last planet of a covenant keeps 250 people.
    void growPopulation();
    // Held to 0..the maximum and rounded randomly to persons; the health may follow.
    void setPopulation(float population, bool updateHealth);
    float getPopulationThousands() const;
    // Health per thousand people: the zone's level, "PlanetHealthMult" and the difficulty's factor.
    float planetHealthPerThousand() const;
    int32_t getPlanetHealthForPopulation(float population) const;
    float getPopulationForPlanetHealth(int32_t planetHealth) const;
    // A planet taken by a covenant starts with its (home) planet population.
    void onCovenantChanged(Covenant* covenant, bool isHomePlanet) override;
    // Changing sides ends the actor's fights both ways: a monster that joins a covenant, or a
    // ship handed over with its planet, no longer fights what is now its own side.
    void setCovenantIndex(int32_t index) override;
    // An NPC's happiness, scaled by the settings' multipliers and rounded randomly, with its
    // floating text; crossing "LocalHeroMinHappiness" makes or unmakes a local hero.
    void changeHappiness(float amount);
    void setHappiness(int32_t value);
    int32_t getHappiness() const { return getStat(CharacterStat::Happiness); }
    // The money stat changes without limits; the players near see the gain or loss.
    void changeMoney(int32_t amount) override;
    void receiveMoneyForLevel(float fraction);

    // ---- The definition (set together by initFromDefinition; null for a bare actor).
    const MonsterType* monsterType = nullptr;             // owned by the settings
    const MonsterArchetype* archetype = nullptr;          // the type's archetype
    const MonsterAttributes* monsterAttributes = nullptr; // its class's attribute table
    const PlanetType* planetType = nullptr;               // a planet's type

    // ---- Behaviours, in priority order; currentBehavior points into the list or is null.
    std::vector<std::unique_ptr<BehaviorBase>> behaviors;
    BehaviorBase* currentBehavior = nullptr;

    // ---- Timers, registered in this order with the entity's timers.
    RandomTimer deathTimer;      // corpse time and removal fade
    RandomTimer activityTimer;   // the activity test and covenant member checks
    RandomTimer sensesTimer;     // enemy and follower scans
    RandomTimer hearingTimer;    // reactions to heard sounds
    RandomTimer knowledgeTimer;  // the covenant's knowledge updates
    RandomTimer moraleTimer;     // morale-source scans
    RandomTimer productionTimer; // planet production

    // ---- Combat, activity and life.
    SafePointer target;                  // the current target
    int32_t fightingPlayerSideOnly = 2;  // 2 undecided, 1 only the players' side, 0 not
    std::array<int32_t, DamageType::Count> baseResistances{}; // archetype + type "BaseResistance"
    float activationDistance = 0.0f;     // the archetype's "IdleDistance"
    bool blind = false;                  // counts as blinded (quests)
    bool ignoresAggression = false;      // with blind, hate and aggression are ignored
    int32_t sprintSpeed = 0;             // Movement while sprinting
    bool sprinting = false;
    Skill* deathSkill = nullptr;         // used when it dies; owned by the skill list
    bool npc = false;                    // the archetype's "Npc": a town NPC
    bool keepModel = false;              // its definition's model keys are not used
    bool active = false;                 // it thinks and acts this tick
    bool isRecruit = false;              // a covenant's recruit
    int32_t rarity = MonsterRarity::Normal; // the MonsterRarity it was spawned with
    SafePointer recordedKiller;          // credited with its death
    bool covenantGuard = false;          // a guard of a covenant's house
    int32_t appearanceSeed = 0;          // seeds its random attachments (stream 5)
    int32_t nameSeed = 0;                // selects its generated name
    std::string generatedName;
    bool attacksOnlyMonsters = false;    // spares players, NPCs and pets (quests)
    bool sleepAllowed = true;            // may go inactive without a player near
    bool firstLife = true;               // cleared when raised from the dead
    bool wanders = false;                // wanders when idle (quests)
    SafePointer lastAttacker;
    std::vector<int32_t> damageCreditCovenants; // covenant indices, in the order they first hurt it
    std::vector<int32_t> damageCreditAmounts;   // their damage, by the same position
    bool deathHandled = false;           // the death work ran
    float moraleBase = 0.0f;             // what morale drifts to
    float morale = 0.0f;
    bool petrified = false;              // turned to stone
    bool permanentStatue = false;        // the stone cannot be lifted by itself
    bool isPetActor = false;             // a pet whatever its effects say
    std::vector<const NpcChat*> chatLines; // the chats it may say
    std::vector<const DatabaseEntry*> immunities; // MonsterEnhancement entries it ignores
    float donationRewardChance = 0.0f;
    int32_t constructionStage = -1;      // a starbase's stage, -1 none
    float constructionTime = 0.0f;
    float lastGrowthRate = 0.0f;         // a planet's growth factor of its last step
    int32_t timesDestroyed = 0;          // how often the planet was destroyed

    // ---- Kept for the town, the Game and the covenants.
    bool respawns = true;                     // comes back after it was killed
    bool respawnBlocked = false;              // never comes back, whatever respawns says
    bool deathReported = false;               // its death was announced once already
    bool specialMonster = false;              // placed by a quest or a special room: never respawns
    bool fancyDeath = false;                  // dies in the grand way whatever its kind; not saved
    bool bound = false;                       // held by a quest: no covenant planet takes it in
    // Marks of the quest that placed it (not saved: the quest sets them again when restored).
    bool uprising = false;                    // one of an uprising's crowd
    bool goalQuestion = false;                // asks the quest's goal question when met
    int32_t shipMission = 0;                  // ShipMission of a covenant ship (3 Guard)
    bool male = false;                        // from its archetype
    int32_t nameIndex = -1;                   // its name in its name list; -1 none
    bool nameGenerated = false;               // name holds the name generated from nameIndex
    std::vector<OpponentRecord> opponents;    // who it fights, in the order met
    SafePointer visitTarget;                  // the town NPC it goes to see
    WorldPosition visitPosition;              // that NPC's home
    std::vector<ReputationRecord> reputations; // about other entities

    // ---- Movement. moveDestination is where the actor walks (the entity's destination is the
    // point the clients interpolate towards).
    WorldPosition moveDestination;
    bool moving = false;
    bool destinationChanged = false;
    bool atWaypoint = true;
    bool steppingToWaypoint = false;
    WorldPosition nextWaypoint;
    WorldPosition exitPoint;      // where a free-flight route leaves the zone
    int32_t lastStepDirection = -1;
    SafePointer followed;         // the entity it follows
    float currentSpeed = 0.0f;    // free flight's speed
    PathBuffer path{};            // [0] steps, [1] cursor, then compass steps
};
