// A Projectile is the moving carrier of an attack: a missile flying to its target, an expanding
// ring, a beam between two entities, a lobbed shell, a straight shot or a ring that travels. Its
// look and behaviour come from a "Projectile" database entry; its damage, owner, target and status
// effect come from the launch record (Entity::spawnProjectile is the one way to launch one, beside
// the projectile's own chains, beam attacks and explosions). It hits through the Game's spatial
// queries, resolves hits through the combat system, and ends by posting its "delete" event (or
// fading out). Projectiles are never saved.
//
// Owned by the Game's entity table; main thread only.
#pragma once

#include "core/RandomTimer.h"
#include "core/SafePointer.h"
#include "core/WorldPosition.h"
#include "model/DamageList.h"
#include "server/objects/Entity.h"

#include <cstdint>
#include <string>
#include <vector>

class Skill;

// The kinds of projectile (the "ProjectileType" enumeration the Game fills).
namespace ProjectileType
{
enum Value : int32_t
{
    Normal,
    Ring,
    Beam,
    Lob,
    Straight,
    StraightLob,
    MovingRing,
    Count
};
}

// What anything that launches a projectile passes to Entity::spawnProjectile, in the order of its
// eighteen fields.
struct ProjectileLaunch
{
    std::string definitionName;      // the "Projectile" entry to create
    DamageList damage;               // copied into the main damage list
    bool ownerWeaponAttack = false;  // kind flag 1: an attack with the owner's own weapon damage
    bool ownerDamage = false;        // kind flag 2: the owner's own damage without a hit roll
    Entity* owner = nullptr;         // the launcher; its position is the launch position
    Entity* target = nullptr;        // the target entity, or none
    WorldPosition targetPoint;       // where it flies when there is no target
    DatabaseEntry* statusEffect = nullptr; // inflicted at `level` when set
    int32_t level = 1;               // the projectile's level
    float splashRadius = 0.0f;
    DamageList splashDamage;
    Skill* skill = nullptr;          // the skill that launched it
    Entity* secondSource = nullptr;  // the launching creature for skills
    float earthquake = 0.0f;
    bool rollToHit = false;          // kind flag 3: the damage list is rolled to hit
    bool combatFlag = false;         // passed on to combat
    Entity* previousProjectile = nullptr; // the start point of "UsePreviousProjectilePosition"
    float speedMultiplier = 1.0f;
};

class Projectile : public Entity
{
public:
    // The seconds an explosion or other effect model is shown.
    static constexpr float EffectSeconds = 2.0f;
    // The radius in which "MaxStack" counts projectiles of the same definition.
    static constexpr float StackRadius = 5.0f;
    // A ring with speed 0 and a cone, without a target to aim at, aims this far ahead.
    static constexpr float ConeAimDistance = 32.0f;

    Projectile();
    ~Projectile() override;

    // Two setters of the fields other rules reach: the first projectile of a chain, and the point
    // a projectile flies to.
    static void setChainRoot(Projectile* root, Projectile* projectile);
    static void setTargetPoint(const WorldPosition& point, Projectile* projectile);

    // ---- Entity slots.
    // The Entity's keys, then the projectile's, and "idle" started.
    void loadFromEntry(DatabaseEntry* definition) override;
    // The Entity's update, then flight, hits, chaining, pulses and the end of life.
    void update(float seconds) override;
    void setLevel(int32_t newLevel) override { projectileLevel = newLevel; }
    int32_t getLevel() const override { return projectileLevel; }
    // Whether it is a beam, the beam's ends, the point it flies to and its height.
    void writeKindState(BitStream& stream, const Entity* receiver) const override;
    // Shot down: the explosion, the projectiles spawned by its death, an item, its removal.
    void onAttackedBy(Entity* attacker) override;
    // A beam goes wherever its target or its owner goes.
    bool isRelevantTo(const ServerClient* client, const Entity* viewer) const override;
    void addRelatedEntities(std::vector<Entity*>& out) const override;
    bool isSaved() const override { return false; }
    int32_t getKind() const override { return NetObjectKind::Projectile; }
    // Its life runs exactly that many seconds from now (a storm's tornado lives as long as it).
    void setLifeTime(float seconds)
    {
        lifeTimer.active = true;
        lifeTimer.minTime = lifeTimer.maxTime = seconds;
        lifeTimer.duration = lifeTimer.remaining = seconds;
    }
    bool isAlwaysSentOnLevel() const override { return requiredLevelObject; }

