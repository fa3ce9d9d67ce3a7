// Weather is the world's one set of weather fronts: areas of rain and wind that appear on levels
// whose area lets weather in, fade up, last, fade down and drift. The weather at a position is the
// sum of the fronts around it; the Game samples it for the clients and the town, torches for
// their flames. While they are active, fronts strike lightning near players, raise tornados and
// leave puddles. The Game makes it with itself, updates it every tick and stores the fronts in the
// world save. Main thread only.
#pragma once

#include "core/RandomTimer.h"
#include "core/Vector2.h"
#include "core/WorldPosition.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BitStream;
class DamageList;
class Entity;

// The "Weather" database entry; every value 0 without it, so that no front ever starts.
struct WeatherSettings
{
    float minFrontStartTime = 0.0f;
    float maxFrontStartTime = 0.0f;
    int32_t maxFronts = 0; // front slots
    float frontChance = 0.0f;
    float minFrontIntensity = 0.0f;
    float maxFrontIntensity = 0.0f;  // also caps a front's intensity
    float maxTotalIntensity = 0.0f;  // cap of a sample; negative: maxFrontIntensity
    float maxFrontWindSpeed = 0.0f;
    float maxTotalWindSpeed = 0.0f;  // negative: maxFrontWindSpeed
    float minFrontFadeUpTime = 0.0f;
    float maxFrontFadeUpTime = 0.0f;
    float minFrontTime = 0.0f;
    float maxFrontTime = 0.0f;
    float minFrontFadeDownTime = 0.0f;
    float maxFrontFadeDownTime = 0.0f;
    float minIntensityChange = 0.0f;
    float maxIntensityChange = 0.0f;
    float minWindVelocityChange = 0.0f;
    float maxWindVelocityChange = 0.0f;
    float randomChangeTime = 0.0f;   // each interval drawn within 10 % of it
    float minFrontSpeed = 0.0f;
    float maxFrontSpeed = 0.0f;
    float minFrontMinDistance = 0.0f; // inner radius, a fraction of the level width
    float maxFrontMinDistance = 0.0f;
    float minFrontMaxDistance = 0.0f; // outer radius, likewise
    float maxFrontMaxDistance = 0.0f;
    float baseRealLightningChance = 0.0f; // per update at full intensity
    float lightningDamageMinPerLevel = 0.0f;
    float lightningDamageMaxPerLevel = 0.0f;
    float baseTornadoChance = 0.0f;  // per try at full intensity
    float tornadoTryTime = 0.0f;
    float tornadoTime = 0.0f;        // life of a tornado
    float basePuddleChance = 0.0f;   // per update at full intensity

    void read();
};

// One front: its timers, strength, wind, place, drift and reach.
struct WeatherFront
{
    RandomTimer fadeUp;
    RandomTimer main;
    RandomTimer fadeDown; // started once the main time is over
    RandomTimer change;   // the next random change of intensity and wind
    RandomTimer tornado;  // the next tornado try; not stored
    float intensity = 0.0f;
    Vector2 wind;
    float fadeUpTime = 0.0f;
    float mainTime = 0.0f;
    float fadeDownTime = 0.0f;
    WorldPosition position; // the centre
    Vector2 velocity;       // drift per second
    float innerRadius = 0.0f;
    float outerRadius = 0.0f;

    // 0..1: how far the front has faded up, or is left while it fades down.
    float phase() const;
    // Whether the front is over: no intensity left, faded down, or its main time over with
    // nothing to fade.
    bool isOver() const;
};

class Weather
{
public:
    // The first day of the year (0..359) with lightning, tornados and water rather than ice.
    static constexpr int32_t StormSeasonDay = 90;
    // A lightning strike needs a player this near its point.
    static constexpr float LightningPlayerRange = 750.0f;
    static constexpr float LightningSpread = 200.0f;
    static constexpr float LightningHearRange = 250.0f;
    static constexpr float LightningDamageRange = 32.0f;
    // A puddle that landed farther than this from its spot is taken back.
    static constexpr float PuddleRange = 100.0f;
    // The damage type of lightning.
    static constexpr int32_t LightningDamageType = 4;

    // Reads the settings; no fronts.
    Weather();
    virtual ~Weather();
    Weather(const Weather&) = delete;
    Weather& operator=(const Weather&) = delete;

    // Reads the "Weather" entry again and resizes the slots (fronts beyond them go).
    void loadSettings();
    // Takes these settings instead, the slots resized likewise.
    void applySettings(const WeatherSettings& newSettings);
    const WeatherSettings& getSettings() const { return settings; }
    // No fronts, the start timer stopped; for a world reset.
    void clear();

    // One tick: maybe a new front, then every front's own update; fronts that end go.
    virtual void update(float dt);
    // The summed intensity and wind of the fronts around the position, each capped.
    virtual void sampleAt(const WorldPosition& position, float& intensity, Vector2& wind) const;
    // Intensity, wind x, wind y at the viewer (level 0 at 0, 0 without one), plain floats.
    void writeViewerState(BitStream& stream, const Entity* viewer) const;
    // The world save's record: the count, then each front. Reading replaces the fronts; those
    // beyond the slots are read and dropped. False, with no front changed, when the stream fails.
    void writeFronts(BitStream& stream) const;
    bool readFronts(BitStream& stream);
    // Every torch within the radius whose wind threshold is above 0 and at most the strength goes
    // out.
    void blowOutTorches(const WorldPosition& position, float radius, float strength);

    // Fronts by slot; an empty slot is null.
    int32_t getFrontCount() const { return frontCount; }
    int32_t getSlotCount() const { return static_cast<int32_t>(slots.size()); }
    const WeatherFront* getFront(int32_t slot) const;
    WeatherFront* getFront(int32_t slot);
    // A front as the rules start one, at the position; false when no slot is free.
    bool addFront(std::unique_ptr<WeatherFront> front);
    // Grows by one whenever a front starts or ends, so that a caller sees the sky change across
    // an update.
    uint32_t getFrontChanges() const { return frontChanges; }
    const RandomTimer& getStartTimer() const { return startTimer; }

    // Steps of a front's update, open for tests.
    void tryNewFront(const WorldPosition& position);
    void tryLightning(const WeatherFront& front);
    void tryTornado(const WeatherFront& front);
    void tryPuddle(const WeatherFront& front);
    // Where a new front is tried: a level that lets weather in, or zone -1 when none does.
    WorldPosition chooseStartPosition() const;

protected:
    uint32_t frontChanges = 0;

    // The projectile a strike or tornado launches at level 1 without a skill; with a lifetime
    // above 0 its life runs that long. None when it could not be made.
    virtual Entity* launchProjectile(const std::string& definition, Entity* owner, Entity* target,
                                     const WorldPosition& point, const DamageList* damage, float lifetime);

private:
    void updateFront(WeatherFront& front, float dt);
    // A new direction of the same length for the front's drift.
    void turnFront(WeatherFront& front) const;
    // A point R each way around the front's centre, clamped into its zone.
    WorldPosition randomPointNear(const WeatherFront& front) const;
    // chance through the world modifiers of the position's level for the kind, against a draw.
    bool rollChance(float chance, const WorldPosition& position, int32_t modifierKind) const;

    WeatherSettings settings;
    RandomTimer startTimer;
    int32_t frontCount = 0;
    std::vector<std::unique_ptr<WeatherFront>> slots; // settings.maxFronts of them
};
