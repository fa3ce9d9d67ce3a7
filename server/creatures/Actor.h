// Actor is a monster or NPC: a Sentient driven by behaviours, with a monster type. So far it gives
// what the Game asks of creatures: its listener type with the "EnemyHealed" event and the
// "HeardSound" event that noises broadcast, its monster type, its active flag and its petrification, the stand-ins items ask of it
// (forgetting an opponent, being set up as a summoned guard), and what the town's rules ask of an
// NPC: its NPC type, sex and name, its happiness, its opponents, its home and visit target, its
// personal reputation records about other entities, and a planet's production figures. Each
// answer is that of a creature without rules of its own; the creatures' Parts fill them in. Owned
// by the Game's table; main thread only.
#pragma once

#include "core/SafePointer.h"
#include "server/creatures/Sentient.h"

#include <vector>

class Covenant;
class MonsterType;
class NpcChat;
class Personality;

// What an NPC holds about another entity: how much it likes it (50 neutral), whether they are
// married, and whether the other is dead or has left town. Kept by the NPC, in the order made.
struct ReputationRecord
{
    // The record's states.
    static constexpr int32_t Married = 1; // kind
    static constexpr int32_t Dead = 1;    // state
    static constexpr int32_t LeftTown = 2;

    SafePointer other;   // the entity the record is about
    float value = 0.0f;  // how much the holder likes it
    int32_t kind = 0;    // Married or 0
    int32_t state = 0;   // Dead, LeftTown or 0
};

class Actor : public Sentient
{
public:
    // The "Actor" listener type's event types: "EnemyHealed" (the healed creature, the healer and
    // the health gained), "EnemyBuffed" (the strengthened creature, the source and the unsigned
    // value) and "HeardSound", whose payload names the entity heard.
    static void defineEvents();
    // The event types; null before defined.
    static const Event* enemyHealedEvent();
    static const Event* enemyBuffedEvent();
    static const Event* heardSoundEvent();
    ListenerType* getListenerType() const override { return findListenerType("Actor"); }

    bool isActor() const override { return true; }
    // A planet is made from a monster type that names a PlanetType.
    bool isPlanet() const override;
    // The population the planet can hold for a covenant: its PlanetType's "MaxPopulationMult"
    // times its type's "PlanetSize"; 0 for anything that is no planet. The covenants' planet
    // bonuses come with their rules.
    virtual float getMaxPopulationFor(const Covenant* covenant) const;
    bool isInanimate() const override { return false; }
    int32_t getKind() const override { return NetObjectKind::Actor; }

    // Turned to stone (by a quest or a skill); a respawned monster is freed of it.
    bool isPetrified() const { return petrified; }
    void clearPetrification() { petrified = false; }
    // Its monster type's faction.
    std::string getDefinitionFactionName() const override;
    // ---- What its death and its kills mean; the creatures' rules fill them in.
    // It bears the monster enhancement of that name.
    virtual bool hasEnhancement(const std::string& /*name*/) const { return false; }
    // The creature it follows; none.
    virtual Entity* getLeader() const { return nullptr; }
    // Drops the entity from its opponents (an item made the entity vanish from its mind).
    virtual void forgetOpponent(const Entity* /*entity*/) {}
    // Set up as a guard summoned by the holder: the holder becomes its home and its leader.
    virtual void setUpAsGuard(Sentient* /*holder*/) {}

    // ---- Set-up from a monster type: the type, its name and sex, the level, and, when its
    // archetype names a class, that class with the class's monster attributes of the level and the
    // stats they give (refilled). Without a class it has one point of health.
    virtual void initFromDefinition(const MonsterType* type, int32_t newLevel, bool flag);
    // Raised to the level when below it (its stats follow with the creatures' rules).
    virtual void raiseLevelTo(int32_t newLevel);
    // The index of its name in its name list; the generated name is made again from it.
    void setNameIndex(int32_t index)
    {
        nameIndex = index;
        nameGenerated = false;
    }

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
    // Happiness changes scaled by the settings' positive or negative happiness multiplier.
    void changeHappiness(float amount);
    // The entity joins its opponents (once); a player among them keeps a town fight going.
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
    // One of its status effects excuses its killer; none until status effects act.
    virtual bool isKillExcused() const { return false; }
    // What killing it does to the killer's reputation: its archetype's value through the world
    // modifiers of its level; 0 without an archetype.
    float getKilledReputationChange() const;

    // A planet with a guard in orbit: combat weighs damage to it by "GuardedPlanetDamageMult"
    // instead of "UnguardedPlanetDamageMult". No guard until the planets' rules.
    virtual bool isDefended() const { return false; }

    // ---- A planet's figures for a population P (in thousands); a creature without a planet's
    // rules produces nothing.
    virtual float getFoodProduction(float /*population*/) const { return 0.0f; }
    virtual float getMineralsProduction(float /*population*/) const { return 0.0f; }
    virtual float getTechnologyProduction(float /*population*/) const { return 0.0f; }
    virtual float getMoneyProduction(float /*population*/) const { return 0.0f; }
    virtual float getPopulationGrowth() const { return 0.0f; }

    const MonsterType* monsterType = nullptr; // what it was made as; owned by the settings
    int32_t rarity = MonsterRarity::Normal;   // the MonsterRarity it was spawned with
    bool active = false;                      // its behaviours are running
    bool petrified = false;
    bool respawns = true;                     // comes back after it was killed
    bool respawnBlocked = false;              // never comes back, whatever respawns says
    bool deathReported = false;               // its death was announced once already
    bool specialMonster = false;              // placed by a quest or a special room: never respawns
    int32_t shipMission = 0;                  // ShipMission of a covenant ship (3 Guard)
    bool male = false;                        // from its archetype
    int32_t nameIndex = -1;                   // its name in its name list; -1 none
    bool nameGenerated = false;               // name holds the name generated from nameIndex
    std::vector<SafePointer> opponents;       // who it fights
    SafePointer visitTarget;                  // the town NPC it goes to see
    WorldPosition visitPosition;              // that NPC's home
    std::vector<ReputationRecord> reputations; // about other entities
};