    // ---- Launch and the rules other objects call.
    // Health, damage from the definition, the random target, the beam's first damage, facing,
    // starting place, constant-damage scaling and the launch's earthquake.
    void prepare();
    // One hit on the victim (none: a missile that reached its point).
    void hit(Entity* victim);
    // The explosion's projectiles.
    void explode();
    // A beam's next link, to the first enemy near it that the chain has not hit.
    void chain();
    // A new projectile from the root's definition (a chain) or its "Beam" (a beam attack), from
    // the source to the target; none when there is nothing to make or the table is full.
    static Projectile* spawnChild(Projectile* root, Projectile* source, Entity* target, bool isChain);
    // A skill turned the missile: owner and target change places.
    void hack();
    // A player's ship moved over it.
    void onSteppedOn(Entity* stepper);

    // The point it heads for now: the target's position when it has a target, else the stored
    // point (a ring with speed 0 and a cone aims ahead of itself).
    WorldPosition currentTargetPoint();
    int32_t getProjectileType() const { return projectileType; }
    Entity* getOwnerEntity() const { return owner.getAs<Entity>(); }
    Entity* getTargetEntity() const { return target.getAs<Entity>(); }
    Projectile* getChainRoot() const { return chainRoot.getAs<Projectile>(); }
    float getRingRadius() const { return ringRadius; }
    int32_t getTotalDamage() const { return totalDamage; }
    int32_t getChainDepth() const { return chainDepth; }
    bool hasHit(const Entity* entity) const;

    // ---- Definition values ("Projectile" entry keys).
    float speed = 0.0f;
    float life = 0.0f;
    float armTime = 0.0f;
    bool removeIfNoEnemy = false;
    float chainTime = 0.0f;
    std::string explosionModel;             // "Explosion"
    std::string constantDamageExplosion;
    int32_t projectileType = ProjectileType::Normal;
    int32_t maxChains = 0;
    float chainDistance = 0.0f;
    float coneDegrees = 0.0f;
    float randomForwardMinDistance = 0.0f;
    float randomForwardMaxDistance = 0.0f;
    float startDistance = 0.0f;
    bool constantDamage = false;
    float damageTime = 0.0f;
    bool damagePause = false;
    bool startsAtTarget = false;
    bool beamAttack = false;
    DatabaseEntry* beamEntry = nullptr;     // "Beam"
    float lightIntensity = 0.0f;
    std::string sourceTag;
    std::string destTag;
    bool hitsEverything = false;
    bool canHitTorches = false;
    float lobSpeed = 0.0f;
    float lobVerticalAccel = 0.0f;
    std::string explosionProjectile;
    int32_t numExplosionProjectiles = 0;
    std::string explosionSpawn;
    float explosionSpawnTime = 0.0f;
    bool useOriginalPositions = false;
    bool usePreviousProjectilePosition = false;
    float directionChangeChance = 0.0f;
    bool randomEnemyTarget = false;
    bool randomStartDirection = false;
    float turnSpeed = 0.0f;
    bool noDamage = false;
    bool alwaysHit = false;
    float touchDistance = 0.0f;
    std::string hazardObject;
    std::string hazardExplosionObject;
    float hazardChance = 0.0f;
    float hazardLifeTime = 0.0f;
    bool useDirectionToTarget = false;
    bool useParentDirection = false;
    float compensateForVelocity = 0.0f;
    bool dontExpireInView = false;
    bool fadeOut = false;
    bool dontFindVictims = false;
    int32_t maxStack = 0;
    bool explodeAtEndOfLife = false;
    std::string steppedOnEffect;
    bool teleportDestroys = false;
    bool useSelfAsAttacker = false;
    std::string onDeathSpawnProj;
    int32_t onDeathSpawnMinCount = 0;
    int32_t onDeathSpawnMaxCount = 0;
    bool continueIfVictimDestroyed = false;
    bool destroyIfVictimNotDestroyed = false;
    float itemChance = 0.0f;
    float fullDamageRange = 0.0f;
    float maxRangeDamageMult = 0.0f;
    bool requiredLevelObject = false;

