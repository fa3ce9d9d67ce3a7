// A Hazard is what an object carries that reacts to the world: fire that spreads, a crack that
// spawns debris when it breaks, a tank that bursts under lightning. It is made from a database
// entry named by the carrier's "Hazard" keys (or added by chests and creatures); the carrier owns
// it and calls it every tick, on every damage type it takes, when it dies and when it is deleted.
// Other rules ask the carrier what its hazards make of it: the kind and strength of source it is
// (the ground weakness earthquakes read) and whether it burns. Main thread only.
#pragma once

#include "core/SafeClass.h"
#include "core/SafePointer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DatabaseEntry;
class Entity;

class Hazard : public SafeClass
{
public:
    // How long a death effect shows.
    static constexpr float DeathEffectSeconds = 5.0f;

    ~Hazard() override = default;

    // A hazard loaded from the entry and bound to the carrier, which gets health when the hazard
    // answers damage and has none (an object must have health to be damaged); the new hazard
    // rolls its spread once. None without an entry.
    static std::unique_ptr<Hazard> create(DatabaseEntry* entry, Entity* carrier);
    // Reads the keys of the entry; the spread keys are read again at each roll.
    virtual void loadFromEntry(DatabaseEntry* definition);

    // Whether the object carrying it still exists.
    bool hasCarrier() const { return static_cast<bool>(carrier); }
    Entity* getCarrier() const;
    // Each tick of the carrier: the chance to spawn another object beside it.
    void update();
    // The carrier's damage killed it: its death object, effect and earthquake.
    void onDeath(Entity* source);
    // The carrier took damage of that DamageType: every response listed for the type, in order.
    void onDamageType(Entity* source, int32_t damageType);
    // The carrier is being deleted: its "OnDeleteSpawn" object.
    void onDelete();
    // One object of that entry name at the carrier, shaped by the spawn keys and credited to the
    // source; nothing for an empty name.
    void spawn(const std::string& name, Entity* source);
    // One spread roll: a chance to post the carrier's "spread" event. A secondary spawn never
    // spreads.
    void trySpread();

    // ---- What the carrier's queries read.
    int32_t getSourceType() const { return sourceType; }
    float getSourceStrength() const { return sourceStrength; }
    bool isFlammable() const { return flammable; }
    int32_t countDamageResponses() const { return static_cast<int32_t>(responseTypes.size()); }

private:
    SafePointer carrier;           // the object carrying it
    std::string onDeathSpawn;      // "OnDeathSpawn"
    std::string onDeathSpawnEffect; // "OnDeathSpawnEffect": a model shown where the carrier died
    bool spawnInvisible = false;   // "SpawnInvisible": spawned objects start transparent
    bool triggerSpawn = false;     // "TriggerSpawn": spawned objects are triggered at once
    float spawnFadeIn = 0.0f;      // "SpawnFadeIn"
    float spawnScaleIn = 0.0f;     // "SpawnScaleIn"
    std::string onDeleteSpawn;     // "OnDeleteSpawn"
    float onDeathEarthquake = 0.0f; // "OnDeathEarthquake": strength of the quake at the carrier
    std::vector<int32_t> responseTypes;   // "DamageResponseType": DamageType values
    std::vector<int32_t> responseDestroy; // "DamageResponseDestroy", by the same index
    std::vector<std::string> responseSpawn; // "DamageResponseSpawn", by the same index
    float fadeTime = 0.0f;         // "FadeTime": fade-out of a destroy response
    int32_t sourceType = 0;        // "SourceType": a DamageType
    float sourceStrength = 0.0f;   // "SourceStrength"
    float spawnOtherChance = 0.0f; // "SpawnOtherChance": per carrier update
    std::string spawnOtherName;    // "SpawnOtherName"
    bool flammable = false;        // "Flammable"
};