    // ---- What the launch gives it.
    float speedFactor = 1.0f;         // no rule changes it
    DamageList damage;                // the main damage list
    DamageList splashDamage;
    float splashRadius = 0.0f;
    DatabaseEntry* statusEffect = nullptr; // given to victims at statusLevel
    int32_t statusLevel = 1;
    bool ownerWeaponAttack = false;   // kind flag 1
    bool ownerDamage = false;         // kind flag 2
    bool rollToHit = false;           // kind flag 3
    float ownerDamageMult = 1.0f;     // no rule changes it
    bool combatFlag = false;
    float earthquake = 0.0f;          // "Earthquake", replaced by the launch's value
    WorldPosition targetPoint;        // where it flies (the current one for rings and beams)
    WorldPosition launchPoint;        // stored by "UseOriginalPositions" and beams

private:
    // Counts a timer down without a random draw: its start value is its duration.
    static void startTimer(RandomTimer& timer, float seconds);
    bool isRing() const;
    bool isMissile() const;
    // The launching skill, forgotten once the entity that owned it is gone.
    Skill* liveSkill();
    // Posts its own "delete" with no delay.
    void postDelete();
    // Shows a model for a moment at the position.
    static void showEffect(const std::string& modelName, const WorldPosition& where);
    // An "Object" entry spawned at the position, removed after lifetime seconds when above 0.
    static void spawnTimedObject(const std::string& name, const WorldPosition& where, float lifetime);
    // Straight and moving-ring motion, missile motion, ring pulses and the end of life.
    void flyStraight(float seconds);
    void flyMissile(float seconds);
    void pulseRing(float seconds);
    void endOfLife();
    // Whether the straight path from the old to the new position runs into something: a wall
    // (collided stays none) or the entity it names.
    bool findPathCollision(const WorldPosition& from, const WorldPosition& to, Entity*& collided);
    bool isInCone(const Entity& victim);
    // More projectiles of its definition than MaxStack lie within StackRadius, itself included.
    bool isStackFull();
    // The query flags of its victims: everything alive, or the owner's living enemies.
    uint32_t victimFlags(bool withTorches) const;
    // The damage factor of a ring at the victim's distance.
    float rangeFactor(const Entity& victim) const;
    void addToHitList(Entity* entity);
    // A beam's tag index at an end of it ("origin" when the model lacks the tag).
    static int32_t findTagIndex(const Entity* end, const std::string& tagName);
    void bindBeamTags();

    int32_t projectileLevel = 1;
    SafePointer owner;
    SafePointer target;
    SafePointer beamSource;       // the entity a beam starts at (its owner's end)
    SafePointer secondSource;     // the launching creature for skills
    Skill* skill = nullptr;       // the launching skill, while skillHolder lives
    SafePointer skillHolder;      // the entity the launching skill belonged to
    int32_t sourceTagIndex = -1;
    int32_t targetTagIndex = -1;
    std::vector<SafePointer> hitList; // entities already hit (a chain's root keeps the chain's)
    int32_t totalDamage = 0;
    SafePointer chainRoot;        // the first projectile of its chain; itself for the first
    int32_t chainDepth = 0;
    bool chained = false;
    float halfLaunchDistance = 0.0f; // lobs
    float verticalSpeed = 0.0f;      // straight lobs
    float ringRadius = 0.0f;
    bool firstUpdate = true;
    bool firstPulse = true;
    bool deathHandled = false;       // its death rules have run
    RandomTimer lifeTimer;
    RandomTimer damageTimer;
    RandomTimer chainTimer;
    RandomTimer armTimer;
    // Lists its own loops walk; the hits inside them run queries of their own.
    std::vector<Entity*> victims;
    std::vector<Entity*> splashVictims;
    std::vector<int32_t> victimNumbers;
    std::vector<int32_t> splashNumbers;
    DamageList scaledDamage;          // the damage list of one hit at its distance

    friend class Entity; // Entity::spawnProjectile fills the launch's share of the state
};
